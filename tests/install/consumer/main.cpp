// Uses the exported classes through the installed headers and library only.
#include <rav_Transform/ImageTransform.h>

#include <cstdio>

int main() {
  unsigned char source[6] = {'a', 'b', 'c', 'd', 'e', 'f'};
  unsigned char turned[6] = {};
  const unsigned char expected[6] = {'b', 'd', 'f', 'a', 'c', 'e'};
  if (CImageTransform::Rotate90(2, 3, 8, source, turned) != 6) return 1;
  for (int i = 0; i < 6; ++i) {
    if (turned[i] != expected[i]) {
      std::fprintf(stderr, "Rotate90 byte %d: %c, expected %c\n", i, turned[i], expected[i]);
      return 1;
    }
  }
  std::puts("consumer: rav_Transform found and working");
  return 0;
}
