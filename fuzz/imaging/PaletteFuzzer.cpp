// Fuzzes CColorMath and CImageConvertor: random palettes and widths, and any
// interleaving of their calls, each checked as it is made (ColorMathCheck,
// ConvertorCheck).

#include <fuzzer/FuzzedDataProvider.h>

#include <cstdint>
#include <random>
#include <vector>

#include "ColorMathCheck.h"
#include "ConvertorCheck.h"
#include "PaletteInput.h"

namespace {

using reference::Output;

// Together with kMaxRows this bounds an image at 3 * 320 * 12 = 11,520 bytes.
constexpr uint32_t kMaxWidth = 320;
constexpr uint32_t kMaxRows = 12;
constexpr int kMaxBands = 6;
constexpr int kMaxSteps = 48;
// Steps that rebuild a colour table of 65,536 entries (the library's, and the
// straightforward convertor's for the next conversion), the costly part of a run.
constexpr int kMaxTableBuilds = 3;
// The first width whose error block, 4 (3 width + 6) bytes, exceeds 2^32 - 1.
constexpr uint32_t kFirstWidthTooWide = 357913940;

// ConsumeEnum draws from 0 to kMaxValue, so the values must stay contiguous from 0 and kMaxValue
// must name the last one. Inserting or reordering steps changes what existing inputs decode to.
enum class Step : uint8_t {
  kSetPalette,
  kRebuildTable,
  kSetOwnPalette,
  kWriteEntry,
  kNearest,
  kNearestClamped,
  kEntry,
  kCreate,
  kCreateTooWide,
  kCreateFailingAllocation,
  kResetErrors,
  kConvert,
  kConvertWithoutBuffers,
  kMaxValue = kConvertWithoutBuffers,
};

// The convertor steps count because ConvertorModel::start() drops the straightforward convertor,
// whose table the next conversion then builds again. A failing-allocation Create counts too, since
// it runs as create() when nothing would be allocated; a too-wide one changes nothing and is left
// out.
bool buildsTable(Step step) {
  switch (step) {
    case Step::kSetPalette:
    case Step::kRebuildTable:
    case Step::kSetOwnPalette:
    case Step::kCreate:
    case Step::kCreateFailingAllocation:
    case Step::kResetErrors: return true;
    default: return false;
  }
}

// Rows of `width` pixels: random bytes, or bytes at and near the ends of the
// range, where the diffused targets leave 0..255.
fuzz::Bytes readImage(FuzzedDataProvider& input, uint32_t width) {
  constexpr unsigned char kExtremes[] = {0, 1, 2, 3, 128, 252, 253, 254, 255};
  const uint32_t rows = input.ConsumeIntegralInRange<uint32_t>(0, kMaxRows);
  const bool extremes = input.ConsumeBool();
  // Only a seed is read, so a whole image costs the input four bytes.
  std::mt19937 generator(input.ConsumeIntegral<uint32_t>());
  fuzz::Bytes image(3 * size_t{width} * rows);
  for (unsigned char& byte : image) {
    const uint32_t r = generator();
    // For r = 0x80000005 the remainder by 9 is 7, giving 254; the other branch takes the top byte,
    // 128.
    byte = extremes ? kExtremes[r % sizeof kExtremes] : static_cast<unsigned char>(r >> 24);
  }
  return image;
}

// The counts are drawn without regard to the image's rows: they may sum to less or to more, up to
// 72, and single bands may be empty. No bands means one call.
std::vector<uint32_t> readBands(FuzzedDataProvider& input) {
  std::vector<uint32_t> bands(input.ConsumeIntegralInRange(0, kMaxBands));
  for (uint32_t& band : bands) band = input.ConsumeIntegralInRange<uint32_t>(0, kMaxRows);
  return bands;
}

void runStep(Step step, FuzzedDataProvider& input, fuzz::ColorMathCheck& colorMath,
             fuzz::ConvertorCheck& convertor) {
  switch (step) {
    case Step::kSetPalette: colorMath.setPalette(fuzz::readPalette(input)); break;
    case Step::kRebuildTable: colorMath.rebuildTable(); break;
    case Step::kSetOwnPalette: colorMath.setOwnPalette(); break;
    case Step::kWriteEntry: {
      const int index = input.ConsumeIntegralInRange(0, 255);
      colorMath.writeEntry(index, fuzz::readEntry(input));
      break;
    }
    case Step::kNearest:
    case Step::kNearestClamped: {
      // Separate statements fix the order of the reads; as call arguments their order would be
      // unspecified, and one input could decode differently between compilers.
      const int red = fuzz::readComponent(input);
      const int green = fuzz::readComponent(input);
      const int blue = fuzz::readComponent(input);
      if (step == Step::kNearest) {
        colorMath.checkNearest(red, green, blue);
      } else {
        colorMath.checkNearestClamped(red, green, blue);
      }
      break;
    }
    // Reaches two indices past either end of the 256 entries.
    case Step::kEntry: colorMath.checkEntry(input.ConsumeIntegralInRange(-2, 257)); break;
    case Step::kCreate:
    case Step::kCreateFailingAllocation: {
      const bool withPalette = input.ConsumeBool();
      const palettes::Palette palette =
          withPalette ? fuzz::readPalette(input) : palettes::Palette{};
      const uint32_t width = input.ConsumeIntegralInRange<uint32_t>(0, kMaxWidth);
      const uint32_t errorSeed = input.ConsumeIntegral<uint32_t>();
      if (step == Step::kCreate) {
        convertor.create(withPalette ? &palette : nullptr, width, errorSeed);
      } else {
        convertor.createFailingAllocation(withPalette ? &palette : nullptr, width, errorSeed);
      }
      break;
    }
    case Step::kCreateTooWide: {
      const bool withPalette = input.ConsumeBool();
      const palettes::Palette palette =
          withPalette ? fuzz::readPalette(input) : palettes::Palette{};
      // At the lower bound the block takes 4 * (3 * 357913940 + 6) = 4294967304 bytes, just over
      // 4294967295; one pixel less gives 4294967292, which fits.
      convertor.createTooWide(withPalette ? &palette : nullptr,
                              input.ConsumeIntegralInRange(kFirstWidthTooWide, UINT32_MAX));
      break;
    }
    case Step::kResetErrors: convertor.resetErrors(input.ConsumeIntegral<uint32_t>()); break;
    case Step::kConvert: {
      const Output output = input.ConsumeBool() ? Output::Rgb : Output::Index;
      // Index output never reads the second flag, as only Convert2RGB is run in place.
      const bool inPlace = output == Output::Rgb && input.ConsumeBool();
      // The width is that of the convertor's current state, so the image holds whole rows; before
      // the first Create it is 0 and the image is empty.
      const fuzz::Bytes image = readImage(input, convertor.width());
      convertor.convert(output, image, readBands(input), inPlace);
      break;
    }
    case Step::kConvertWithoutBuffers: {
      const Output output = input.ConsumeBool() ? Output::Rgb : Output::Index;
      const bool nullSource = input.ConsumeBool();
      // No pixels are stored or converted, so the row count may be any 32-bit value.
      convertor.convertWithoutBuffers(output, input.ConsumeIntegral<uint32_t>(), nullSource);
      break;
    }
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  FuzzedDataProvider input(data, size);
  fuzz::ColorMathCheck colorMath;
  fuzz::ConvertorCheck convertor;
  int tableBuilds = 0;
  // Once the data runs out the provider returns the lowest values, so without this test the
  // remaining steps would all be kSetPalette.
  for (int steps = 0; steps < kMaxSteps && input.remaining_bytes() > 0; ++steps) {
    const auto step = input.ConsumeEnum<Step>();
    // The fourth table-building step ends the run, dropping the rest of the input, cheap steps
    // included.
    if (buildsTable(step) && ++tableBuilds > kMaxTableBuilds) break;
    runStep(step, input, colorMath, convertor);
  }
  return 0;
}
