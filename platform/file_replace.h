// Writing whole files so that a failure never leaves one half written (the
// installer's settings file and launchers, the door's text drop files):
// the new bytes go to a temporary file in the same folder, which takes the
// file's name only once it is complete. Failures raise BasicError with the
// error number and a message that names the file.
#pragma once

#include <string>

namespace kv {

// Replaces (or creates) the file with the bytes. A file that may not be
// written stays as it is (70); an existing file keeps its permissions (and
// its owner, when the program may set it), a new one gets rw-r--r--, or
// rwxr-xr-x when executable is set. A symbolic
// link is followed, so the file it names is replaced.
void ReplaceFile(const std::string& name, const std::string& bytes, bool executable = false);

// Creates an empty file that does not exist yet (an existing one is left
// alone and is no error).
void CreateEmptyFile(const std::string& name);

}  // namespace kv
