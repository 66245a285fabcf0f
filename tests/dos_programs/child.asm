; Ends with the number in its command tail as its exit code.
        org 100h
        mov si, 81h
        xor ax, ax
.skip:  mov bl, [si]
        inc si
        cmp bl, ' '
        je .skip
.digit: sub bl, '0'
        cmp bl, 9
        ja .done
        mov cl, 10
        mul cl
        add al, bl
        mov bl, [si]
        inc si
        jmp .digit
.done:  mov ah, 4Ch
        int 21h
