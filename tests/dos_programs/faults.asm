; Does what its command tail's first letter asks: I an invalid instruction,
; R a jump into the vector table, G a graphics mode, U an unknown DOS call,
; F a file left open and memory left allocated, D a divide by zero, H a
; hook of INT 21h left behind.
        org 100h
        mov al, [82h]
        cmp al, 'I'
        je invalid
        cmp al, 'R'
        je runaway
        cmp al, 'G'
        je graphics
        cmp al, 'U'
        je unknown
        cmp al, 'F'
        je leave_open
        cmp al, 'D'
        je divide
        cmp al, 'H'
        je hook
        mov ax, 4C00h
        int 21h
invalid:
        db 0Fh, 0FFh              ; no such instruction
runaway:
        jmp 0:0
graphics:
        mov ax, 0013h
        int 10h
        mov ax, 4C00h
        int 21h
unknown:
        mov ah, 0F1h
        int 21h
        mov ax, 4C00h
        int 21h
leave_open:
        mov bx, 10h
        mov ah, 4Ah               ; shrink, then take a block of its own
        int 21h
        mov bx, 100h
        mov ah, 48h
        int 21h
        mov dx, name
        xor cx, cx
        mov ah, 3Ch
        int 21h
        mov ax, 4C03h
        int 21h
divide:
        xor cx, cx
        div cx
        mov ax, 4C00h
        int 21h
hook:
        mov dx, divide
        mov ax, 2521h
        int 21h
        int 20h                   ; DOS's calls now lead into the program

name:   db "LEFT.TXT", 0
