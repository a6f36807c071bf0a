/* Runs a program on a pseudo-terminal of its own, waits for its question, answers it and
   measures from the answer to the first output that follows: the time a user waits after
   saying Yes. Prints "<microseconds> <peak memory in KB>" (the program's maximum resident
   set) once the program has ended, or fails when the question or the output never comes.

     answer_timer <question text> <answer> <first output text> <program> [argument...] */
#define _GNU_SOURCE
#include <poll.h>
#include <pty.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

static char shown[1 << 16];
static size_t shown_size;

static long long Now(void) {
  struct timespec now;
  clock_gettime(CLOCK_MONOTONIC, &now);
  return (long long)now.tv_sec * 1000000LL + now.tv_nsec / 1000;
}

/* Reads until `text` has been shown after `from`; 0 when the program ended first. */
static int WaitFor(int master, const char* text, size_t from) {
  for (;;) {
    shown[shown_size] = '\0';
    if (strstr(shown + from, text) != NULL) return 1;
    struct pollfd fd = {master, POLLIN, 0};
    if (poll(&fd, 1, 60000) <= 0) return 0;
    ssize_t got = read(master, shown + shown_size, sizeof shown - 1 - shown_size);
    if (got <= 0) return 0;
    shown_size += (size_t)got;
    if (shown_size == sizeof shown - 1) return 0; /* far more than a question and a line */
  }
}

int main(int argc, char** argv) {
  if (argc < 5) {
    fprintf(stderr, "usage: answer_timer <question> <answer> <first output> <program> [argument...]\n");
    return 127;
  }
  int master = -1;
  pid_t pid = forkpty(&master, NULL, NULL, NULL);
  if (pid < 0) return 127;
  if (pid == 0) {
    execvp(argv[4], argv + 4);
    _exit(127);
  }
  if (!WaitFor(master, argv[1], 0)) {
    fprintf(stderr, "answer_timer: no question: %s\n", shown);
    return 1;
  }
  size_t from = shown_size;
  long long start = Now();
  if (write(master, argv[2], strlen(argv[2])) < 0 || write(master, "\n", 1) < 0) return 1;
  if (!WaitFor(master, argv[3], from)) {
    fprintf(stderr, "answer_timer: no output: %s\n", shown);
    return 1;
  }
  long long elapsed = Now() - start;
  char rest[4096];
  while (read(master, rest, sizeof rest) > 0) {
  }
  int status = 0;
  struct rusage usage;
  wait4(pid, &status, 0, &usage);
  printf("%lld %ld\n", elapsed, usage.ru_maxrss);
  return WIFEXITED(status) && WEXITSTATUS(status) == 0 ? 0 : 1;
}
