// The user's own constants: names ending in "#" (numbers) or "#$" (strings),
// each with an SI and an English value and units. The compiler and the
// evaluator find them by name (through the compile environment); the model's
// $CONSTANT directive and the constants file add to them.
#pragma once

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "core/Types.h"

struct ConstantRec {
  VariableString Name;      // as entered, ending in "#" or "#$"
  String255 Description;
  VariableString TextV[2];  // value texts: 0 SI, 1 English
  Extended Value[2] = {0, 0};  // a string constant holds its pool index in both
  UnitString Units[2];
  Boolean Changed = false;
};

// The list lives as long as the program; an entry keeps its index while the
// program runs (compiled equations refer to constants by index).
extern std::vector<std::unique_ptr<ConstantRec>> ConstantsList;
// Raised when AddConstant gave an existing constant another value.
extern Boolean ConstantsChanged;

// Index of the constant whose upper-cased name equals the upper-cased name
// (cut to 30 characters); -1 when none.
Integer FindConstantIndex(std::string_view name);
// Value and units of entry k for the current unit system; "-" units are
// shown as none, kPa and J/kJ units follow the pressure and energy settings.
Extended ConstantValue(const ConstantRec& entry, std::string& units);
// The value of the named constant for the current unit system; the not-set
// value with empty units when there is none.
Extended FindConstant(std::string_view name, std::string& units);
// Value and units of constant k (an index of ConstantsList); the not-set value
// with empty units when there is none.
Extended ConstantValueAt(Integer k, std::string& units);
// Constant k as the unit check sees it: the compile environment's answer once
// the compiler has installed it (an environment may stand in for the table),
// else ConstantValueAt.
extern Extended (*ConstantValueSource)(Integer k, std::string& units);
// Adds the constant or refills the one of the same name (warning 489 when
// its value changes). Error 492 for a name that ends neither in "#" nor in
// "#$"; error 326 (shown) for a value text that is no number.
void AddConstant(std::string_view name, std::string_view description, std::string_view siValue,
                 std::string_view englishUnits, std::string_view englishValue,
                 std::string_view siUnits);

// ---- the constants file and the list's other uses --------------------------------

class BinaryReader;
class BinaryWriter;

inline constexpr const char* ConstantsFileTitle = "Constants.txt";
inline constexpr std::size_t ConstantRecSize = 432;
// Where a distributable program's settings record keeps the position of its
// constants (0 = none).
inline constexpr std::size_t DistributableConstantsPosOffset = 159594;

// +1 ascending, -1 descending: the direction of the last sort.
extern Integer ConstantsSortDirection;
// The constants file was found by the last LoadConstantsTable (the Options
// menu offers Constants only then).
extern Boolean ConstantsFileFound;

// Fills the list from folder + "\Constants.txt" (a name in the program folder
// is read as ProgramFileForRead says), or in a distributable program from its
// own file. A missing file leaves the list. Errors 491 and 492 stop the
// reading with a warning; the constants read before stay.
void LoadConstantsTable(const std::string& folder);
// Reads the lines of a constants file into the (emptied) list; false after
// the alert of the first bad line.
Boolean ReadConstantsLines(const std::vector<std::string>& lines);
// The file's text: the comment line, then one line per constant in list order.
std::string ConstantsFileText();
// Writes ConstantsFileText to folder + "\Constants.txt" through the replacing
// write; false after the I/O alert.
Boolean StoreConstantsTable(const std::string& folder);

// Sorts the list by a column of the constants dialog (0 name, 1 description,
// 2 value, 3 units) in the direction ConstantsSortDirection.
void SortConstants(Integer column);

// The constants a distributable program carries at pos of its file: an int16
// count and the records. The list is replaced by the records read whole; false
// when the part is cut short.
Boolean ReadConstantsPart(const std::vector<Byte>& programFile, Integer pos);
// A record as 432 bytes, field by field (the distributable programs' layout).
void WriteConstantRec(BinaryWriter& w, const ConstantRec& c);
Boolean ReadConstantRec(BinaryReader& r, ConstantRec& c);

// The value edits of the new-constant dialog checked and completed: an empty
// one is converted from the other (exponential, 6 digits). The error number
// is 0 when they are accepted; 100 for an unreadable value (badEdit 0 SI,
// 1 English), 495 for missing units, 100 when inconsistent values are not
// accepted (message 494 asked), or the conversion's own error.
struct NewConstantValues {
  std::string TextVSI, TextVEng, UnitsSI, UnitsEng;
  Extended VSI = 0, VEng = 0;
  Integer BadEdit = -1;
};
void CheckNewConstantValues(NewConstantValues& v);
// Error 492 (shown) for a name that does not fit the kind, 493 (shown) for a
// name in use; 0 when the name can be added.
Integer CheckNewConstantName(const std::string& name, Boolean stringConstant);
