// An external function: 2*(a+b) + the length of its text. Some texts make it
// misbehave the ways a user's routine can.
#include <cfenv>
#include <cstdio>
#include <cstring>
#include <stdexcept>
#include <unistd.h>

#include "include/ZovLibrary.h"
#include "tests/userlibs/Crash.h"

extern "C" long double MYFUNC(char* s, int32_t mode, ParamNode* args) {
  if (mode == -1) {
    std::strcpy(s, "MYFUNC('text', a, b)");
    return 0;
  }
  if (std::strcmp(s, "error") == 0) {
    std::strcpy(s, "MYFUNC was asked to fail");
    return 5;
  }
  if (std::strcmp(s, "crash") == 0 || std::strcmp(s, "throw") == 0) {
    // A careless routine: it moves the folder and the rounding mode first.
    std::fesetround(FE_UPWARD);
    if (chdir("/") != 0) return 0;
    if (s[0] == 't') throw std::runtime_error("thrown");
    CrashByStray();
    return 0;
  }
  double sum = 0;
  for (ParamNode* p = args; p != nullptr; p = p->next) sum += p->value;
  return 2 * sum + static_cast<long double>(std::strlen(s));
}
