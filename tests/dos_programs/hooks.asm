; Hooks INT 21h, answering function F0h itself and chaining every other
; call to the handler it found; hooks INT 1Ch and waits (HLT) for three
; ticks; prints "CHAINED" through the chain; restores both vectors and ends
; with exit code F0h's answer (55h) plus the ticks counted (3).
        org 100h
        mov ax, 3521h
        int 21h
        mov [old21], bx
        mov [old21 + 2], es
        mov ax, 351Ch
        int 21h
        mov [old1c], bx
        mov [old1c + 2], es
        mov dx, handler21
        mov ax, 2521h
        int 21h
        mov dx, handler1c
        mov ax, 251Ch
        int 21h
        sti
.wait:  hlt
        cmp word [ticks], 3
        jb .wait
        mov dx, message
        mov ah, 09h
        int 21h
        mov ah, 0F0h
        int 21h
        add al, [ticks]
        push ax
        push ds
        lds dx, [old1c]
        mov ax, 251Ch
        int 21h
        pop ds
        push ds
        lds dx, [old21]
        mov ax, 2521h
        int 21h
        pop ds
        pop ax
        mov ah, 4Ch
        int 21h
handler21:
        cmp ah, 0F0h
        jne .chain
        mov al, 55h
        iret
.chain: jmp far [cs:old21]
handler1c:
        inc word [cs:ticks]
        jmp far [cs:old1c]
old21:  dd 0
old1c:  dd 0
ticks:  dw 0
message: db "CHAINED", 13, 10, "$"
