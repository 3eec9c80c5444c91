// The shipped "UNITS.TXT" is made from the table of unit factors kept beside
// this file (unit-factors.md): one group line per "###" heading, one unit
// line per table row with the factor copied as written.
#pragma once

#include <string>
#include <string_view>

// The units file text (code page 1252, CR LF line ends) of the table text
// (UTF-8 markdown). Empty when the table holds no group.
std::string UnitsFileTextFromTable(std::string_view table);
