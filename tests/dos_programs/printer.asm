; Prints 1000 dots through DOS function 02h and ends with exit code 0.
        org 100h
        mov cx, 1000
.dot:   mov dl, '.'
        mov ah, 02h
        int 21h
        loop .dot
        mov ax, 4C00h
        int 21h
