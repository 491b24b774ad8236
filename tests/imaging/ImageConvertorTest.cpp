#include <gtest/gtest.h>
#include <rav_Transform/ImageConvertor.h>

#include <cstdint>
#include <new>
#include <random>
#include <string>
#include <tuple>
#include <vector>

#include "ColorMathPalettes.h"
#include "ImageConvertorFakeRuntime.h"
#include "ImageConvertorReference.h"

using palettes::entry;
using palettes::Palette;
using reference::ErrorRows;
using reference::Output;

namespace {

using Bytes = std::vector<unsigned char>;

// The rand() value that gives the error value v in -10..10.
int randomValueFor(int32_t v) {
  return ((v + 10) * 32767 + 19) / 20;
}

// Queues the rand() values that fill a block with `errors`, last entry first.
void queueErrors(const ErrorRows& errors) {
  std::vector<int> values;
  for (int c = 2; c >= 0; --c) {
    for (size_t i = errors.rowEntries; i-- > 0;)
      values.push_back(randomValueFor(errors.channel[c][i]));
  }
  fake_runtime::queueRandomValues(values);
}

ErrorRows randomErrors(uint32_t allocationWidth, uint32_t seed) {
  std::mt19937 generator(seed);
  std::uniform_int_distribution<int32_t> value(-10, 10);
  ErrorRows errors;
  errors.rowEntries = allocationWidth + 2;
  for (auto& row : errors.channel) {
    row.resize(errors.rowEntries);
    for (int32_t& e : row) e = value(generator);
  }
  return errors;
}

Bytes randomImage(uint32_t width, uint32_t rows, uint32_t seed, int low = 0, int high = 255) {
  std::mt19937 generator(seed);
  std::uniform_int_distribution<int> byte(low, high);
  Bytes image(3 * size_t{width} * rows);
  for (unsigned char& b : image) b = static_cast<unsigned char>(byte(generator));
  return image;
}

uint32_t convert(CImageConvertor& convertor, Output output, uint32_t rows, unsigned char* source,
                 unsigned char* destination) {
  return output == Output::Index ? convertor.Convert(rows, source, destination)
                                 : convertor.Convert2RGB(rows, source, destination);
}

size_t outputBytes(Output output) {
  return output == Output::Index ? 1 : 3;
}

class ImageConvertorTest : public testing::Test {
 protected:
  void SetUp() override {
    fake_runtime::reset();
    fake_runtime::failArrayAllocationsFrom(0);
  }
  void TearDown() override { fake_runtime::failArrayAllocationsFrom(0); }

  // Create that allocates, with the error values given.
  static void createWithErrors(CImageConvertor& convertor, Palette& palette, uint32_t width,
                               const ErrorRows& errors) {
    queueErrors(errors);
    convertor.Create(palette.data(), width);
    ASSERT_EQ(0u, fake_runtime::queuedRandomValues());
  }
};

// The probe: entry i holds i in the probed channel and 0 in the others. The
// forcing channel, (probed + 1) % 3, has source 0 and errors -10 throughout, so
// its target stays -10 and every pixel takes the exact search, whose answer is
// then the probed channel's target itself: each output index shows the source
// value plus the carried error exactly.
struct Probe {
  int channel;

  Palette palette() const {
    Palette p;
    for (int i = 0; i < 256; ++i) {
      int value[3] = {0, 0, 0};
      value[channel] = i;
      p[i] = entry(value[0], value[1], value[2]);
    }
    return p;
  }

  ErrorRows errors(const std::vector<int32_t>& probed) const {
    ErrorRows rows;
    rows.rowEntries = probed.size();
    rows.channel[channel] = probed;
    rows.channel[(channel + 1) % 3].assign(probed.size(), -10);
    rows.channel[(channel + 2) % 3].assign(probed.size(), 0);
    return rows;
  }

