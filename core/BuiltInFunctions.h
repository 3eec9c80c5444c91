// The built-in function table: one record for every function name the
// equation language knows by itself. Built once at start-up, read-only after.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "core/Types.h"

constexpr int NBuiltInFunctions = 139;

// The value the compiler emits for PI: pi to twelve significant digits, as
// models have always been solved with it (not the full-precision constant).
constexpr Extended BuiltInPIValue = 3.14159265359L;

struct BuiltInFunctionRec {
  ShortString<16> Name;      // as shown to the user (mixed case where written so)
  ShortString<16> UCName;    // Name in upper case; what calls are matched against
  Integer NArgs = 0;         // 0 = not counted; -2 = SUM and PRODUCT
  Integer HelpContext = 0;   // 0 = none; -k = entry k of BuiltInHelpFiles
  Byte FuncCode = 0;         // code element in postfix code and the name's replacement character
  Integer SubCode = 0;       // member of a family sharing FuncCode; 0 = none
  ShortString<75> Example;   // call template shown by the function browser
  Integer Style = 0;         // rendering in formatted equations and LaTeX
  Integer Category = 0;      // browser category 1..15
  Integer Category2 = 0;     // second category; 0 = none
  Extended Value = 0;        // PI only: BuiltInPIValue
};

// Entries 1..139 in table order; [0] unused. Null until the table is built.
extern BuiltInFunctionRec* BuiltInFunctions[NBuiltInFunctions + 1];

// For letter L (index L - 'A', 0..25) the number of the first entry whose
// UCName begins with L; a letter without entries holds the next letter's value.
// The entries of L are BuiltInFirstEntry[i] .. BuiltInFirstEntry[i + 1] - 1.
// Index 26 is the end value 140.
extern Byte BuiltInFirstEntry[27];

// Help files of the entries with a negative HelpContext (-1, -2, -3).
extern std::vector<std::string> BuiltInHelpFiles;

// Unit-system keys 1..18 ("SI", "EN", ... "J"); [0] is empty.
constexpr int NUnitSystemKeys = 18;
extern const ShortString<2> UnitSystemKeys[NUnitSystemKeys + 1];

// Names of the function browser's categories; [0] is "All Functions".
constexpr int NBuiltInCategories = 15;
extern const char* const BuiltInCategoryNames[NBuiltInCategories + 1];

// Fills the table, the first-letter index and the help-file list. Calling it
// again rebuilds the same table.
void BuildBuiltInFunctionTable();

// Frees the entries (the main window's destruction); the pointers become null.
void ReleaseBuiltInFunctionTable();

// The compiler's look-up: scans the entries of the name's first letter and
// compares UCName exactly. Returns the entry number, or 0 when none matches
// (also for a name that does not begin with a letter A to Z).
Integer FindBuiltInFunction(std::string_view ucName);

// True when the entry is listed by the function browser under category c
// (0 lists every entry).
bool BuiltInFunctionInCategory(const BuiltInFunctionRec& f, Integer c);
