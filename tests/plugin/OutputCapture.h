#pragma once

// Redirects a file descriptor (1 or 2) into a temporary file of its own while
// alive, so that tests running in parallel never share a file.

#include <cstdio>
#include <string>

class OutputCapture {
 public:
  explicit OutputCapture(int descriptor);
  ~OutputCapture();
  OutputCapture(const OutputCapture&) = delete;
  OutputCapture& operator=(const OutputCapture&) = delete;

  // Everything written to the descriptor so far (the C streams flushed first).
  std::string text() const;

 private:
  int descriptor_;
  int saved_;
  std::FILE* file_;
  std::string path_;
};

// What an action wrote to standard output and standard error. The test's own
// failure messages go to standard output, so assertions belong after the
// capture, not inside the action.
struct Output {
  std::string out;
  std::string err;
};

template <typename Action>
Output captureOutput(Action&& action) {
  OutputCapture out(1);
  OutputCapture err(2);
  action();
  return Output{out.text(), err.text()};
}
