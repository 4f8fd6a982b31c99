// The sysop's DOS shell and the screen image kept while it runs.
#include "doorkit/dos_shell.h"

#include <cstdint>

#include "doorkit/door_input.h"
#include "doorkit/door_output.h"
#include "doorkit/door_state.h"
#include "driver/serial.h"
#include "platform/file_replace.h"
#include "platform/files.h"
#include "platform/platform.h"
#include "platform/video.h"

namespace kv {

namespace {

constexpr uint8_t kImageMark = 0xFD;
constexpr int kVideoSegment = 0xB800;  // a colour text adapter
constexpr int kImageLength = kScreenRows * kScreenCols * 2;
// One mark byte and three 16-bit words: 1 + 2 + 2 + 2 = 7.
constexpr size_t kHeaderLength = 7;

void PutWord(std::string& out, int value) {
  out.push_back(static_cast<char>(value & 0xFF));
  out.push_back(static_cast<char>((value >> 8) & 0xFF));
}

// The casts to uint8_t stop a byte of 80h or more from being sign-extended: the length bytes A0h
// 0Fh give 0FA0h, 4000. The caller must know that at + 1 lies inside the text.
int GetWord(const std::string& in, size_t at) {
  return static_cast<uint8_t>(in[at]) | static_cast<uint8_t>(in[at + 1]) << 8;
}

}  // namespace

void SaveScreen() {
  std::string image(1, static_cast<char>(kImageMark));
  PutWord(image, kVideoSegment);
  PutWord(image, 0);
  PutWord(image, kImageLength);
  for (int r = 0; r < kScreenRows; ++r) {
    for (const VideoCell& cell : gVideo.Row(r)) {
      image.push_back(static_cast<char>(cell.ch));
      image.push_back(static_cast<char>(cell.attr));
    }
  }
  ReplaceSharedFile(kScreenImageFile, image);
}

void RestoreScreen() {
  std::string image = ReadWholeFile(kScreenImageFile);
  if (image.size() < kHeaderLength + kImageLength) {
    RaiseError(62, std::string(kScreenImageFile) + " is cut short");
  }
  if (static_cast<uint8_t>(image[0]) != kImageMark || GetWord(image, 3) != 0 ||
      GetWord(image, 5) != kImageLength) {
    RaiseError(5, std::string(kScreenImageFile) + " is not a screen image");
  }
  size_t at = kHeaderLength;
  for (int r = 0; r < kScreenRows; ++r) {
    for (VideoCell& cell : gVideo.Row(r)) {
      cell.ch = static_cast<uint8_t>(image[at++]);
      cell.attr = static_cast<uint8_t>(image[at++]);
    }
  }
  DeleteFile(kScreenImageFile);
}

void DosShell(int& deadline) {
  NewLines(2);
  DoorPrint("Sysop has exited to DOS, please wait...", 0, 1, 11);
  // The wait message is already on the screen here, so it is part of the image that comes back
  // after the shell.
  SaveScreen();
  // The caller's keys wait in the port while it is held; the interpreter
  // never sees the port (it is closed on exec).
  if (gDoor.BaudRate != 1) ComHold(gDoor.ComPort);
  RunShell();
  if (gDoor.BaudRate != 1) ComResume(gDoor.ComPort);
  RestoreScreen();
  NewLines(2);
  DoorPrint("Thank you for waiting!", 0, 1, 11);
  // Renewed last, so the time spent in the shell does not count as the caller's inactivity.
  deadline = NewDeadline();
}

}  // namespace kv
