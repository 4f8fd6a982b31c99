// Text macros, PlainText and DoorFunction's requests.
#include "doorkit/macros.h"

#include <cmath>
#include <string_view>

#include "doorkit/at_codes.h"
#include "doorkit/call_time.h"
#include "doorkit/door_input.h"
#include "doorkit/door_output.h"
#include "doorkit/door_startup.h"
#include "doorkit/door_state.h"
#include "platform/number_text.h"
#include "driver/local_screen.h"
#include "platform/platform.h"

namespace kv {

namespace {

std::string Number(double value) { return NumberText(value); }

// Not held at 0: once the downloads pass the limit the result is negative, and @KBLEFT@ rounds it
// down, so -1 byte shows as -1 kilobyte.
double BytesLeft() { return gCaller.ByteLimit - gCaller.DownBytes; }

// A fixed-width field of the caller's record, shown at its full width:
// blanks fill it out, and it never shows more than it holds.
std::string Field(const std::string& text, size_t width) {
  std::string shown = text.substr(0, width);
  shown.resize(width, ' ');
  return shown;
}

std::string ProperName(const std::string& text) {
  std::string s = TrimSpaces(text);
  if (s.empty()) return s;
  if (s[0] >= 'a' && s[0] <= 'z') s[0] = static_cast<char>(s[0] - 32);
  for (size_t i = 1; i < s.size(); ++i) {
    char c = s[i];
    if (c == '.' || c == '\'' || c == ' ') {
      if (i + 1 < s.size() && s[i + 1] >= 'a' && s[i + 1] <= 'z') s[i + 1] = static_cast<char>(s[i + 1] - 32);
      // Steps over the character after the separator, so that the branch below does not lower a
      // capital there: "O'NEIL" becomes "O'Neil".
      ++i;
    } else if (c >= 'A' && c <= 'Z') {
      s[i] = static_cast<char>(c + 32);
    }
  }
  return s;
}

// The More and Press-a-key prompts: one key, no line end, then the prompt
// is erased again.
void PromptForKey(const std::string& prompt, const std::string& keys) {
  ResetLineCount();
  gDoor.SuppressLineEnd = 1;
  DoorPrint(prompt, 0, 0, 14);
  DoorInput("", 0, -1, 14, keys);
}

// The prompt of a pause macro; the More prompt takes the keys in moreKeys.
void PauseAt(std::string_view m, const std::string& moreKeys) {
  if (m == "@MORE@") {
    DoorFunction("MORE", moreKeys);
  } else {
    DoorFunction("PRES");
  }
}

}  // namespace

bool IsPauseMacro(std::string_view m) { return m == "@WAIT@" || m == "@MORE@"; }

std::string ExpandMacro(const std::string& m) {
  if (!IsPauseMacro(m)) return MacroText(m);
  PauseAt(m, gDoor.AllKeys);
  return "";
}

std::string MacroText(const std::string& m) {
  if (m == "@BYTESLEFT@") return Number(BytesLeft());
  if (m == "@BYTELIMIT@") return Number(gCaller.ByteLimit);
  if (m == "@CITY@") return Field(gCaller.UserCity, 24);
  if (m == "@DATAPHONE@") return Field(gCaller.DataPhone, 13);
  if (m == "@DLBYTES@") return Number(gCaller.DownBytes);
  if (m == "@DLFILES@") return Number(gCaller.DownFiles);
  if (m == "@EXPDATE@") return Field(gCaller.ExpiryDate, 20);
  if (m == "@FIRST@") return ProperName(gCaller.UserFirst);
  if (m == "@FIRSTU@") return gCaller.UserFirst;
  if (m == "@HOMEPHONE@") return Field(gCaller.HomePhone, 13);
  if (m == "@KBLEFT@") return Number(std::floor(BytesLeft() / 1024.0));
  if (m == "@LASTDATEON@") return Field(gCaller.LastDateOn, 20);
  if (m == "@LASTTIMEON@") return Field(gCaller.LastTimeOn, 5);
  if (m == "@MINLEFT@" || m == "@TIMELEFT@") return Number(MinutesLeft());
  if (m == "@NUMTIMESON@") return Number(gCaller.TimesOn);
  if (m == "@SECURITY@") return Number(gCaller.SecurityLevel);
  if (m == "@UPBYTES@") return Number(gCaller.UpBytes);
  if (m == "@UPFILES@") return Number(gCaller.UpFiles);
  if (m == "@USER@") return gCaller.UserName;
  if (m == "@BOARDNAME@") return gDoor.BoardName;
  if (m == "@NODE@") return Number(gCaller.NodeNumber);
  if (m == "@SYSDATE@") return DateText();
  if (m == "@SYSTIME@") return TimeOfDay().substr(0, 5);
  if (m == "@BEEP@") {
    Beep();
    return "";
  }
  if (m == "@CLS@") {
    ClearScreen();
    return "";
  }
  return "";
}

void ShowTextAndPauses(const std::string& text, const std::string& moreKeys) {
  AtCodeReader reader(text);
  AtPiece piece;
  size_t from = 0;
  while (reader.Next(piece)) {
    if (piece.kind != AtKind::kMacro || !IsPauseMacro(piece.text)) continue;
    ShowText(text.substr(from, piece.begin - from));
    PauseAt(piece.text, moreKeys);
    from = piece.end;
  }
  if (from == 0 || from < text.size()) ShowText(text.substr(from));
}

std::string PlainText(const std::string& s) {
  std::string out;
  AtCodeReader reader(s);
  AtPiece piece;
  while (reader.Next(piece)) {
    if (piece.kind == AtKind::kText || piece.kind == AtKind::kCallerText) out.append(piece.text);
    if (piece.kind == AtKind::kMacro) out += MacroText(std::string(piece.text));
  }
  return out;
}

std::string DoorFunction(const std::string& request, const std::string& argument) {
  const std::string kind = UpperCase(request.substr(0, 4));
  if (kind == "NAME") return ProperName(argument);
  if (kind == "MORE") {
    PromptForKey("More [@X0CY@X0E]es, [@X0CN@X0E]o, [@X0CC@X0E]ontinous? ", argument);
    gDoor.InputText = UpperCase(gDoor.InputText);
    std::string answer = gDoor.InputText;
    if (answer != "Y" && answer != "N" && answer != "C") answer = "Y";
    EraseLine();
    return answer;
  }
  if (kind == "PRES") {
    // "Press any key" takes any key, whatever the last question accepted.
    PromptForKey("                         Press [@X0CANY KEY@X0E] to continue:", gDoor.AllKeys);
    EraseLine();
  }
  return "";
}

void KeyPressed(int& flag, std::string& key) {
  key = ConsoleKey();
  flag = key.empty() ? 0 : 1;
}

void EraseLine() {
  // The column is read once, before the loop moves the cursor: at column 15 it makes 14 steps and
  // ends at column 1. The local column sets the count for the remote screen as well, so both
  // cursors must stand at the same column.
  int x = LocalColumn();
  for (int i = 0; i < x - 1; ++i) {
    // Back, blank, back again: this wipes one character without needing ANSI on the caller's side.
    LocalWrite("\b \b", 0);
    if (gDoor.BaudRate != 1) SendRemote("\b \b");
  }
}

}  // namespace kv
