#include "OutOfRangeSearch.h"

namespace rav::palette {

namespace {

// The entries a narrowed search takes, one block: always the same number, so
// that the kernel's loop ends where the branch predictor expects it.
constexpr int kFew = kScoredBlock;

// Where each channel's blocks of lowest and of highest values lie (see
// m_blocks); red's middle blocks lie between its two.
constexpr int kEndBlocks[3][2] = {{0, 3}, {4, 5}, {6, 7}};

int32_t componentOf(const RGBQUAD& entry, int channel) {
  return channel == 0 ? entry.rgbRed : channel == 1 ? entry.rgbGreen : entry.rgbBlue;
}

int countAtMost(const RGBQUAD* palette, int channel, int32_t value) {
  int count = 0;
  for (int i = 0; i < 256; ++i) count += componentOf(palette[i], channel) <= value;
  return count;
}

// The value of `channel` at `rank` (from 0) among the entries in ascending
// order of it: the least value that more than `rank` entries do not exceed.
int32_t valueAtRank(const RGBQUAD* palette, int channel, int rank) {
  int32_t low = 0, high = 255;
  while (low < high) {
    const int32_t middle = (low + high) / 2;
    if (countAtMost(palette, channel, middle) > rank) {
      high = middle;
    } else {
      low = middle + 1;
    }
  }
  return low;
}

// Below 2^31 for a covered colour: 3 x 2303^2.
int32_t squaredDistance(const int32_t (&color)[3], const RGBQUAD& entry) {
  const int32_t dr = color[0] - entry.rgbRed, dg = color[1] - entry.rgbGreen,
                db = color[2] - entry.rgbBlue;
  return dr * dr + dg * dg + db * db;
}

}  // namespace

void OutOfRangeSearch::prepare(int channel) {
  if (!m_prepared[0]) loadEnds(0);
  if (channel != 0) loadEnds(channel);
}

// Fills the channel's blocks of its kFew lowest and kFew highest values, and
// for red its middle blocks with the other entries. Where the entries of one
// value reach past a block's edge, those of lowest index go in; that value is
// kept as the value of the entries just past the block.
void OutOfRangeSearch::loadEnds(int channel) {
  const int32_t lowPast = valueAtRank(m_palette, channel, kFew);
  const int32_t highPast = valueAtRank(m_palette, channel, 255 - kFew);
  int lowTies = kFew - countAtMost(m_palette, channel, lowPast - 1);
  int highTies = kFew - (256 - countAtMost(m_palette, channel, highPast));
  ScoredBlock* const low = &m_blocks[kEndBlocks[channel][0]];
  ScoredBlock* const high = &m_blocks[kEndBlocks[channel][1]];
  int lowCount = 0, highCount = 0, middleCount = 0;
  for (int i = 0; i < 256; ++i) {
    const int32_t value = componentOf(m_palette[i], channel);
    if (value < lowPast || (value == lowPast && lowTies-- > 0)) {
      setScoredEntry(low, lowCount++, m_palette, i);
    } else if (value > highPast || (value == highPast && highTies-- > 0)) {
      setScoredEntry(high, highCount++, m_palette, i);
    } else if (channel == 0) {
      setScoredEntry(&m_blocks[1], middleCount++, m_palette, i);
    }
  }
  m_pastEnds[channel][0] = lowPast;
  m_pastEnds[channel][1] = highPast;
  m_prepared[channel] = true;
}

// With the colour's component c of one channel outside 0..255, the kFew
// entries nearest to it in that channel are those of the channel's block at
// c's end. When the entries past it lie farther from c in that channel alone
// than the guess lies from the colour, they lie farther still in all three
// channels: the nearest entry is among the few. Otherwise all entries are
// searched.
unsigned char OutOfRangeSearch::nearestAmongFew(int32_t red, int32_t green, int32_t blue,
                                                int channel, unsigned char guess) {
  const int32_t color[3] = {red, green, blue};
  const int32_t component = color[channel];
  const bool above = component > 255;
  const int32_t gap = component - m_pastEnds[channel][above];
  const bool few = outside(component) > 0 && gap * gap > squaredDistance(color, m_palette[guess]);
  if (seldom(!few)) return m_scored(m_blocks, kAllBlocks, red, green, blue);
  return m_scored(&m_blocks[kEndBlocks[channel][above]], 1, red, green, blue);
}

}  // namespace rav::palette
