#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include <csignal>
#include <cstring>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "BitmapPixels.h"
#include "ChildProcess.h"
#include "PngRead.h"
#include "PngWrite.h"
#include "ScratchFolder.h"

namespace {

class PngSave : public ScratchFolder {
 protected:
  // The names in the folder, sorted.
  std::vector<std::string> names() const {
    std::vector<std::string> found;
    const std::string command = "ls -A '" + folder_ + "'";
    FILE* listing = popen(command.c_str(), "r");
    char line[512];
    while (listing != nullptr && std::fgets(line, sizeof line, listing) != nullptr)
      found.emplace_back(line, std::strcspn(line, "\n"));
    if (listing != nullptr) pclose(listing);
    return found;
  }
  std::string contents(const std::string& name) const {
    std::ifstream in(path(name), std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
  }
  void writeText(const std::string& name, const std::string& text) const {
    std::ofstream(path(name), std::ios::binary) << text;
  }
  bool isLink(const std::string& name) const {
    struct stat status {};
    return lstat(path(name).c_str(), &status) == 0 && S_ISLNK(status.st_mode);
  }
};

// An image whose PNG file is far larger than kSmallFileLimit: noise does not
// compress.
BitmapPtr noisyImage() {
  BitmapPtr image(new BitmapBuffer(200, 200, kBitmapRGB));
  uint32_t state = 12345;
  for (uint32_t i = 0; i < image->RowBytes() * image->height; ++i) {
    state = state * 1103515245u + 12345u;
    image->pixels[i] = static_cast<unsigned char>(state >> 23);
  }
  return image;
}

constexpr rlim_t kSmallFileLimit = 4096;

bool samePixels(const BitmapBuffer& a, const BitmapBuffer& b) {
  return a.imageType == b.imageType && a.width == b.width && a.height == b.height &&
         std::memcmp(a.pixels, b.pixels, std::size_t{a.height} * a.RowBytes()) == 0;
}

// Saves `image` to `path` in a child whose files may not grow beyond
// kSmallFileLimit bytes, SIGXFSZ ignored, so that the write fails midway.
// True when the save failed with "File too large".
bool saveFailsMidway(const BitmapBuffer& image, const std::string& path) {
  const ChildOutcome outcome = runInChild([&] {
    std::signal(SIGXFSZ, SIG_IGN);
    const struct rlimit limit = {kSmallFileLimit, kSmallFileLimit};
    if (setrlimit(RLIMIT_FSIZE, &limit) != 0) return 2;
    PngFault fault{};
    if (writePng(image, path.c_str(), fault)) return 3;
    return std::strstr(fault.text, "File too large") != nullptr ? 0 : 4;
  });
  return outcome.exited && outcome.status == 0;
}

TEST_F(PngSave, ASaveThatFailsMidwayLeavesTheOldFileAndNoOther) {
  const std::string old(10000, 'x');  // longer than what the failed write gets to
  writeText("image.png", old);
  ASSERT_TRUE(saveFailsMidway(*noisyImage(), path("image.png")));
  EXPECT_EQ(contents("image.png"), old);
  EXPECT_EQ(names(), std::vector<std::string>{"image.png"});

  ASSERT_TRUE(saveFailsMidway(*noisyImage(), path("new.png")));
  EXPECT_EQ(names(), std::vector<std::string>{"image.png"});
}

TEST_F(PngSave, ACompleteSaveReplacesTheOldFile) {
  writeText("image.png", "old");
  const BitmapPtr image = patternedImage(7, 5, kBitmapRGB);
  PngFault fault{};
  ASSERT_TRUE(writePng(*image, path("image.png").c_str(), fault)) << fault.text;
  EXPECT_EQ(names(), std::vector<std::string>{"image.png"});
  const BitmapPtr loaded(readPng(path("image.png").c_str(), fault));
  ASSERT_NE(loaded, nullptr) << fault.text;
  EXPECT_TRUE(samePixels(*image, *loaded));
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
    EXPECT_TRUE(isLink(link));
    EXPECT_EQ(contents("real/target.png"), "old");

    PngFault fault{};
    ASSERT_TRUE(writePng(*image, path(link).c_str(), fault)) << fault.text;
    EXPECT_TRUE(isLink(link));
    const BitmapPtr loaded(readPng(path("real/target.png").c_str(), fault));
    ASSERT_NE(loaded, nullptr) << fault.text;
    EXPECT_TRUE(samePixels(*image, *loaded));
  }
  EXPECT_EQ(names(), (std::vector<std::string>{"chained.png", "real", "relative.png"}));

  // A dangling link: the file it names is created.
  ASSERT_EQ(symlink("real/created.png", path("dangling.png").c_str()), 0);
  PngFault fault{};
  ASSERT_TRUE(writePng(*image, path("dangling.png").c_str(), fault)) << fault.text;
  EXPECT_TRUE(isLink("dangling.png"));
  EXPECT_GT(contents("real/created.png").size(), 8u);
}

// A device is written in place: nothing to replace, nothing to remove.
TEST_F(PngSave, ALinkToAFullDeviceFailsAndStays) {
  ASSERT_EQ(symlink("/dev/full", path("full.png").c_str()), 0);
  PngFault fault{};
  EXPECT_FALSE(writePng(*patternedImage(4, 4, kBitmapRGB), path("full.png").c_str(), fault));
  EXPECT_NE(std::strstr(fault.text, "No space left on device"), nullptr) << fault.text;
  EXPECT_TRUE(isLink("full.png"));
  EXPECT_EQ(names(), std::vector<std::string>{"full.png"});
  struct stat device {};
  ASSERT_EQ(stat("/dev/full", &device), 0);
  EXPECT_TRUE(S_ISCHR(device.st_mode));
}

TEST_F(PngSave, TheSavedFileHasThePermissionsOfAPlainlyCreatedOne) {
  writeText("image.png", "old");
  ASSERT_EQ(chmod(path("image.png").c_str(), 0600), 0);
  const mode_t previous = umask(027);
  PngFault fault{};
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
