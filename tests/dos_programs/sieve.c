/* Counts the primes below 8192 with the sieve of Eratosthenes, as many
 * rounds as its tail says (10 without), and prints the count and where it
 * was loaded; a program that only computes, for the processor's benchmark. */
#include <stdio.h>
#include <stdlib.h>
#include <dos.h>

static char flags[8192];

int main(argc, argv)
int argc;
char **argv;
{
  int rounds = argc > 1 ? atoi(argv[1]) : 10;
  int count = 0;
  int round, i, k;
  for (round = 0; round < rounds; ++round) {
    count = 0;
    for (i = 0; i < 8192; ++i) flags[i] = 1;
    for (i = 2; i < 8192; ++i) {
      if (!flags[i]) continue;
      for (k = i + i; k < 8192; k += i) flags[k] = 0;
      ++count;
    }
  }
  printf("%d primes (PSP %04x)\n", count, __psp);
  return 0;
}
