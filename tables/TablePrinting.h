// Printing a table through the print engine: a title, the description, a
// header of names and units, then one line per row; columns that do not fit
// across the page go into further bands, each with its own header.
#pragma once

#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "core/Types.h"
#include "tables/TableEditing.h"

// ---- layout rules (no device needed) ----

// Digits the row label column makes room for: 1 up to 9 rows, 2 up to 99,
// 3 up to 999, else 4.
Integer PrintLabelDigits(Integer rows);
// The label column: "Run " plus the digits plus two column gaps.
Integer PrintLabelWidth(Integer runWidth, Integer digitWidth, Integer rows, Integer gap);
// The band that starts at column first (0-based): its end (exclusive), the
// most columns from first whose widths (gaps included) fit available, never
// past last (inclusive), and always at least the first column.
Integer PrintBandEnd(const std::vector<Integer>& widths, Integer first, Integer last, Integer available);
// A text's printed width. With subscripts, "_" and "^" count nothing and
// every character after the first of them counts 80 % of its width.
Integer PrintTextWidth(std::string_view text, Boolean subscripts,
                       const std::function<Integer(std::string_view)>& widthOf);
// A description too wide for one line: at most three lines. The first two
// each take the longest beginning that ends before a blank, "+", "-" or "^"
// at character 50 or later and still fits (the first such beginning when none
// fits); the third takes the rest without its leading blanks.
std::vector<std::string> PrintDescriptionLines(std::string_view text,
                                               const std::function<bool(std::string_view)>& fits);

// ---- printing ----

// Prints table tableNo (1-based; 0 the current one) of kind into the running
// print job: whole, or only the block of selection when it is given. The
// window's current table is the current one again afterwards.
void PrintTable(Integer kind, Integer tableNo, const TableSelection* selection);
