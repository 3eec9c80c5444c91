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

// ---- the report's rich text --------------------------------------------------------------------
// Formatted text with pictures and links, text in UTF-8. The reader is
// bounded: any byte string gives a document (never more text than input).

struct RichCharFormat {
  Boolean Bold = false, Italic = false, Underline = false, Strike = false;
  Boolean Hidden = false;     // \v
  Boolean Protected = false;  // \protect
  Integer Offset = 0;         // half-points raised (+) or lowered (-)
  Integer HalfPoints = 0;     // 0: the document's size
  std::string Font;           // empty: the document's font
  Integer Color = -1;         // 0xRRGGBB; -1 automatic
  Integer Background = -1;    // 0xRRGGBB; -1 none
  std::string Link;           // a HYPERLINK field's target
  friend bool operator==(const RichCharFormat&, const RichCharFormat&) = default;
};

struct RichPicture {
  std::string Kind;  // "png", "jpeg", "emf", "wmf"
  std::string Data;  // the picture's bytes
  Integer PicW = 0, PicH = 0;            // \picw, \pich as read
  Integer GoalW = 0, GoalH = 0;          // shown size in twips (scale applied)
  Integer MetaMapping = 8;               // \wmetafileN
  friend bool operator==(const RichPicture&, const RichPicture&) = default;
};

struct RichRun {
  std::string Text;  // empty for a picture
  RichCharFormat Format;
  std::vector<RichPicture> Picture;  // one element for a picture run
  friend bool operator==(const RichRun&, const RichRun&) = default;
};

struct RichParagraph {
  Integer Alignment = 0;  // 0 left, 1 centre, 2 right, 3 justified
  Integer LeftIndent = 0, FirstIndent = 0, RightIndent = 0;  // twips
  std::vector<Integer> Tabs;                                 // twips
  Boolean Bullet = false;
  std::vector<RichRun> Runs;
  friend bool operator==(const RichParagraph&, const RichParagraph&) = default;
};

struct RichDocument {
  std::string Font = "Arial";
  Integer HalfPoints = 20;
  std::vector<RichParagraph> Paragraphs;
};

std::string ComposeRichText(const RichDocument& document);
RichDocument ParseRichText(std::string_view rtf);
