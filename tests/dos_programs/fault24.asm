; Opens A:\ANY.TXT and ends with the number of times its own INT 24h
; handler was called (which answers Fail) when its tail is " H", and with
; 0 when the open failed and 1 when it worked without one.
        org 100h
        cmp byte [82h], 'H'
        jne .open
        mov dx, handler
        mov ax, 2524h
        int 21h
.open:  mov dx, name
        mov ax, 3D00h
        int 21h
        mov al, 1
        jnc .done
        mov al, [count]
.done:  mov ah, 4Ch
        int 21h
handler:
        inc byte [cs:count]
        mov al, 3
        iret
count:  db 0
name:   db "A:\ANY.TXT", 0
