#include <gtest/gtest.h>
#include <log4cplus/loglevel.h>

#include <cstdlib>
#include <fstream>
#include <iterator>
#include <string>

#include "ChildProcess.h"
#include "CommonLogger.h"
#include "LogConfiguration.h"
#include "ScratchFolder.h"

namespace {

using LoggingFork = ScratchFolder;

void logRecord(const char* text) {
  CommonLogger().forcedLog(log4cplus::ERROR_LOG_LEVEL, text, "LoggingForkTest.cpp", 1);
}

// A process that loads the logging library may fork: the child's exit() ends
// it at once, and both processes keep logging to the host's log.
TEST_F(LoggingFork, AForkedChildLogsAndExits) {
  LogOptions options;
  const std::string log = path("engine.log");
  options.file = log.c_str();
  std::string error;
  ASSERT_TRUE(configureLogging(options, error)) << error;
  logRecord("before the fork");
  const ChildOutcome child = runInChild(
      [] {
        logRecord("in the child");
        std::exit(0);
        return 1;
      },
      std::chrono::seconds(10));
  EXPECT_TRUE(child.exited) << "the child did not exit within 10 seconds";
  EXPECT_EQ(child.status, 0);
  logRecord("after the child");
  std::ifstream in(log);
  const std::string records((std::istreambuf_iterator<char>(in)), {});
  EXPECT_EQ(records,
            "ERROR LoggingForkTest.cpp:1 before the fork\n"
            "ERROR LoggingForkTest.cpp:1 in the child\n"
            "ERROR LoggingForkTest.cpp:1 after the child\n");
}

}  // namespace
