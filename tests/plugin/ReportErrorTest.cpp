/*
 * Calls reportError with the logger's level at ERROR and at FATAL. The line on standard error and
 * the pause are expected both times, the log record only when the level lets it through.
 */
#include <gtest/gtest.h>

#include <chrono>

#include "LogCapture.h"
#include "OutputCapture.h"
#include "OutputStuff"

namespace {

// With the ERROR level enabled or not: the line on standard error, the records
// and the pause.
class ReportError : public ::testing::TestWithParam<bool> {};

TEST_P(ReportError, WritesTheLineLogsWhenEnabledAndPauses) {
  const bool enabled = GetParam();
  LogCapture log(enabled ? log4cplus::ERROR_LOG_LEVEL : log4cplus::FATAL_LOG_LEVEL);
  const auto start = std::chrono::steady_clock::now();

  const Output output = captureOutput([] { reportError("x"); });

  // Only a lower bound is checked, as a busy machine may take longer.
  EXPECT_GE(std::chrono::steady_clock::now() - start, std::chrono::milliseconds(500));
  EXPECT_EQ(output.err, "Error:x\n");
  EXPECT_EQ(output.out, "");
  if (enabled) {
    ASSERT_EQ(log.records().size(), 1u);
    EXPECT_EQ(log.records()[0].level, 40000);
    EXPECT_EQ(log.records()[0].message, "Error:x");
    EXPECT_EQ(log.records()[0].file, "ImageEngine/Include/OutputStuff");
    // File and line name the place that logs, so moving that statement within the header changes
    // this number.
    EXPECT_EQ(log.records()[0].line, 55);
  } else {
    EXPECT_TRUE(log.records().empty());
  }
}

// The generator names the two cases by meaning instead of by index.
INSTANTIATE_TEST_SUITE_P(ErrorLevel, ReportError, ::testing::Values(true, false),
                         [](const auto& level) { return level.param ? "Enabled" : "Disabled"; });

}  // namespace
