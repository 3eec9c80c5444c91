// Library files: equation libraries (.LIB) and external routines (.DLF,
// .DLP, .FDL, .DLL).
#pragma once

#include <string>
#include <vector>

#include "core/Types.h"

// Paths of loaded routine-listing libraries (.DLL), no two equal.
extern std::vector<std::string> LibraryDLLsLoaded;
// One line per loaded equation library: its path, then character 1 and its
// help file when there is one.
extern std::vector<std::string> LibraryFilesLoaded;
// The full name of the equation library being read and compiled; empty
// when none is.
extern std::string LibraryFileBeingLoaded;

// Loads one library file of any kind; with dontAsk an equation library that
// is loaded already is skipped without asking. Sets LibraryLoading (callers
// clear it) and leaves the file's folder current. Load failures are shown
// (368, 407, 408); other errors go through ErrorNo.
void LoadLibraryFile(const std::string& path, Boolean dontAsk);
// A library loaded by a command (File > Load Library, LOADLIBRARY of a macro
// or of a request, the library manager): LoadLibraryFile, after which the
// library's functions and procedures are the model's to call, while the
// Equations text, the document and its saved or unsaved state are as they
// were. The model's compiled form is discarded (the next solve compiles the
// model again with the library's routines), the library-loading flag is
// cleared and the current folder put back.
// Errors are left in ErrorNo, as LoadLibraryFile leaves them.
void LoadLibraryForModel(const std::string& path, Boolean dontAsk);
// One external function: with dllHandle nil the file fileName of the current
// folder, else the routine routineName of the loaded library dllPath.
void LoadExternalFunction(const std::string& folder, const std::string& fileName, const std::string& dllPath,
                          Boolean ownsLibrary, void* dllHandle, std::string routineName);
// One external procedure; a file's extension chooses its style, a library
// routine's style is listStyle.
void LoadExternalProcedure(const std::string& folder, const std::string& fileName, const std::string& dllPath,
                           Boolean ownsLibrary, Boolean listStyle, void* dllHandle, std::string routineName);
// A .DLL whose routines are listed by its DLFNames, DLPNames and FDLNames.
void LoadRoutineLibrary(const std::string& folder, const std::string& fileName);
// A procedure the program serves itself, entered by name once (folder: where
// its data lie).
void RegisterInternalProcedure(const std::string& name, Boolean arrayStyle, const std::string& folder);
// An equation library (a model document of definitions), by native path.
void LoadEquationLibrary(const std::string& nativePath, Boolean dontAsk);
// The help files of the loaded library routines and equation libraries,
// sorted, no two equal; BuildLibraryHelpFiles makes the list anew.
extern std::vector<std::string> LibraryHelpFiles;
void BuildLibraryHelpFiles();
// A help file's menu caption: its file name without ".CHM", ".HTM", ".HLP" or ".PDF".
std::string LibraryHelpCaption(const std::string& helpFile);
// Sorts entries first..last (1-based) of FunctionTable by upper-case name.
void SortFunctionTable(Integer first, Integer last);
