// The BBS drop files: which layout DropType names, and the reader and
// writer of each. Every reader fills CallerRecord between the common steps
// of door start-up; every writer puts the caller's new time back.
#pragma once

namespace kv {

// Reads the drop file named by DropFilePath in the layout of DropType.
void ReadDropFile();
// Writes the drop file back in the layout of DropType ("LOCAL": nothing).
void WriteDropFile();

}  // namespace kv
