// An array-style procedure: y1 = 2*x1, y2 = the number of calls so far;
// x1 = 7 reports error 7 without a text, a negative x1 dereferences nil.
#include <cstring>

#include "include/ZovLibrary.h"
#include "tests/userlibs/Crash.h"

static int Calls = 0;

extern "C" void MYFDL(char* s, int32_t len, int32_t* mode, int32_t* nIns, double* x, int32_t* nOuts, double* y) {
  if (*mode == -1) {
    std::strcpy(s, "CALL MYFDL(x : y, calls)");
    return;
  }
  ++Calls;
  if (x[0] == 7) {
    *mode = 7;
    return;
  }
  if (x[0] < 0) CrashByStray();
  y[0] = 2 * x[0];
  if (*nOuts > 1) y[1] = Calls;
}
