; Runs CHILD.COM with the tail " 42" through function 4B00h and ends with
; the child's exit code and termination type added (AL + AH of 4Dh); an
; exec that fails ends with 200 + its error code.
        org 100h
        mov sp, stack_top
        mov bx, (stack_top - $$ + 100h + 15) / 16
        mov ah, 4Ah
        int 21h
        mov word [block + 4], cs
        mov word [block + 8], cs
        mov word [block + 12], cs
        mov dx, child
        mov bx, block
        mov ax, 4B00h
        int 21h
        jc .failed
        mov ah, 4Dh
        int 21h
        add al, ah
        mov ah, 4Ch
        int 21h
.failed:
        add al, 200
        mov ah, 4Ch
        int 21h
child:  db "CHILD.COM", 0
tail:   db 3, " 42", 13
fcb:    db 0, "           ", 0, 0, 0, 0
block:  dw 0
        dw tail, 0
        dw fcb, 0
        dw fcb, 0
        times 256 db 0
stack_top:
