; Writes to the screen three ways (video memory, the BIOS teletype, DOS's
; print string) and ends with exit code 7.
        org 100h
        mov ax, 0B800h
        mov es, ax
        mov di, 160 * 24          ; the bottom row
        mov si, video
        mov ah, 1Eh               ; yellow on blue
.cell:  lodsb
        test al, al
        jz .teletype
        stosw
        jmp .cell
.teletype:
        mov si, tty
.char:  lodsb
        test al, al
        jz .dos
        mov ah, 0Eh
        int 10h
        jmp .char
.dos:   mov dx, dos
        mov ah, 09h
        int 21h
        mov ax, 4C07h
        int 21h
video:  db "VIDEO MEMORY", 0
tty:    db "TELETYPE", 13, 10, 0
dos:    db "PRINT STRING", 13, 10, "$"
