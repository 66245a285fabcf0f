/* Walks the directory tree below the directory it is given (the current
 * one without), printing every file with its size and every directory, and
 * ends with the number of files found as its exit code. */
#include <stdio.h>
#include <string.h>

union REGS {
  struct { unsigned int ax, bx, cx, dx, si, di, cflag, flags; } x;
  struct { unsigned char al, ah, bl, bh, cl, ch, dl, dh; } h;
};
struct SREGS {
  unsigned int es, cs, ss, ds;
};
int int86x();
unsigned int __get_ds();

/* The area that find first and find next fill. */
struct found {
  char reserved[21];
  unsigned char attribute;
  unsigned int time, date;
  unsigned int size_low, size_high;
  char name[13];
};

static int files = 0;

static int dos(ah, dx, cx)
int ah;
char *dx;
int cx;
{
  union REGS r;
  struct SREGS s;
  r.h.ah = ah;
  r.x.dx = (unsigned int)dx;
  r.x.cx = cx;
  s.ds = __get_ds();
  s.es = s.ds;
  int86x(0x21, &r, &r, &s);
  return r.x.cflag ? -1 : 0;
}

static void walk(path)
char *path;
{
  struct found area;
  char pattern[128];
  char below[128];
  dos(0x1A, (char *)&area, 0);
  strcpy(pattern, path);
  strcat(pattern, "\\*.*");
  if (dos(0x4E, pattern, 0x10) != 0) return;
  do {
    if (area.name[0] == '.') continue;
    strcpy(below, path);
    strcat(below, "\\");
    strcat(below, area.name);
    if (area.attribute & 0x10) {
      printf("%s\\\n", below);
      walk(below);
      dos(0x1A, (char *)&area, 0);
    } else {
      printf("%s %u\n", below, area.size_low);
      ++files;
    }
  } while (dos(0x4F, (char *)0, 0) == 0);
}

int main(argc, argv)
int argc;
char **argv;
{
  walk(argc > 1 ? argv[1] : ".");
  return files;
}
