// Sysop chat.
#include "doorkit/caller_text.h"
#include "doorkit/sysop_chat.h"

#include "doorkit/call_time.h"
#include "doorkit/door_input.h"
#include "doorkit/door_output.h"
#include "doorkit/door_state.h"
#include "platform/platform.h"

namespace kv {

void ChatStart(ChatState& chat, int& maxLen) {
  NewLines(3);
  DoorPrint("Sysop started chat at " + TimeOfDay().substr(0, 5), 0, 1, 15);
  NewLines(1);
  const std::string name = HarmlessText(gCaller.UserName);
  std::string greeting = "Hello, " + name + ". This is " + gDoor.SysopName + ". ";
  DoorPrint("Hello, " + CallerText(name) + ". This is " + gDoor.SysopName + ". ", 0, 0, 10);
  chat.savedInput = gDoor.InputText;
  gDoor.InputText = greeting;
  chat.savedMaxLen = maxLen;
  maxLen = 0;
  chat.savedEchoText = gDoor.EchoText;
  gDoor.EchoText.clear();
  chat.on = 1;
  chat.startSecond = WholeSeconds();
}

void ChatEnd(ChatState& chat, int& maxLen) {
  chat.on = 0;
  NewLines(3);
  DoorPrint("Sysop ended chat at " + TimeOfDay().substr(0, 5), 0, 1, 15);
  gDoor.InputText.clear();
  NewLines(2);
  gDoor.EchoText = chat.savedEchoText;
  maxLen = chat.savedMaxLen;
  CreditElapsed(chat.startSecond);
  gDoor.InputText = chat.savedInput;
}

void ChatWrap(ChatState& chat) {
  // Set before the search so that the early return for a line with no blank leaves it set too.
  chat.wrapped = 1;
  size_t k = gDoor.InputText.rfind(' ');
  if (k == std::string::npos) {
    gDoor.InputText.clear();
    return;
  }
  EraseBack(static_cast<int>(k) + 1);
  NewLines(1);
  // With "see you tom" the last blank is at 7, so "tom" starts the new line; a blank at the very
  // end leaves it empty.
  gDoor.InputText = gDoor.InputText.substr(k + 1);
  DoorPrint(CallerText(gDoor.InputText), 0, 0, -5);
}

}  // namespace kv
