#include "ConvertorModel.h"

#include <utility>

namespace fuzz {
namespace {

// The error term that the rand() value r gives: (20 (r % 32768)) / 32767 - 10.
int32_t errorFor(int randomValue) {
  return (20 * (randomValue % 32768)) / 32767 - 10;
}

// The block (red, green and blue rows one after the other) is filled from its
// last entry down.
reference::ErrorRows errorRowsFrom(const std::vector<int>& randomValues) {
  reference::ErrorRows rows;
  rows.rowEntries = randomValues.size() / 3;
  for (std::vector<int32_t>& channel : rows.channel) channel.resize(rows.rowEntries);
  for (size_t k = 0; k < randomValues.size(); ++k) {
    const size_t entry = randomValues.size() - 1 - k;
    rows.channel[entry / rows.rowEntries][entry % rows.rowEntries] = errorFor(randomValues[k]);
  }
  return rows;
}

}  // namespace

ConvertorModel::ConvertorModel() = default;
ConvertorModel::~ConvertorModel() = default;

void ConvertorModel::start(const RGBQUAD* palette, uint32_t width,
                           const std::vector<int>& randomValues) {
  m_palette.assign(palette, palette + 256);
  m_width = width;
  m_errors = errorRowsFrom(randomValues);
  m_convertor.reset();
}

void ConvertorModel::restart(uint32_t width, const RGBQUAD* palette) {
  if (m_convertor != nullptr) {
    m_convertor->restart(width, palette);
    return;
  }
  // Nothing converted since start(): the errors and the row counter are as started.
  if (palette != nullptr) m_palette.assign(palette, palette + 256);
  m_width = width;
}

void ConvertorModel::convert(uint32_t rows, const unsigned char* source, unsigned char* destination,
                             reference::Output output) {
  if (m_convertor == nullptr) {
    m_convertor = std::make_unique<reference::StraightforwardConvertor>(m_palette.data(), m_width,
                                                                        std::move(m_errors));
  }
  m_convertor->convert(rows, source, destination, output);
}

}  // namespace fuzz
