#include "OutputCapture.h"

#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <stdexcept>
#include <vector>

OutputCapture::OutputCapture(int descriptor) : descriptor_(descriptor) {
  std::string pattern = (std::filesystem::temp_directory_path() / "rav_plugin_XXXXXX").string();
  std::vector<char> path(pattern.begin(), pattern.end());
  path.push_back('\0');
  file_ = mkstemp(path.data());
  if (file_ < 0) throw std::runtime_error("cannot create a capture file");
  path_ = path.data();
  std::fflush(nullptr);
  saved_ = dup(descriptor_);
  dup2(file_, descriptor_);
}

OutputCapture::~OutputCapture() {
  std::fflush(nullptr);
  dup2(saved_, descriptor_);
  close(saved_);
  close(file_);
  unlink(path_.c_str());
}

std::string OutputCapture::text() const {
  std::fflush(nullptr);
  std::string text;
  char block[4096];
  off_t offset = 0;
  for (ssize_t got; (got = pread(file_, block, sizeof block, offset)) > 0; offset += got) {
    text.append(block, static_cast<std::size_t>(got));
  }
  return text;
}
