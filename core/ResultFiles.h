// The files a model's directives write ($EXPORT, $SAVETABLE, $SAVELOOKUP):
// each write whole, as it is asked for. A table solve writes them run by run,
// so that a run reads what the runs before it wrote, and a stop leaves each
// file as its last write left it.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

// Writes a results file the person named, found at native: the replacing
// write, or with append an append. With text the bytes are engine text,
// written as TextFileBytes writes it and appended as AppendNamedFile appends
// text. 0, or the I/O code with reason set as ReplaceNamedFile sets it.
std::int32_t WriteResultFile(const std::string& name, const std::string& native, std::string_view bytes, bool append,
                             bool text, std::string& reason);
