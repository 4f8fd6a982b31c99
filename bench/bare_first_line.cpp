// The bare program the door's start is measured against: it prints the
// door's menu prompt at once and waits, as the door does at its first menu.
#include <cstdio>
#include <unistd.h>

int main() {
  std::printf("(45 Min. Left) What? ");
  std::fflush(stdout);
  pause();
  return 0;
}
