// The external functions loaded from libraries, as the compiler and the
// evaluator see them. The library loader fills the list; compiled calls refer
// to a routine by its RoutineNo.
#pragma once

#include <string>

#include "core/Types.h"

struct ExternalFunctionRec {
  std::wstring HelpFile;       // help file of the routine (at most 100 characters), or empty
  String255 LoadFolder;        // folder made current around every call
  String255 FilePath;          // folder and file name it was loaded from
  void* LibHandle = nullptr;   // the shared object
  Boolean OwnsLibrary = false; // this record closes LibHandle
  VariableString Name;         // the name used in equations
  void* Entry = nullptr;       // the exported routine
  Integer HelpNIns = 0, HelpNOuts = 0;
  Integer RoutineNo = 0;       // load number, 1, 2, ... (gaps after failed loads)
  ExternalFunctionRec* Next = nullptr;
};

// Loaded external functions in load order; nil when none.
extern ExternalFunctionRec* ExternalFunctionList;
// Load numbers handed out so far.
extern Integer ExternalFunctionCount;

// A loaded external procedure (list or array style); the library loader fills
// the list, a compiled CALL refers to it by its position in the list.
struct ExternalProcedureRec {
  String255 FilePath;          // folder and file name it was loaded from
  void* LibHandle = nullptr;   // the shared object
  Boolean OwnsLibrary = false;
  Boolean ArrayStyle = false;  // array style (.FDL) rather than list style (.DLP)
  VariableString Name;         // the name used in CALL statements
  void* Entry = nullptr;       // the exported routine
  Integer NIns = 0, NOuts = 0; // counts of the last compiled call
  ExternalProcedureRec* Next = nullptr;
};

// Loaded external procedures in load order; nil when none.
extern ExternalProcedureRec* ExternalProcedureList;
