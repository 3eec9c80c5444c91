// The catalogue behind the Function Information window: the lists of each
// mode, the independent-property boxes and the example call text. Qt-free;
// the window (windows/ui/TFuncInfoDlg) only shows what these build.
#pragma once

#include <string>
#include <vector>

#include "core/Types.h"

struct ColumnDataRec;
struct LookupFileRec;

namespace funcinfo {

// Modes of the window (the Tags of its radio buttons).
enum Mode : Integer {
  ModeNone = 0,
  ModeMath = 1,
  ModeThermo = 2,
  ModeLibrary = 3,
  ModeExternal = 4,
  ModeIncompressible = 5,
};

// Substance groups of the thermophysical mode.
enum class Group { RealFluids, NASA, Brines, IdealGases, AirH2O };

// One list row: the shown text and the number it carries.
struct Row {
  std::string Text;
  Integer Number = 0;
};

// Rows sorted by text, as the window's sorted lists show them.
void SortRows(std::vector<Row>& rows);

// Category rows 0..15; the row equals the category number.
std::vector<Row> CategoryRows();
// Built-in functions of a category (0: all 139), sorted, carrying their numbers.
std::vector<Row> MathFunctionRows(Integer category);

// Units text of property function k in the current unit system ("[kJ/kg]",
// " [J/kg]", ...); empty for a function without units.
std::string PropFuncUnits(Integer k);

// Substances of a group, sorted; NASA rows carry their record numbers in
// NASA.DAT, the others their substance numbers.
std::vector<Row> SubstanceRows(Group g);
// Property functions available to a group: name, one blank and units.
std::vector<Row> PropertyRows(Group g);
// The kind of the substance a row of the group carries (absolute value; 1 for NASA).
Integer FluidTypeOf(Group g, Integer rowNumber);

// ---- independent properties ---------------------------------------------------

std::string IPEntryText(Integer code);  // "Temperature [C]", "Quality [-]", ...
std::string IPArgText(Integer code);    // "T=T@", ...; empty for an unknown code
// The part of s before its first " [", or s.
std::string CutUnits(const std::string& s);

struct IPBoxes {
  bool GroupVisible = false;  // IndependentPropBox
  bool Box1Visible = false;
  bool Box1Enabled = true;
  bool Box2Visible = false;
  std::vector<Integer> Box1, Box2;  // codes
  int Sel1 = -1, Sel2 = -1;
};

// The boxes for property function fn of a substance of fluidType in group g.
IPBoxes BuildIPBoxes(Integer fn, Integer fluidType, Group g);
// The user picked an entry of box 1 (box 2): keeps the two choices apart.
void IPBox1Changed(IPBoxes& b, Integer fn);
void IPBox2Changed(IPBoxes& b);

// ---- the example call ------------------------------------------------------------

// Replaces every comma by the argument separator when it is not a comma.
std::string SeparatorPass(std::string text, char sep);

// The call template of built-in function fn, after the separator pass.
std::string MathExample(Integer fn, char sep);

struct ThermoChoice {
  Group G = Group::RealFluids;
  std::string Substance;  // text of the substance row
  Integer FluidType = 0;
  Integer Function = 0;   // property-function number
  Integer Code1 = 0;      // selected box codes; 0 when the box is hidden or unselected
  Integer Code2 = 0;
  std::string Index;      // state index
};
std::string ThermoExample(const ThermoChoice& c, char sep);

// The incompressible form: symbol "=" property "(" substance ...
std::string SolidExample(const std::string& propertyRow, const std::string& symbol, Integer nArgs,
                         std::string substance, const std::string& index, char sep);

}  // namespace funcinfo

// ---- library and external routines ------------------------------------------------

namespace funcinfo {

// One item of the routine outline. Number: above 0 a routine (1..750 a
// user-function table entry, above 750 block Number - 750; in the external
// mode functions 1..NZOVFunc, then procedures); -1 a file with a help file,
// 0 a file without.
struct OutlineItem {
  std::string Text;
  Integer Number = 0;
  std::string HelpFile;  // of a file item
  std::vector<OutlineItem> Children;
};

constexpr Integer LibraryBlockBase = 750;

// Loaded equation libraries and their public routines (files sorted by name).
std::vector<OutlineItem> LibraryRoutineOutline();
// Loaded external-routine files and their functions and procedures.
std::vector<OutlineItem> ExternalRoutineOutline();
Integer ExternalFunctionCountLoaded();  // NZOVFunc

// The example of library routine d: the header turned into a call; libFile
// receives the file to list for View Code.
std::string LibraryRoutineExample(Integer d, std::string& libFile, char sep);

}  // namespace funcinfo

// ---- solids and liquids -----------------------------------------------------------

namespace funcinfo {

struct SolidPropertyRec {
  std::string Name;        // "Density"
  std::string ColumnName;  // column of the table files: "rho", "CONSTANTS[1]", "FLUIDTYPE$"
  Integer NArgs = 0;       // 0 none, 1 temperature, 2 temperature and pressure
  std::string Symbol;      // result variable of the example
  std::string Units;       // in the current unit system
  Integer HelpContext = 0;
};

// The properties of solids and liquids from messages 1101, 1102, ... up to "done".
std::vector<SolidPropertyRec> BuildSolidPropertyRecords();
// Row text of a record: Name " [" Units "]".
std::string SolidPropertyRowText(const SolidPropertyRec& r);

// A table file read by the one table reader, the error state left as it
// was; a file the reader cannot read has no columns.
class TableFile {
 public:
  explicit TableFile(const std::string& nativePath);
  ~TableFile();
  TableFile(const TableFile&) = delete;
  TableFile& operator=(const TableFile&) = delete;
  const ColumnDataRec* First() const;
  const ColumnDataRec* Column(Integer number) const;  // 1-based; nullptr when there is none
  Integer Rows() const;
  std::string Description() const;

 private:
  LookupFileRec* h_ = nullptr;
};
// A column's name: its title before the first line break.
std::string ColumnNameOf(const ColumnDataRec& c);

// The folder of solid and liquid tables, found without regard to case; empty
// when there is none.
std::string IncompressibleFolder();
// The substances (table names without ".LKT") that have column columnName
// (for "beta" or "alpha" either of the two), searching the incompressible
// folder and its category folders (all when category is 0, else only that
// one of IncompressibleCategories). Sorted.
std::vector<std::string> SolidsHavingProperty(const std::string& columnName, Integer category);

// One property column of a substance's table: its texts and the temperature
// range in which it has values, in the user's temperature unit.
struct SolidInfoRow {
  std::string ColumnName, Property, Function, Lower, Upper;
};

// What the information window shows of one substance's table, read from the
// incompressible folder or, failing that, the first of its direct subfolders
// that has it.
struct SolidInfo {
  Boolean Found = false;
  std::vector<SolidInfoRow> Rows;       // the property columns before the reference column
  Boolean HasReferenceData = false;
  std::vector<std::string> References;  // rows of the reference column; [0] the general source
};

// The property text and function name of a table column (empty when unknown).
void PropertyColumnInfo(const std::string& columnName, std::string& property, std::string& function);
// "K", "C", "R" or "F": the user's temperature unit.
std::string TemperatureUnitLetter();
// A temperature in K as text in the user's temperature unit.
std::string TemperatureText(Extended kelvin);
SolidInfo LoadSolidLiquidInfo(const std::string& substance);

struct SheetLine {
  std::string Text;
  Boolean Bold = false;
};
// The reference sheet of a substance: the general source, each property's
// source, then the remaining reference rows.
std::vector<SheetLine> SolidReferenceSheet(const SolidInfo& info);

}  // namespace funcinfo
