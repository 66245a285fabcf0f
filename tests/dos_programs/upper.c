/* Copies standard input to standard output in capitals, a line at a time;
 * the exit code is the number of lines. */
#include <stdio.h>
#include <ctype.h>

int main()
{
  char line[128];
  int lines = 0;
  char *c;
  while (fgets(line, sizeof line, stdin) != 0) {
    for (c = line; *c; ++c) *c = toupper(*c);
    fputs(line, stdout);
    ++lines;
  }
  return lines;
}
