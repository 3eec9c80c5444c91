// The table-data directives of the equations: $SAVELOOKUP and $SAVETABLE
// (tables written to files after a solution), $IMPORT (values of variables
// read from a file or the clipboard while compiling), $COPYTOLOOKUP (values
// copied into a Lookup column) and $EXPORT (values written as one line to a
// file or the clipboard).
#pragma once

#include <string>
#include <utility>
#include <vector>

#include "core/Types.h"

// Set while the model is compiled for a table solution: a missing clipboard
// text is no error then, and an unreadable number leaves its variable alone.
extern Boolean CompilingForTable;
// The run range of the table solution in progress (export files start anew
// at FirstRun; /F writes at LastRun).
extern Integer ExportFirstRun, ExportLastRun;

// The line (from 1) of the $EXPORT or $COPYTOLOOKUP entry whose error the
// last run of its list left; 0 when it left none or the entry's line is unknown.
extern Integer DirectiveErrorLine;

// Carries out the save list (kinds: 1 $SAVELOOKUP, 2 $SAVETABLE) after a
// solution (run 0) or a table run. Every entry is tried and no error is left
// set: an entry that cannot be read or names no table it can find becomes a
// warning, a file that cannot be written an alert with the system's reason;
// a run nobody attends goes on and ends failed naming what was not written.
void DoSaveLookupDirectives(Integer run, const std::vector<std::string>& items,
                            const std::vector<Integer>& kinds);
// The variables an import set, each once: name and number in the block.
using ImportedNames = std::vector<std::pair<std::string, Integer>>;
// One $IMPORT directive (or macro import command); the error of the last
// failing item is left set. A macro import lists what it set in imported.
void DoImportDirective(const std::string& text, Boolean fromMacro, ImportedNames* imported = nullptr);
// The copy and export lists; the first error stops the remaining entries.
void DoCopyToLookupDirectives(Integer run, const std::vector<std::string>& items);
void DoExportDirectives(Integer run, const std::vector<std::string>& items);
