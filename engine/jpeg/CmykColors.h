#pragma once

#include <cstdint>

// Converts a row of `width` CMYK pixels, four samples each as libjpeg gives
// them for CMYK and YCCK files, to RGB. Adobe's files (marked by their APP14
// segment, `adobeInverted`) store each ink inverted, 255 for none:
// R = C x K / 255, G = M x K / 255, B = Y x K / 255. Other files store the
// inks as they are: R = (255 - C) x (255 - K) / 255, and likewise. Rounded to
// the nearest value.
void cmykRowToRgb(const unsigned char* cmyk, unsigned char* rgb, uint32_t width,
                  bool adobeInverted);
