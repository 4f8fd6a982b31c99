// The text drop files (DOOR.SYS, CALLINFO.BBS, DORINFOn.DEF) as lists of
// lines. A board on Linux may end its lines with LF alone or with CR LF;
// both are read, and every line is written back with the line end it had
// (the last one with none, if it had none), so that the board reads the
// file back as it wrote it.
//
// Each line holds one value. An item is the line's first element of a
// comma-separated list: leading blanks skipped, ended by a comma or the
// line's end (trailing blanks dropped), a quoted text taken whole. A number
// is written back as its number text with one trailing blank (" 25 ",
// NumberItem).
#pragma once

#include <string>
#include <vector>

#include "doorkit/dropfiles/drop_link.h"

namespace kv {

struct DropText {
  std::vector<std::string> lines;  // without their line ends
  std::vector<std::string> ends;   // each line's end: "\r\n", "\n", or "" (the last)
  std::string path;                // the file read, for the damaged-file error
};

// The drop file's bytes as read at the start of the call: the first use
// reads the link's DropFilePath (53 when it is missing; a FIFO, a device or anything
// else that is not a regular file is refused, 70, without waiting on it;
// more than a megabyte is the damaged-file error 62) and keeps them; every
// later use, the write-back's included, gets the same bytes, so a file
// swapped or changed during the call changes nothing the door writes.
const std::string& DropFileBytes(DropLink& link);
// The lines of the drop file as read at the start; the damaged-file error
// (62) when it holds fewer than needLines lines.
DropText ReadDropText(DropLink& link, size_t needLines);
// Replaces DropFilePath with the lines, line n ended as line n was (a line
// beyond those read ends as the first did). The new file is written beside
// the old one and then put in its place (ReplaceSharedFile: a link there is
// replaced, not followed), so a full disk leaves the board's file as it was.
void WriteDropText(const DropLink& link, const DropText& text);

// Line n (from 1) as it stands.
const std::string& Line(const DropText& text, size_t n);
// The first item of line n.
std::string Item(const DropText& text, size_t n);
// The number at the start of line n's item; 0 when there is none.
double ItemNumber(const DropText& text, size_t n);
// The same, for a figure the call cannot do without (the minutes left): a
// line without a number is the damaged-file error 13.
double NeededNumber(const DropText& text, size_t n, const std::string& what);

// "Y" for a switch that is on (-1), else "N"; and on reading, -1 for an
// item "Y" (or "y"), else 0.
std::string YesNo(float flag);
float FlagOf(const std::string& item);

}  // namespace kv
