#pragma once

// Pillow's Floyd-Steinberg quantize as a contender of Convert: one
// /usr/bin/python3 process, started once, that quantizes the image to the
// palette each time it is asked, so that its rounds can alternate with
// Convert's in the same minutes. On Linux; a Windows build has none.

#include <rav_Transform/ColorMath.h>
#include <sys/types.h>

#include <array>
#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

class PillowQuantizer {
 public:
  // `image`: side x side RGB pixels. Starts the process; it loads the image
  // before it answers the first round.
  PillowQuantizer(const std::vector<unsigned char>& image, uint32_t side,
                  const std::array<RGBQUAD, 256>& palette);
  ~PillowQuantizer();
  PillowQuantizer(const PillowQuantizer&) = delete;
  PillowQuantizer& operator=(const PillowQuantizer&) = delete;

  // Seconds of one quantize of the whole image, or a negative value where the
  // process cannot run it (no python3-pil, say); then every later round fails
  // too.
  double timeOneRound();

 private:
  std::string m_base;  // the temporary files' common name
  pid_t m_child = -1;
  std::FILE* m_requests = nullptr;
  std::FILE* m_answers = nullptr;
};
