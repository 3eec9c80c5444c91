// The stored part of a variable: the fields of VariableRec from Name to Show
// (isStringVar excepted) in their stored order, 122 bytes packed, as model
// documents hold one per variable.
#pragma once

#include <cstddef>

#include "core/Globals.h"

class BinaryWriter;
class BinaryReader;

inline constexpr std::size_t VariableRecStoredSize = 122;

void WriteVariableRecStored(BinaryWriter& w, const VariableRec& v);
// Fills the stored fields of v only when all 122 bytes were there; on a short
// read, a NaN value or a guess and bounds StoredVarInfoSound refuses, returns
// false and leaves v as it was. The other fields are untouched.
bool ReadVariableRecStored(BinaryReader& r, VariableRec& v);
