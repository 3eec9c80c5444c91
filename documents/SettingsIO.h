// Packed disk form of the settings records, written and read field by field.
// The defaults file, the preferences files and the model documents hold them
// in this form.
//
// A reader fills its record only when every byte was there: on a short read
// it returns false (the reader's Failed() is set) and leaves the record as it
// was. Enumeration bytes out of range read as the built-in default.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

#include "core/Settings.h"

class BinaryWriter;
class BinaryReader;

inline constexpr std::size_t DecFormSize = 3;
inline constexpr std::size_t UnitInfoRecSize = 32;
inline constexpr std::size_t StopCriteriaRecSize = 28;
inline constexpr std::size_t DefaultVarInfoRecSize = 64;
inline constexpr std::size_t DefaultVarInfoBlockSize = DefaultVarInfoCount * DefaultVarInfoRecSize;  // 1664
inline constexpr std::size_t FormatInfoRecSize = 254;
// The image of the curve-fit record with 4-byte slots for its text reference
// and its handle; neither can be carried in a file, so both slots hold 0.
inline constexpr std::size_t CurveFitInfoRecSize = 44;

void WriteDecForm(BinaryWriter& w, const DecForm& d);
bool ReadDecForm(BinaryReader& r, DecForm& d);

void WriteUnitInfo(BinaryWriter& w, const UnitInfoRec& u);
bool ReadUnitInfo(BinaryReader& r, UnitInfoRec& u);

void WriteStopCriteria(BinaryWriter& w, const StopCriteriaRec& s);
// False (s untouched) on a short record or a tolerance that is not finite.
bool ReadStopCriteria(BinaryReader& r, StopCriteriaRec& s);

// A units text keeps only printable characters of the code page: no control
// character, no DEL, none of the five bytes without a character, no 0xFF
// (the fill of damaged storage; no unit is spelled with it). A reader cleans
// what it reads, so the text saves and reads back the same.
std::string PrintableUnitsText(std::string_view units);
void ReadUnitsText(BinaryReader& r, UnitString& units);

void WriteDefaultVarInfo(BinaryWriter& w, const DefaultVarInfoRec& d);
// A stored guess and bounds a model can start from: the guess finite, the
// bounds not NaN (they may be infinite). The readers below refuse a record
// that is not.
bool StoredVarInfoSound(Extended guess, Extended lower, Extended upper);
bool ReadDefaultVarInfo(BinaryReader& r, DefaultVarInfoRec& d);
// The 26 records, letters A to Z (1664 bytes). All or none are replaced.
void WriteDefaultVarInfoBlock(BinaryWriter& w, const DefaultVarArray& a);
bool ReadDefaultVarInfoBlock(BinaryReader& r, DefaultVarArray& a);

void WriteFormatInfo(BinaryWriter& w, const FormatInfoRec& f);
bool ReadFormatInfo(BinaryReader& r, FormatInfoRec& f);

// Writes the curve-fit record; UserEqn and UserEqnHndl are not carried.
void WriteCurveFitInfo(BinaryWriter& w, const CurveFitInfoRec& c);
// Reads the curve-fit record, keeping the target's UserEqn and UserEqnHndl.
bool ReadCurveFitInfo(BinaryReader& r, CurveFitInfoRec& c);

// Older files hold only the first n bytes of a record. Write the first n
// bytes of the packed form, or read n bytes over the start of the record's
// packed form, the rest of the record keeping its values (n is cut to the
// record's size).
void WriteUnitInfoPrefix(BinaryWriter& w, const UnitInfoRec& u, std::size_t n);
bool ReadUnitInfoPrefix(BinaryReader& r, UnitInfoRec& u, std::size_t n);
void WriteFormatInfoPrefix(BinaryWriter& w, const FormatInfoRec& f, std::size_t n);
bool ReadFormatInfoPrefix(BinaryReader& r, FormatInfoRec& f, std::size_t n);
