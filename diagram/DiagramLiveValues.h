// Live values of formatted texts: "#" + code digit + variable name marks in
// the written text are replaced by the variable's current value, name or
// units when the diagram runs. The scan works on the plain text (one
// character per document position) and returns the replacements; the
// widget side applies them to its rich document, keeping the formats.
#pragma once

#include <string>
#include <vector>

#include "core/Globals.h"
#include "core/Types.h"

// A sub- or superscript span of a replacement, relative to its text.
struct TLiveSpan {
  Boolean Super = false;
  Integer Start = 0, Length = 0;
};
// An accent over the character at Position (relative): 0 overbar, 1 dot.
struct TLiveAccent {
  Integer Position = 0;
  Byte Kind = 0;
};

// One replacement: the characters [Start, Start + Length) of the scanned
// text become Text; Symbol lists positions in Text set in the Symbol font
// (Greek letters), Spans the lowered or raised parts, Accents the marks.
struct TLiveReplacement {
  Integer Start = 0, Length = 0;
  std::string Text;
  std::vector<TLiveSpan> Spans;
  std::vector<Integer> Symbol;
  std::vector<TLiveAccent> Accents;
};

// Codes: 1 value, 2 value [units], 3 name=value [units], 4 [units], 5 name,
// 6 name=value. A name ends at the first terminator within 30 characters;
// a trailing "." is dropped when only the name without it is a variable.
// An unknown variable keeps its code digit and name (the "#" goes); an
// unknown code drops "#" and the code character.
std::vector<TLiveReplacement> ScanLiveMarks(const std::string& text);
// The text with every replacement made (plain: spans and fonts dropped).
std::string ApplyLiveMarks(const std::string& text, const std::vector<TLiveReplacement>& replacements);

// The marks as the painter draws them over a formatted text's characters
// (overbar 0, dot 1) at document positions of the replaced text.
struct TLiveSymbolMark {
  Integer Location = 0;
  Byte Type = 0;
};
