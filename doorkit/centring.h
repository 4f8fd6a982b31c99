// Centred text and input frames: CentreText sets CentreColumn so that the
// next print stands centred on 80 columns; FramedInput draws a frame of
// dashes showing how long an answer may be and reads it right under them.
#pragma once

#include <string>

#include "doorkit/door_state.h"

namespace kv {

void CentreText(const std::string& text);
// The frame in frameColour, then DoorInput of at most length characters
// with the prompt in inputColour, taking validKeys, typed in typingColour.
void FramedInput(const std::string& prompt, int length, int frameColour, int inputColour,
                 const std::string& validKeys = AllCharacters(), int typingColour = -1);

}  // namespace kv
