; Stays resident with a handler for INT 61h that answers AX = 1234h, and
; makes the PC's Ctrl-C vector its own too; exit code 5 through function 31h.
        org 100h
        jmp install
handler:
        mov ax, 1234h
        iret
install:
        mov dx, handler
        mov ax, 2561h
        int 21h
        mov dx, (install - $$ + 100h + 15) / 16
        mov ax, 3105h
        int 21h
