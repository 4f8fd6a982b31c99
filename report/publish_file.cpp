// Report files through a temporary file and rename().
#include "report/publish_file.h"

#include "platform/file_replace.h"

namespace kv {

std::string InFolder(const std::string& folder, const std::string& name) {
  if (folder.empty() || folder == ".") return name;
  return folder.back() == '/' ? folder + name : folder + "/" + name;
}

void PublishFile(const std::string& folder, const std::string& name, const std::string& bytes,
                 mode_t mode) {
  PublishSharedFile(InFolder(folder, name), bytes, mode);
}

}  // namespace kv
