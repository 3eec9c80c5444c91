// The units list: every unit name the program knows, with its factor to SI,
// its exponents over the nine base dimensions and its group. Read from the
// text file "UNITS.TXT" of a folder, or, in a distributable program, from the
// binary copy appended to the program file.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "core/Types.h"

class BinaryWriter;

// Exponents of the nine base dimensions, indexed 1..9: L M T D A C N $ I.
// Index 5 (angle) counts as dimensionless when two units are compared.
struct UnitDims {
  Extended Item[9] = {0, 0, 0, 0, 0, 0, 0, 0, 0};
  Extended& operator[](int i) { return Item[i - 1]; }
  const Extended& operator[](int i) const { return Item[i - 1]; }
  friend bool operator==(const UnitDims&, const UnitDims&) = default;
};

// The letters of the dimensions in index order.
inline constexpr char UnitDimLetters[] = "LMTDACN$I";

// One unit: value in SI = value in this unit times Factor.
struct UnitDefRec {
  ShortString<40> Name;   // as written in the units file, case kept
  Extended Factor = 1;
  UnitDims Dims;
  ShortString<40> Group;  // kind of quantity, as in the group line (trailing blank kept)
};

// The units in file order: front is the head, back the tail.
extern std::vector<UnitDefRec> UnitsList;
// Look-ups start from the tail; GetConversionFactor flips it when the first
// comparison of dimensions fails. Cleared for a new document.
extern Boolean SearchFromTail;

// Size of one record of the binary list.
inline constexpr std::size_t UnitRecordSize = 190;
// Offset in the distributable settings record of the list's position.
inline constexpr std::size_t DistributableUnitsPosOffset = 1031;

// Moves on whenever the list is read or freed.
extern Cardinal UnitsListRevision;

void FreeUnitsList();

// Loads the list from folder + "\UNITS.TXT" (a missing file keeps the list;
// a bad line is shown at once and ends the load with the list unchanged),
// or, when running as a distributable program, from the program file.
void LoadUnitsFile(const std::string& folder);

// Replaces the list by the units of a units text (code page 1252). A bad
// line (or a text of no unit at all) shows message 344 or 345 and leaves the
// list as it was.
void ReadUnitsText(std::string_view text);

// The binary list: an int16 count and 190-byte records, head first.
void WriteUnitsListImage(BinaryWriter& w);
// Replaces the list by the records at offset of data. False, with the list
// left empty, when the count is negative or the data cannot hold it.
bool ReadUnitsListImage(const std::vector<Byte>& data, std::size_t offset);

// The binary list in a distributable program file, at the position its
// settings record (DistributableSettingsImage) holds. The alert sound when
// the file cannot be read there; no unit when the list is damaged.
void ReadBinaryUnitsList(const std::string& programFile);

// Looks one unit name up (upper-case expected): its factor, its dimensions.
// An empty name and "DIM" are dimensionless with factor 1; a name not in the
// list gives factor 1, no dimensions and error 346 (347 with "*"), help 182.
Extended FindUnit(std::string_view name, UnitDims& dims);
