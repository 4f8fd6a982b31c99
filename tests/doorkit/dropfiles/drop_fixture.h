// A door about to read a drop file: a fresh door state (see DoorTest), a
// temporary folder, and routines that put a fixture drop file there (as a
// board wrote it, from tests/fixtures/dropfiles) or a file of given bytes,
// and read back what the door left.
#pragma once

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <string>
#include <vector>

#include "doorkit/door_state.h"
#include "platform/files.h"
#include "platform/platform.h"
#include "tests/doorkit/door_fixture.h"

namespace kv {

// A drop file as its board wrote it, from tests/fixtures/dropfiles.
inline std::string Fixture(const std::string& path) {
  return ReadWholeFile(std::string(KV_SOURCE_DIR) + "/tests/fixtures/dropfiles/" + path);
}

class DropFileTest : public DoorTest {
 protected:
  void SetUp() override {
    DoorTest::SetUp();
    char tmpl[] = "/tmp/kvdropXXXXXX";
    dir_ = ::mkdtemp(tmpl);
  }
  void TearDown() override {
    DoorTest::TearDown();
    std::filesystem::remove_all(dir_);
  }

  // Puts bytes in the folder as the drop file name and makes it the door's
  // drop file of the given type.
  void Drop(const std::string& name, const std::string& bytes, const std::string& dropType) {
    ResetDoorState();
    gDoor.DropFilePath = dir_ + "/" + name;
    gDoor.DropType = dropType;
    WriteWholeFile(gDoor.DropFilePath, bytes);
  }

  std::string Left() const { return ReadWholeFile(gDoor.DropFilePath); }

  // Lines joined with the line end, each ended.
  static std::string Lines(const std::vector<std::string>& lines, const std::string& end) {
    std::string bytes;
    for (const std::string& line : lines) bytes += line + end;
    return bytes;
  }

  // Runs body; the number of the run-time error it raised, or 0.
  template <typename F>
  static int ErrorOf(F body) {
    try {
      body();
    } catch (const BasicError& e) {
      return e.number;
    }
    return 0;
  }

  std::string dir_;
};

}  // namespace kv
