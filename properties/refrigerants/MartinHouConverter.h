// Turns the published Martin-Hou coefficient tables (a markdown text with one
// block per fluid: "## Fluid N: name", a "QQ:" list of "element = value"
// lines, then the VisCoef and ConCoef lists) into the C++ initialisers of the
// program's built-in records (MartinHouRecords.inc).
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "properties/refrigerants/MartinHouData.h"

// The records of every fluid block, in text order. A transport half that the
// text marks "not sourced" gets the range -1 to -1, so that it reads as no
// fit. False with a description in error when a block does not parse.
bool ReadMartinHouText(std::string_view text, std::vector<MartinHouTableRecord>& records, std::string& error);

// The initialiser text of the records, one braced record per fluid.
std::string MartinHouRecordsSource(const std::vector<MartinHouTableRecord>& records);
