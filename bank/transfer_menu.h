// Transfers and requests: a caller gives banked minutes or kilobytes to
// another account, or asks another account holder for them by a note.
#pragma once

namespace kv {

// The transfer menu for minutes (kind 1) or kilobytes (kind 0). A gift
// moves the amount between the two records in one locked step, checked on
// both as they stand on disk, and leaves the receiver a note; a request
// only leaves the note.
void TransferMenu(int kind);

}  // namespace kv
