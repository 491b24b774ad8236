#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include <csignal>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "ChildProcess.h"
#include "ImageFileFormat.h"
#include "JpegWrite.h"
#include "PngRead.h"
#include "PngSaveFixture.h"
#include "PngWrite.h"

namespace {

bool isLink(const std::string& path) {
  struct stat status {};
  return lstat(path.c_str(), &status) == 0 && S_ISLNK(status.st_mode);
}

constexpr rlim_t kSmallFileLimit = 4096;

// Saves `image` to `path` (PNG or JPEG by its name) in a child whose files may
// not grow beyond kSmallFileLimit bytes, SIGXFSZ ignored, so that the write
// fails midway. True when the save failed with "File too large".
bool saveFailsMidway(const BitmapBuffer& image, const std::string& path) {
  const ChildOutcome outcome = runInChild([&] {
    std::signal(SIGXFSZ, SIG_IGN);
    const struct rlimit limit = {kSmallFileLimit, kSmallFileLimit};
    if (setrlimit(RLIMIT_FSIZE, &limit) != 0) return 2;
    FileFault fault{};
    if (writeImageFile(image, path.c_str(), kDefaultJpegQuality, fault)) return 3;
    return std::strstr(fault.text, "File too large") != nullptr ? 0 : 4;
  });
  return outcome.exited && outcome.status == 0;
}

TEST_F(PngSave, ASaveThatFailsMidwayLeavesTheOldFileAndNoOther) {
  const std::string old(10000, 'x');  // longer than what the failed write gets to
  for (const std::string format : {"png", "jpg"}) {
    SCOPED_TRACE(format);
    writeText("image." + format, old);
    ASSERT_TRUE(saveFailsMidway(*noisyImage(), path("image." + format)));
    EXPECT_EQ(contents("image." + format), old);
    EXPECT_EQ(names(), std::vector<std::string>{"image." + format});

    ASSERT_TRUE(saveFailsMidway(*noisyImage(), path("new." + format)));
    EXPECT_EQ(names(), std::vector<std::string>{"image." + format});
    std::filesystem::remove(path("image." + format));
  }
}

// Links stay links, relative or absolute; the file they lead to is replaced, or
// left alone when the save fails.
TEST_F(PngSave, ALinkAtThePathStaysALinkToTheReplacedFile) {
  ASSERT_EQ(mkdir(path("real").c_str(), 0755), 0);
  std::ofstream(path("real/target.png")) << "old";
  ASSERT_EQ(symlink("real/target.png", path("relative.png").c_str()), 0);
  ASSERT_EQ(symlink(path("relative.png").c_str(), path("chained.png").c_str()), 0);
  const BitmapPtr image = patternedImage(6, 4, kBitmapGray);
  for (const char* link : {"relative.png", "chained.png"}) {
    SCOPED_TRACE(link);
    std::ofstream(path("real/target.png")) << "old";
    ASSERT_TRUE(saveFailsMidway(*noisyImage(), path(link)));
    EXPECT_TRUE(isLink(path(link)));
    EXPECT_EQ(contents("real/target.png"), "old");

    FileFault fault{};
    ASSERT_TRUE(writePng(*image, path(link).c_str(), fault)) << fault.text;
    EXPECT_TRUE(isLink(path(link)));
    const BitmapPtr loaded(readPng(path("real/target.png").c_str(), fault));
    ASSERT_NE(loaded, nullptr) << fault.text;
    EXPECT_TRUE(samePixels(*image, *loaded));
  }
  EXPECT_EQ(names(), (std::vector<std::string>{"chained.png", "real", "relative.png"}));

  // A dangling link: the file it names is created.
  ASSERT_EQ(symlink("real/created.png", path("dangling.png").c_str()), 0);
  FileFault fault{};
  ASSERT_TRUE(writePng(*image, path("dangling.png").c_str(), fault)) << fault.text;
  EXPECT_TRUE(isLink(path("dangling.png")));
  EXPECT_GT(contents("real/created.png").size(), 8u);
}

// A device is written in place: nothing to replace, nothing to remove.
TEST_F(PngSave, ALinkToAFullDeviceFailsAndStays) {
  ASSERT_EQ(symlink("/dev/full", path("full.png").c_str()), 0);
  FileFault fault{};
  EXPECT_FALSE(writePng(*patternedImage(4, 4, kBitmapRGB), path("full.png").c_str(), fault));
  EXPECT_NE(std::strstr(fault.text, "No space left on device"), nullptr) << fault.text;
  EXPECT_TRUE(isLink(path("full.png")));
  EXPECT_EQ(names(), std::vector<std::string>{"full.png"});
  struct stat device {};
  ASSERT_EQ(stat("/dev/full", &device), 0);
  EXPECT_TRUE(S_ISCHR(device.st_mode));
}

TEST_F(PngSave, TheSavedFileHasThePermissionsOfAPlainlyCreatedOne) {
  writeText("image.png", "old");
  ASSERT_EQ(chmod(path("image.png").c_str(), 0600), 0);
  const mode_t previous = umask(027);
  FileFault fault{};
  const bool saved =
      writePng(*patternedImage(3, 3, kBitmapRGB), path("image.png").c_str(), fault) &&
      writePng(*patternedImage(3, 3, kBitmapRGB), path("fresh.png").c_str(), fault);
  umask(previous);
  ASSERT_TRUE(saved) << fault.text;
  for (const char* name : {"image.png", "fresh.png"}) {
    struct stat status {};
    ASSERT_EQ(stat(path(name).c_str(), &status), 0);
    EXPECT_EQ(status.st_mode & 0777, 0640u) << name;
  }
}

}  // namespace
