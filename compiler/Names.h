// Names of the equation language: the canonical spelling of a name written
// back into the Equations window, the whole-word test, the validation of a
// variable name, subscripts (checked, reduced to integers and written back, so
// that X[2*3] is the variable X[6]), value lists assigned to array ranges, the
// settings a new array element takes from its array, and the emission of
// variable operands: block variables, function locals and elements whose
// subscript is only known at run time (rewritten as ARRAYELMT calls).
#pragma once

#include <deque>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "compiler/CompilerState.h"
#include "core/Types.h"

// Kinds of NormalizeNameCase.
constexpr Integer NameKindFunction = 1;  // built-in or property function (BoldFunctions)
constexpr Integer NameKindVariable = 2;  // variable or user function (SameCase)
constexpr Integer NameKindExternal = 3;  // external function (always)
constexpr Integer NameKindKeyword = 4;   // keyword or substance name (BoldKeywords)

// Rewrites the occurrence of typedName nearest before editorPos (1-based in
// the Equations text) on its editor line with the canonical spelling chosen by
// kind and the active format preferences. Nothing while LibraryLoading is set
// or when no Equations editor is installed.
void NormalizeNameCase(std::string_view typedName, std::string_view canonicalName,
                       Integer editorPos, Integer kind);
// Estimated position in the Equations text of a character of the working
// text (which starts with the "(" of the rewritten left side), for
// NormalizeNameCase: the case rewrite searches around it, so an estimate is
// enough.
Integer EditorPositionOf(Integer workPos);
// True when word stands at position (1-based) of text as a whole word with
// respect to the delimiter set (".." before it counts as a delimiter; "[" after
// it does not).
Boolean IsWholeWordAt(std::string_view word, std::string_view text, Integer position,
                      std::string_view delimiters);
// The text of a loop index's value put into a statement: below zero it is
// bracketed, so that it stays one operand (k^2 at -3 is (-3)^2), except in a
// subscript, whose terms take a sign of their own and no parentheses.
std::string IndexValueText(Integer value, Boolean inSubscript);
// From position - 1 on, finds the ListSeparator at parenthesis and bracket
// depth 0; position ends on it (found) or on the last character. Result: the
// parenthesis depth at the stop.
Integer FindTopLevelSeparator(std::string_view text, Integer& position, Boolean& found);
// Sets error 16 (the illegal character, help 2) or 18 (longer than 30) for an
// illegal variable name; an empty name passes. Subscripts go through
// ParseSubscripts on a copy.
void CheckVariableName(std::string_view name);

// Checks and evaluates the subscripts of one name from the "[" at position,
// replacing each expression subscript by its integer value in text; position
// ends on the closing "]". hasName tells that a subscript holds a name. An
// array range assignment X[a..b]=[...] is handed to AssignArrayRange. Result:
// the error number (also in ErrorNo).
Integer ParseSubscripts(std::string& text, Integer& position, Boolean& hasName);
// Integer value of the subscript text between first and last (1-based,
// inclusive): * / before + -, real division, result rounded half to even.
// Error 14 (help 4) for what cannot be evaluated now; 481 with a run-time value.
Integer EvaluateSubscript(std::string_view text, Integer first, Integer last);
// (X[a..b])=([v1,v2,...]): compiles X[k]=vk for each element through
// CompileLine, drops the line's own record and ends with ErrorNo -900; 751 too
// few values, warning 752 too many, 753 no bracketed list.
void AssignArrayRange(const std::string& text);
// A new element (the last variable of the current block) takes the units of
// its array's first element and the guess/bound references of its X[i] template.
void InheritArrayElementSettings();

// Emits -2 (or -12 for an "_I" part in complex mode) and the number of the
// block variable of that name, found or added; namePos is its position in the
// Equations text. Result: the variable number. key, when given, is
// UpperCaseName(name) made already.
Integer EmitVariableOperand(std::string_view name, Integer namePos, const VariableString* key = nullptr);
// Position of the "[" or ListSeparator before the range whose ".." is at
// dotsPos; error 14 when there is none.
Integer FindRangeStart(std::string_view text, Integer dotsPos);

// An operand inside a user function: an unresolved subscript becomes an
// ARRAYELMT call, a range (with a range flag) its elements, anything else a
// local; namePos moves to the name's last character.
void CompileLocalOperand(Integer& namePos, TNameContext& ctx);
// Emits -3 and the ParVarNo of the local of that name (added when new).
void EmitLocalOperand(std::string_view name);
// Replaces X[s1,s2] at namePos in the working text by ARRAYELMT('X',s1,s2);
// namePos := namePos - 1, UnresolvedSubscript cleared. No "[": error 14.
void RewriteAsArrayElement(Integer& namePos, TNameContext& ctx);

// ---- call arguments (built with the procedure-call compiler) ---------------------------

// Names put into or moved about in the lists of expanded ranges: tests bound
// an expansion's work by it (names taken off the front of a vector once made
// it grow with the square of the range).
inline long long RangeNameMoves = 0;

// An element name of an expanded range waiting in its list.
class RangeName {
 public:
  RangeName(std::string text) : text_(std::move(text)) { ++RangeNameMoves; }
  RangeName(const RangeName& other) : text_(other.text_) { ++RangeNameMoves; }
  RangeName(RangeName&& other) noexcept : text_(std::move(other.text_)) { ++RangeNameMoves; }
  RangeName& operator=(const RangeName& other) {
    text_ = other.text_;
    ++RangeNameMoves;
    return *this;
  }
  RangeName& operator=(RangeName&& other) noexcept {
    text_ = std::move(other.text_);
    ++RangeNameMoves;
    return *this;
  }
  std::string& Text() { return text_; }

 private:
  std::string text_;
};
using PendingNames = std::deque<RangeName>;

// Cuts the next argument off text: name (at most maxLength characters), key 0
// for a plain argument, the range key for an expanded range (its further
// element names wait in list, handed out with key -1).
void NextArgument(PendingNames& list, std::string& name, Integer maxLength, Integer& key, std::string& text);
