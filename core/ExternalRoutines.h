// The external functions and procedures loaded from libraries, as the
// compiler and the evaluator see them. The library loader fills the lists;
// compiled function calls refer to a routine by its RoutineNo, procedure
// calls by its position in the list.
#pragma once

#include <string>
#include <vector>

#include "core/Types.h"

struct ParamNode;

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

// A loaded external procedure (list or array style) or an internal one
// entered by name (CURVEFIT1D, ZOVREFP6, JANAF).
struct ExternalProcedureRec {
  std::wstring HelpFile;
  String255 LoadFolder;        // folder made current around list-style calls
  String255 FilePath;          // folder and file name it was loaded from
  void* LibHandle = nullptr;   // the shared object
  Boolean OwnsLibrary = false;
  VariableString Name;         // the name used in CALL statements
  void* ListEntry = nullptr;   // list-style routine
  void* ArrayEntry = nullptr;  // array-style routine
  Boolean IsFortran = false;   // array style (.FDL) rather than list style (.DLP)
  Integer HelpNIns = 0, HelpNOuts = 0;
  Integer RoutineNo = 0;
  Integer NIns = 0, NOuts = 0; // counts of the last compiled call
  // The result caches of the previous call.
  std::vector<double> LastInputs, LastOutputs;  // list style
  Boolean HasListCache = false;
  std::vector<double> LastInputArray, LastOutputArray;  // array style
  Integer LastStringNo = -1;
  Integer LastNIns = 0, LastNOuts = 0;
  ExternalProcedureRec* Next = nullptr;
};

// Loaded external procedures in load order; nil when none.
extern ExternalProcedureRec* ExternalProcedureList;
extern Integer ExternalProcedureCount;

// The procedure a compiled CALL numbers procNo (its 1-based place in the
// list); nullptr when there is none.
ExternalProcedureRec* ExternalProcedureAt(Integer procNo);
// The name of that procedure, and of the function of load number routineNo;
// "" when there is none.
std::string ExternalProcedureNameAt(Integer procNo);
std::string ExternalFunctionNameOf(Integer routineNo);

// Discards both lists, closing the libraries the records own, and resets the
// counters.
void DiscardExternalRoutines();
// Unlinks and releases the routines loaded from the file path (compared
// without regard to case), from the procedure list when procedures is set,
// else from the function list. False when none was loaded from it.
Boolean DiscardExternalRoutinesOf(const std::string& path, Boolean procedures);
