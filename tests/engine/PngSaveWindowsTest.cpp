#include <gtest/gtest.h>
#include <windows.h>

#include <string>
#include <vector>

#include "PngSaveFixture.h"
#include "PngWrite.h"

namespace {

// While another handle holds the old file open without sharing it for
// deletion, the new file cannot be moved over it: the save fails, the old
// file keeps its bytes, and the new one is removed.
TEST_F(PngSave, ASaveThatCannotReplaceAnOpenFileLeavesItAndNoOther) {
  writeText("image.png", "old");
  HANDLE holder = CreateFileA(path("image.png").c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr,
                              OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
  ASSERT_NE(holder, INVALID_HANDLE_VALUE);
  FileFault fault{};
  const bool saved = writePng(*noisyImage(), path("image.png").c_str(), fault);
  CloseHandle(holder);
  EXPECT_FALSE(saved);
  EXPECT_NE(fault.text[0], '\0');
  EXPECT_EQ(contents("image.png"), "old");
  EXPECT_EQ(names(), std::vector<std::string>{"image.png"});
}

}  // namespace
