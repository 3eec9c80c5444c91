// A stand-in for REFPROP's REFP32: logs every call to $ZOV_REFP32_LOG and
// answers Out'[i] = 1000 + i, a quality of 0.5, and molar masses 20 and 40
// on the two calls with code 19.01.
#include <cstdio>
#include <cstdlib>

#include "include/ZovLibrary.h"

static int MolarCalls = 0;

extern "C" void REFP32(char* s, int32_t len, int32_t* mode, int32_t* nIns, double* x, int32_t* nOuts, double* y) {
  if (const char* log = std::getenv("ZOV_REFP32_LOG")) {
    if (FILE* f = std::fopen(log, "a")) {
      std::fprintf(f, "%s|%d|%d|%d|", s, len, *mode, *nIns);
      for (int i = 0; i < *nIns; ++i) std::fprintf(f, "%s%.15g", i ? "," : "", x[i]);
      std::fprintf(f, "\n");
      std::fclose(f);
    }
  }
  for (int i = 0; i < *nOuts; ++i) y[i] = 1000 + i;
  y[10] = 0.5;
  if (x[0] == 19.01) y[*nIns - 1] = MolarCalls++ % 2 == 0 ? 20 : 40;
  *mode = 0;
}
