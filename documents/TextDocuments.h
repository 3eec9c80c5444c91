// The plain-text document: "{$DS", the decimal separator and "}", then the
// Equations text, one zero character and CR LF. Written for every extension
// other than ".ZOV", ".LIB", ".XPT" and ".ZVZ" (".TXT" among them); read back
// by ReadModelDocument as a plain text document (the "{$DS" prefix gives the
// document's decimal separator).
// The text export (".XPT") is TextExport.h.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "core/Types.h"

// The bytes of the plain-text document of the current Equations text.
std::string PlainTextDocumentImage();
// Writes it (as TextFileBytes encodes it, so that it reads back as the same
// text; UTF-8 when utf8, for a text read so) under name through a temporary file renamed over the old one;
// a failure sets error NotSavedError naming the file and the reason, shows
// it and gives false (the old file intact).
Boolean WritePlainTextDocument(const std::string& name, Boolean utf8 = false);
// The same for any bytes of a document.
Boolean WriteDocumentFile(const std::string& name, std::string_view bytes);

// What a plain-text document would not keep of the document in memory, as
// phrases ("the Lookup table Lk", "the Diagram", "the 2 plots", "the Report");
// empty when it holds the equations only. The Report is read as it was last
// handed to the document.
std::vector<std::string> PartsATextModelLeavesOut();
// Those phrases as one sentence of the question put before such a save.
std::string TextModelLossText(const std::string& fileName, const std::vector<std::string>& parts);
