; Asks the mouse driver through INT 33h: ends with 0 when there is none,
; else with the pointer's column (its x position in 8-unit cells).
        org 100h
        xor ax, ax
        int 33h
        cmp ax, 0FFFFh
        jne .none
        mov ax, 3
        int 33h
        mov ax, cx
        mov cl, 3
        shr ax, cl
        mov ah, 4Ch
        int 21h
.none:  mov ax, 4C00h
        int 21h
