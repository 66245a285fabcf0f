; Loads code from a file into a buffer and runs it, twice with different
; code in the same buffer: ends with exit code 12 when the second load ran
; its own code (1 from the first, 2 from the second), 11 when the first
; code ran again.
        org 100h
        mov dx, one
        mov si, code_one
        call write_file
        mov dx, two
        mov si, code_two
        call write_file
        mov dx, one
        call run_file
        mov cl, 10
        mul cl
        push ax
        mov dx, two
        call run_file
        pop bx
        add al, bl
        mov ah, 4Ch
        int 21h
write_file:                    ; DX name, SI three bytes of code
        xor cx, cx
        mov ah, 3Ch
        int 21h
        mov bx, ax
        mov dx, si
        mov cx, 3
        mov ah, 40h
        int 21h
        mov ah, 3Eh
        int 21h
        ret
run_file:                      ; DX name: its code runs from the buffer
        mov ax, 3D00h
        int 21h
        mov bx, ax
        mov dx, buffer
        mov cx, 3
        mov ah, 3Fh
        int 21h
        mov ah, 3Eh
        int 21h
        call buffer
        ret
code_one: mov al, 1
        ret
code_two: mov al, 2
        ret
one:    db "ONE.BIN", 0
two:    db "TWO.BIN", 0
buffer: times 16 db 0
