/*
 * Points a descriptor at a temporary file with dup2 and keeps a duplicate of its old target, which
 * the destructor puts back before it closes and deletes the file. The C streams are flushed before
 * each switch, so buffered text lands on the side it was written for.
 */
#include "OutputCapture.h"

#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <random>
#include <stdexcept>

OutputCapture::OutputCapture(int descriptor) : descriptor_(descriptor) {
  const std::string name = "rav_plugin_" + std::to_string(std::random_device{}()) + ".txt";
  path_ = (std::filesystem::temp_directory_path() / name).string();
  file_ = std::fopen(path_.c_str(), "w+");
  if (file_ == nullptr) throw std::runtime_error("cannot create a capture file");
  std::fflush(nullptr);
  saved_ = dup(descriptor_);
  dup2(fileno(file_), descriptor_);
}

OutputCapture::~OutputCapture() {
  std::fflush(nullptr);
  dup2(saved_, descriptor_);
  close(saved_);
  std::fclose(file_);
  std::remove(path_.c_str());
}

// Reads through a stream of its own, so the position where the descriptor writes next does not
// move.
std::string OutputCapture::text() const {
  std::fflush(nullptr);
  // Read as text, so that a platform's line ends come back as \n.
  std::ifstream in(path_);
  return std::string(std::istreambuf_iterator<char>(in), {});
}
