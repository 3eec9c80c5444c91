// Tables named in equations: a name resolves to a table of the Lookup store,
// the Parametric table, or a lookup file read from disk into memory (text,
// CSV or binary .LKT). Files stay in LookupFileList until the model is reset
// and are read again when they change on disk (checked at most every 100 ms).
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "core/Settings.h"
#include "core/Types.h"

// One column of a lookup file.
struct ColumnDataRec {
  Integer ColumnNo = 0;          // 1-based
  Integer ColWidth = 0;
  std::vector<Extended> theData; // row r at theData[r - 1]; string cells hold pool indexes
  VariableString theColumnName;  // "Column" + number until the file names it
  VariableString theColumnUnits;
  DecForm theDisplay;            // Style 3, Digits 3 until the file gives one
  Boolean isStrVar = false;
  ColumnDataRec* next = nullptr;
};

// One lookup file read into memory.
struct LookupFileRec {
  String255 theFileName;         // full path
  Integer RefNo = 0;             // its position in LookupFileList when read: the table identifier
  Boolean InUse = false, Selected = false;
  Integer NRows = 0, NColumns = 0;
  ColumnDataRec* FirstColumnData = nullptr;  // owned
  String255 Description;         // of a binary file's table
  Boolean inLibraryFile = false; // survives a model reset
  LookupFileRec* next = nullptr;
  Double DateTime = 0;           // file date when read, 0 unknown
  Cardinal LastReloadCheck = 0;  // tick of the last date check
};

// The open lookup files in the order they were first opened.
extern LookupFileRec* LookupFileList;

// ---- names and columns -------------------------------------------------------------------

// The table identifier of Name: -p for tab p of the Lookup store, -1001 for
// PARAMETRIC, the file's position for a lookup file (opened when new; a
// string-variable name is resolved first); handle is the file's record or
// nil. 0 with error 354 when nothing of that name exists, or with the
// reader's error.
Integer OpenLookupTable(std::string_view Name, LookupFileRec*& Handle);
// The column number of Name (any case) in the file, or in the Parametric
// (TableID -1001) or Lookup table; 0 with error 304 or 356.
Integer FindTableColumn(std::string_view Name, LookupFileRec* Handle, Integer TableID);
// Title (without units) of column (1-based) of the table identifier: -1001
// the Parametric table, 0 the current Lookup table, -p tab p of the Lookup
// store, a lookup file's RefNo; empty when there is no such column.
std::string TableColumnTitle(Integer TableID, Integer Column);
// The column given by pool string S: "#n" gives n (error 326 and the not-set
// value when n is no number), any other text is a column name.
Extended ColumnNumberFromString(Integer S, LookupFileRec* Handle, Integer TableID);

// ---- reading files -------------------------------------------------------------------------

// Reads a file into a record by its extension (.LKT binary, .CSV, else the
// text format with a count line); errors are left set, and RefNo, the full
// path and the date are set only after a read without error. The file formats
// sit above the store and install it at start-up
// (documents/LookupFileReader); until then every file counts as missing (354).
// Returns the reader it replaces.
using LookupFileReadHook = void (*)(LookupFileRec* Handle, std::string_view FileName, Integer RefNo);
LookupFileReadHook SetLookupFileReader(LookupFileReadHook reader);

// Reads FileName into Handle through the installed reader. On failure the
// record is unlinked from the list (after Previous, or the head when Previous
// is nil), freed and Handle becomes nil.
void ReadLookupFile(LookupFileRec*& Handle, LookupFileRec* Previous, std::string_view FileName,
                    Integer RefNo);
// Reads the file again when its date changed since it was read (at most one
// date check per 100 ms).
void ReloadLookupFileIfChanged(LookupFileRec*& Handle);
// Frees the columns of a record and their data.
void FreeLookupColumns(LookupFileRec* Handle);
// A model reset: frees every file not marked inLibraryFile (all when
// keepLibraryFiles is false), keeping the order of the others.
void DisposeLookupFiles(Boolean keepLibraryFiles);
