#pragma once

#include <cstdio>
#include <memory>

// An open file, closed when the owner goes.
struct CloseFile {
  void operator()(std::FILE* file) const { std::fclose(file); }
};
using FilePtr = std::unique_ptr<std::FILE, CloseFile>;
