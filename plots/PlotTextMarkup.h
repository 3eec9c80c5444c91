// The edits the plot text dialog makes to a text's markup: style pairs,
// scripts, line breaks, Symbol-face characters and accents, font, size and
// colour codes around a selection; the style of a plain text moved into its
// markup; the symbol grid; the size increment and the other changes copied
// to several selected texts; the frame a text is shown in.
//
// Texts are code page 1252, one byte a character, so a selection's
// positions are byte positions.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "core/Types.h"
#include "plots/records/PlotRecords.h"

// A text with its selection (SelLength 0: the caret at SelStart).
struct MarkupEdit {
  std::string Text;
  Integer SelStart = 0;
  Integer SelLength = 0;
};

// Sizes a size code can hold: two digits.
constexpr Integer MinMarkupTextSize = 1;
constexpr Integer MaxMarkupTextSize = 99;
Boolean ValidMarkupTextSize(Integer size);
// A whole number from a size entry; false for anything else.
Boolean ParseTextSizeEntry(std::string_view entry, Integer& size);

// The two characters a size or colour code takes ("08", "14").
std::string TwoDigitCode(Integer n);

// Bold ('b'), italic ('i') or underline ('-') on the span (the selection, or
// the whole text without one): a span holding the code twice loses the
// first and the next one; otherwise it is wrapped in the pair, after a
// backslash was appended to a span with "_" but none (it closes the
// underscore subscript). The wrapped span stays selected.
void ToggleStylePair(MarkupEdit& e, char code);
// "\d" (down) or "\u" (up) + selection + "\n"; nothing without a selection.
void WrapScript(MarkupEdit& e, Boolean superscript);
// "\m" at the caret; the selection collapses first.
void InsertLineBreak(MarkupEdit& e);
// A Symbol-face character as "\s" + c + "\n" at the caret, the caret after c.
void InsertSymbolChar(MarkupEdit& e, char c);
// A plain character at the caret, the caret after it.
void InsertPlainChar(MarkupEdit& e, char c);
// An accent ('.' dot, '_' bar, '^' hat) over the selection; false (text
// unchanged) without one.
Boolean WrapAccent(MarkupEdit& e, char accent);

// A selection that is neither empty nor the whole text.
Boolean PartlySelected(const MarkupEdit& e);
// Font newFont on the selection, lastFont after it; a font code directly
// followed by another one goes. The selected characters stay selected.
void WrapFont(MarkupEdit& e, Integer newFont, Integer lastFont);
// The same with colour codes.
void WrapColor(MarkupEdit& e, Integer newColor, Integer lastColor);
// Size newSize on the selection, restoreSize after it; a size code right
// before the opening one or right after the closing one makes one of them
// redundant, and it goes. stripOldWrap: a selection that is itself an
// earlier size wrap loses it first. Sizes outside 1..99 change nothing
// (false).
Boolean WrapSize(MarkupEdit& e, Integer newSize, Integer restoreSize, Boolean stripOldWrap);

// A plain text's style flags moved into its markup (trailing blanks gone).
std::string MoveStyleIntoMarkup(std::string_view text, Boolean bold, Boolean italic, Boolean underline);
// An inclined text draws one line: every "\m" goes.
std::string StripLineBreaks(std::string_view text);
// A text with markup cannot be drawn inclined.
Boolean TextCanIncline(std::string_view text);

// The frame a text is shown from: "Display if frame #" n with ">=" or " =".
SmallInt AnimateOrderOf(Integer frame, Boolean fromFrameOn);
Integer FrameOfAnimateOrder(SmallInt order);
Boolean FromFrameOn(SmallInt order);

// The symbol grid: 3 sets (1 lower-case Greek, 2 upper-case Greek, 3 other
// symbols) of 24 cells, 6 columns by 4 rows, cell = column + 6 row + 1.
constexpr Integer SymbolGridColumns = 6, SymbolGridRows = 4, SymbolGridCells = 24;
enum class SymbolCellKind { Symbol, Degree, Accent };
struct SymbolCell {
  SymbolCellKind Kind = SymbolCellKind::Symbol;
  char Code = 0;            // Symbol-face character; the degree sign; the accent ('.', '_', '^')
  const char* AccentName = "";  // "dot", "bar", "hat"
};
// Set 1..3, cell 1..24; a Symbol cell with Code 0 outside them.
SymbolCell SymbolGridCell(Integer set, Integer cell);
// The cell under (x, y) in a grid of cells cellSize pixels square; 0 outside.
Integer SymbolGridCellAt(Integer x, Integer y, Integer cellSize);
// Applies a cell to the text; false for an accent without a selection
// (the text unchanged).
Boolean ApplySymbolCell(MarkupEdit& e, const SymbolCell& cell);

// The changes of edited against backup given to every other text of
// selected: colour, font, style, orientation, box, opaque, angle where they
// changed, the size grown by the same increment, the frame when animated;
// each to be measured again.
void CopyChangesToTexts(const PlotTextRec& edited, const PlotTextRec& backup,
                        const std::vector<PlotTextRec*>& selected, Boolean animated);

// The units of an integral text: enclosing brackets go, a quotient gets
// parentheses.
std::string UnitsForProduct(std::string_view units);
