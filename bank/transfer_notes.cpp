#include "bank/transfer_notes.h"

#include <regex>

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

bool IsTransferNote(const std::string& text) {
  static const std::regex kForm(
      "@X0B(I gave you|Can I have) @X0E-?[0-9]+ @X0B(minutes|kilobytes)(!| from you please\\?!) *");
  return std::regex_match(text, kForm);
}

std::string TypedNoteText(const std::string& typed) {
  if (!IsTransferNote(typed)) return typed;
  std::string text = " " + typed;
  if (text.size() > kNoteTextWidth) text.resize(kNoteTextWidth);
  return text;
}

std::string NoteSender(int16_t fromAcct, const std::string& name) {
  if (fromAcct == 0) return "Kelvane";
  std::string bare;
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
