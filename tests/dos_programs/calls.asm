; Calls INT 21h function 2Ah (get date) 10 x 65536 times and ends, for the
; benchmark of one DOS call; with the tail " 0" it runs the same loop
; without the call.
        org 100h
        mov bl, [82h]
        mov dx, 10
.outer: xor cx, cx
.inner: cmp bl, '0'
        je .skip
        push cx
        push dx
        mov ah, 2Ah
        int 21h
        pop dx
        pop cx
        jmp .next
.skip:  push cx
        push dx
        pop dx
        pop cx
.next:  loop .inner
        dec dx
        jnz .outer
        mov ax, 4C00h
        int 21h
