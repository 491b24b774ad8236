/*
 * Drives a CImageConvertor and a reference model through the same calls and aborts at the first
 * difference. The fake runtime supplies the values rand() returns, counts calls and array
 * requests, and can make allocations fail; create() and resetErrors() can thus start the model
 * from the very values the convertor drew. convert() then compares the output bytes, which also
 * depend on what earlier calls left behind. m_palette, m_width and m_rowEntries mirror the
 * convertor's state and change only in create().
 */
#include "ConvertorCheck.h"

#include <algorithm>
#include <array>
#include <cstring>
#include <ctime>
#include <new>
#include <random>

#include "FuzzCheck.h"
#include "ImageConvertorFakeRuntime.h"

namespace fuzz {
namespace {

using reference::Output;

const char* nameOf(Output output) {
  return output == Output::Index ? "Convert" : "Convert2RGB";
}

size_t bytesPerPixel(Output output) {
  return output == Output::Index ? 1 : 3;
}

uint32_t convertOnce(CImageConvertor& convertor, Output output, uint32_t rows,
                     unsigned char* source, unsigned char* destination) {
  return output == Output::Index ? convertor.Convert(rows, source, destination)
                                 : convertor.Convert2RGB(rows, source, destination);
}

// Bytes of the error block for rows of `rowEntries` entries.
size_t blockBytes(size_t rowEntries) {
  // Three values per entry: width 4 gives 6 entries and so 18 values, or 72 bytes.
  return 3 * rowEntries * sizeof(int32_t);
}

// rand() values in the order drawn, full-range as glibc's rand gives them.
std::vector<int> randomValues(size_t count, uint32_t seed) {
  // A fixed seed gives the same values on each run, so a saved input replays exactly; the mask
  // keeps them non-negative.
  std::mt19937 generator(seed);
  std::vector<int> values(count);
  for (int& value : values) value = static_cast<int>(generator() & 0x7FFFFFFFu);
  return values;
}

bool samePalette(const palettes::Palette& a, const palettes::Palette& b) {
  return std::memcmp(a.data(), b.data(), sizeof a) == 0;
}

// Runs `call` with `values` queued for rand(): it must draw exactly these, after
// seeding the generator once from time(), and its largest array allocation
// must be `allocationBytes` (0: none).
template <class Call>
void expectDraws(const char* what, const std::vector<int>& values, size_t allocationBytes,
                 const Call& call) {
  // Clears the counts of earlier calls and lifts any allocation failure still set, so that what is
  // read below belongs to this call.
  fake_runtime::reset();
  fake_runtime::failArrayAllocationsFrom(0);
  fake_runtime::queueRandomValues(values);
  call();
  const fake_runtime::Calls calls = fake_runtime::calls();
  // The count alone would not show values left in the queue, so both are tested.
  check(static_cast<size_t>(calls.rand) == values.size() && fake_runtime::queuedRandomValues() == 0,
        "%s drew %d random values, expected %zu", what, calls.rand, values.size());
  const int seedings = values.empty() ? 0 : 1;
  check(calls.srand == seedings, "%s seeded the generator %d times, expected %d", what, calls.srand,
        seedings);
  const unsigned now = static_cast<unsigned>(std::time(nullptr));
  check(seedings == 0 || calls.lastSeed == now, "%s seeded with %u, not the time %u", what,
        calls.lastSeed, now);
  check(fake_runtime::largestArrayRequest() == allocationBytes,
        "%s allocated an array of %zu bytes, expected %zu", what,
        fake_runtime::largestArrayRequest(), allocationBytes);
}

// For each entry, the lowest index holding the same colour (the reserved byte
// aside): the only index a search whose ties go to the lowest index can give.
std::array<unsigned char, 256> firstIndicesOfColours(const palettes::Palette& palette) {
  std::array<unsigned char, 256> first{};
  for (size_t i = 0; i < palette.size(); ++i) {
    size_t j = 0;
    // Needs no bound, since j stops at i at the latest. If entries 3 and 7 share a colour,
    // first[7] is 3.
    while (palette[j].rgbRed != palette[i].rgbRed || palette[j].rgbGreen != palette[i].rgbGreen ||
           palette[j].rgbBlue != palette[i].rgbBlue) {
      ++j;
    }
    first[i] = static_cast<unsigned char>(j);
  }
  return first;
}

uint32_t packed(unsigned red, unsigned green, unsigned blue) {
  return red << 16 | green << 8 | blue;
}

// The palette's colours (the reserved byte aside), sorted.
std::vector<uint32_t> coloursOf(const palettes::Palette& palette) {
  std::vector<uint32_t> colours;
  for (const RGBQUAD& entry : palette)
    colours.push_back(packed(entry.rgbRed, entry.rgbGreen, entry.rgbBlue));
  // checkOutput() looks colours up by binary search, which needs this order.
  std::sort(colours.begin(), colours.end());
  return colours;
}

}  // namespace

bool ConvertorCheck::allocatesFor(uint32_t width) const {
  // Compares with the width of the last create(), not with the block's size. After widths 10 and
  // then 4 the block still has 12 entries, yet width 8 allocates a new one of 10.
  return m_rowEntries == 0 || width > m_width;
}

void ConvertorCheck::create(const palettes::Palette* palette, uint32_t width, uint32_t errorSeed) {
  const bool allocates = allocatesFor(width);
  // A block that is kept also keeps its entry count, which resetErrors() needs later to know how
  // many values are drawn.
  const size_t rowEntries = allocates ? size_t{width} + 2 : m_rowEntries;
  const std::vector<int> values =
      allocates ? randomValues(3 * rowEntries, errorSeed) : std::vector<int>{};
  // A copy is passed so that a write to the caller's palette shows up in the comparison below.
  palettes::Palette argument = palette != nullptr ? *palette : palettes::Palette{};
  expectDraws("Create", values, allocates ? blockBytes(rowEntries) : 0,
              [&] { m_convertor.Create(palette != nullptr ? argument.data() : nullptr, width); });
  check(palette == nullptr || samePalette(argument, *palette), "Create wrote to its palette");
  // A null palette keeps the one before it. This must precede the model's start, which reads
  // m_palette.
  if (palette != nullptr) m_palette = *palette;
  if (allocates) {
    m_model.start(m_palette.data(), width, values);
  } else {
    // Nothing was drawn, so the model gets no new values, just the new width and, if one was
    // given, the palette.
    m_model.restart(width, palette != nullptr ? m_palette.data() : nullptr);
  }
  // Updated last, because the expectations above are judged against the state before this call.
  m_width = width;
  m_rowEntries = rowEntries;
}

// Leaves the model and the mirrored state untouched, so later checks demand that a refused Create
// changed nothing in the convertor. An allocationBytes of 0 means that the convertor must refuse
// by itself, with no failure injected.
void ConvertorCheck::expectRefusal(const palettes::Palette* palette, uint32_t width,
                                   size_t allocationBytes) {
  palettes::Palette argument = palette != nullptr ? *palette : palettes::Palette{};
  fake_runtime::reset();
  // A refusal of the size itself is checked with allocations allowed: a size
  // that wrapped around would then be allocated and not refused.
  fake_runtime::failArrayAllocationsFrom(allocationBytes != 0 ? 1 : 0);
  bool refused = false;
  // std::bad_alloc is the one accepted refusal; any other exception escapes to the caller.
  try {
    m_convertor.Create(palette != nullptr ? argument.data() : nullptr, width);
  } catch (const std::bad_alloc&) {
    refused = true;
  }
  // Read before the reset at the end, and allocations are allowed again before anything else runs.
  const size_t requested = fake_runtime::largestArrayRequest();
  fake_runtime::failArrayAllocationsFrom(0);
  check(refused, "Create(%u) after width %u did not throw std::bad_alloc", width, m_width);
  check(fake_runtime::calls().rand == 0, "a refused Create(%u) drew random values", width);
  check(allocationBytes == 0 || requested == allocationBytes,
        "Create(%u) asked for %zu bytes, expected %zu", width, requested, allocationBytes);
  fake_runtime::reset();
}

void ConvertorCheck::createTooWide(const palettes::Palette* palette, uint32_t width) {
  expectRefusal(palette, width, 0);
}

void ConvertorCheck::createFailingAllocation(const palettes::Palette* palette, uint32_t width,
                                             uint32_t errorSeed) {
  // A width that fits the present block requests no memory, so there is nothing to fail and an
  // ordinary create() is checked instead.
  if (!allocatesFor(width)) {
    create(palette, width, errorSeed);
    return;
  }
  expectRefusal(palette, width, blockBytes(size_t{width} + 2));
}

void ConvertorCheck::resetErrors(uint32_t errorSeed) {
  // The whole block is redrawn, including entries beyond the current width. Before the first
  // create() there is no block and nothing may be drawn.
  const std::vector<int> values =
      m_rowEntries == 0 ? std::vector<int>{} : randomValues(3 * m_rowEntries, errorSeed);
  expectDraws("ResetErrors", values, 0, [this] { m_convertor.ResetErrors(); });
  if (m_rowEntries != 0) m_model.start(m_palette.data(), m_width, values);
}

// Converts the source in several calls, while the model does it in one, so whatever carries over
// from row to row must survive the cuts. The source must hold whole rows.
void ConvertorCheck::convert(Output output, const Bytes& source, const std::vector<uint32_t>& bands,
                             bool inPlace) {
  // Input and output pixels must have the same size, 3 bytes, for rows to stay in place.
  check(!inPlace || output == Output::Rgb, "only Convert2RGB converts in place");
  const size_t sourceStride = 3 * size_t{m_width};
  const size_t outputStride = bytesPerPixel(output) * m_width;
  // Width 0 would divide by zero, and it gives no rows.
  const auto rows = static_cast<uint32_t>(m_width == 0 ? 0 : source.size() / sourceStride);
  const char* name = nameOf(output);

  Bytes input = source;
  Bytes converted(inPlace ? 0 : outputStride * rows);
  unsigned char* destination = inPlace ? input.data() : converted.data();
  uint32_t done = 0;
  // The extra round past the last band takes the remaining rows: 10 rows with bands 3 and 4 are
  // converted as 3, 4 and 3. A band larger than what is left is cut to it, and a band of 0 is
  // still a call, which must return 0.
  for (size_t band = 0; band <= bands.size() && done < rows; ++band) {
    const uint32_t left = rows - done;
    const uint32_t take = band < bands.size() ? std::min(bands[band], left) : left;
    const uint32_t count =
        convertOnce(m_convertor, output, take, input.data() + sourceStride * done,
                    destination + outputStride * done);
    check(count == m_width * take, "%s(%u rows) of width %u returned %u", name, take, m_width,
          count);
    done += take;
  }
  check(inPlace || input == source, "%s wrote to its source", name);

  Bytes expected(outputStride * rows);
  // Reads the untouched source, because an in-place run has already overwritten input.
  if (m_width != 0 && rows != 0) m_model.convert(rows, source.data(), expected.data(), output);
  checkOutput(output, inPlace ? input : converted, expected, bands.size(), inPlace);
}

// A null buffer must still give the full pixel count. The model is not called, so a later
// convert() also shows whether this call disturbed the convertor's state.
void ConvertorCheck::convertWithoutBuffers(Output output, uint32_t rows, bool nullSource) {
  // One pixel is enough for any number of rows, as the buffer must not be written to.
  const Bytes pixel(3, 0x5A);
  Bytes buffer = pixel;
  const uint32_t count =
      convertOnce(m_convertor, output, rows, nullSource ? nullptr : buffer.data(),
                  nullSource ? buffer.data() : nullptr);
  check(count == m_width * rows, "%s(%u rows) with a null %s returned %u, width %u", nameOf(output),
        rows, nullSource ? "source" : "destination", count, m_width);
  check(buffer == pixel, "%s with a null %s wrote to the other buffer", nameOf(output),
        nullSource ? "source" : "destination");
}

void ConvertorCheck::checkOutput(Output output, const Bytes& produced, const Bytes& expected,
                                 size_t bands, bool inPlace) const {
  const char* name = nameOf(output);
  const char* how = inPlace ? "in place" : "";
  // Walks all of produced, so expected must be at least as long.
  const auto mismatch = std::mismatch(produced.begin(), produced.end(), expected.begin());
  const size_t at = static_cast<size_t>(mismatch.first - produced.begin());
  // The arguments are evaluated even when the check holds; the size tests keep them from reading
  // past the end when all bytes match.
  check(at == produced.size(),
        "%s %s in %zu bands and the rest, width %u: output byte %zu is %u, the straightforward "
        "convertor's (in one call) %u",
        name, how, bands, m_width, at, at < produced.size() ? produced[at] : 0u,
        at < produced.size() ? expected[at] : 0u);
  if (output == Output::Index) {
    // Independent of the model: if entries 3 and 7 share a colour, a pixel with index 7 fails even
    // if the model gave it too.
    const std::array<unsigned char, 256> first = firstIndicesOfColours(m_palette);
    for (size_t i = 0; i < produced.size(); ++i) {
      check(first[produced[i]] == produced[i],
            "%s %s: pixel %zu has index %u, whose colour index %u holds first", name, how, i,
            produced[i], first[produced[i]]);
    }
  } else {
    // Every RGB pixel must be an exact palette colour; which entry it came from cannot be told
    // here.
    const std::vector<uint32_t> colours = coloursOf(m_palette);
    for (size_t i = 0; i < produced.size(); i += 3) {
      const uint32_t colour = packed(produced[i], produced[i + 1], produced[i + 2]);
      check(std::binary_search(colours.begin(), colours.end(), colour),
            "%s %s: pixel %zu is (%u, %u, %u), not a palette colour", name, how, i / 3, produced[i],
            produced[i + 1], produced[i + 2]);
    }
  }
}

}  // namespace fuzz
