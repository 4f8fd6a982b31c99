// Centred text and input frames: CentreText sets CentreColumn so that the
// next print stands centred on 80 columns; FramedInput draws a frame of
// dashes showing how long an answer may be and reads it right under them.
#pragma once

#include <string>

namespace kv {

void CentreText(const std::string& text);
void FramedInput(const std::string& prompt, int length, int frameColour, int inputColour);

}  // namespace kv
