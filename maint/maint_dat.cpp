// MAINT.DAT, read and written.
#include "maint/maint_dat.h"

#include <cctype>

#include "platform/build_info.h"
#include "platform/file_replace.h"
#include "platform/files.h"
#include "platform/platform.h"

namespace kv {

namespace {

constexpr const char* kMaintDat = "MAINT.DAT";

bool IsDate(const std::string& text) {
  if (text.size() != 10 || text[2] != '-' || text[5] != '-') return false;
  for (size_t i : {0u, 1u, 3u, 4u, 6u, 7u, 8u, 9u}) {
    if (!std::isdigit(static_cast<unsigned char>(text[i]))) return false;
  }
  return true;
}

}  // namespace

std::optional<std::string> LastMaintenanceDate() {
  TextInput file;
  file.Open(kMaintDat);
  for (int line = 1; line < 3; ++line) {
    if (file.AtEnd()) return std::nullopt;
    file.ReadLine();
  }
  if (file.AtEnd()) return std::nullopt;
  std::string date = file.ReadLine();
  date.erase(date.find_last_not_of(' ') + 1);
  if (!IsDate(date)) return std::nullopt;
  return date;
}

void WriteMaintDat(const std::string& date) {
  // Written while MAINT.JNL still holds the date, so a run killed
  // meanwhile is finished, MAINT.DAT included, by the next.
  ReplaceSharedFile(kMaintDat, std::string("Kelvane ") + kVersionTag + "\r\nMaintenance last run on:\r\n" + date + "\r\n");
}

}  // namespace kv
