// The formats of lookup files: binary .LKT (one table section), CSV, and the
// text format that begins with a count line. The table store reads files
// through them; they install themselves as its reader (SetLookupFileReader)
// when the program starts.
#pragma once

#include <cstddef>
#include <string_view>

#include "core/Types.h"

struct LookupFileRec;

// The two integers that begin a count line (rows, columns, each within 32
// bits and each a whole word: "1.005" is no integer); nothingElse tells
// whether the rest of the line is blank.
bool ReadCountLine(std::string_view line, long long& rows, long long& columns, bool& nothingElse);
// Whether the counts of a count line (rows at least 0; columns negative when
// format lines follow) can be described by a file of that many lines and
// bytes: checked before anything is allocated, so that a damaged count line
// is refused at once.
bool CountLineFitsFile(long long rows, long long columns, std::size_t lines, std::size_t bytes);
// The most columns a table read from a file may have (a binary file keeps
// its column count in 16 bits).
constexpr long long MaxFileColumns = 32767;
// A number a file may hand to a cell: finite and clear of the range of the
// empty marker and of "INF" (so overflowing exponents, NaN and infinity are
// refused).
bool UsableCellValue(Extended v);
// The text and CSV readers behind ReadLookupFile.
void ReadTextLookupFile(std::string_view FileName, LookupFileRec* Handle);
