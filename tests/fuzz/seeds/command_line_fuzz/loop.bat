@echo off
rem the first parameter, then a loop over the rest
if "%1"=="" goto usage
echo first %1
if not exist F.BAT echo never
for %%f in (*.BAT one.txt) do if exist %%f echo file %%f
set X=%2
echo %X% > one.txt
type one.txt | more
sort < one.txt >> two.txt
:again
shift
if "%1"=="" goto end
echo left %1
goto again
:usage
echo usage
:end
if errorlevel 1 echo failed
