// The formats of lookup files: binary .LKT (one table section), CSV, and the
// text format that begins with a count line. The table store reads files
// through them; they install themselves as its reader (SetLookupFileReader)
// when the program starts.
#pragma once

#include <string_view>

#include "core/Types.h"

struct LookupFileRec;

// The two integers that begin a count line (rows, columns, each within 32
// bits); nothingElse tells whether the rest of the line is blank.
bool ReadCountLine(std::string_view line, long long& rows, long long& columns, bool& nothingElse);
// The text and CSV readers behind ReadLookupFile.
void ReadTextLookupFile(std::string_view FileName, LookupFileRec* Handle);
