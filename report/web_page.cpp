// The web page, written as text: a head with its own small style sheet,
// sections of tables, and charts drawn in SVG with presentation attributes
// (so they keep their colours without the style sheet).
#include "report/web_page.h"

#include <algorithm>
#include <cstdio>
#include <string>
#include <vector>

#include "report/report_text.h"

namespace kv {

namespace {

// Size of both kinds of chart, in SVG units. The margins leave a plot from x 70 to 700 and y 20 to
// 220, that is 630 by 200; the left margin holds the axis numbers and the bottom one the labels
// below the axis.
constexpr int kChartWidth = 720, kChartHeight = 260;
constexpr int kLeft = 70, kTop = 20, kBottom = 40, kRightMargin = 20;
constexpr const char* kHeldColour = "#00a800";   // the bank's green
constexpr const char* kLoanColour = "#a80000";   // and its red
constexpr const char* kKiloColour = "#0000a8";

// Goes inside the page's style element, which the page's policy permits through its style-src
// entry. The charts do not rely on it for their colours.
const char* const kStyle =
    "body{font-family:monospace;background:#000;color:#aaa;max-width:60em;margin:auto;"
    "padding:1em}h1{color:#fff}h2{color:#5ff;border-bottom:1px solid #f55}"
    "table{border-collapse:collapse;margin:0 2em 1em 0;display:inline-table;vertical-align:top}"
    "caption{color:#ff5;text-align:left}td,th{padding:0 .6em}th{color:#5ff;text-align:left}"
    "td.n{text-align:right;color:#f5f}svg{background:#fff;max-width:100%;height:auto}"
    "p.note{color:#aaa}";

std::string Number(int64_t v) { return Grouped(v); }

// A ranking as a table.
std::string RankTable(const std::string& caption, const std::string& unit,
                      const std::vector<RankedAccount>& list) {
  // Caption and unit are inserted as they stand, so they must already be valid HTML; the callers
  // pass literals. Only the account name comes from outside, and it is escaped below.
  std::string out = "<table><caption>" + caption + "</caption>\n<thead><tr><th>#</th>"
                    "<th>Account</th><th>" + unit + "</th></tr></thead><tbody>\n";
  // An empty ranking still gets a row, spanning the three columns, so that the table does not end
  // at its headings.
  if (list.empty()) out += "<tr><td colspan=\"3\">(none)</td></tr>\n";
  for (size_t i = 0; i < list.size(); ++i) {
    // UnicodeName must run before HtmlEscaped: the first turns code page 437 bytes into UTF-8, the
    // second then replaces the markup characters in the result.
    out += "<tr><td>" + std::to_string(i + 1) + "</td><td>" +
           HtmlEscaped(UnicodeName(list[i].Name)) + "</td><td class=\"n\">" +
           Number(list[i].Amount) + "</td></tr>\n";
  }
  return out + "</tbody></table>\n";
}

// The label is written as a row heading, tied to its number for readers without the styles. It is
// not escaped.
std::string FigureRow(const std::string& label, int64_t value) {
  return "<tr><th scope=\"row\">" + label + "</th><td class=\"n\">" + Number(value) +
         "</td></tr>\n";
}

// The top of the value axis: 1, 2 or 5 times a power of ten, at least max.
int64_t AxisTop(int64_t max) {
  // Candidates rise 1, 2, 5, 10, 20, 50, 100, 200 and so on, and the first that reaches max wins:
  // 130 gives 200, and 200 itself stays 200. The result is at least 1, so the charts can divide by
  // it.
  for (int64_t p = 1;; p *= 10) {
    for (int64_t m : {1, 2, 5}) {
      if (m * p >= max) return m * p;
    }
  }
}

// One line of a chart. values[i] belongs to days[i] of the list handed to LineChart, so both must
// have the same length and order. The name serves as the legend and as the class of the SVG group.
struct Series {
  std::string name;
  const char* colour;
  std::vector<int32_t> values;
};

// A label at a baseline position; anchor is the SVG word start, middle or end and says which part
// of the text sits at x. The text goes in unescaped.
std::string Text(int x, int y, const std::string& anchor, const std::string& text) {
  return "<text x=\"" + std::to_string(x) + "\" y=\"" + std::to_string(y) +
         "\" text-anchor=\"" + anchor + "\" font-size=\"12\" fill=\"#000\">" + text + "</text>\n";
}

// Opens the svg element and draws what both charts share: title, axes and the end labels. It
// leaves the element open, so the caller adds its marks and then the closing tag. The id also
// names the title that aria-labelledby points to, so each chart on the page needs its own.
std::string Frame(const std::string& id, const std::string& title, int64_t top,
                  const std::string& leftLabel, const std::string& rightLabel) {
  const int bottom = kChartHeight - kBottom;
  const int right = kChartWidth - kRightMargin;
  std::string out = "<svg id=\"" + id + "\" xmlns=\"http://www.w3.org/2000/svg\" width=\"" +
                    std::to_string(kChartWidth) + "\" height=\"" + std::to_string(kChartHeight) +
                    "\" viewBox=\"0 0 " + std::to_string(kChartWidth) + " " +
                    std::to_string(kChartHeight) + "\" role=\"img\" aria-labelledby=\"" + id +
                    "-t\"><title id=\"" + id + "-t\">" + title + "</title>\n";
  // One stroke draws both axes: from the top left down to the baseline, then right, here M70 20
  // V220 H700.
  out += "<path d=\"M" + std::to_string(kLeft) + " " + std::to_string(kTop) + "V" +
         std::to_string(bottom) + "H" + std::to_string(right) +
         "\" stroke=\"#000\" fill=\"none\"/>\n";
  // Ending 6 units left of the axis keeps the number clear of it, and 4 units down centres the
  // 12-unit text roughly on its height.
  out += Text(kLeft - 6, kTop + 4, "end", Number(top));
  out += Text(kLeft - 6, bottom + 4, "end", "0");
  out += Text(kLeft, bottom + 18, "start", leftLabel);
  out += Text(right, bottom + 18, "end", rightLabel);
  return out;
}

// Held and loaned over the last 90 days: one point per recorded day, at
// its day's place on the axis.
std::string LineChart(const std::string& id, const std::string& title, const BankFigures& f,
                      const std::vector<Series>& series, const std::vector<int32_t>& days,
                      int32_t lastDay) {
  // Starting at 1 keeps a scale when there are no points or all are zero.
  int64_t max = 1;
  for (const Series& s : series) {
    for (int32_t v : s.values) max = std::max<int64_t>(max, v);
  }
  const int64_t top = AxisTop(max);
  // The axis covers kChartDays days with lastDay included, hence the minus one: for 90 days the
  // left end is 89 days before the right.
  std::string out = Frame(id, title, top, DateOfDay(lastDay - (kChartDays - 1)), f.Date);
  const double plotWidth = kChartWidth - kRightMargin - kLeft;
  const double plotHeight = kChartHeight - kBottom - kTop;
  int legendY = kTop;
  for (const Series& s : series) {
    std::string points, dots;
    for (size_t i = 0; i < s.values.size(); ++i) {
      // The place follows the date, not the index, so days without a record leave a gap in width
      // that the line crosses. The first day of the span lands on x 70 and lastDay on 700.
      // plotWidth is a double, so the division keeps its fraction.
      const double x = kLeft + plotWidth * (days[i] - (lastDay - (kChartDays - 1))) / (kChartDays - 1);
      // SVG counts y downwards, hence the 1 minus. With top 200, a value of 150 gives 20 + 200 *
      // 0.25 = 70. A negative total is drawn on the baseline at 220 instead of below the axis.
      const double y = kTop + plotHeight * (1.0 - static_cast<double>(std::max(0, s.values[i])) / static_cast<double>(top));
      char buf[64];
      std::snprintf(buf, sizeof buf, "%.1f,%.1f", x, y);
      points += (points.empty() ? "" : " ") + std::string(buf);
      std::snprintf(buf, sizeof buf, "<circle cx=\"%.1f\" cy=\"%.1f\" r=\"2\"/>", x, y);
      dots += buf;
    }
    // The dots take fill and stroke from the group, while the polyline turns its own fill off, or
    // the area under it would be painted. With a single recorded day the line has no length and
    // the dot alone shows.
    out += "<g class=\"" + s.name + "\" fill=\"" + s.colour + "\" stroke=\"" + s.colour +
           "\"><polyline fill=\"none\" stroke-width=\"2\" points=\"" + points + "\"/>" + dots +
           "</g>\n";
    out += "<text x=\"" + std::to_string(kLeft + 10) + "\" y=\"" + std::to_string(legendY + 12) +
           "\" font-size=\"12\" fill=\"" + s.colour + "\">" + s.name + "</text>\n";
    // The next legend goes 14 units lower: the first baseline is at 32, the second at 46.
    legendY += 14;
  }
  return out + "</svg>\n";
}

std::string BandName(const BalanceBand& b) {
  // The order of the tests matters: the band of negative balances is named before its From is
  // looked at, and an open band before its To is. After that 0 to 0 gives "0", 1 to 99 gives
  // "1-99", and an open band from 1000 gives "1,000+".
  if (b.To < 0 && !b.Open) return "below 0";
  if (b.Open) return Number(b.From) + "+";
  if (b.From == b.To) return Number(b.From);
  return Number(b.From) + "-" + Number(b.To);
}

// The spread of balances: for each band, a bar for the accounts whose
// minutes and one for those whose kilobytes lie in it.
std::string SpreadChart(const BankFigures& f) {
  int64_t max = 1;
  // Minutes and kilobytes share one scale, since both bars count accounts, not amounts.
  for (const BalanceBand& b : f.Spread) max = std::max<int64_t>({max, b.Minutes, b.Kilos});
  const int64_t top = AxisTop(max);
  std::string out = Frame("spread", "Accounts by balance: minutes and kilobytes", top, "", "");
  const double plotWidth = kChartWidth - kRightMargin - kLeft;
  const double plotHeight = kChartHeight - kBottom - kTop;
  // Every band gets the same width however wide its range of balances is; nine bands would get 70
  // units each.
  const double slot = plotWidth / static_cast<double>(f.Spread.size());
  const int bottom = kChartHeight - kBottom;
  for (size_t i = 0; i < f.Spread.size(); ++i) {
    const BalanceBand& b = f.Spread[i];
    const double x = kLeft + slot * static_cast<double>(i);
    int k = 0;
    // k is 0 for the minutes bar and 1 for the kilobytes bar, and shifts the second to the right.
    for (auto [count, colour] : {std::pair{b.Minutes, kHeldColour}, std::pair{b.Kilos, kKiloColour}}) {
      const double h = plotHeight * static_cast<double>(count) / static_cast<double>(top);
      char buf[200];
      // In a slot of 70 the bars start at 10.5 and 35 and are 23.1 wide, which leaves a small gap
      // between them and a wider one to the next band. A rect is placed by its top edge, so y is
      // the baseline less the height.
      std::snprintf(buf, sizeof buf,
                    "<rect x=\"%.1f\" y=\"%.1f\" width=\"%.1f\" height=\"%.1f\" fill=\"%s\"/>\n",
                    x + slot * (0.15 + 0.35 * k), bottom - h, slot * 0.33, h, colour);
      out += buf;
      ++k;
    }
    out += Text(static_cast<int>(x + slot / 2), bottom + 18, "middle", BandName(b));
  }
  out += "<text x=\"" + std::to_string(kLeft + 10) + "\" y=\"" + std::to_string(kTop + 12) +
         "\" font-size=\"12\" fill=\"" + kHeldColour + "\">minutes</text>\n";
  out += "<text x=\"" + std::to_string(kLeft + 10) + "\" y=\"" + std::to_string(kTop + 26) +
         "\" font-size=\"12\" fill=\"" + kKiloColour + "\">kilobytes</text>\n";
  return out + "</svg>\n";
}

// Builds both line charts and the table of the same figures. One pass over f.Recent fills the day
// numbers and all four value lists, which keeps their indexes in step as LineChart requires.
std::string Charts(const BankFigures& f) {
  int32_t lastDay = 0;
  // f.Date sets the right end of both charts, so they end at the report's date even when the last
  // record is older.
  DayNumber(f.Date, lastDay);
  std::vector<int32_t> days;
  // The two pairs share names and colours because each pair is drawn in a chart of its own.
  Series held{"held", kHeldColour, {}}, loaned{"loaned", kLoanColour, {}};
  Series kHeld{"held", kHeldColour, {}}, kLoaned{"loaned", kLoanColour, {}};
  for (const HistoryDay& h : f.Recent) {
    int32_t n = 0;
    DayNumber(h.Date, n);
    days.push_back(n);
    held.values.push_back(h.TimeHeld);
    loaned.values.push_back(h.TimeLoaned);
    kHeld.values.push_back(h.KiloHeld);
    kLoaned.values.push_back(h.KiloLoaned);
  }
  std::string out = "<section><h2>The last 90 days</h2>\n";
  // Without history the note is added, but the charts follow all the same, as axes without points.
  if (f.Recent.empty()) out += "<p class=\"note\">No maintenance has been recorded yet.</p>\n";
  out += "<h3>Minutes held and loaned</h3>\n" +
         LineChart("minutes", "Minutes held and loaned, by day", f, {held, loaned}, days, lastDay);
  out += "<h3>Kilobytes held and loaned</h3>\n" +
         LineChart("kilobytes", "Kilobytes held and loaned, by day", f, {kHeld, kLoaned}, days,
                   lastDay);
  // A details element folds and unfolds in the browser itself, so the long table needs no script,
  // which the page's policy would block.
  out += "<details><summary>The figures by day</summary>\n<table><thead><tr><th>Date</th>"
         "<th>Minutes held</th><th>Minutes loaned</th><th>Kilobytes held</th>"
         "<th>Kilobytes loaned</th></tr></thead><tbody>\n";
  for (const HistoryDay& h : f.Recent) {
    out += "<tr><td>" + h.Date + "</td><td class=\"n\">" + Number(h.TimeHeld) +
           "</td><td class=\"n\">" + Number(h.TimeLoaned) + "</td><td class=\"n\">" +
           Number(h.KiloHeld) + "</td><td class=\"n\">" + Number(h.KiloLoaned) + "</td></tr>\n";
  }
  return out + "</tbody></table></details>\n</section>\n";
}

// The table repeats the chart's counts in the same band order and with the same BandName labels,
// for those who cannot see the drawing.
std::string Spread(const BankFigures& f) {
  std::string out = "<section><h2>The spread of balances</h2>\n" + SpreadChart(f) +
                    "<table><caption>Accounts by balance</caption><thead><tr><th>Balance</th>"
                    "<th>Minutes</th><th>Kilobytes</th></tr></thead><tbody>\n";
  for (const BalanceBand& b : f.Spread) {
    out += "<tr><td>" + BandName(b) + "</td><td class=\"n\">" + Number(b.Minutes) +
           "</td><td class=\"n\">" + Number(b.Kilos) + "</td></tr>\n";
  }
  return out + "</tbody></table>\n</section>\n";
}

}  // namespace

std::string HtmlEscaped(const std::string& text) {
  std::string out;
  // Each character of the source is looked at once, so the "&" of an inserted "&lt;" is not
  // escaped again. UTF-8 bytes above 127 fall to the default and pass unchanged. With both quotes
  // replaced, the result also fits inside a quoted attribute.
  for (char c : text) {
    switch (c) {
      case '&': out += "&amp;"; break;
      case '<': out += "&lt;"; break;
      case '>': out += "&gt;"; break;
      case '"': out += "&quot;"; break;
      case '\'': out += "&#39;"; break;
      default: out.push_back(c);
    }
  }
  return out;
}

std::string WebPage(const BankFigures& f) {
  // Converted and escaped once here, since the name appears both in the title and under the
  // heading.
  const std::string board = HtmlEscaped(UnicodeName(f.Board));
  const HistoryDay& n = f.Now;
  // The policy starts from nothing allowed and then admits inline styles only. A script, font or
  // picture added later would not load unless this line changes too.
  std::string out =
      "<!DOCTYPE html>\n<html lang=\"en\">\n<head>\n<meta charset=\"utf-8\">\n"
      "<meta http-equiv=\"Content-Security-Policy\" content=\"default-src 'none'; "
      "style-src 'unsafe-inline'\">\n"
      "<meta name=\"viewport\" content=\"width=device-width, initial-scale=1\">\n"
      "<title>Kelvane Bank Standings - " + board + " - " + f.Date + "</title>\n<style>" +
      kStyle + "</style>\n</head>\n<body>\n<h1>Kelvane Bank Standings</h1>\n<p>" + board +
      ", " + f.Date + " at " + f.Time + "</p>\n";
  out += "<section><h2>The richest accounts</h2>\n" +
         RankTable("Richest in minutes", "Minutes", f.RichInTime) +
         RankTable("Richest in kilobytes", "Kilobytes", f.RichInKilos) + "</section>\n";
  // Totals of loans come from the current standings f.Now, the rankings from their own lists.
  out += "<section><h2>Loans outstanding</h2>\n<table><caption>Loans</caption><tbody>\n" +
         FigureRow("Minute loans", n.TimeLoans) + FigureRow("Minutes loaned", n.TimeLoaned) +
         FigureRow("Kilobyte loans", n.KiloLoans) + FigureRow("Kilobytes loaned", n.KiloLoaned) +
         "</tbody></table>\n" +
         RankTable("Largest borrowers of minutes", "Minutes owed", f.OweTime) +
         RankTable("Largest borrowers of kilobytes", "Kilobytes owed", f.OweKilos) +
         "</section>\n";
  out += "<section><h2>Held by the bank</h2>\n<table><caption>Totals</caption><tbody>\n" +
         FigureRow("Minutes held", n.TimeHeld) + FigureRow("Kilobytes held", n.KiloHeld) +
         FigureRow("Minutes loaned", n.TimeLoaned) + FigureRow("Kilobytes loaned", n.KiloLoaned) +
         FigureRow("Accounts", n.InUse) + FigureRow("Free records", n.Free) +
         "</tbody></table>\n</section>\n";
  // f.Day is read only when HasDay is set; otherwise the section keeps its place with a sentence
  // instead of a table.
  if (f.HasDay) {
    out += "<section><h2>The maintenance of " + f.Day.Date + "</h2>\n<table><tbody>\n" +
           FigureRow("Minutes taxed", f.Day.Taxed) +
           FigureRow("Interest charged (minutes)", f.Day.Interest) +
           FigureRow("Accounts opened", f.Day.Opened) + FigureRow("Accounts freed", f.Day.Freed) +
           "</tbody></table>\n</section>\n";
  } else {
    out += "<section><h2>The last maintenance</h2>\n<p>No maintenance has been recorded "
           "yet.</p>\n</section>\n";
  }
  out += Charts(f) + Spread(f);
  return out + "<p class=\"note\">Kelvane</p>\n</body>\n</html>\n";
}

}  // namespace kv
