md SUB
cd SUB
echo hello>A.TXT
copy A.TXT B.TXT
ren B.TXT C.TXT
dir /w
dir/p
del *.TXT
cd..
rd SUB
verify on
break off
prompt $p$g
path C:\
ver
vol
label
date
time
pause
call F.BAT
cls
