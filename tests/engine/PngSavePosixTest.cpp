#include <grp.h>
#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include <csignal>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>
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

// The umask for the scope of a test, then the one before.
class UmaskScope {
 public:
  explicit UmaskScope(mode_t mask) : previous_(umask(mask)) {}
  ~UmaskScope() { umask(previous_); }
  UmaskScope(const UmaskScope&) = delete;
  UmaskScope& operator=(const UmaskScope&) = delete;

 private:
  mode_t previous_;
};

struct stat statusOf(const std::string& path) {
  struct stat status {};
  EXPECT_EQ(stat(path.c_str(), &status), 0) << path;
  return status;
}

mode_t modeOf(const std::string& path) {
  return statusOf(path).st_mode & 07777;
}

std::string octal(mode_t mode) {
  std::ostringstream text;
  text << std::oct << mode;
  return text.str();
}

// Saved over directly or through a link, the replaced file keeps its mode,
// not the 0644 that the umask gives a new file; a read-only file is replaced
// too, as the folder is writable.
TEST_F(PngSave, ASaveOverAFileKeepsItsMode) {
  ASSERT_EQ(mkdir(path("links").c_str(), 0755), 0);
  ASSERT_EQ(symlink("../image.png", path("links/image.png").c_str()), 0);
  const BitmapPtr image = patternedImage(6, 4, kBitmapGray);
  const UmaskScope mask(022);
  for (const mode_t mode : {0600, 0640, 0444, 0604, 0755}) {
    for (const char* name : {"image.png", "links/image.png"}) {
      SCOPED_TRACE(std::string(name) + ", mode " + octal(mode));
      std::filesystem::remove(path("image.png"));
      writeText("image.png", "old");
      ASSERT_EQ(chmod(path("image.png").c_str(), mode), 0);
      FileFault fault{};
      ASSERT_TRUE(writePng(*image, path(name).c_str(), fault)) << fault.text;
      EXPECT_EQ(modeOf(path("image.png")), mode);
      EXPECT_TRUE(isLink(path("links/image.png")));
      const BitmapPtr loaded(readPng(path("image.png").c_str(), fault));
      ASSERT_NE(loaded, nullptr) << fault.text;
      EXPECT_TRUE(samePixels(*image, *loaded));
      EXPECT_EQ(names(), (std::vector<std::string>{"image.png", "links"}));
    }
  }
}

// A file made where none was, directly or through a dangling link, gets what
// a plainly created file gets: 0666 less the umask.
TEST_F(PngSave, ANewFileGetsThePermissionsOfAPlainlyCreatedOne) {
  ASSERT_EQ(symlink("made.png", path("dangling.png").c_str()), 0);
  struct Mask {
    mode_t umask, mode;
  };
  for (const Mask& mask : {Mask{022, 0644}, Mask{027, 0640}, Mask{077, 0600}, Mask{0, 0666}}) {
    for (const char* name : {"fresh.png", "dangling.png"}) {
      SCOPED_TRACE(std::string(name) + ", umask " + octal(mask.umask));
      std::filesystem::remove(path("fresh.png"));
      std::filesystem::remove(path("made.png"));
      FileFault fault{};
      {
        const UmaskScope scope(mask.umask);
        ASSERT_TRUE(writePng(*patternedImage(3, 3, kBitmapRGB), path(name).c_str(), fault))
            << fault.text;
      }
      EXPECT_EQ(modeOf(path(name)), mask.mode);
    }
  }
}

// As root, the new file gets the old one's owner and group, whoever they are.
TEST_F(PngSave, ASaveByRootKeepsTheOwnerAndGroup) {
  if (geteuid() != 0) GTEST_SKIP() << "only root may give a file to another owner";
  struct Owner {
    uid_t user;
    gid_t group;
  };
  for (const Owner& owner : {Owner{12345, 23456}, Owner{0, 23456}, Owner{12345, 0}}) {
    SCOPED_TRACE(std::to_string(owner.user) + ":" + std::to_string(owner.group));
    writeText("image.png", "old");
    ASSERT_EQ(chown(path("image.png").c_str(), owner.user, owner.group), 0);
    ASSERT_EQ(chmod(path("image.png").c_str(), 0640), 0);
    FileFault fault{};
    ASSERT_TRUE(writePng(*patternedImage(3, 3, kBitmapRGB), path("image.png").c_str(), fault))
        << fault.text;
    const struct stat status = statusOf(path("image.png"));
    EXPECT_EQ(status.st_uid, owner.user);
    EXPECT_EQ(status.st_gid, owner.group);
    EXPECT_EQ(status.st_mode & 07777, 0640u);
  }
}

// A save by another user, in a folder anyone may write, leaves the new file
// that user's. A member of the old group gives the new file that group and the
// old mode; any other user leaves it the user's own group, which gets only
// what both the old group and others had: no one may do more with the new
// file than with the old.
TEST_F(PngSave, ASaveByAnotherUserKeepsTheGroupWhereItMayAndWidensNoOnesAccess) {
  if (geteuid() != 0) GTEST_SKIP() << "only root may run the save as another user";
  constexpr uid_t kUser = 12345;
  constexpr gid_t kUsersGroup = 12346, kOldGroup = 23456;
  ASSERT_EQ(chmod(folder_.c_str(), 0777), 0);
  struct Save {
    bool member;  // of the old group
    mode_t old, saved;
  };
  const Save saves[] = {
      {false, 0640, 0600}, {false, 0664, 0644}, {false, 0660, 0600}, {false, 0604, 0604},
      {false, 0666, 0666}, {true, 0640, 0640},  {true, 0604, 0604},
  };
  for (const Save& save : saves) {
    SCOPED_TRACE(std::string(save.member ? "member" : "outsider") + ", mode " + octal(save.old));
    std::filesystem::remove(path("image.png"));  // root's again
    writeText("image.png", "old");
    ASSERT_EQ(chown(path("image.png").c_str(), 0, kOldGroup), 0);
    ASSERT_EQ(chmod(path("image.png").c_str(), save.old), 0);
    const ChildOutcome outcome = runInChild([&] {
      if (setgroups(save.member ? 1 : 0, &kOldGroup) != 0 || setgid(kUsersGroup) != 0 ||
          setuid(kUser) != 0)
        return 2;
      FileFault fault{};
      return writePng(*patternedImage(3, 3, kBitmapRGB), path("image.png").c_str(), fault) ? 0 : 3;
    });
    ASSERT_TRUE(outcome.exited && outcome.status == 0) << outcome.status;
    const struct stat status = statusOf(path("image.png"));
    EXPECT_EQ(status.st_uid, kUser);
    EXPECT_EQ(status.st_gid, save.member ? kOldGroup : kUsersGroup);
    EXPECT_EQ(status.st_mode & 07777, save.saved);
    EXPECT_EQ(names(), std::vector<std::string>{"image.png"});
  }
}

}  // namespace
