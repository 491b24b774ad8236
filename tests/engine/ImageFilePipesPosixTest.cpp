#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <functional>
#include <string>
#include <vector>

#include "BadFiles.h"
#include "BadJpegFiles.h"
#include "ChildProcess.h"
#include "FileReading.h"
#include "ImageFileFormat.h"
#include "JpegRead.h"
#include "JpegWrite.h"
#include "NamedPipe.h"
#include "PngRead.h"
#include "PngSaveFixture.h"
#include "PngWrite.h"
#include "TestPngWriter.h"

namespace {

// A child process that runs longer than this is taken to hang.
constexpr std::chrono::seconds kPatience(30);

// Image files read from named pipes and devices. Each read from the pipe runs
// in a child process, so that a reader that hangs (one that opens the pipe a
// second time, when no writer comes again) fails the test instead of stopping
// it.
class ImageFilePipes : public ScratchFolder {
 protected:
  void SetUp() override {
    ScratchFolder::SetUp();
    ASSERT_TRUE(makeNamedPipe(pipe().c_str()));
  }

  std::string pipe() const { return path("pipe"); }

  // Runs `read` in a child process while a thread there writes `bytes` into
  // the pipe: true when `read` gave true and the child ended by itself.
  bool readsThroughThePipe(const std::vector<char>& bytes,
                           const std::function<bool()>& read) const {
    const std::string name = pipe();
    const ChildOutcome outcome = runInChild(
        [&] {
          const auto* data = reinterpret_cast<const unsigned char*>(bytes.data());
          return readWhileWriting(name.c_str(), data, bytes.size(), read) ? 0 : 1;
        },
        kPatience);
    return outcome.exited && outcome.status == 0;
  }
};

// The same image from a pipe as from the file on a disk, whichever reader
// reads it, for files smaller and larger than a pipe's buffer (64 KiB).
TEST_F(ImageFilePipes, FilesLoadThroughAPipeAsFromADisk) {
  FileFault fault{};
  const BitmapPtr picture = patternedImage(40, 30, kBitmapRGB);
  ASSERT_TRUE(writePng(*picture, path("small.png").c_str(), fault)) << fault.text;
  ASSERT_TRUE(writePng(*noisyImage(), path("large.png").c_str(), fault)) << fault.text;
  ASSERT_TRUE(writeJpeg(*picture, path("small.jpg").c_str(), 90, fault)) << fault.text;
  ASSERT_TRUE(writeJpeg(*noisyImage(), path("large.jpg").c_str(), 100, fault)) << fault.text;
  TestJpeg progressive = plainGreyJpeg(300, 200);
  progressive.progressive = true;
  writeBytes(path("progressive.jpg"), encodeTestJpeg(progressive, fault));
  struct Load {
    const char* file;
    ImageReader read;
  };
  const Load loads[] = {
      {"small.png", readImageFile}, {"large.png", readImageFile},       {"large.png", readPng},
      {"small.jpg", readImageFile}, {"large.jpg", readImageFile},       {"large.jpg", readJpeg},
      {"small.jpg", readJpeg},      {"progressive.jpg", readImageFile},
  };
  for (const Load& load : loads) {
    SCOPED_TRACE(load.file);
    const BitmapPtr expected(load.read(path(load.file).c_str(), fault));
    ASSERT_NE(expected, nullptr) << fault.text;
    const std::vector<char> bytes = bytesOf(path(load.file));
    if (std::string(load.file).rfind("large", 0) == 0) {
      ASSERT_GT(bytes.size(), 64u * 1024);
    }
    // A reader that read the pipe twice over would hang in some rounds and
    // fail in others, as the writer's pace falls.
    for (int round = 0; round < 4; ++round) {
      EXPECT_TRUE(readsThroughThePipe(bytes,
                                      [&] {
                                        FileFault pipeFault{};
                                        const BitmapPtr image(load.read(pipe().c_str(), pipeFault));
                                        if (image == nullptr)
                                          std::fprintf(stderr, "through the pipe: %s\n",
                                                       pipeFault.text);
                                        return image != nullptr && samePixels(*image, *expected);
                                      }))
          << "round " << round;
    }
  }
}

// What a file claims is judged by the bytes that come through the pipe, as by
// those on a disk: small files that claim huge images are refused before
// memory is taken for them.
TEST_F(ImageFilePipes, BadFilesThroughAPipeAreRefusedAsFromADisk) {
  FileFault fault{};
  TestJpeg header = plainGreyJpeg(16, 16);
  header.progressive = true;
  TestJpeg plain = plainGreyJpeg(256, 256);
  plain.arithmetic = true;
  struct Bad {
    const char* name;
    std::vector<char> bytes;
    const char* fault;
  };
  const Bad files[] = {
      {"claim.png", headerOnlyPng(16384, 8192, 8, PNG_COLOR_TYPE_RGB_ALPHA),
       "the file is truncated (too short for an image of 16384 x 8192 pixels)"},
      // A progressive file that stops after its first scan's header.
      {"claim.jpg", withFrameSize(upToScanData(encodeTestJpeg(header, fault), 0), 16384, 8192),
       "the file is truncated (too short for an image of 16384 x 8192 pixels)"},
      // A plain arithmetic-coded picture of 125 bytes that claims the largest
      // size allowed: libjpeg would decode it as such.
      {"plain.jpg", withFrameSize(encodeTestJpeg(plain, fault), 16384, 8192),
       "image of 16384 x 8192 pixels has more pixels than its image data can hold"},
      {"text.png", {'h', 'e', 'l', 'l', 'o'}, "not a PNG or JPEG file"},
      {"empty.png", {}, "not a PNG or JPEG file"},
  };
  for (const Bad& file : files) {
    SCOPED_TRACE(file.name);
    writeBytes(path(file.name), file.bytes);
    EXPECT_TRUE(refusedWithinMemory(readImageFile, path(file.name), file.fault));
    EXPECT_TRUE(readsThroughThePipe(file.bytes, [&] {
      FileFault pipeFault{};
      const Refusal refusal = readRefusal(readImageFile, pipe(), file.fault, pipeFault);
      if (!refusal.refused || !refusal.withinMemory())
        std::fprintf(stderr,
                     "through the pipe: %s (peak %ld to %ld KiB, reserved %ld to %ld KiB)\n",
                     pipeFault.text, refusal.residentBeforeKiB, refusal.residentAfterKiB,
                     refusal.reservedBeforeKiB, refusal.reservedAfterKiB);
      return refusal.refused && refusal.withinMemory();
    }));
  }
}

// A device is read as what it holds: nothing, or bytes without end that start
// as no image file, of which no more than the first are read.
TEST_F(ImageFilePipes, DevicesAreReadAsWhatTheyHold) {
  for (const char* device : {"/dev/null", "/dev/zero"}) {
    SCOPED_TRACE(device);
    EXPECT_TRUE(refusedWithinMemory(readImageFile, device, "not a PNG or JPEG file"));
  }
}

// A pipe is read up to the cap and no further, however much its writer has
// to give; one that starts as no file that is read is left after its first
// bytes.
TEST_F(ImageFilePipes, APipeIsReadUpToTheCap) {
  constexpr std::size_t kCap = 100000;
  struct Case {
    std::size_t size;
    bool png;           // the bytes start as PNG (else with text)
    const char* fault;  // null: read whole
  };
  const Case cases[] = {
      {kCap, true, nullptr},
      {kCap + 1, true, "the file is larger than 100000 bytes"},
      {20 * kCap, true, "the file is larger than 100000 bytes"},
      {20 * kCap, false, "not a PNG file"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.size) + (c.png ? " PNG" : " text"));
    const std::vector<char> bytes = fillerBytes(c.size, c.png);
    EXPECT_TRUE(readsThroughThePipe(bytes, [&] {
      FileBytes file(kCap);
      FileFault fault{};
      const bool read =
          file.read(pipe().c_str(), kPngSignatureBytes, hasPngSignature, "not a PNG file", fault);
      if (c.fault != nullptr) return !read && std::string(fault.text) == c.fault;
      return read && file.size() == c.size &&
             std::equal(bytes.begin(), bytes.end(), reinterpret_cast<const char*>(file.data()));
    }));
  }
}

}  // namespace
