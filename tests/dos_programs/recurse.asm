; Runs itself as its own child, and so on down; the one whose exec is refused
; for want of memory (error 8) ends with 0, every other with its child's
; code plus one, so the first ends with the number of programs below it.
; Another exec error ends it with 200 + the error.
        org 100h
        mov sp, stack_top
        mov bx, (stack_top - $$ + 100h + 15) / 16
        mov ah, 4Ah
        int 21h
        mov word [block + 4], cs
        mov dx, self
        mov bx, block
        mov ax, 4B00h
        int 21h
        jc .refused
        mov ah, 4Dh
        int 21h
        inc al
        mov ah, 4Ch
        int 21h
.refused:
        cmp al, 8
        jne .other
        mov ax, 4C00h
        int 21h
.other: add al, 200
        mov ah, 4Ch
        int 21h
self:   db "RECURSE.COM", 0
tail:   db 0, 13
block:  dw 0
        dw tail, 0
        dd 0
        dd 0
        times 128 db 0
stack_top:
