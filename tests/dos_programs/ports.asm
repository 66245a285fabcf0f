; Touches the ports that text programs use: waits for the display's
; vertical retrace, sets the cursor to row 5, column 10 through the CRTC,
; sounds the speaker at 1000 Hz, and ends with the cursor row that the BIOS
; reports (5) when its column is 10, else with 99.
        org 100h
        mov dx, 3DAh
.retrace:
        in al, dx
        test al, 8
        jz .retrace
        mov bx, 5 * 80 + 10
        mov dx, 3D4h
        mov al, 0Eh
        out dx, al
        inc dx
        mov al, bh
        out dx, al
        dec dx
        mov al, 0Fh
        out dx, al
        inc dx
        mov al, bl
        out dx, al
        mov al, 0B6h               ; timer 2: the speaker's tone
        out 43h, al
        mov ax, 1193
        out 42h, al
        mov al, ah
        out 42h, al
        in al, 61h
        or al, 3
        out 61h, al
        and al, 0FCh
        out 61h, al
        mov ah, 03h
        xor bh, bh
        int 10h
        mov al, 99
        cmp dl, 10
        jne .done
        mov al, dh
.done:  mov ah, 4Ch
        int 21h
