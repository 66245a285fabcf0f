; The boot sector that Format writes, as a template: the parameter block is
; left zero here and filled in for each format. A PC that starts from the
; diskette runs the code at 35h: it clears the screen, shows why it cannot
; boot from this diskette, waits for a key and asks the BIOS to boot again
; (interrupt 19h), so that the diskette is safe to leave in the drive.
;
; Assembled at build time into the 512 bytes of the template.

        bits    16
        org     7C00h                   ; where the BIOS loads a boot sector

        jmp     short start             ; EB 33: to offset 35h
        nop
        db      "IBM     "              ; OEM name; the version goes in its last three
        times   35h - ($ - $$) db 0     ; parameter block and reserved bytes

start:
        cli                             ; a stack below the loaded sector
        xor     ax, ax
        mov     ss, ax
        mov     sp, 7C00h
        sti
        mov     ds, ax
        cld

        mov     ax, 0600h               ; scroll the whole screen up: cleared
        mov     bh, 07h                 ; in grey on black
        xor     cx, cx                  ; from row 0, column 0
        mov     dx, 184Fh               ; to row 24, column 79
        int     10h

        mov     ah, 02h                 ; cursor to row 0, column 0 of page 0
        xor     bh, bh
        xor     dx, dx
        int     10h

        mov     si, message             ; the text, one character at a time;
        mov     cx, message_length      ; the cells keep attribute 07h of the
show:                                   ; cleared screen
        lodsb
        mov     ah, 0Eh                 ; teletype output, page 0
        mov     bx, 0007h
        int     10h
        loop    show

        xor     ah, ah                  ; wait for a key
        int     16h
        int     19h                     ; and boot again

message:
        db      "You can't boot from this diskette.", 13, 10
        db      "Replace it with a system disk or remove it to boot from", 13, 10
        db      "your hard disk.", 13, 10
        db      13, 10
        db      "Press any key to reboot."
message_length equ $ - message
%if message_length != 136
%error "the message must be 136 characters"
%endif

        times   510 - ($ - $$) db 0
        db      55h, 0AAh               ; the signature BIOSes look for
