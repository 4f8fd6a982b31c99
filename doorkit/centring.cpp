// Centred text and input frames.
#include "doorkit/centring.h"

#include "doorkit/door_input.h"
#include "doorkit/door_output.h"
#include "doorkit/door_state.h"
#include "doorkit/macros.h"
#include "platform/video.h"

namespace kv {

void CentreText(const std::string& text) {
  int n = static_cast<int>(PlainText(text).size());
  gDoor.CentreColumn = (kScreenCols - n) / 2;
  if (kScreenCols - n < 0 && (kScreenCols - n) % 2 != 0) gDoor.CentreColumn -= 1;  // INT rounds down
}

void FramedInput(const std::string& prompt, int length, int frameColour, int inputColour,
                 const std::string& validKeys, int typingColour) {
  gDoor.CentreColumn = static_cast<int>(prompt.size());
  DoorPrint("(" + std::string(static_cast<size_t>(length), '-') + ")", 0, 1, frameColour);
  DoorInput(prompt, 0, length, inputColour, validKeys, typingColour);
}

}  // namespace kv
