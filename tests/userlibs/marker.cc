// A function whose library leaves a mark as soon as it is loaded: the file
// named by ZOV_TEST_LOAD_MARK is made by its initialiser.
#include <cstdio>
#include <cstdlib>

#include "include/ZovLibrary.h"

namespace {
struct Mark {
  Mark() {
    if (const char* path = std::getenv("ZOV_TEST_LOAD_MARK"))
      if (std::FILE* f = std::fopen(path, "w")) std::fclose(f);
  }
} mark;
}  // namespace

extern "C" long double MARKER(char*, int32_t, ParamNode* args) { return args != nullptr ? args->value + 1 : 1; }
