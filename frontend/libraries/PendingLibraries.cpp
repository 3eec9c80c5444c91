// Until the library loader is built a library named by the model cannot be
// loaded, and says so. The library loader replaces this file.
#include <algorithm>

#include "core/ErrorState.h"
#include "core/Globals.h"
#include "frontend/libraries/LibraryFiles.h"

void LoadLibraryFile(const std::string& path, Boolean dontAsk) {
  ErrorText = "Library files cannot be loaded: " + path.substr(0, 200);
  SetError(100);
}

void SortFunctionTable(Integer first, Integer last) {
  if (first < 1 || last > MaxFunctions || first >= last) return;
  std::sort(FunctionTable + first, FunctionTable + last + 1,
            [](const FunctionRec* a, const FunctionRec* b) {
              if (!a || !b) return a != nullptr && b == nullptr;  // empty slots last
              return a->UCName.view() < b->UCName.view();
            });
}
