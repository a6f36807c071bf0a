/* Runs a program with its standard output on a pipe and prints, on the first line, the
   microseconds to its exit, the microseconds to its first byte of output and its peak
   memory (max RSS, KB), then what it wrote. Its standard error is discarded. What it leaves
   running (a detached process with its own streams) is not waited for.

     first_output <program> [argument...] */
#include <fcntl.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

static long long Now(void) {
  struct timespec now;
  clock_gettime(CLOCK_MONOTONIC, &now);
  return (long long)now.tv_sec * 1000000LL + now.tv_nsec / 1000;
}

int main(int argc, char** argv) {
  if (argc < 2) {
    fprintf(stderr, "usage: first_output <program> [argument...]\n");
    return 127;
  }
  int out[2];
  if (pipe(out) != 0) return 127;
  const long long start = Now();
  const pid_t child = fork();
  if (child == 0) {
    const int null = open("/dev/null", O_WRONLY);
    dup2(out[1], 1);
    dup2(null, 2);
    close(out[0]);
    close(out[1]);
    execvp(argv[1], argv + 1);
    _exit(127);
  }
  close(out[1]);
  long long first = -1;
  static char output[1 << 20];
  size_t length = 0;
  char buffer[65536];
  ssize_t got;
  while ((got = read(out[0], buffer, sizeof buffer)) > 0) {
    if (first < 0) first = Now() - start;
    if (length + (size_t)got < sizeof output) {
      memcpy(output + length, buffer, (size_t)got);
      length += (size_t)got;
    }
  }
  int status = 0;
  struct rusage usage;
  wait4(child, &status, 0, &usage);
  const long long ended = Now() - start;
  printf("%lld %lld %ld\n", ended, first < 0 ? ended : first, usage.ru_maxrss);
  fwrite(output, 1, length, stdout);
  return WIFEXITED(status) ? WEXITSTATUS(status) : 128;
}