  Bytes image(const std::vector<std::vector<int>>& values) const {
    Bytes image;
    for (const auto& row : values) {
      for (int v : row) {
        unsigned char pixel[3] = {0, 0, 0};
        pixel[channel] = static_cast<unsigned char>(v);
        image.insert(image.end(), pixel, pixel + 3);
      }
    }
    return image;
  }
};

struct ArithmeticCase {
  const char* name;
  std::vector<int32_t> errors;           // the probed row, positions -1 .. 3
  std::vector<std::vector<int>> output;  // three rows of three pixels, all sources 100
};

// Worked by hand. Rows are converted as one call of one row, then one of two,
// so the rows run left to right, right to left, left to right.
const ArithmeticCase kArithmeticCases[] = {
    // Pixel 1 gets d = 3: +1 to the next pixel's error, 0 to the row.
    {"PlusThree", {0, 0, -3, 0, 0}, {{100, 97, 101}, {101, 97, 100}, {100, 97, 101}}},
    // Pixel 1 gets d = -3: -2 to the next pixel, -1 behind, at and ahead.
    {"MinusThree", {0, 0, 3, 0, 0}, {{100, 103, 98}, {99, 102, 99}, {99, 102, 99}}},
    // |d| <= 2 everywhere: nothing changes; the guards (9) are never read.
    {"DeadZone", {9, 2, -2, 1, 9}, {{102, 98, 101}, {102, 98, 101}, {102, 98, 101}}},
    // d = -10 at the right end of a left-to-right row, then d = -6 at the start
    // of the right-to-left row: shares beyond the end go to the guard.
    {"RightEnd", {0, 0, 0, 10, 0}, {{100, 100, 110}, {102, 95, 106}, {100, 98, 104}}},
    // The same at the left end.
    {"LeftEnd", {0, 10, 0, 0, 0}, {{110, 95, 102}, {106, 100, 100}, {104, 96, 101}}},
};

void PrintTo(const ArithmeticCase& c, std::ostream* out) {
  *out << c.name;
}

class ImageConvertorArithmetic
    : public ImageConvertorTest,
      public testing::WithParamInterface<std::tuple<ArithmeticCase, int>> {};

TEST_P(ImageConvertorArithmetic, OutputsAreThoseWorkedByHand) {
  const ArithmeticCase& c = std::get<0>(GetParam());
  const Probe probe{std::get<1>(GetParam())};
  Palette palette = probe.palette();
  CImageConvertor convertor;
  createWithErrors(convertor, palette, 3, probe.errors(c.errors));
  Bytes source = probe.image({{100, 100, 100}, {100, 100, 100}, {100, 100, 100}});
  Bytes destination(9 + 4, 0xEE);
  EXPECT_EQ(3u, convertor.Convert(1, source.data(), destination.data()));
  EXPECT_EQ(6u, convertor.Convert(2, source.data() + 9, destination.data() + 3));
  Bytes expected;
  for (const auto& row : c.output) expected.insert(expected.end(), row.begin(), row.end());
  expected.resize(13, 0xEE);
  EXPECT_EQ(expected, destination);

  // The straightforward convertor agrees.
  reference::StraightforwardConvertor straightforward(palette.data(), 3, probe.errors(c.errors));
  Bytes again(9 + 4, 0xEE);
  straightforward.convert(3, source.data(), again.data(), Output::Index);
  EXPECT_EQ(expected, again);
}

std::string arithmeticCaseName(
    const testing::TestParamInfo<std::tuple<ArithmeticCase, int>>& param) {
  static const char* const kChannels[] = {"Red", "Green", "Blue"};
  return std::string(std::get<0>(param.param).name) + kChannels[std::get<1>(param.param)];
}

INSTANTIATE_TEST_SUITE_P(ByChannel, ImageConvertorArithmetic,
                         testing::Combine(testing::ValuesIn(kArithmeticCases),
                                          testing::Values(0, 1, 2)),
                         arithmeticCaseName);

// Error value = (20 r) / 32767 - 10 with r = rand() % 32768, seen as the first
// pixel's output.
TEST_F(ImageConvertorTest, RandomValuesMapToErrorsFromMinusTenToTen) {
  const struct {
    int rand;
    int error;
  } cases[] = {{0, -10},   {1638, -10}, {1639, -9},   {16383, -1}, {16384, 0},
               {32766, 9}, {32767, 10}, {32768, -10}, {65535, 10}, {0x7FFFFFFF, 10}};
  const Probe probe{0};
  Palette palette = probe.palette();
  Bytes source = probe.image({{100}});
  const ErrorRows errors = probe.errors({0, 0, 0});
  for (const auto& c : cases) {
    // Block entry e is filled by call 9 - e; red position 0 is entry 1.
    std::vector<int> values;
    for (int e = 8; e >= 0; --e) {
      values.push_back(e == 1 ? c.rand : randomValueFor(errors.channel[e / 3][e % 3]));
    }
    fake_runtime::queueRandomValues(values);
    CImageConvertor convertor;
    convertor.Create(palette.data(), 1);
    unsigned char index = 0;
    convertor.Convert(1, source.data(), &index);
    EXPECT_EQ(100 + c.error, index) << "rand " << c.rand;
  }
}

TEST_F(ImageConvertorTest, CreateSeedsFromTheTimeAndDrawsOneValuePerEntry) {
  Palette palette = palettes::cubeAndGreys();
  fake_runtime::setTime(123456);
  CImageConvertor convertor;
  convertor.Create(palette.data(), 5);
  EXPECT_EQ(1, fake_runtime::calls().time);
  EXPECT_EQ(1, fake_runtime::calls().srand);
  EXPECT_EQ(123456u, fake_runtime::calls().lastSeed);
  EXPECT_EQ(21, fake_runtime::calls().rand);

  convertor.Create(palette.data(), 5);  // same width: block kept, no new values
  convertor.Create(palette.data(), 3);  // narrower: kept as well
  EXPECT_EQ(1, fake_runtime::calls().srand);
  EXPECT_EQ(21, fake_runtime::calls().rand);

  convertor.Create(palette.data(), 4);  // above the current width 3: a new block
  EXPECT_EQ(2, fake_runtime::calls().srand);
  EXPECT_EQ(21 + 18, fake_runtime::calls().rand);

  fake_runtime::setTime(777);
  convertor.ResetErrors();
  EXPECT_EQ(3, fake_runtime::calls().srand);
  EXPECT_EQ(777u, fake_runtime::calls().lastSeed);
  EXPECT_EQ(21 + 18 + 18, fake_runtime::calls().rand);

  // After a narrower Create, ResetErrors still renews the block allocated for 4.
  convertor.Create(palette.data(), 1);
  convertor.ResetErrors();
  EXPECT_EQ(21 + 18 + 18 + 18, fake_runtime::calls().rand);
}

TEST_F(ImageConvertorTest, BeforeCreateNothingIsConvertedOrDrawn) {
  CImageConvertor convertor;
  convertor.ResetErrors();
  EXPECT_EQ(0,
            fake_runtime::calls().srand + fake_runtime::calls().rand + fake_runtime::calls().time);
  Bytes source(30, 1), destination(30, 0xEE);
  EXPECT_EQ(0u, convertor.Convert(10, source.data(), destination.data()));
  EXPECT_EQ(0u, convertor.Convert2RGB(10, source.data(), destination.data()));
  EXPECT_EQ(Bytes(30, 0xEE), destination);
}

// A first Create without a palette converts to the black palette it starts with.
TEST_F(ImageConvertorTest, FirstCreateWithoutAPaletteUsesTheBlackStartingPalette) {
  CImageConvertor convertor;
  convertor.Create(nullptr, 10);
  Bytes source(30), indices(10, 0xEE), colours(30, 0xEE);
  for (size_t i = 0; i < source.size(); ++i) source[i] = static_cast<unsigned char>(i * 37);
  EXPECT_EQ(10u, convertor.Convert(1, source.data(), indices.data()));
  EXPECT_EQ(Bytes(10, 0), indices);
  EXPECT_EQ(10u, convertor.Convert2RGB(1, source.data(), colours.data()));
  EXPECT_EQ(Bytes(30, 0), colours);
}

TEST_F(ImageConvertorTest, WidthZeroConvertsNothing) {
  Palette palette = palettes::cubeAndGreys();
  CImageConvertor convertor;
  convertor.Create(palette.data(), 0);
  EXPECT_EQ(6, fake_runtime::calls().rand);
  Bytes source(30, 1), destination(30, 0xEE);
  EXPECT_EQ(0u, convertor.Convert(10, source.data(), destination.data()));
  EXPECT_EQ(0u, convertor.Convert2RGB(10, source.data(), destination.data()));
  EXPECT_EQ(Bytes(30, 0xEE), destination);
}

}  // namespace

