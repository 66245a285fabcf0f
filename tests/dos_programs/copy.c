/* Copies the file named first to the file named second, a block at a time,
 * and tells how many bytes it copied; exit code 0, or 1 when a file cannot
 * be opened, read or written. */
#include <stdio.h>

int main(argc, argv)
int argc;
char **argv;
{
  FILE *in;
  FILE *out;
  char block[512];
  long total = 0;
  int got;
  if (argc != 3) {
    printf("usage: copy FROM TO\n");
    return 1;
  }
  in = fopen(argv[1], "rb");
  if (in == 0) {
    printf("cannot open %s\n", argv[1]);
    return 1;
  }
  out = fopen(argv[2], "wb");
  if (out == 0) {
    printf("cannot create %s\n", argv[2]);
    return 1;
  }
  while ((got = fread(block, 1, sizeof block, in)) > 0) {
    if (fwrite(block, 1, got, out) != got) {
      printf("cannot write %s\n", argv[2]);
      return 1;
    }
    total += got;
  }
  fclose(in);
  fclose(out);
  printf("copied %ld bytes\n", total);
  return 0;
}
