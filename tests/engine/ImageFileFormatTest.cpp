/*
 * Checks how image files are chosen, recognised and read. Saving picks JPEG or PNG from the file
 * name alone, while loading goes by the first bytes and ignores the name. Each test writes its
 * files into the fixture's scratch folder, reads them back, and on failure compares the message
 * left in a FileFault. The last test drives FileBytes directly, with a small cap of its own.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "BadFiles.h"
#include "BitmapPixels.h"
#include "FileReading.h"
#include "ImageFileFormat.h"
#include "JpegRead.h"
#include "JpegWrite.h"
#include "PngRead.h"
#include "ScratchFolder.h"

namespace {

using ImageFileFormat = ScratchFolder;

TEST_F(ImageFileFormat, SavesPickTheFormatByTheNameAndLoadsByTheFirstBytes) {
  struct Name {
    const char* name;
    bool jpeg;
  };
  // Only the last extension counts, in any letter case. A name without a dot, even "jpg" itself,
  // is saved as PNG, and so is any other extension.
  const Name names[] = {
      {"photo.jpg", true},  {"photo.JPG", true},      {"photo.jpeg", true},
      {"photo.JpEg", true}, {"photo.png", false},     {"photo", false},
      {"jpg", false},       {"photo.jpg.png", false}, {"photo.jpeg.tmp", false},
  };
  const BitmapPtr image = patternedImage(9, 7, kBitmapRGB);
  for (const Name& name : names) {
    SCOPED_TRACE(name.name);
    EXPECT_EQ(savesAsJpeg(name.name), name.jpeg);
    FileFault fault{};
    ASSERT_TRUE(writeImageFile(*image, path(name.name).c_str(), 100, fault)) << fault.text;
    const std::vector<char> bytes = bytesOf(path(name.name));
    const auto* first = reinterpret_cast<const unsigned char*>(bytes.data());
    EXPECT_EQ(hasJpegSignature(first, bytes.size()), name.jpeg);
    EXPECT_EQ(hasPngSignature(first, bytes.size()), !name.jpeg);
    // Loaded by what the file holds, whatever it is called: a JPEG file under
    // a PNG name and the other way round.
    const std::string swapped = path(std::string("swapped") + (name.jpeg ? ".png" : ".jpg"));
    writeBytes(swapped, bytes);
    const BitmapPtr loaded(readImageFile(swapped.c_str(), fault));
    ASSERT_NE(loaded, nullptr) << fault.text;
    EXPECT_EQ(loaded->imageType, kBitmapRGB);
    // Only PNG gives back the exact pixels; JPEG is lossy, so its pixel values are not compared.
    // The size is 7 rows of 9 pixels at 3 bytes each.
    if (!name.jpeg) {
      EXPECT_EQ(std::memcmp(loaded->pixels, image->pixels, 7 * 27), 0);
    }
  }
}

TEST_F(ImageFileFormat, FilesOfNeitherFormatAreRefused) {
  writeBytes(path("text.jpg"), {'h', 'e', 'l', 'l', 'o'});
  writeBytes(path("empty.png"), {});
  // The PNG signature without its eighth and last byte: a file that ends inside a signature must
  // not pass as that format.
  writeBytes(path("almost_png.png"), {'\x89', 'P', 'N', 'G', '\r', '\n', '\x1A'});
  writeBytes(path("almost_jpeg.jpg"), {'\xFF', '\xD8'});
  struct Bad {
    const char* file;
    const char* fault;
  };
  // The empty name makes path() give the scratch folder itself, which cannot be read as a file.
  const Bad cases[] = {
      {"missing.png", "No such file or directory"}, {"", "Is a directory"},
      {"text.jpg", "not a PNG or JPEG file"},       {"empty.png", "not a PNG or JPEG file"},
      {"almost_png.png", "not a PNG or JPEG file"}, {"almost_jpeg.jpg", "not a PNG or JPEG file"},
  };
  for (const Bad& bad : cases) {
    SCOPED_TRACE(bad.file);
    // A new fault for each case, so a message from an earlier one cannot satisfy the check.
    FileFault fault{};
    EXPECT_EQ(readImageFile(path(bad.file).c_str(), fault), nullptr);
    EXPECT_NE(std::strstr(fault.text, bad.fault), nullptr) << fault.text;
  }
}

// A file is read whole, up to a cap, and only when its first bytes are those
// of a format that is read; a file over the cap is refused, whatever it holds.
TEST_F(ImageFileFormat, FilesAreReadWholeUpToTheCap) {
  constexpr std::size_t kCap = 100000;
  struct Case {
    std::size_t size;
    bool png;           // the file starts as PNG (else with text)
    const char* fault;  // null: read whole
    std::size_t read;   // the bytes read
  };
  // The cap is inclusive: 100000 bytes are read, 100001 are refused. The signature is judged
  // before the size, so the oversized text file is reported as not being PNG. Three bytes are too
  // few for the signature even though they match its start.
  const Case cases[] = {
      {8, true, nullptr, 8},
      {kCap, true, nullptr, kCap},
      {kCap + 1, true, "the file is larger than 100000 bytes", 0},
      {20 * kCap, true, "the file is larger than 100000 bytes", 0},
      {20 * kCap, false, "not a PNG file", 0},
      {3, true, "not a PNG file", 0},
      {0, false, "not a PNG file", 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.size) + (c.png ? " PNG" : " text"));
    const std::vector<char> bytes = fillerBytes(c.size, c.png);
    writeBytes(path("file"), bytes);
    FileBytes file(kCap);
    FileFault fault{};
    EXPECT_EQ(file.read(path("file").c_str(), kPngSignatureBytes, hasPngSignature, "not a PNG file",
                        fault),
              c.fault == nullptr);
    if (c.fault != nullptr) {
      EXPECT_STREQ(fault.text, c.fault);
    }
    // A refused file must leave nothing behind: size 0. The comparison below then covers an empty
    // range; for a file that was read, this check keeps it within the bytes held.
    ASSERT_EQ(file.size(), c.read);
    EXPECT_TRUE(std::equal(bytes.begin(), bytes.begin() + static_cast<long>(c.read),
                           reinterpret_cast<const char*>(file.data())));
  }
}

}  // namespace
