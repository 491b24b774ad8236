#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "PngRead.h"
#include "PngSaveFixture.h"
#include "PngWrite.h"

namespace {

TEST_F(PngSave, ACompleteSaveReplacesTheOldFile) {
  writeText("image.png", "old");
  const BitmapPtr image = patternedImage(7, 5, kBitmapRGB);
  FileFault fault{};
  ASSERT_TRUE(writePng(*image, path("image.png").c_str(), fault)) << fault.text;
  EXPECT_EQ(names(), std::vector<std::string>{"image.png"});
  const BitmapPtr loaded(readPng(path("image.png").c_str(), fault));
  ASSERT_NE(loaded, nullptr) << fault.text;
  EXPECT_TRUE(samePixels(*image, *loaded));
}

// A folder at the path cannot be replaced by a file: the save fails, the
// folder keeps what it holds, and no new file is left beside it.
TEST_F(PngSave, ASaveOverAFolderFailsAndLeavesItAlone) {
  std::filesystem::create_directory(path("image.png"));
  writeText("image.png/inside.txt", "kept");
  FileFault fault{};
  EXPECT_FALSE(writePng(*noisyImage(), path("image.png").c_str(), fault));
  EXPECT_NE(fault.text[0], '\0');
  EXPECT_EQ(names(), std::vector<std::string>{"image.png"});
  EXPECT_EQ(contents("image.png/inside.txt"), "kept");
}

}  // namespace
