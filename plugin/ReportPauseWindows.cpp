// The pause after every error report: holds the calling thread for 500 ms, so
// that the operator has time to read the message. The only definition of
// pauseAfterErrorReport in the library, kept in its own object library so that
// a program (the fuzz targets) can link another one instead.
#include <windows.h>

#include "OutputStuff"

void pauseAfterErrorReport() {
  Sleep(500);
}
