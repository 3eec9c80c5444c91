// Builds the program's NASA.DAT from the NASA Glenn nine-coefficient
// database in its card format: the gases in file order, one record each.
// A gas the substance table holds as an ideal gas under the same name (any
// case, the same molar mass) is left out, since the table finds it first; a
// gas whose name equals
// another built-in or an earlier gas's name regardless of case gets "(g)".
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "properties/classic/NASAGas.h"

// Every gas of the text, under its own name, in file order.
bool ReadNASAThermoGases(std::string_view text, std::vector<NASARec>& records, std::string& error);

// The records of the file; the built-in substance table must exist. False with a
// description in error when the text does not parse or a name cannot be
// made unique.
bool ConvertNASAThermoText(std::string_view text, std::vector<NASARec>& records, std::string& error);

// The bytes of the file for the records.
std::string NASADatImage(const std::vector<NASARec>& records);
