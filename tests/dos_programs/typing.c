/* Reads keys with getch (which answers with the BIOS key code) until
 * Enter, echoing each typed character, then
 * prints the line read back; the exit code is its length. */
#include <stdio.h>
#include <conio.h>

int main()
{
  char line[80];
  int n = 0;
  int c;
  printf("Type: ");
  fflush(stdout);
  while ((c = getch() & 0xFF) != '\r' && n < 79) {
    line[n++] = c;
    putch(c);
  }
  line[n] = 0;
  printf("\nYou typed \"%s\"\n", line);
  return n;
}
