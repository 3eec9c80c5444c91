// A list-style procedure: a+b and the number of calls so far.
#include <cstring>

#include "include/ZovLibrary.h"
#include "tests/userlibs/Crash.h"

static int Calls = 0;

extern "C" void MYPROC(char* s, int32_t mode, ParamNode* in, ParamNode* out) {
  if (mode == -1) {
    std::strcpy(s, "CALL MYPROC(a, b : sum, calls)");
    return;
  }
  ++Calls;
  double sum = 0;
  for (ParamNode* p = in; p != nullptr; p = p->next) {
    if (p->value < 0) CrashByStray();
    sum += p->value;
  }
  if (out != nullptr) out->value = sum;
  if (out != nullptr && out->next != nullptr) out->next->value = Calls;
}
