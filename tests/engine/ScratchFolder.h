#pragma once

// A folder of this test process's own, made before each test and removed after.

#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>
#include <string>

class ScratchFolder : public ::testing::Test {
 protected:
  void SetUp() override {
    folder_ = ::testing::TempDir() + "engine_files_" + std::to_string(getpid());
    ASSERT_EQ(std::system(("mkdir -p '" + folder_ + "'").c_str()), 0);
  }
  void TearDown() override { std::system(("rm -rf '" + folder_ + "'").c_str()); }
  std::string path(const std::string& name) const { return folder_ + "/" + name; }

  std::string folder_;
};
