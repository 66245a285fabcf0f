; Reads keys through INT 16h until Esc and shows each key's code in hex on a
; line of its own; the exit code is the number of keys read before Esc.
        org 100h
        xor bx, bx
.next:  xor ah, ah
        int 16h
        cmp al, 27
        je .done
        inc bx
        push ax
        mov al, ah
        call hex
        pop ax
        call hex
        mov al, 13
        call out
        mov al, 10
        call out
        jmp .next
.done:  mov al, bl
        mov ah, 4Ch
        int 21h
hex:    push ax
        shr al, 4
        call digit
        pop ax
        and al, 0Fh
digit:  add al, '0'
        cmp al, '9'
        jbe out
        add al, 7
out:    mov ah, 0Eh
        int 10h
        ret
