// The bare program the door's start-up is measured against: an ncursesw
// program that takes the terminal as the door does (locale, raw keys,
// colours) and prints the door's menu prompt, then waits.
#include <unistd.h>

#include <clocale>

#include <ncursesw/curses.h>

int main() {
  std::setlocale(LC_ALL, "");
  initscr();
  raw();
  noecho();
  nonl();
  keypad(stdscr, TRUE);
  if (has_colors()) start_color();
  mvaddstr(23, 0, "(45 Min. Left) What? ");
  refresh();
  pause();
  endwin();
  return 0;
}
