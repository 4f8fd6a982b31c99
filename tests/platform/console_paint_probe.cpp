// A program that paints pages of its own onto the console, for the console
// paint test (e2e/console_paint.py): each key it gets puts the next page in
// the video page and paints it, then writes what it painted to page.txt in
// its folder, for the test to compare with the terminal cell by cell.
//
// The pages change the screen in the ways a door does: nearly every cell
// at once (a display's page at its prompt), a few cells here and there,
// stretches in the middle and at the end of a row, the bottom row, the
// cursor moved and hidden. Every character and every attribute comes up.
//
//   console_paint_probe        keys: any key the next page, q to end
#include <cstdio>
#include <string>

#include "platform/platform.h"
#include "platform/video.h"

namespace {

// Page `step`: what it changes from the one before.
void MakePage(int step) {
  using kv::gVideo;
  auto cell = [](int r, int c) -> kv::VideoCell& { return gVideo.Row(r)[c]; };
  switch (step) {
    case 0:  // plain text, as a door starts
      for (int r = 0; r < kv::kScreenRows; ++r) {
        for (int c = 0; c < kv::kScreenCols; ++c) cell(r, c) = {static_cast<uint8_t>('a' + (r + c) % 26), 0x07};
      }
      gVideo.cursorRow = 3;
      gVideo.cursorCol = 5;
      break;
    case 1:  // every cell anew: each character and attribute, in runs and alone
      for (int r = 0; r < kv::kScreenRows; ++r) {
        for (int c = 0; c < kv::kScreenCols; ++c) {
          const int n = r * kv::kScreenCols + c;
          const uint8_t attr = r % 2 == 0 ? static_cast<uint8_t>(n % 256) : static_cast<uint8_t>((r * 37 + c / 9) % 256);
          cell(r, c) = {static_cast<uint8_t>((n * 7 + r) % 256), attr};
        }
      }
      gVideo.cursorRow = 22;
      gVideo.cursorCol = 79;
      break;
    case 2:  // a few cells, a stretch mid-row, a row's end, the bottom row whole
      cell(0, 0) = {'X', 0x1E};
      cell(4, 40) = {0xC4, 0x4F};
      cell(4, 41) = {0xC4, 0x4F};
      for (int c = 20; c < 50; ++c) cell(7, c) = {static_cast<uint8_t>(0xB0 + c % 48), 0x9A};
      for (int c = 60; c < 80; ++c) cell(23, c) = {static_cast<uint8_t>('0' + c % 10), 0x70};
      for (int c = 0; c < 80; ++c) cell(24, c) = {static_cast<uint8_t>(c % 2 ? 0xCD : 'Q'), static_cast<uint8_t>(c % 16 + 0x70)};
      gVideo.cursorRow = 10;
      gVideo.cursorCol = 0;
      break;
    case 3:  // the whole page once more, the cursor hidden
      for (int r = 0; r < kv::kScreenRows; ++r) {
        for (int c = 0; c < kv::kScreenCols; ++c) {
          cell(r, c) = {static_cast<uint8_t>(c < 6 ? '0' + (r + c) % 10 : 0xB3 + (r * 3 + c) % 40),
                        static_cast<uint8_t>(c < 6 ? 0x0E : c < 40 ? 0x07 : 0x1B + r)};
        }
      }
      gVideo.cursorVisible = false;
      gVideo.cursorRow = 24;
      gVideo.cursorCol = 10;
      break;
    default:  // the text of the first page again, the cursor back
      gVideo.cursorVisible = true;
      MakePage(0);
      break;
  }
}

// The page as painted: one line a row, each cell "U+code:attr", then the
// cursor.
void WritePage(int step) {
  std::FILE* out = std::fopen("page.tmp", "w");
  if (out == nullptr) return;
  std::fprintf(out, "%d\n", step);
  for (int r = 0; r < kv::kScreenRows; ++r) {
    for (int c = 0; c < kv::kScreenCols; ++c) {
      const kv::VideoCell cell = kv::gVideo.Row(r)[c];
      std::fprintf(out, "%s%X:%X", c ? " " : "", static_cast<unsigned>(kv::Cp437ToUnicode(cell.ch)), cell.attr);
    }
    std::fprintf(out, "\n");
  }
  std::fprintf(out, "%d %d %d\n", kv::gVideo.cursorRow, kv::gVideo.cursorCol, kv::gVideo.cursorVisible ? 1 : 0);
  std::fclose(out);
  std::rename("page.tmp", "page.txt");
}

}  // namespace

int main() {
  kv::ConsoleOpen();
  int step = 0;
  MakePage(step);
  kv::ConsolePaint();
  WritePage(step);
  // Until q, or until the terminal goes away (its session ended): a wait
  // then returns at once and no key ever comes.
  while (!kv::ConsoleHungUp()) {
    kv::WaitForInput(-1, 1000);
    const std::string key = kv::ConsoleKey();
    if (key.empty()) continue;
    if (key == "q") break;
    MakePage(++step);
    kv::ConsolePaint();
    WritePage(step);
  }
  kv::ConsoleClose();
  return 0;
}
