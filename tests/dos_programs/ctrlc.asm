; Reads characters through DOS function 01h until Enter; Ctrl-C goes to its
; own INT 23h handler when its tail is " H", which counts it and lets the
; read go on; the exit code is the count of Ctrl-Cs seen (the PC's own
; handler ends the program instead).
        org 100h
        cmp byte [82h], 'H'
        jne .read
        mov dx, handler
        mov ax, 2523h
        int 21h
.read:  mov ah, 01h
        int 21h
        cmp al, 13
        jne .read
        mov al, [count]
        mov ah, 4Ch
        int 21h
handler:
        inc byte [cs:count]
        iret
count:  db 0
