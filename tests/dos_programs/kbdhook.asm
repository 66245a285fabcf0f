; Takes the keyboard's interrupt: its INT 09h handler reads port 60h and
; counts presses (releases have bit 7), chaining to the BIOS's handler only
; for the second key; the program waits (HLT) for two presses and two
; releases, puts the vector back and ends with the first key's scan code
; when only the second one reached the BIOS's buffer, else with 99.
        org 100h
        mov ax, 3509h
        int 21h
        mov [old09], bx
        mov [old09 + 2], es
        mov dx, handler
        mov ax, 2509h
        int 21h
        sti
.wait:  hlt
        cmp byte [events], 4
        jb .wait
        push ds
        lds dx, [old09]
        mov ax, 2509h
        int 21h
        pop ds
        mov al, 99
        mov ah, 01h
        int 16h
        jz .done                  ; the buffer should hold the second key
        cmp ah, [second]
        jne .done
        xor ah, ah
        int 16h
        mov ah, 01h
        int 16h
        mov al, 99
        jnz .done                 ; and nothing more
        mov al, [first]
.done:  mov ah, 4Ch
        int 21h
handler:
        push ax
        in al, 60h
        inc byte [cs:events]
        test al, 80h
        jnz .release
        cmp byte [cs:first], 0
        jne .second
        mov [cs:first], al
        jmp .eoi
.second:
        mov [cs:second], al
        pop ax
        jmp far [cs:old09]
.release:
.eoi:   mov al, 20h
        out 20h, al
        pop ax
        iret
old09:  dd 0
events: db 0
first:  db 0
second: db 0
