// Finding the door's documents: the bank's folder, then the installed copy.
#include "platform/installed_files.h"

#include <unistd.h>

#include "platform/build_info.h"
#include "platform/files.h"

namespace kv {

std::string ProgramFolder() {
  char path[4096];
  ssize_t n = ::readlink("/proc/self/exe", path, sizeof path - 1);
  // readlink adds no closing null, so the string below is built from the length n.
  if (n <= 0) return "";
  std::string folder(path, static_cast<size_t>(n));
  size_t slash = folder.rfind('/');
  // The slash is kept: "/usr/bin/door" gives "/usr/bin/", which lets DocumentPath append the data
  // folder directly.
  return slash == std::string::npos ? "" : folder.substr(0, slash + 1);
}

std::string DocumentPath(const std::string& name) {
  if (IsFile(name)) return name;
  const std::string beside = ProgramFolder();
  if (!beside.empty()) {
    const std::string path = beside + kDataDirFromBinDir + "/" + name;
    if (IsFile(path)) return path;
  }
  const std::string installed = std::string(kInstalledDataDir) + "/" + name;
  if (IsFile(installed)) return installed;
  // Nothing was found, so the caller's open fails with the plain name in its message.
  return name;
}

}  // namespace kv
