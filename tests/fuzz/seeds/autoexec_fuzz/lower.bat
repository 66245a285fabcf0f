path=c:\dos ;c:\tools
KORVANE
