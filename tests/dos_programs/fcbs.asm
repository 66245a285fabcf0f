; Works a file through FCBs as programs before handles did: creates
; OLD.DAT and writes two 128-byte records, closes it, opens it again, reads
; its size in records and the second record by number, renames it NEW.DAT,
; finds it, and ends with exit code 0, or the number of the step that failed.
        org 100h
        mov dx, buffer
        mov ah, 1Ah
        int 21h
        mov di, buffer             ; record 1: 'A's, record 2: 'B's
        mov al, 'A'
        mov cx, 128
        rep stosb
        mov dx, file
        mov ah, 16h                ; create
        int 21h
        mov bl, 1
        test al, al
        jnz fail
        mov ah, 15h                ; write record 0
        int 21h
        mov bl, 2
        test al, al
        jnz fail
        mov di, buffer
        mov al, 'B'
        mov cx, 128
        rep stosb
        mov dx, file
        mov ah, 15h                ; write record 1
        int 21h
        mov ah, 10h                ; close
        int 21h
        mov dx, file
        mov ah, 0Fh                ; open
        int 21h
        mov bl, 3
        test al, al
        jnz fail
        mov ah, 23h                ; size in records
        int 21h
        mov bl, 4
        cmp word [file + 21h], 2
        jne fail
        mov word [file + 21h], 1
        mov byte [buffer], 0
        mov ah, 21h                ; random read of record 1
        int 21h
        mov bl, 5
        cmp byte [buffer + 127], 'B'
        jne fail
        mov ah, 10h
        int 21h
        mov dx, rename
        mov ah, 17h                ; rename to the name at 11h
        int 21h
        mov bl, 6
        test al, al
        jnz fail
        mov dx, search
        mov ah, 11h                ; find NEW.DAT
        int 21h
        mov bl, 7
        test al, al
        jnz fail
        cmp byte [buffer + 1], 'N'
        jne fail
        xor bl, bl
fail:   mov al, bl
        mov ah, 4Ch
        int 21h
file:   db 0, "OLD     DAT"
        times 37 - ($ - file) db 0
rename: db 0, "OLD     DAT"
        times 4 db 0
        db 0, "NEW     DAT"
        times 37 - ($ - rename) db 0
search: db 0, "NEW?    DAT"
        times 37 - ($ - search) db 0
buffer: times 128 db 0
