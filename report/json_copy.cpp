// The JSON copy, written as text.
#include "report/json_copy.h"

#include <cstdio>
#include <string>
#include <vector>

#include "report/report_text.h"

namespace kv {

namespace {

// The name goes in unescaped, so callers pass plain literals; the value is a bare JSON number,
// without the commas that Grouped would add.
std::string Field(const std::string& name, int64_t value) {
  return "\"" + name + "\": " + std::to_string(value);
}

// The rank is simply the place in the list plus one, so the list must arrive already sorted. An
// empty list gives "[]" on one line.
std::string Ranking(const std::vector<RankedAccount>& list) {
  std::string out = "[";
  for (size_t i = 0; i < list.size(); ++i) {
    const RankedAccount& r = list[i];
    // The comma goes before each entry but the first, since JSON allows none after the last. The
    // name is turned into UTF-8 first and escaped second; JsonString expects UTF-8.
    out += std::string(i ? ",\n    " : "\n    ") + "{" + Field("rank", static_cast<int64_t>(i + 1)) +
           ", " + Field("account", r.Record) + ", \"name\": " + JsonString(UnicodeName(r.Name)) +
           ", " + Field("amount", r.Amount) + "}";
  }
  return out + (list.empty() ? "]" : "\n  ]");
}

}  // namespace

std::string JsonString(const std::string& utf8) {
  std::string out = "\"";
  // Reading the bytes as unsigned keeps the parts of a UTF-8 sequence (80h and up) out of the
  // control range below, so they pass through unchanged.
  for (unsigned char c : utf8) {
    if (c == '"' || c == '\\') {
      out.push_back('\\');
      out.push_back(static_cast<char>(c));
    } else if (c < 0x20 || c == '<' || c == '>' || c == '&' || c == 0x7F) {
      char buf[8];
      std::snprintf(buf, sizeof buf, "\\u%04x", c);
      out += buf;
    } else {
      out.push_back(static_cast<char>(c));
    }
  }
  return out + "\"";
}

// Totals come from f.Now, the maintenance block from f.Day. Keys are written in a fixed order, and
// readers depend on their names, so renaming one breaks the boards that use the copy.
std::string JsonCopy(const BankFigures& f) {
  const HistoryDay& n = f.Now;
  std::string out = "{\n  \"board\": " + JsonString(UnicodeName(f.Board)) +
                    ",\n  \"date\": " + JsonString(f.Date) + ",\n  \"time\": " + JsonString(f.Time) +
                    ",\n  \"accounts\": {" + Field("in_use", n.InUse) + ", " + Field("free", n.Free) +
                    "},\n  \"totals\": {" + Field("minutes_held", n.TimeHeld) + ", " +
                    Field("kilobytes_held", n.KiloHeld) + ", " + Field("minutes_loaned", n.TimeLoaned) +
                    ", " + Field("kilobytes_loaned", n.KiloLoaned) + ", " +
                    Field("minute_loans", n.TimeLoans) + ", " + Field("kilobyte_loans", n.KiloLoans) +
                    "},\n  \"maintenance\": ";
  // Without a recorded day the key stays, with null as its value, so that a reader can tell "none"
  // from a day of zeros.
  if (f.HasDay) {
    out += "{\"date\": " + JsonString(f.Day.Date) + ", " + Field("minutes_taxed", f.Day.Taxed) +
           ", " + Field("minutes_interest", f.Day.Interest) + ", " +
           Field("accounts_opened", f.Day.Opened) + ", " + Field("accounts_freed", f.Day.Freed) + "}";
  } else {
    out += "null";
  }
  out += ",\n  \"richest_minutes\": " + Ranking(f.RichInTime) +
         ",\n  \"richest_kilobytes\": " + Ranking(f.RichInKilos) +
         ",\n  \"borrowers_minutes\": " + Ranking(f.OweTime) +
         ",\n  \"borrowers_kilobytes\": " + Ranking(f.OweKilos) + ",\n  \"spread\": [";
  for (size_t i = 0; i < f.Spread.size(); ++i) {
    const BalanceBand& b = f.Spread[i];
    // An open band has no upper end, so its To is not written and null stands in its place.
    out += std::string(i ? ",\n    " : "\n    ") + "{" + Field("from", b.From) + ", \"to\": " +
           (b.Open ? std::string("null") : std::to_string(b.To)) + ", " + Field("minutes", b.Minutes) +
           ", " + Field("kilobytes", b.Kilos) + "}";
  }
  out += "\n  ],\n  \"history\": [";
  for (size_t i = 0; i < f.Recent.size(); ++i) {
    const HistoryDay& h = f.Recent[i];
    out += std::string(i ? ",\n    " : "\n    ") + "{\"date\": " + JsonString(h.Date) + ", " +
           Field("minutes_held", h.TimeHeld) + ", " + Field("minutes_loaned", h.TimeLoaned) + ", " +
           Field("kilobytes_held", h.KiloHeld) + ", " + Field("kilobytes_loaned", h.KiloLoaned) + "}";
  }
  // With no history the bracket closes at once, giving "[]"; otherwise it goes on a line of its
  // own.
  return out + (f.Recent.empty() ? "]\n}\n" : "\n  ]\n}\n");
}

}  // namespace kv