namespace reference {
void PrintTo(Output output, std::ostream* out) {
  *out << (output == Output::Index ? "Convert" : "Convert2RGB");
}
}  // namespace reference

namespace {

class ImageConvertorOutput : public ImageConvertorTest,
                             public testing::WithParamInterface<Output> {};

// Whole images against the straightforward convertor, in bands, on random and
// smooth images; random images drive targets out of 0..255.
TEST_P(ImageConvertorOutput, WholeImagesMatchTheStraightforwardConvertor) {
  const Output output = GetParam();
  uint32_t seed = 1;
  for (uint32_t width : {1u, 2u, 3u, 17u, 64u}) {
    for (int kind = 0; kind < 3; ++kind) {
      ++seed;
      Palette palette = kind == 0   ? palettes::random(seed)
                        : kind == 1 ? palettes::cubeAndGreys()
                                    : palettes::uniform332();
      const ErrorRows errors = randomErrors(width, seed);
      const uint32_t rows = 9;
      Bytes source =
          kind == 2 ? randomImage(width, rows, seed, 40, 215) : randomImage(width, rows, seed);
      CImageConvertor convertor;
      createWithErrors(convertor, palette, width, errors);
      reference::StraightforwardConvertor straightforward(palette.data(), width, errors);
      const size_t rowBytes = outputBytes(output) * width;
      Bytes actual(rows * rowBytes), expected(rows * rowBytes);
      uint32_t done = 0;
      for (uint32_t band : {4u, 1u, 4u}) {
        EXPECT_EQ(width * band, convert(convertor, output, band, source.data() + 3 * width * done,
                                        actual.data() + rowBytes * done));
        done += band;
      }
      straightforward.convert(rows, source.data(), expected.data(), output);
      ASSERT_EQ(expected, actual) << "width " << width << " kind " << kind;
    }
  }
}

TEST_P(ImageConvertorOutput, OneCallEqualsBandsOfRows) {
  const Output output = GetParam();
  for (uint32_t width : {1u, 2u, 5u, 33u}) {
    Palette palette = palettes::random(width);
    const ErrorRows errors = randomErrors(width, 100 + width);
    Bytes source = randomImage(width, 9, width);
    CImageConvertor whole, banded;
    createWithErrors(whole, palette, width, errors);
    createWithErrors(banded, palette, width, errors);
    const size_t rowBytes = outputBytes(output) * width;
    Bytes one(9 * rowBytes), many(9 * rowBytes);
    convert(whole, output, 7, source.data(), one.data());
    uint32_t done = 0;
    for (uint32_t band : {1u, 2u, 3u, 1u}) {
      convert(banded, output, band, source.data() + 3 * width * done,
              many.data() + rowBytes * done);
      done += band;
    }
    // The state left behind is the same too.
    convert(whole, output, 2, source.data() + 21 * width, one.data() + 7 * rowBytes);
    convert(banded, output, 2, source.data() + 21 * width, many.data() + 7 * rowBytes);
    EXPECT_EQ(one, many) << "width " << width;
  }
}

// rows = 0, a null destination or a null source: the count, and nothing read,
// written or changed.
TEST_P(ImageConvertorOutput, CallsThatConvertNothingLeaveTheStateAsItWas) {
  const Output output = GetParam();
  const uint32_t width = 6;
  Palette palette = palettes::random(3);
  const ErrorRows errors = randomErrors(width, 3);
  Bytes source = randomImage(width, 3, 3);
  CImageConvertor skipped, plain;
  createWithErrors(skipped, palette, width, errors);
  createWithErrors(plain, palette, width, errors);
  const size_t rowBytes = outputBytes(output) * width;
  Bytes first(3 * rowBytes, 0xEE), second(3 * rowBytes, 0xEE);

  EXPECT_EQ(width, convert(skipped, output, 1, source.data(), first.data()));
  EXPECT_EQ(0u, convert(skipped, output, 0, source.data(), first.data() + rowBytes));
  EXPECT_EQ(Bytes(2 * rowBytes, 0xEE), Bytes(first.begin() + rowBytes, first.end()));
  EXPECT_EQ(2 * width, convert(skipped, output, 2, source.data(), nullptr));
  EXPECT_EQ(2 * width, convert(skipped, output, 2, nullptr, first.data() + rowBytes));
  EXPECT_EQ(Bytes(2 * rowBytes, 0xEE), Bytes(first.begin() + rowBytes, first.end()));
  // The count wraps modulo 2^32.
  EXPECT_EQ(6u * 0x80000001u, convert(skipped, output, 0x80000001u, source.data(), nullptr));
  convert(skipped, output, 2, source.data() + 3 * width, first.data() + rowBytes);

  convert(plain, output, 3, source.data(), second.data());
  EXPECT_EQ(second, first);
}

TEST_P(ImageConvertorOutput, CreateAgainKeepsTheErrorsAndRestartsLeftToRight) {
  const Output output = GetParam();
  Palette palette = palettes::random(21);
  Palette other = palettes::cubeAndGreys();
  const ErrorRows errors = randomErrors(6, 21);
  Bytes source = randomImage(6, 12, 21, 30, 225);
  CImageConvertor convertor;
  createWithErrors(convertor, palette, 6, errors);
  reference::StraightforwardConvertor straightforward(palette.data(), 6, errors);
  Bytes actual(18 * 12), expected(18 * 12);
  const size_t pixelBytes = outputBytes(output);
  auto both = [&](uint32_t width, uint32_t rows) {
    convert(convertor, output, rows, source.data(), actual.data());
    straightforward.convert(rows, source.data(), expected.data(), output);
    ASSERT_EQ(Bytes(expected.begin(), expected.begin() + pixelBytes * width * rows),
              Bytes(actual.begin(), actual.begin() + pixelBytes * width * rows))
        << "width " << width;
  };
  both(6, 3);
  convertor.Create(other.data(), 6);  // same width, other palette: errors stay
  straightforward.restart(6, other.data());
  both(6, 3);
  convertor.Create(nullptr, 4);  // narrower: rows keep the spacing of width 6
  straightforward.restart(4, nullptr);
  both(4, 5);
  EXPECT_EQ(1, fake_runtime::calls().srand);

  // ResetErrors renews all three rows where they lie.
  const ErrorRows renewed = randomErrors(6, 22);
  queueErrors(renewed);
  convertor.ResetErrors();
  EXPECT_EQ(0u, fake_runtime::queuedRandomValues());
  reference::StraightforwardConvertor afterReset(other.data(), 4, renewed);
  convert(convertor, output, 5, source.data(), actual.data());
  afterReset.convert(5, source.data(), expected.data(), output);
  EXPECT_EQ(Bytes(expected.begin(), expected.begin() + pixelBytes * 20),
            Bytes(actual.begin(), actual.begin() + pixelBytes * 20));
}

std::string outputName(const testing::TestParamInfo<Output>& param) {
  return param.param == Output::Index ? "Convert" : "Convert2RGB";
}

INSTANTIATE_TEST_SUITE_P(BothOutputs, ImageConvertorOutput,
                         testing::Values(Output::Index, Output::Rgb), outputName);

TEST_F(ImageConvertorTest, Convert2RgbMayConvertInPlace) {
  const uint32_t width = 19, rows = 6;
  Palette palette = palettes::random(8);
  const ErrorRows errors = randomErrors(width, 8);
  Bytes source = randomImage(width, rows, 8);
  CImageConvertor apart, inPlace;
  createWithErrors(apart, palette, width, errors);
  createWithErrors(inPlace, palette, width, errors);
  Bytes expected(source.size());
  apart.Convert2RGB(rows, source.data(), expected.data());
  Bytes buffer = source;
  EXPECT_EQ(width * rows, inPlace.Convert2RGB(rows, buffer.data(), buffer.data()));
  EXPECT_EQ(expected, buffer);
}

// Dark sources against a palette of light colours: every difference is
// negative, so the errors sink by about a source's worth per row, through the
// range the vector search covers and far beyond it, where the exact search
// runs entry by entry.
TEST_P(ImageConvertorOutput, ErrorsDriftingFarBelowTheByteRangeMatchTheStraightforwardConvertor) {
  const Output output = GetParam();
  const uint32_t width = 7, rows = 40;
  Palette palette = palettes::random(21);
  for (RGBQUAD& e : palette) {
    e = entry(180 + e.rgbRed % 76, 180 + e.rgbGreen % 76, 180 + e.rgbBlue % 76);
  }
  const ErrorRows errors = randomErrors(width, 21);
  Bytes source = randomImage(width, rows, 21, 0, 60);
  CImageConvertor convertor;
  createWithErrors(convertor, palette, width, errors);
  reference::StraightforwardConvertor straightforward(palette.data(), width, errors);
  const size_t rowBytes = outputBytes(output) * width;
  Bytes actual(rows * rowBytes), expected(rows * rowBytes);
  convert(convertor, output, rows, source.data(), actual.data());
  straightforward.convert(rows, source.data(), expected.data(), output);
  ASSERT_EQ(expected, actual);
}

// A red target of 260: Convert searches with it and picks entry 5, (255, 0, 0);
// Convert2RGB clamps it to 255 and the table answers for the corner (255, 3, 7),
// where entry 9, (250, 3, 7), is nearer.
TEST_F(ImageConvertorTest, ConvertSearchesOutOfRangeTargetsWhileConvert2RgbClamps) {
  Palette palette = palettes::filled(entry(0, 128, 255));
  palette[5] = entry(255, 0, 0);
  palette[9] = entry(250, 3, 7);
  ErrorRows errors = randomErrors(1, 0);
  for (auto& row : errors.channel) row.assign(3, 0);
  errors.channel[0][1] = 10;
  Bytes source = {250, 0, 0};

  CImageConvertor searching;
  createWithErrors(searching, palette, 1, errors);
  unsigned char index = 0;
  searching.Convert(1, source.data(), &index);
  EXPECT_EQ(5, index);

  CImageConvertor clamping;
  createWithErrors(clamping, palette, 1, errors);
  Bytes rgb(3);
  clamping.Convert2RGB(1, source.data(), rgb.data());
  EXPECT_EQ((Bytes{250, 3, 7}), rgb);
}

TEST_F(ImageConvertorTest, WidthsWhoseBlockSizeDoesNotFit32BitsThrowBeforeAllocating) {
  Palette palette = palettes::cubeAndGreys();
  for (uint32_t width : {357913940u, 400000000u, UINT32_MAX}) {
    CImageConvertor convertor;
    fake_runtime::reset();
    fake_runtime::failArrayAllocationsFrom(size_t{1} << 30);
    EXPECT_THROW(convertor.Create(palette.data(), width), std::bad_alloc) << width;
    EXPECT_EQ(0u, fake_runtime::largestArrayRequest()) << width;
    EXPECT_EQ(0, fake_runtime::calls().rand + fake_runtime::calls().srand);
    Bytes source(3, 0), destination(3, 0xEE);
    EXPECT_EQ(0u, convertor.Convert(1, source.data(), destination.data()));
    convertor.ResetErrors();
    EXPECT_EQ(0, fake_runtime::calls().rand);
  }
  // The widest block that fits asks for all of its 4 x (3 x width + 6) bytes;
  // on 32-bit hosts new[] refuses a block above PTRDIFF_MAX before it asks.
  CImageConvertor widest;
  fake_runtime::failArrayAllocationsFrom(size_t{1} << 30);
  EXPECT_THROW(widest.Create(palette.data(), 357913939u), std::bad_alloc);
  EXPECT_EQ(sizeof(std::size_t) > 4 ? 4294967292u : 0u, fake_runtime::largestArrayRequest());
}

// A Create that runs out of memory leaves the convertor as it was.
TEST_F(ImageConvertorTest, FailedCreateLeavesTheConvertorAsItWas) {
  const uint32_t width = 4;
  Palette palette = palettes::random(31);
  Palette other = palettes::uniform332();
  const ErrorRows errors = randomErrors(width, 31);
  Bytes source = randomImage(width, 4, 31);
  CImageConvertor failed, plain;
  createWithErrors(failed, palette, width, errors);
  createWithErrors(plain, palette, width, errors);
  Bytes first(4 * width), second(4 * width);
  failed.Convert(1, source.data(), first.data());
  fake_runtime::failArrayAllocationsFrom(1000);
  EXPECT_THROW(failed.Create(other.data(), 1000), std::bad_alloc);
  fake_runtime::failArrayAllocationsFrom(0);
  EXPECT_EQ(width * 3, failed.Convert(3, source.data() + 3 * width, first.data() + width));
  plain.Convert(4, source.data(), second.data());
  EXPECT_EQ(second, first);

  CImageConvertor fresh;
  fake_runtime::failArrayAllocationsFrom(1000);
  EXPECT_THROW(fresh.Create(other.data(), 1000), std::bad_alloc);
  fake_runtime::failArrayAllocationsFrom(0);
  EXPECT_EQ(0u, fresh.Convert(1, source.data(), first.data()));
}

// The colour table cannot be allocated: the palette already allocated is
// released again (the sanitizer build reports a leak otherwise).
TEST_F(ImageConvertorTest, ConstructorsThatRunOutOfMemoryThrowAndLeakNothing) {
  fake_runtime::failArrayAllocationsFrom(65536);
  EXPECT_THROW(CColorMath(), std::bad_alloc);
  EXPECT_THROW(CImageConvertor(), std::bad_alloc);
  fake_runtime::failArrayAllocationsFrom(0);
  EXPECT_NO_THROW(CImageConvertor());
}

}  // namespace
