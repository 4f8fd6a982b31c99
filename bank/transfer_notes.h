// The notes the bank itself leaves when one caller gives to or asks of
// another. They carry the bank's colour codes, unlike the notes callers
// type, so the sign-in must tell the two apart before it shows a note.
#pragma once

#include <cstdint>
#include <string>

namespace kv {

// The note left for a gift ("I gave you ...") or a request ("Can I have
// ..."); unit is "minutes" or "kilobytes".
std::string GiftNoteText(int amount, const std::string& unit);
std::string RequestNoteText(int amount, const std::string& unit);

// True when text (trailing blanks ignored) is exactly one of the bank's own
// transfer notes, so its colour codes are the bank's and may be expanded.
bool IsTransferNote(const std::string& text);

// A note a caller typed, as it is stored: one that would read as the
// bank's own transfer note gets a blank in front (its last character goes
// when it fills the field), so that it is shown as the caller's text, codes
// and all, never in the bank's colours.
std::string TypedNoteText(const std::string& typed);

// The sender of a note as the sign-in names it: "Kelvane" for the bank
// (fromAcct 0); a caller's account name as caller text, with ", account n"
// after it when the name reads as the bank's, so no caller's note passes
// for one of the bank's.
std::string NoteSender(int16_t fromAcct, const std::string& name);

// A note's text ready for DoorPrint: the bank's own transfer notes with
// their colours, anything else as caller text (no code expanded).
std::string NoteShown(const std::string& text);

}  // namespace kv
