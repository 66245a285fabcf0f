; Calls INT 61h, which a resident program answers, and ends with the low
; byte of its answer (34h) as the exit code; without one it ends with 1.
        org 100h
        mov ax, 3561h
        int 21h
        mov ax, es
        or ax, bx
        jz .none
        xor ax, ax
        int 61h
        mov ah, 4Ch
        int 21h
.none:  mov ax, 4C01h
        int 21h
