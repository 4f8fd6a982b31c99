// Dispatch of the drop-file layouts.
#include "doorkit/dropfiles/drop_files.h"

#include "doorkit/dropfiles/call_info.h"
#include "doorkit/dropfiles/door32_sys.h"
#include "doorkit/dropfiles/dor_info.h"
#include "doorkit/dropfiles/pcb_sys12.h"
#include "doorkit/dropfiles/pcb_sys14.h"

namespace kv {

namespace {

struct DropTypeEntry {
  const char* name;
  DropLayout layout;
  int port;  // the COM port a PCBoard 12 type names
};

constexpr DropTypeEntry kDropTypes[] = {
    {"LOCAL", DropLayout::kLocal, 0},      {"PCB12", DropLayout::kPcbSys12, 2},
    {"PCB121", DropLayout::kPcbSys12, 1},  {"PCB122", DropLayout::kPcbSys12, 2},
    {"PCB14", DropLayout::kPcbSys14, 0},   {"DOORSYS", DropLayout::kDoorSys, 0},
    {"WILDCAT", DropLayout::kCallInfo, 0}, {"RBBS", DropLayout::kDorInfo, 0},
    {"DOOR32", DropLayout::kDoor32Sys, 0},
};

const DropTypeEntry* EntryOf(const std::string& dropType) {
  for (const DropTypeEntry& entry : kDropTypes) {
    if (dropType == entry.name) return &entry;
  }
  return nullptr;
}

}  // namespace

DropLayout LayoutOf(const std::string& dropType) {
  const DropTypeEntry* entry = EntryOf(dropType);
  return entry != nullptr ? entry->layout : DropLayout::kPcbSys14;
}

int Pcb12Port(const std::string& dropType) {
  const DropTypeEntry* entry = EntryOf(dropType);
  return entry != nullptr && entry->port == 1 ? 1 : 2;
}

void ReadDropFields(DropLink& link, CallerRecord& caller) {
  switch (LayoutOf(link.DropType)) {
    case DropLayout::kLocal:
      break;
    case DropLayout::kPcbSys12:
      ReadPcbSys12(link, caller);
      break;
    case DropLayout::kPcbSys14:
      ReadPcbSys14(link, caller);
      break;
    case DropLayout::kDoorSys:
      ReadDoorSys(link, caller);
      break;
    case DropLayout::kCallInfo:
      ReadCallInfo(link, caller);
      break;
    case DropLayout::kDorInfo:
      ReadDorInfo(link, caller);
      break;
    case DropLayout::kDoor32Sys:
      ReadDoor32Sys(link, caller);
      break;
  }
}

void WriteDropFields(DropLink& link, const CallerRecord& caller, const DropWriteBack& back) {
  switch (LayoutOf(link.DropType)) {
    case DropLayout::kLocal:
      break;
    case DropLayout::kPcbSys12:
      WritePcbSys12(link, caller, back.minutesLeft());
      break;
    case DropLayout::kPcbSys14:
      WritePcbSys14(link, caller, back.timeAdjusted);
      break;
    case DropLayout::kDoorSys:
      WriteDoorSys(link, caller, back.minutesLeft(), back.doorSysLines);
      break;
    case DropLayout::kCallInfo:
      WriteCallInfo(link, caller, back.minutesLeft());
      break;
    case DropLayout::kDorInfo:
      WriteDorInfo(link, caller, back.minutesLeft());
      break;
    case DropLayout::kDoor32Sys:
      break;  // no field for the time
  }
}

}  // namespace kv
