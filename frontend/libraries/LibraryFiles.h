// Library files: equation libraries (.LIB) and external routines (.DLF,
// .DLP, .FDL, .DLL).
#pragma once

#include <string>

#include "core/Types.h"

// Loads one library file of any kind; with dontAsk an equation library that
// is loaded already is skipped without asking. Sets LibraryLoading (callers
// clear it). Errors through ErrorNo.
void LoadLibraryFile(const std::string& path, Boolean dontAsk);
// Sorts entries first..last (1-based) of FunctionTable by upper-case name.
void SortFunctionTable(Integer first, Integer last);
