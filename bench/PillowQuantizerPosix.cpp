/*
 * Runs a Python script as a child process and talks to it over two pipes: one newline out asks for
 * a quantize, one number back is its time in seconds. The constructor writes the script, pixels
 * and palette to temporary files before it forks, because the child reads them by path. Whatever
 * setup step fails, the object stays usable: rounds give -1 and the destructor still cleans up.
 */
#include "PillowQuantizer.h"

#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <csignal>
#include <random>

namespace {

// Reads the image and the palette, then for each line on its input quantizes
// once and prints the seconds it took.
const char* const kScript =
    "import sys, time\n"
    "from PIL import Image\n"
    "side = int(sys.argv[3])\n"
    "image = Image.frombytes('RGB', (side, side), open(sys.argv[1], 'rb').read())\n"
    "palette = Image.new('P', (1, 1))\n"
    "palette.putpalette(open(sys.argv[2], 'rb').read())\n"
    "for _ in sys.stdin:\n"
    "    start = time.perf_counter()\n"
    "    image.quantize(palette=palette, dither=Image.Dither.FLOYDSTEINBERG)\n"
    "    print(time.perf_counter() - start, flush=True)\n";

bool writeFile(const std::string& path, const void* bytes, size_t size) {
  std::FILE* file = std::fopen(path.c_str(), "wb");
  if (file == nullptr) return false;
  const bool written = std::fwrite(bytes, 1, size, file) == size;
  // fclose comes first so that the file is closed even after a short write; it also flushes, so a
  // full disk may show only here.
  return std::fclose(file) == 0 && written;
}

}  // namespace

PillowQuantizer::PillowQuantizer(const std::vector<unsigned char>& image, uint32_t side,
                                 const std::array<RGBQUAD, 256>& palette)
    : m_base("/tmp/rav_palette_bench_" + std::to_string(std::random_device{}())) {
  // Three bytes an entry in red, green, blue order, 768 in all, as putpalette reads them.
  std::vector<unsigned char> entries;
  for (const RGBQUAD& entry : palette)
    entries.insert(entries.end(), {entry.rgbRed, entry.rgbGreen, entry.rgbBlue});
  const std::string script = m_base + ".py", pixels = m_base + ".rgb", colors = m_base + ".pal";
  if (!writeFile(script, kScript, std::char_traits<char>::length(kScript)) ||
      !writeFile(pixels, image.data(), image.size()) ||
      !writeFile(colors, entries.data(), entries.size()))
    return;
  int requests[2], answers[2];
  if (pipe(requests) != 0) return;
  if (pipe(answers) != 0) {
    close(requests[0]);
    close(requests[1]);
    return;
  }
  // A process that has died must not take the benchmark with it.
  std::signal(SIGPIPE, SIG_IGN);
  const std::string sideText = std::to_string(side);
  m_child = fork();
  if (m_child == 0) {
    dup2(requests[0], STDIN_FILENO);
    dup2(answers[1], STDOUT_FILENO);
    const int quiet = open("/dev/null", O_WRONLY);
    if (quiet >= 0) dup2(quiet, STDERR_FILENO);
    // The child must drop its copy of requests[1], or its own input would never end and the
    // destructor's wait would hang.
    for (int end : {requests[0], requests[1], answers[0], answers[1]}) close(end);
    execl("/usr/bin/python3", "python3", script.c_str(), pixels.c_str(), colors.c_str(),
          sideText.c_str(), static_cast<char*>(nullptr));
    // Reached only when execl fails; _exit leaves the stdio buffers copied from the parent
    // unflushed.
    _exit(127);
  }
  close(requests[0]);
  // With the parent's write end closed, a dead child gives end of file in timeOneRound instead of
  // a read that blocks forever.
  close(answers[1]);
  if (m_child < 0) {
    close(requests[1]);
    close(answers[0]);
    return;
  }
  m_requests = fdopen(requests[1], "w");
  if (m_requests == nullptr) close(requests[1]);
  m_answers = fdopen(answers[0], "r");
  if (m_answers == nullptr) close(answers[0]);
}

PillowQuantizer::~PillowQuantizer() {
  // Must precede waitpid: the script's loop ends only at end of input.
  if (m_requests != nullptr) std::fclose(m_requests);  // the script's input ends
  if (m_answers != nullptr) std::fclose(m_answers);
  if (m_child > 0) waitpid(m_child, nullptr, 0);
  for (const char* suffix : {".py", ".rgb", ".pal"}) std::remove((m_base + suffix).c_str());
}

double PillowQuantizer::timeOneRound() {
  if (m_requests == nullptr || m_answers == nullptr) return -1;
  double seconds = -1;
  // The flush sends the newline now; without it both sides would wait. %lf skips the line break
  // left by the previous answer.
  if (std::fputs("\n", m_requests) < 0 || std::fflush(m_requests) != 0 ||
      std::fscanf(m_answers, "%lf", &seconds) != 1 || seconds <= 0)
    return -1;
  return seconds;
}
