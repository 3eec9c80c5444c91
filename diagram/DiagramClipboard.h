// The diagram's private clipboard blocks: selected graphic objects, text
// items and buttons of one window, as little-endian records (objects 115
// bytes, texts 397, buttons 850). Pointer fields only say whether a part
// follows (0 or 1); a button's glyph travels as PNG bytes after its record.
// The blocks come from outside the program, so every count and length is
// checked against the bytes left: a damaged block is refused whole and
// nothing is read past its end.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "core/Types.h"
#include "diagram/records/DiagramItems.h"

struct TDiagramView;

// Clipboard types of the diagram's blocks; the plot window has its own.
inline constexpr const char* DiagramObjectsMimeType = "application/x-zov-diagram-objects";
inline constexpr const char* DiagramTextsMimeType = "application/x-zov-diagram-texts";
inline constexpr const char* DiagramButtonsMimeType = "application/x-zov-diagram-buttons";

inline constexpr Integer ClipObjectRecordSize = 115;
inline constexpr Integer ClipTextRecordSize = 397;
inline constexpr Integer ClipButtonRecordSize = 850;
// Groups inside pictures nest; deeper blocks are refused as damaged.
inline constexpr Integer ClipMaxNesting = 16;
// A glyph larger than this is refused as damaged.
inline constexpr Integer ClipMaxGlyphBytes = 4 * 1024 * 1024;

// A button as it travels: the button and its glyph as PNG (empty: none).
struct DiagramClipButton {
  TPlotButton Button;
  std::vector<Byte> GlyphPng;
};

// What a copy takes or a paste gives: copies, owned here.
struct DiagramClipData {
  std::vector<std::unique_ptr<PlotObjectRec>> Objects;
  std::vector<std::unique_ptr<DiagramTextRec>> Texts;
  std::vector<DiagramClipButton> Buttons;
  Boolean Empty() const { return Objects.empty() && Texts.empty() && Buttons.empty(); }
};

// ---- copy ----

// Copies of the selected objects (not groups, not separators), text items
// and buttons of window windowNo, with group pointers and Hold flags cleared.
// A picture's nested group is copied whole.
DiagramClipData CopySelectedItems(const TDiagramLists& lists, Integer windowNo);
// Something of the window is selected (text, object, button, check box,
// radio group): Copy carries the selection, else the whole window.
Boolean AnyItemSelected(const TDiagramLists& lists, Integer windowNo);

// The three blocks (empty when there is nothing of that kind).
std::vector<Byte> WriteClipObjects(const std::vector<std::unique_ptr<PlotObjectRec>>& objects);
// Each text record carries the name of its bound main-block variable.
std::vector<Byte> WriteClipTexts(const std::vector<std::unique_ptr<DiagramTextRec>>& texts);
std::vector<Byte> WriteClipButtons(const std::vector<DiagramClipButton>& buttons);

// ---- read ----

// Each reader appends the block's items to out, or returns false and leaves
// out as it was when the block is damaged anywhere.
Boolean ReadClipObjects(const std::vector<Byte>& block, std::vector<std::unique_ptr<PlotObjectRec>>& out);
Boolean ReadClipTexts(const std::vector<Byte>& block, std::vector<std::unique_ptr<DiagramTextRec>>& out);
Boolean ReadClipButtons(const std::vector<Byte>& block, std::vector<DiagramClipButton>& out);

// ---- paste ----

struct DiagramPasteResult {
  Integer Objects = 0, Texts = 0, Buttons = 0;
  Boolean Any() const { return Objects + Texts + Buttons > 0; }
};
// Adds the items to the lists on window windowNo, selected: rectangles 10
// pixels right and down (clamped to 16 bits), a polyline's points 5 when it
// came from this window, a static text without its left variable. The
// selection of the window is cleared first when anything is pasted.
DiagramPasteResult PasteClipData(TDiagramLists& lists, Integer windowNo, DiagramClipData&& data);

// ---- the picture of a copy ----

// The extent of the copies (objects and text items as stored; texts by
// their left and top only): (32766, 32766, 0, 0) grown to hold them.
TRect ClipDataExtent(const DiagramClipData& data);
