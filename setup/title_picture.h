// The picture KVSETUP shows at start-up: the product name in large letters
// drawn with line characters, each of its five rows in its own colour,
// framed by rules, with the version line.
#pragma once

#include <cstdint>

namespace kv {

// 80 x 25 cells, two bytes each (code page 437 character, attribute).
constexpr int kPictureBytes = 4000;
const uint8_t* TitlePicture();

}  // namespace kv
