#pragma once

// A folder of this test's own, made before each test and removed after.

#include <gtest/gtest.h>

#include <filesystem>
#include <random>
#include <string>

class ScratchFolder : public ::testing::Test {
 protected:
  void SetUp() override {
    // Test cases run as processes of their own, in parallel: a random name
    // keeps their folders apart.
    folder_ = ::testing::TempDir() + "engine_files_" + std::to_string(std::random_device{}());
    std::error_code error;
    std::filesystem::create_directories(folder_, error);
    ASSERT_FALSE(error) << folder_ << ": " << error.message();
  }
  void TearDown() override {
    std::error_code error;
    std::filesystem::remove_all(folder_, error);
  }
  std::string path(const std::string& name) const { return folder_ + "/" + name; }

  std::string folder_;
};
