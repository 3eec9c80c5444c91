// The rules behind the diagram's item dialogs that do not need a screen:
// how typed fields are read and held to the stored 16-bit fields, how an
// object name turns into property variables and back, the text codes of a
// static text, the new text item's defaults and tab order, the radio group's
// preview height, slider bounds, allowed-string lists and the symbol grid.
// Names are looked up and made in the main block, whatever block is current.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "core/Types.h"
#include "diagram/records/DiagramItems.h"

// ---- typed numbers ---------------------------------------------------------------------------

// A whole number that must also fit the 16-bit fields (dialog locations of
// check boxes, radio groups, text items): nullopt when it does not.
std::optional<Integer> ReadWhole16(std::string_view text);

// ---- object names and their property variables -------------------------------------------------

// The name passes the equation language's variable-name check; the error
// number stays as it was.
bool DialogNameIsValid(const std::string& name);
// Found or added in the main block; 0 (the error state cleared) when it
// cannot be made.
Integer FindOrAddDialogVariable(const std::string& name);
// Sets the guess (and, with value, the value) of main-block variable n.
void SetMainVariableStart(Integer n, Extended guess, Boolean value);

struct ObjectName {
  std::string Base;       // before the subscript
  std::string Subscript;  // "[3]" or ""
};
// A typed object name (trimmed): nullopt when refused (holds ".", ends in
// "]" without "[", or fails the name check). Empty gives an empty name.
std::optional<ObjectName> SplitObjectName(std::string_view typed);
// Base + suffix + subscript, cut to 30 characters.
std::string PropertyVariableName(const ObjectName& name, std::string_view suffix);
// Finds or adds base + each suffix + subscript; false (nothing made) when the
// name is refused. An empty name gives zeros.
Boolean MakePropertyVariables(std::string_view typed, const std::vector<std::string>& suffixes,
                              std::vector<Integer>& numbers);

// ---- text items ------------------------------------------------------------------------------

// The first occurrence (any case) of each text code of a static text is
// replaced by its markup; true when one of _BAR, _HAT, _TILDE was replaced
// (the item must be measured again).
Boolean ReplaceTextCodes(std::string& text);

// A new text item with text s and kind type at the end of the list, placed
// after the last item of its kind in window currentWindowNo (or the list's
// last item); an empty list gives the defaults: (25, 50), size 12, black on
// white. windowNo is the window it belongs to. Hidden until the dialog's OK.
DiagramTextRec& NewDiagramText(TDiagramLists& lists, std::string_view s, DiagTextType type,
                               Integer currentWindowNo, Integer windowNo);

// The item's 1-based place among the inputs of window windowNo (count when
// absent); count: the number of those inputs.
Integer TextTabPosition(const TDiagramLists& lists, const DiagramTextRec* item, Integer windowNo,
                        Integer& count);
// Moves the item within the list to the place of the window's input number
// position (1-based; clamped to the inputs there).
void SetTextTabPosition(TDiagramLists& lists, DiagramTextRec* item, Integer windowNo, Integer position);

// Keeps every item of the window inside it: a negative left or top becomes 5
// (the right or bottom moves by as much unless it is 9999); bottom grows to at
// least each item's top + 15.
void KeepTextItemsInside(TDiagramLists& lists, Integer windowNo, Integer& bottom);

// ---- controls ------------------------------------------------------------------------------

// The radio group preview's height for buttons in columns at fontSize:
// ((buttons + 1) div columns) * (fontSize div 2 + 18) + 20, at most 203.
Integer RadioPreviewHeight(Integer buttons, Integer columns, Integer fontSize);
// What an empty statement list of radio button n shows.
std::string RadioStatementsPlaceholder(Integer n);
// The text of the statement memo: a placeholder line (as shown) gives none.
std::vector<std::string> StatementsFromMemo(const std::string& memo, Integer n);

// A new string variable's name from the typed answer: cut to 30, trimmed on
// the left, "$" appended when missing (again at most 30); "" when empty.
std::string NewStringVariableName(std::string_view answer);

// A slider bound typed into "Minimum" or "Maximum".
struct SliderBound {
  enum Kind { Number, Variable, Refused } kind = Refused;
  Extended value = 0;
  Integer varNo = 0;
};
// Trimmed on the left; a digit, "." or "-" first: a number (refused when it
// does not convert, "-infinity" included); else the name of a main-block
// variable (refused when unknown).
SliderBound ReadSliderBound(std::string_view text);

// The movie and hot-area position boxes.
struct PositionBox {
  enum Kind { Number, Variable, Refused } kind = Refused;
  Integer value = 0;   // Number
  std::string name;    // Variable
};
// Trimmed; empty or holding an operator character: refused; a first
// character that is neither a digit nor "." names a variable; else a whole
// number (refused when it does not convert or leaves the 16-bit range).
PositionBox ReadPositionBox(std::string_view text);

// ---- symbols -------------------------------------------------------------------------------

// The Symbol-font code of entry cell (1..24) of row (1 Greek lower case,
// 2 upper case, 3 symbols).
Byte SymbolGridCode(Integer row, Integer cell);
// The markup inserted for a release over entry cell of row: "\s" + the
// character + "\", the degree sign and the three accents of the symbol row.
std::string SymbolGridInsertion(Integer row, Integer cell);
// The text with insertion put at the caret; the caret moves after it.
std::string InsertAtCaret(std::string_view text, Integer& caret, std::string_view insertion);
// "\d" + selection + "\" (subscript) or "\u" + selection + "\".
std::string WrapSelection(std::string_view selection, Boolean superscript);
