// A door that shows one display file to a caller on COM1 and ends: the
// subject of the serial output benchmark (serial_output.py). It runs the
// door's own code on the real platform: the port opened by OpenPort at
// 19200 (KELVANE_COM1 names the device), the display file paged through
// ShowFile with its More prompt, the local screen painted on the terminal
// the program is started on.
//
//   kelvane_remote_show_file <display file>
#include <cstdio>
#include <string>

#include "doorkit/call_time.h"
#include "doorkit/door_port.h"
#include "doorkit/door_startup.h"
#include "doorkit/door_state.h"
#include "doorkit/macros.h"
#include "driver/serial.h"
#include "platform/platform.h"

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: %s <display file>\n", argv[0]);
    return 2;
  }
  kv::ConsoleOpen();
  int code = 0;
  try {
    kv::DefineLocalWindows();
    kv::gDoor.AllKeys = kv::AllCharacters();
    kv::gDoor.DoorName = "Kelvane";
    kv::gDoor.DoorVersion = "bench";
    kv::gDoor.BaudRate = 19200;
    kv::gDoor.ComPort = 1;
    kv::gDoor.ComName = "COM1:";
    kv::gDoor.AnsiOn = 1;
    kv::gDoor.SysopConsole = 1;  // as the door on a serial line: the sysop's status lines drawn
    kv::gDoor.CurrentFg = 7;
    kv::gCaller.UserName = "BENCH CALLER";
    kv::gCaller.StartMinutes = 60;
    kv::gDoor.EndMinute = static_cast<float>(kv::WholeSeconds() / 60 + 60);
    kv::OpenPort("", "");
    kv::ShowFile(argv[1], 1, 0);
    kv::ComCtsFlowOff(1);
    kv::ComClose(1);
  } catch (const kv::ProgramExit& exit) {
    code = exit.code;
  }
  kv::ConsoleClose();
  return code;
}
