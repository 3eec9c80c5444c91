// The text form of the solid and liquid tables and its conversion into the
// lookup-table files (.LKT) of the incompressible folder. A text table is one
// tab-separated file per substance: "#" comment lines (substance, sources,
// notes), a header of "name [unit]" fields whose first column is T, then one
// line of values per row, an empty field an empty cell.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

#include "core/Types.h"

struct SolidLiquidTextColumn {
  std::string Name, Units;
  std::vector<Extended> Values;  // the empty value where a cell is empty
};

struct SolidLiquidText {
  std::string Description;                 // the substance line
  std::vector<SolidLiquidTextColumn> Columns;  // T first
  // The reference column: row 1 the general source, row i + 1 the source of
  // property column i, then further sources and notes.
  std::vector<std::string> References;
};

// The largest text table read, in bytes, and its most columns and rows.
constexpr std::size_t MaxSolidLiquidTextBytes = 1 << 20;
constexpr std::size_t MaxSolidLiquidColumns = 24;
constexpr std::size_t MaxSolidLiquidRows = 10000;
// The reference column of a table file holds at most this many rows.
constexpr std::size_t MaxSolidLiquidReferences = 30;
// The name of that column.
inline constexpr const char* SolidLiquidReferenceColumn = "Reference";

// Parses a text table; false with the reason (and its line) when a line is
// not what the layout allows. Nothing of a refused text is kept. A property
// column without a value is left out.
bool ParseSolidLiquidText(std::string_view text, SolidLiquidText& table, std::string& error);
// Characters the parses have joined into the reference cells, all parses
// together: tests bound the joining by it.
inline long long SolidLiquidReferenceCharsJoined = 0;
// Reads and parses a text table file: a regular file of at most
// MaxSolidLiquidTextBytes.
bool ReadSolidLiquidTextFile(const std::string& native, SolidLiquidText& table, std::string& error);

// Writes the table as a lookup-table file through the table-file writer
// (its columns, the reference column before CONSTANTS, the substance as the
// description). The Lookup tables are as they were afterwards.
bool WriteSolidLiquidTable(const SolidLiquidText& table, const std::string& native, std::string& error);

// Converts the text tables of sourceFolder into targetFolder: the list
// "subfolders.txt" of sourceFolder names each substance and its category
// folder ("name<TAB>FOLDER" per line); each <name>.txt becomes
// <FOLDER>/<name>.LKT, and "fluids.txt" lists the names in the list's order.
// Stops at the first fault with its reason.
bool ConvertSolidLiquidFolder(const std::string& sourceFolder, const std::string& targetFolder, std::string& error);
