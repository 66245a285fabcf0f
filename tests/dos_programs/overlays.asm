; Loads OVERLAY.EXE with function 4B03h into a block of its own, relocated
; by that block's segment, calls it, and ends with its answer less the
; segment (10h), or 100 + the error of a call that failed.
        org 100h
        mov sp, stack_top
        mov bx, (stack_top - $$ + 100h + 15) / 16
        mov ah, 4Ah
        int 21h
        mov bx, 10h
        mov ah, 48h
        int 21h
        jc .failed
        mov [block], ax
        mov [block + 2], ax
        mov [entry + 2], ax
        push ds
        pop es
        mov dx, name
        mov bx, block
        mov ax, 4B03h
        int 21h
        jc .failed
        call far [entry]
        sub ax, [block]
        mov ah, 4Ch
        int 21h
.failed:
        add al, 100
        mov ah, 4Ch
        int 21h
name:   db "OVERLAY.EXE", 0
block:  dw 0, 0
entry:  dw 0, 0
        times 128 db 0
stack_top:
