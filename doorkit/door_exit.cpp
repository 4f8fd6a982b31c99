// The door's exit: goodbye texts, drop-file write-back, port released, end.
#include "doorkit/door_exit.h"

#include "doorkit/call_drop_file.h"
#include "doorkit/call_watch.h"
#include "doorkit/door_input.h"
#include "doorkit/door_output.h"
#include "doorkit/door_port.h"
#include "doorkit/door_state.h"
#include "driver/serial.h"
#include "platform/platform.h"

namespace kv {

namespace {

// A goodbye colour of 0 or above 15 is replaced; -5 keeps the colours as
// for any print, and other negative values are no colour either.
int ColourOr(int colour, int fallback) {
  if (colour == -5) return colour;
  return colour <= 0 || colour > 15 ? fallback : colour;
}

// A remote caller who has hung up: nobody waits for the closing dots, and
// the BBS wants its line back at once.
bool CallerHungUp() { return gDoor.CarrierLost == 1 && gDoor.BaudRate == 1 && gDoor.ComPort != 0; }

// The goodbye texts; false when the caller hung up during the closing
// dots, which then stop at once.
bool SayGoodbye() {
  if (gDoor.ExitQuoteColour == -1) return true;
  std::string quote = gDoor.ExitQuote;
  while (!quote.empty() && quote.back() == ' ') quote.pop_back();
  if (!quote.empty()) {
    DoorPrint(gDoor.ExitQuote, 0, 1, ColourOr(gDoor.ExitQuoteColour, 10));
    DoorPrint(gDoor.ReturnText, 0, 1, ColourOr(gDoor.ReturnTextColour, 13));
    return true;
  }
  DoorPrint("Closing Door ", 0, 0, 10);
  for (int i = 0; i < 3; ++i) {
    if (!CallerHungUp() && !PauseWhileCarrier(1)) return false;
    DoorPrint(". ", 0, 0, 13);
  }
  DoorPrint("@X0CClick!", 0, 1, 12);
  DoorPrint("@X0EReturning you to @BOARDNAME@ @X0D. . . @X0FPlease wait @X0D. . .", 0, 1, 14);
  return true;
}

}  // namespace

void ExitDoor() {
  gDoor.Exiting = 1;
  GatherRemote(false);  // an exit from inside a display: the goodbye goes as it is written
  // A hang-up during the goodbye: the sysop sees why, and the goodbye again
  // in full on the local screen, without the pauses.
  while (!SayGoodbye()) LoseLine("Carrier Dropped...");
  if (gDoor.SettleWithBbs != nullptr) gDoor.SettleWithBbs();
  WriteDropFile();
  // Linux has no DOS sharing-retry setting to put back (NetworkFlag).
  bool handedOver = gDoor.StdioLine == 1 || gDoor.LineHandle != -1;
  if (gDoor.BaudRate != 1 && (gDoor.ComName != "COM0:" || handedOver)) {
    RemoteFlush();  // nothing the caller was shown stays behind
    ComCtsFlowOff(gDoor.ComPort);
    ComClose(gDoor.ComPort);
  }
  EndProgram(0);
}

}  // namespace kv
