; An overlay: its code, called far at its load segment, answers in AX the
; segment word that the loader relocated (10h plus the relocation factor).
        bits 16
section header start=0
        db "MZ"
        dw (image_bytes + 32) % 512
        dw (image_bytes + 32 + 511) / 512
        dw 1                      ; relocations
        dw 2                      ; header paragraphs
        dw 0, 0                   ; no memory beyond the image
        dw 0, 0                   ; SS:SP
        dw 0                      ; checksum
        dw 0, 0                   ; CS:IP
        dw 1Ch                    ; the relocation table
        dw 0                      ; overlay number
        dw start + 1, 0           ; the word of the MOV below
        times 32 - ($ - $$) db 0
section code start=32 vstart=0
start:  mov ax, 10h
        retf
image_end:
image_bytes equ image_end - start
