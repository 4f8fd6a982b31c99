// The door's own documents (KVHELP.ASC, KELVANE.DOC, WHATS.NEW): a copy in
// the bank's folder (the current directory) wins, so a sysop can tailor
// them; otherwise the copy installed with the programs is used.
#pragma once

#include <string>

namespace kv {

// The path to open for the document: the name itself when the current
// directory holds it; else the installed copy beside the running program
// (<bin>/../share/kelvane), else the one in the folder the build installs
// to; the name itself when there is none, so a message names it plainly.
std::string DocumentPath(const std::string& name);

// The folder of the running program with a '/' at the end (from
// /proc/self/exe); empty when it cannot be read.
std::string ProgramFolder();

}  // namespace kv
