// The rich text the program stores and reads: plain text with highlighted
// runs, as a small RTF ("\highlightN" over a colour table). The reader takes
// any RTF: unknown destinations are skipped, "\'hh" and "\uN" give their
// code-page character, and only the text and its highlighting are kept.
// Text is code page 1252 with CR line ends (the editor's own form).
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "core/Types.h"

struct TextHighlight {
  Integer Start = 0, Length = 0;  // character offsets in the text (from 0)
  Integer Color = 0xFFFF00;       // 0xRRGGBB
  friend bool operator==(const TextHighlight&, const TextHighlight&) = default;
};

struct RtfTextContent {
  std::string Text;
  std::vector<TextHighlight> Highlights;  // in text order, not overlapping
};

// The RTF of a text (CR, LF or CR LF line ends) with its highlighted runs.
std::string ComposeRtfText(std::string_view text, const std::vector<TextHighlight>& highlights,
                           std::string_view fontName = "Courier New", Integer fontHalfPoints = 20);
// The text and highlighting an RTF stream shows; a final paragraph mark
// holding no line is dropped.
RtfTextContent ParseRtfText(std::string_view rtf);
