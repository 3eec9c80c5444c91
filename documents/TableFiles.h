// Table files: lookup-table files (.LKT binary, the text lookup format,
// delimited text steered by a format-options file, fixed-width columns) read
// into new Lookup tables and written from the current table of any kind; the
// text table reader behind them (delimited and cell-per-line); the text
// export table block; stored Parametric tables (.PAR).
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "core/Settings.h"
#include "core/Types.h"

class TTableStore;

// The window rectangle a .LKT file keeps (left, top, right, bottom).
struct TTableWindowRect {
  SmallInt Left = 0, Top = 0, Right = 0, Bottom = 0;
};
extern TTableWindowRect TableWindowRects[5];

// ---- format-options file --------------------------------------------------------------------

struct FixedColumnDef {
  Integer FirstChar = 0, LastChar = 0;
  Byte Style = 3;
  SmallInt Digits = 0;
  std::string Name, Units;
};

struct LookupFormatOptions {
  Integer SkipLines = 0;
  Boolean FixLineEnds = false;
  Boolean AllowStrings = false;
  char Separator = 1;  // 1: not given
  Boolean ReadHeader = false, ReadUnits = false;
  std::vector<FixedColumnDef> ColumnDefs;
};

// Parses option lines (one per entry); fileName names them in error 669.
void ParseLookupFormatLines(const std::vector<std::string>& lines, std::string_view fileName,
                            LookupFormatOptions& options);
// Reads the options file (error 256 when missing). A text that names no
// file is itself the options, ";" between lines and "=" allowed before a value.
void ReadLookupFormatFile(std::string_view formatFileName, LookupFormatOptions& options);

// ---- the text table reader ------------------------------------------------------------------

struct TReadTableOptions {
  std::string UnitsLine, NamesLine;
  Boolean ReadUnits = false, ReadHeader = false;
  Boolean DialogShown = false;
  Byte Separator = 2;
  Integer SkipLines = 0;
  Boolean AllowStrings = false;
  std::string FileName;
};

// Fills the current table of the store from text: rows 1..TableRows and
// columns 1..TableCols. Delimited mode may correct its options through the
// user (UiHost::CorrectTableReading) and then resizes the table to the
// corrected counts. Errors 153, 58, 749 are left set.
void ReadTable(TTableStore& store, const std::string& text, Boolean cellPerLine, TReadTableOptions& options);
// 2 + the number of separator characters of the line.
Integer CountFields(std::string_view line, char separator);
// The current table of the store as a text export table block (false with
// error 105 when the store has no table).
Boolean WriteTable(TTableStore& store, std::string& out);

// ---- lookup-table files ---------------------------------------------------------------------

// Opens the file into a new Lookup table, current afterwards: 0, an I/O code
// or the error number.
Integer OpenLookupFile(std::string_view fileName, std::string_view formatFileName, Boolean fromDirective);
// Saves the current table of kind (1..4); false with error 105 (after its
// message) when the file cannot be written, with an explained error when
// there is no table of the kind.
Boolean SaveLookupFile(std::string_view fileName, Integer kind, Boolean noQuotes, Boolean append,
                       Boolean transpose, Boolean columnNames, Boolean lookupFormat);
// As SaveLookupFile, for a caller that reports the failure itself: shows
// nothing; a file not written sets NotSavedError with the file and why.
Boolean WriteLookupFile(std::string_view fileName, Integer kind, Boolean noQuotes, Boolean append,
                        Boolean transpose, Boolean columnNames, Boolean lookupFormat);
// The current table of kind as text (csv: list separator, else tabs). A
// cell or title the layout cannot hold (a number that would not read back,
// a line end in a quoted string or in a title) gives an empty text and, in
// refusal, which one and why.
std::string WriteLookupText(Integer kind, Boolean csv, Boolean noQuotes, Boolean transpose,
                            Boolean columnNames, Boolean lookupFormat, std::string* refusal = nullptr);
// Names the new (current) Lookup table after the file, replacing a table of
// the same name at its position.
void LookupNameFromFile(std::string_view fileName, Boolean fromDirective);

// ---- the Save Table choices ------------------------------------------------------------------

struct TSaveTableFlags {
  Boolean ColumnNames = false, LookupFormat = false, Transpose = false, Append = false;
};
// The flags a save goes with, from the name's extension, the file dialog's
// filter (1..5) and the check boxes: ".CSV" and ".LKT" clear what they
// cannot hold, ".TXT" follows the filter, other extensions the boxes.
TSaveTableFlags ResolveSaveTableFlags(std::string_view fileName, Integer filterIndex, TSaveTableFlags checked);

// ---- new Lookup tables ----------------------------------------------------------------------

// The title a new Lookup table is offered: "Lookup " and the count of Lookup
// tables + 1, or the first free such name when that one is taken.
std::string ProposedLookupTitle();
// A new empty current Lookup table of rows x cols named title (blanks at
// both ends dropped). False with error 641 when the title is empty or names
// a Lookup table already, 153 when the table is too big.
Boolean NewNamedLookupTable(std::string_view title, Integer rows, Integer cols);
// The macro line that makes the same table.
std::string NewLookupMacroLine(std::string_view title, Integer rows, Integer cols);

// ---- stored Parametric tables ---------------------------------------------------------------

// Writes the current Parametric table with the document's name and the
// window's geometry; false with error 105 when it cannot be written.
Boolean StoreTable(std::string_view fileName, std::string_view documentName, const Integer geometry[4]);
// Reads a stored table back in place of the current Parametric table, named
// after the file; geometry receives the window's top, left, width and
// height. A table stored from a document of another name asks first (395);
// false when it is not read (an unreadable version is error 370).
Boolean RetrieveTable(std::string_view fileName, std::string_view documentName, Integer geometry[4]);
