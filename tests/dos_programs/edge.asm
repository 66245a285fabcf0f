; Hands DOS buffers that start just below the end of the first megabyte:
; prints from F000:FFF8, where no dollar sign follows, and reads 1000 bytes
; of its own file into F000:FFF0; ends with exit code 0 when it gets there.
        org 100h
        mov ax, 3D00h
        mov dx, name
        int 21h
        jc .failed
        mov bx, ax
        push ds
        mov ax, 0F000h
        mov ds, ax
        mov dx, 0FFF8h
        mov ah, 09h
        int 21h
        mov dx, 0FFF0h
        mov cx, 1000
        mov ah, 3Fh
        int 21h
        pop ds
        mov ah, 3Eh
        int 21h
        mov ax, 4C00h
        int 21h
.failed:
        mov ax, 4C01h
        int 21h
name:   db "EDGE.COM", 0
