// Uses the three exported classes through the installed headers and library
// only, as another engine module would; loads no Lua. On POSIX systems it also
// forks, as a host with worker processes does: loading the library must not
// keep a child from exiting.
#include <rav_Transform/ColorMath.h>
#include <rav_Transform/ImageConvertor.h>
#include <rav_Transform/ImageTransform.h>

#include <cstdio>

#if !defined(_WIN32)
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <thread>
#endif

namespace {

bool turnsAQuarter() {
  unsigned char source[6] = {'a', 'b', 'c', 'd', 'e', 'f'};
  unsigned char turned[6] = {};
  const unsigned char expected[6] = {'b', 'd', 'f', 'a', 'c', 'e'};
  if (CImageTransform::Rotate90(2, 3, 8, source, turned) != 6) return false;
  for (int i = 0; i < 6; ++i) {
    if (turned[i] != expected[i]) return false;
  }
  return true;
}

// Entry 1 white, all others black: black pixels map to 0, white ones to 1,
// whatever small errors the diffusion starts from.
bool mapsBlackAndWhite() {
  RGBQUAD palette[256] = {};
  palette[1] = RGBQUAD{255, 255, 255, 0};
  CColorMath colorMath;
  colorMath.SetPalette(palette);
  if (colorMath.GetNearestColorUI(300, -5, 7) != colorMath.GetNearestColor(255, 0, 7)) return false;

  CImageConvertor convertor;
  convertor.Create(palette, 2);
  unsigned char pixels[6] = {0, 0, 0, 255, 255, 255};
  unsigned char indices[2] = {};
  if (convertor.Convert(1, pixels, indices) != 2) return false;
  return indices[0] == 0 && indices[1] == 1;
}

#if defined(_WIN32)
bool forkedChildExits() {
  return true;
}  // Windows has no fork
#else
// A child that calls exit(0) ends within seconds (it is killed otherwise).
bool forkedChildExits() {
  const pid_t child = fork();
  if (child == 0) std::exit(0);
  if (child < 0) return false;
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
  int status = 0;
  while (waitpid(child, &status, WNOHANG) == 0) {
    if (std::chrono::steady_clock::now() > deadline) {
      kill(child, SIGKILL);
      waitpid(child, &status, 0);
      return false;
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  return WIFEXITED(status) && WEXITSTATUS(status) == 0;
}
#endif

}  // namespace

int main() {
  if (!turnsAQuarter()) {
    std::fputs("consumer: CImageTransform::Rotate90 gave a wrong result\n", stderr);
    return 1;
  }
  if (!mapsBlackAndWhite()) {
    std::fputs("consumer: CColorMath / CImageConvertor gave a wrong result\n", stderr);
    return 1;
  }
  if (!forkedChildExits()) {
    std::fputs("consumer: a forked child did not exit within 10 seconds\n", stderr);
    return 1;
  }
  std::puts("consumer: rav_Transform found and working");
  return 0;
}
