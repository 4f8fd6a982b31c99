// The document viewer: KELVANE.DOC and WHATS.NEW (the bank folder's copy,
// or the installed one), a page of 22 rows at a time.
#include <cctype>
#include <deque>

#include "platform/files.h"
#include "platform/installed_files.h"
#include "platform/video.h"
#include "setup/screen_tools.h"
#include "setup/setup_screens.h"
#include "setup/text_screen.h"

namespace kv {

namespace {

constexpr int kPageRows = 22;

// The rows a line of the file fills on the screen: tabs become blanks to
// the next multiple of eight, and a line longer than the screen continues
// on the next row, so that nothing of it is lost.
void AddRows(const std::string& line, std::deque<std::string>& rows) {
  std::string text;
  for (char ch : line) {
    if (ch == '\t') {
      text.append(8 - text.size() % 8, ' ');
    } else {
      text.push_back(ch);
    }
  }
  size_t at = 0;
  do {
    rows.push_back(text.substr(at, kScreenCols));
    at += kScreenCols;
  } while (at < text.size());
}

}  // namespace

void ViewDocument(const std::string& name) {
  SetColour(7, 0);
  ClearScreen();
  SetColour(14);
  PutText(1, 1, "Viewing " + name);
  PutText(1, 24, "Press ENTER to continue, or S to Stop...");
  SetTextWindow(2, 23);
  SetColour(7);

  const std::string path = DocumentPath(name);
  if (!CanOpenFile(path)) {
    PrintLine("ERROR -- the file " + name + " is missing!");
    Delay(1500);
  } else {
    TextInput file;
    file.Open(path);
    std::deque<std::string> rows;
    bool stop = false;
    while (!stop) {
      while (static_cast<int>(rows.size()) < kPageRows && !file.AtEnd()) AddRows(file.ReadLine(), rows);
      if (rows.empty()) break;
      ClearWindow();
      for (int r = 0; r < kPageRows && !rows.empty(); ++r) {
        PutText(1, 2 + r, rows.front());
        rows.pop_front();
      }
      std::string key = ReadKey();
      stop = key.size() == 1 && std::toupper(static_cast<unsigned char>(key[0])) == 'S';
    }
  }
  SetTextWindow(1, 25);
}

}  // namespace kv
