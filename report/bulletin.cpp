// The bulletins, both forms from one layout: each line is built in pieces
// of one colour at set columns; the ANSI form sends a colour change where
// the colour changes, the ASCII form drops them and draws rules with "-".
#include "report/bulletin.h"

#include <string>
#include <vector>

#include "doorkit/door_output.h"
#include "report/report_text.h"

namespace kv {

namespace {

constexpr int kWidth = 79;       // never 80: a full line would wrap twice
constexpr int kRight = 41;       // where the right-hand column starts
constexpr int kNameWidth = 25;
constexpr int kAmountWidth = 8;
constexpr int kValueWidth = 12;
constexpr char kRuleChar = '\xC4';

// The bank's colours, as its own screens use them.
constexpr int kTitle = 15, kDash = 14, kHeading = 11, kRule = 12, kSubRule = 15, kBoard = 10,
              kLabel = 14, kLabelRight = 3, kValue = 13, kName = 10, kRank = 7, kPlain = 7;

class Writer {
 public:
  explicit Writer(bool ansi) : ansi_(ansi) {}

  void Put(int colour, const std::string& text) {
    if (column_ < pad_) {
      const std::string blanks(static_cast<size_t>(pad_ - column_), ' ');
      pad_ = 0;
      Put(colour_ < 0 ? colour : colour_, blanks);
    }
    if (ansi_ && colour != colour_) {
      out_ += AnsiColour(colour, 0);
      colour_ = colour;
    }
    for (char c : text) out_.push_back(!ansi_ && c == kRuleChar ? '-' : c);
    column_ += static_cast<int>(text.size());
  }
  // The next piece starts at column (blanks are sent only before a piece,
  // so no line ends in blanks).
  void PadTo(int column) { pad_ = column; }
  void Right(int colour, const std::string& text, int width) {
    Put(colour, std::string(text.size() < static_cast<size_t>(width) ? width - text.size() : 0, ' ') + text);
  }
  void EndLine() {
    out_ += "\r\n";
    column_ = 0;
    pad_ = 0;
    ++lines_;
  }
  // Blank lines up to the end of the current page.
  void EndPage() {
    while (lines_ % kBulletinPageLines != 0) EndLine();
  }
  std::string Finish() {
    // The colours back to normal at the end of the last line (after it, it
    // would make a line of its own).
    if (ansi_) out_.insert(out_.size() - 2, "\x1b[0m");
    return out_;
  }
  bool ansi() const { return ansi_; }

 private:
  bool ansi_;
  std::string out_;
  int colour_ = -1;
  int column_ = 0;
  int pad_ = 0;
  int lines_ = 0;
};

void Title(Writer& w, const BankFigures& f) {
  w.Put(kTitle, "K e l v a n e ");
  w.Put(kDash, "-+- ");
  w.Put(kHeading, "Bank Standings");
  w.PadTo(kWidth - static_cast<int>(f.Date.size()));
  w.Put(kDash, f.Date);
  w.EndLine();
  w.Put(kBoard, BulletinName(f.Board, !w.ansi()).substr(0, kWidth));
  w.EndLine();
  w.Put(kRule, std::string(kWidth, kRuleChar));
  w.EndLine();
  w.EndLine();
}

void Cell(Writer& w, const std::vector<RankedAccount>& list, size_t i) {
  if (i >= list.size()) {
    if (i == 0) w.Put(kPlain, "    (none)");
    return;
  }
  const RankedAccount& r = list[i];
  w.Put(kRank, (i + 1 < 10 ? " " : "") + std::to_string(i + 1) + ". ");
  std::string name = BulletinName(r.Name, !w.ansi());
  name.resize(kNameWidth, ' ');
  w.Put(kName, name);
  w.Right(kValue, Grouped(r.Amount), kAmountWidth);
}

// Two rankings side by side under their headings: 12 lines.
void Rankings(Writer& w, const std::string& left, const std::vector<RankedAccount>& a,
              const std::string& right, const std::vector<RankedAccount>& b) {
  const std::string rule(4 + kNameWidth + kAmountWidth, kRuleChar);
  w.PadTo(1);
  w.Put(kHeading, left);
  w.PadTo(kRight);
  w.Put(kHeading, right);
  w.EndLine();
  w.PadTo(1);
  w.Put(kSubRule, rule);
  w.PadTo(kRight);
  w.Put(kSubRule, rule);
  w.EndLine();
  for (size_t i = 0; i < kRankedAccounts; ++i) {
    w.PadTo(1);
    Cell(w, a, i);
    w.PadTo(kRight);
    Cell(w, b, i);
    w.EndLine();
  }
}

// A line of two labelled figures.
void Figures(Writer& w, const std::string& left, int64_t a, const std::string& right, int64_t b) {
  w.PadTo(2);
  w.Put(kLabel, left);
  w.PadTo(22);
  w.Right(kValue, Grouped(a), kValueWidth);
  w.PadTo(kRight + 1);
  w.Put(kLabelRight, right);
  w.PadTo(kRight + 21);
  w.Right(kValue, Grouped(b), kValueWidth);
  w.EndLine();
}

void Heading(Writer& w, const std::string& text) {
  w.PadTo(1);
  w.Put(kHeading, text);
  w.EndLine();
}

void PageOne(Writer& w, const BankFigures& f) {
  Title(w, f);
  Rankings(w, "Richest in minutes", f.RichInTime, "Richest in kilobytes", f.RichInKilos);
  w.EndLine();
  Heading(w, "Held by the bank");
  const HistoryDay& n = f.Now;
  Figures(w, "Minutes held", n.TimeHeld, "Kilobytes held", n.KiloHeld);
  Figures(w, "Minutes loaned", n.TimeLoaned, "Kilobytes loaned", n.KiloLoaned);
  Figures(w, "Accounts", n.InUse, "Free records", n.Free);
  w.EndPage();
}

void PageTwo(Writer& w, const BankFigures& f) {
  Title(w, f);
  Rankings(w, "Largest borrowers of minutes", f.OweTime, "Largest borrowers of kilobytes",
           f.OweKilos);
  w.EndLine();
  Figures(w, "Minute loans", f.Now.TimeLoans, "Kilobyte loans", f.Now.KiloLoans);
  w.EndLine();
  if (f.HasDay) {
    Heading(w, "The maintenance of " + f.Day.Date);
    Figures(w, "Minutes taxed", f.Day.Taxed, "Interest (minutes)", f.Day.Interest);
    Figures(w, "Accounts opened", f.Day.Opened, "Accounts freed", f.Day.Freed);
  } else {
    Heading(w, "No maintenance has been recorded yet.");
  }
  w.PadTo(1);
  w.Put(kPlain, "Figures taken at " + f.Time + " on " + f.Date + ".");
  w.EndLine();
}

}  // namespace

std::string BulletinBytes(const BankFigures& figures, bool ansi) {
  Writer w(ansi);
  PageOne(w, figures);
  PageTwo(w, figures);
  return w.Finish();
}

}  // namespace kv
