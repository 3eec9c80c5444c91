// The text export (".XPT"): the unit system, stop criteria, min/max settings,
// Equations text, the current block's variables and the Parametric and Lookup
// tables as lines of numbers and texts (CR LF, code page 1252) that read back.
// A file is parsed whole, in memory, before anything of the model changes; the
// user's file is never rewritten by reading it.
#pragma once

#include <string>
#include <vector>

#include "core/AnalysisSettings.h"
#include "core/Settings.h"
#include "core/Types.h"

// The format number written first: below -800 the min/max item carries 20
// independent-variable entries (else 10); |N| above 302 the Lookup columns
// carry their titles and formats.
inline constexpr Integer TextExportFormat = -854;
// Equations lines are read up to this many characters.
inline constexpr std::size_t TextExportLineLimit = 255;

// A parsed file.
struct TextExportContent {
  struct Variable {
    std::string Name, Units;
    Extended Value = 0, Guess = 0, Lower = 0, Upper = 0;
    Byte Style = 0;
    SmallInt Digits = 0;
  };
  struct Cell {
    Byte Entered = 0;
    Extended Value = 0;
  };
  struct Column {
    Integer VarNo = 0;  // Parametric: export position; Lookup (old files): the column number
    std::string Title;  // Lookup: with the line break before "[" put back
    Byte Style = 0;
    SmallInt Digits = 0;
  };
  struct Table {
    Integer Rows = 0, Cols = 0;
    std::vector<Column> Columns;
    std::vector<Cell> Cells;  // row by row
  };
  Integer Format = 0;
  UnitInfoRec Units;
  StopCriteriaRec Stop;
  MinMaxSettingsRec MinMax;
  std::string Equations;  // lines joined by CR LF
  std::vector<Variable> Variables;
  Table Parametric, Lookup;
};

// The bytes of the export of the current model. Sets Extra of the current
// block's variables (their Parametric column) as a side effect.
std::string TextExportImage();

// Parses a whole file (CR LF, LF or CR line ends); false with the error set
// (100, "Error in reading " and fileName) when it is not a text export.
Boolean ParseTextExport(const std::vector<Byte>& bytes, const std::string& fileName, TextExportContent& content);
// Puts a parsed file into the model: merging inserts only its Equations text;
// otherwise the settings, text, variables of the current block and the two
// tables replace the model's. False with the error set (405) when a table
// cannot be made.
Boolean ApplyTextExport(const TextExportContent& content, Boolean merge);
