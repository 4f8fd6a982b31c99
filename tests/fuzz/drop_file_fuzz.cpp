// libFuzzer target for one drop-file reader (chosen at build time by
// KV_DROP_TYPE and KV_DROP_NAME): any bytes as the board's file are read,
// written back and read again. A damaged file may only end in the run-time
// error the door reports; a file the door has written must read back.
#include <unistd.h>

#include <cstdint>
#include <cstdlib>
#include <string>

#include "doorkit/door_startup.h"
#include "doorkit/door_state.h"
#include "doorkit/dropfiles/call_info.h"
#include "doorkit/dropfiles/dor_info.h"
#include "doorkit/dropfiles/door32_sys.h"
#include "doorkit/dropfiles/door_sys.h"
#include "doorkit/dropfiles/drop_files.h"
#include "doorkit/dropfiles/pcb_sys12.h"
#include "doorkit/dropfiles/pcb_sys14.h"
#include "driver/local_screen.h"
#include "platform/fake_platform.h"
#include "platform/files.h"
#include "platform/platform.h"

namespace {

struct Family {
  void (*read)();
  void (*write)();
};

Family FamilyOf(kv::DropLayout layout) {
  switch (layout) {
    case kv::DropLayout::kPcbSys12:
      return {kv::ReadPcbSys12, kv::WritePcbSys12};
    case kv::DropLayout::kDoorSys:
      return {kv::ReadDoorSys, kv::WriteDoorSys};
    case kv::DropLayout::kCallInfo:
      return {kv::ReadCallInfo, kv::WriteCallInfo};
    case kv::DropLayout::kDorInfo:
      return {kv::ReadDorInfo, kv::WriteDorInfo};
    case kv::DropLayout::kDoor32Sys:
      return {kv::ReadDoor32Sys, [] {}};  // no write-back: the file stays as written
    default:
      return {kv::ReadPcbSys14, kv::WritePcbSys14};
  }
}

const std::string& DropPath() {
  static const std::string path = [] {
    char tmpl[] = "/dev/shm/kvfuzzXXXXXX";
    const char* dir = ::mkdtemp(tmpl);
    if (dir == nullptr) std::abort();
    return std::string(dir) + "/" KV_DROP_NAME;
  }();
  return path;
}

void FreshDoor() {
  kv::FakeReset();
  kv::ResetDoorState();
  kv::WinReset();
  kv::DefineLocalWindows();
  kv::gDoor.DropFilePath = DropPath();
  kv::gDoor.DropType = KV_DROP_TYPE;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  Family family = FamilyOf(kv::LayoutOf(KV_DROP_TYPE));
  FreshDoor();
  kv::WriteWholeFile(DropPath(), std::string(reinterpret_cast<const char*>(data), size));
  try {
    family.read();
  } catch (const kv::BasicError&) {
    return 0;  // a damaged file: reported, nothing written
  }
  kv::gDoor.EndMinute = 12 * 60 + kv::gCaller.StartMinutes;
  float deposit = -20;
  kv::gDoor.TimeAdjusted = deposit;
  family.write();
  FreshDoor();
  family.read();  // what the door wrote must read back without an error
  return 0;
}
