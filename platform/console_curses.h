// Curses as the console's files use it: with its wide-character routines
// (cchar_t cells, Unicode glyphs) and the terminal's description. Included
// first, before any system header, for the macros to take effect.
#pragma once

#ifndef _XOPEN_SOURCE_EXTENDED
#define _XOPEN_SOURCE_EXTENDED 1
#endif
#ifndef NCURSES_WIDECHAR
#define NCURSES_WIDECHAR 1
#endif

#include <ncursesw/curses.h>
#include <ncursesw/term.h>
