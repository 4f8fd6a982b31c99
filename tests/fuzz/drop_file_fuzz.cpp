// libFuzzer target for one drop-file reader (chosen at build time by
// KV_DROP_TYPE and KV_DROP_NAME): any bytes as the board's file are read,
// written back and read again. A damaged file may only end in the run-time
// error the door reports; a file the door has written must read back.
#include <unistd.h>

#include <cstdint>
#include <cstdlib>
#include <string>

#include "doorkit/dropfiles/caller_record.h"
#include "doorkit/dropfiles/drop_files.h"
#include "doorkit/dropfiles/drop_link.h"
#include "platform/fake_platform.h"
#include "platform/files.h"
#include "platform/platform.h"

namespace {

const std::string& DropPath() {
  static const std::string path = [] {
    char tmpl[] = "/dev/shm/kvfuzzXXXXXX";
    const char* dir = ::mkdtemp(tmpl);
    if (dir == nullptr) std::abort();
    return std::string(dir) + "/" KV_DROP_NAME;
  }();
  return path;
}

// A fresh call on the drop file: nothing read yet.
kv::DropLink FreshLink() {
  kv::FakeReset();
  kv::DropLink link;
  link.DropFilePath = DropPath();
  link.DropType = KV_DROP_TYPE;
  return link;
}

// The caller deposited 20 minutes of those the board gave.
float gMinutesLeft = 0;
float MinutesLeft() { return gMinutesLeft; }

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  kv::DropLink link = FreshLink();
  kv::CallerRecord caller;
  kv::WriteWholeFile(DropPath(), std::string(reinterpret_cast<const char*>(data), size));
  try {
    kv::ReadDropFields(link, caller);
  } catch (const kv::BasicError&) {
    return 0;  // a damaged file: reported, nothing written
  }
  const float deposit = -20;
  gMinutesLeft = caller.StartMinutes + deposit;
  kv::DropWriteBack back;
  back.minutesLeft = MinutesLeft;
  back.timeAdjusted = deposit;
  kv::WriteDropFields(link, caller, back);
  link = FreshLink();
  caller = kv::CallerRecord{};
  kv::ReadDropFields(link, caller);  // what the door wrote must read back without an error
  return 0;
}
