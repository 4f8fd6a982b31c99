// Door start-up: reads the door's command line, the settings file (lines
// 1-4 taken here, the rest kept for the bank), and the BBS's drop file
// or the sysop's local log-in; sets up the two local windows and starts the
// call's time budget. Also small text helpers shared by the toolkit.
#pragma once

#include <string>

namespace kv {

// Defines the two local windows (1: rows 1-23, the caller's area; 2: rows
// 24-25, the status lines), both with ANSI interpretation, and makes
// window 1 current.
void DefineLocalWindows();
// Starts the door from the command line (already upper-cased, leading
// blanks removed, except for words that name files: a word that names an
// existing file is the drop file, in place of line 1 of the settings).
// Ends the program itself on a fatal start-up error.
void InitDoor(const std::string& commandLine);
// -1 when a file of that name exists, else 0.
int FileExists(const std::string& name);
// The text without leading and trailing blanks.
std::string TrimSpaces(const std::string& text);
// The text without its characters from position from to position to
// (1-based, both included).
std::string DeleteText(const std::string& text, int from, int to);
// A caller's name as the door keeps it: control bytes become blanks,
// blanks at both ends are dropped and every run of blanks inside becomes
// one. Names are cleaned before anything cuts them to a record's width, so
// that "BOB" and 22 blanks and more can never be taken for "BOB".
std::string CleanName(const std::string& name);
// The text in upper case (letters a-z only).
std::string UpperCase(std::string text);
// The steps InitDoor takes before any log-in: 8 data bits, the sysop's
// full name, and (unless local) the drop file must exist, under its name
// or the same name in the other case (door.sys for DOOR.SYS), or the
// program ends with "Could not find ( path )!".
void CommonStepsBeforeReading();
// The steps every log-in ends with: names split, sysop recognised, port
// opened unless local (a caller the board handed over is never local),
// time budget started.
void CommonStepsAfterReading();

}  // namespace kv
