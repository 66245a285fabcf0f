; An .EXE program: its data segment comes through a relocation, its stack
; lies in the memory its header asks for beyond the image; it prints from
; the data segment, checks that SS:SP are where the header put them and
; ends with exit code 9 (8 when the stack is elsewhere).
        bits 16
section header start=0
        db "MZ"
        dw (image_bytes + 32) % 512
        dw (image_bytes + 32 + 511) / 512
        dw 1                      ; relocations
        dw 2                      ; header paragraphs
        dw 40h                    ; minimum paragraphs beyond the image
        dw 0FFFFh                 ; maximum
        dw 20h                    ; SS, relative to the load segment
        dw 200h                   ; SP
        dw 0                      ; checksum
        dw start                  ; IP
        dw 0                      ; CS, relative
        dw 1Ch                    ; the relocation table
        dw 0                      ; overlay number
        dw data_segment_word, 0   ; offset, segment
        times 32 - ($ - $$) db 0
section code start=32 vstart=0
start:  mov ax, 10h
data_segment_word equ start + 1
        mov ds, ax
        mov dx, message - 100h
        mov ah, 09h
        int 21h
        mov ax, cs
        add ax, 20h
        mov bx, ss
        cmp ax, bx
        jne .wrong
        cmp sp, 200h
        jne .wrong
        mov ax, 4C09h
        int 21h
.wrong: mov ax, 4C08h
        int 21h
        times 100h - ($ - $$) db 0
message:
        db "RELOCATED", 13, 10, "$"
image_end:
image_bytes equ image_end - start + 0
