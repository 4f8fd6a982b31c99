#include "bank/transfer_notes.h"

#include <algorithm>
#include <string_view>

#include "bank/bank_state.h"
#include "doorkit/caller_text.h"
#include "doorkit/door_startup.h"
#include "platform/number_text.h"

namespace kv {

std::string GiftNoteText(int amount, const std::string& unit) {
  return "@X0BI gave you @X0E" + TrimmedNumber(amount) + " @X0B" + unit + "!";
}

std::string RequestNoteText(int amount, const std::string& unit) {
  return "@X0BCan I have @X0E" + TrimmedNumber(amount) + " @X0B" + unit + " from you please?!";
}

// The whole text is "@X0B", "I gave you" or "Can I have", " @X0E", an
// amount (digits, a minus sign before them or not), " @X0B", "minutes" or
// "kilobytes", "!" or " from you please?!", and any blanks.
bool IsTransferNote(const std::string& text) {
  std::string_view rest = text;
  auto take = [&](std::string_view word) {
    if (!rest.starts_with(word)) return false;
    rest.remove_prefix(word.size());
    return true;
  };
  if (!take("@X0B") || !(take("I gave you") || take("Can I have")) || !take(" @X0E")) return false;
  take("-");
  const size_t digits = std::min(rest.find_first_not_of("0123456789"), rest.size());
  if (digits == 0) return false;
  rest.remove_prefix(digits);
  if (!take(" @X0B") || !(take("minutes") || take("kilobytes"))) return false;
  if (!take("!") && !take(" from you please?!")) return false;
  return rest.find_first_not_of(' ') == std::string_view::npos;
}

std::string TypedNoteText(const std::string& typed) {
  if (!IsTransferNote(typed)) return typed;
  // The pattern must match from the very first character, so one leading blank is enough to break
  // it.
  std::string text = " " + typed;
  if (text.size() > kNoteTextWidth) text.resize(kNoteTextWidth);
  return text;
}

std::string NoteSender(int16_t fromAcct, const std::string& name) {
  if (fromAcct == 0) return "Kelvane";
  std::string bare;
  // Blanks inside the name go too: "Kel Vane" on account 12 compares as KELVANE and gets ",
  // account 12" added.
  for (char c : name) {
    if (c != ' ') bare.push_back(c);
  }
  const bool likeTheBank = UpperCase(bare) == "KELVANE";
  return CallerText(name) + (likeTheBank ? ", account " + TrimmedNumber(fromAcct) : "");
}

std::string NoteShown(const std::string& text) {
  return IsTransferNote(text) ? text : CallerText(text);
}

}  // namespace kv
