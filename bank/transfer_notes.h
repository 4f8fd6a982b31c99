// The notes the bank itself leaves when one caller gives to or asks of
// another. They carry the bank's colour codes, unlike the notes callers
// type, so the sign-in must tell the two apart before it shows a note.
#pragma once

#include <string>

namespace kv {

// The note left for a gift ("I gave you ...") or a request ("Can I have
// ..."); unit is "minutes" or "kilobytes".
std::string GiftNoteText(int amount, const std::string& unit);
std::string RequestNoteText(int amount, const std::string& unit);

// True when text (trailing blanks ignored) is exactly one of the bank's own
// transfer notes, so its colour codes are the bank's and may be expanded.
// A caller who types the same words gets the same colours, nothing more.
bool IsTransferNote(const std::string& text);

// A note's text ready for DoorPrint: the bank's own transfer notes with
// their colours, anything else as caller text (no code expanded).
std::string NoteShown(const std::string& text);

}  // namespace kv
