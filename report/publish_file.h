// Writing a report file where others read it (a web server, a board's
// bulletin menu): the bytes go to a new temporary file beside the name,
// made with mkstemp and never through a symbolic link, which is renamed over
// the name once complete. A reader sees the old file or the new one, never
// half of one. Failures raise BasicError naming the file.
#pragma once

#include <string>
#include <sys/types.h>

namespace kv {

// Replaces folder/name with bytes; the file gets exactly the mode given.
// An existing name that is a folder is refused (64); a symbolic link of
// that name is replaced, not followed.
void PublishFile(const std::string& folder, const std::string& name, const std::string& bytes,
                 mode_t mode);

// folder/name, or name alone for the folder "" or ".".
std::string InFolder(const std::string& folder, const std::string& name);

}  // namespace kv
