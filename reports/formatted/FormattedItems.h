// Items of a formatted (typeset) equation and the chains they form. An item
// is one piece of text or one drawn sign with its box already placed relative
// to the equation's top; the builder makes chains of them, the drawing and the
// window place and draw them. Y grows downward. Texts are 8-bit (cp1252, or
// the symbol font's bytes while the symbol mark is on).
#pragma once

#include <array>
#include <memory>
#include <string>
#include <string_view>

#include "core/Types.h"

// ---- marks inside an item's text ---------------------------------------------------------------

// Bytes with a meaning of their own in the text of an item; they are not
// symbol-font characters and must never pass through SymbolCharToUnicode.
enum class FmtMark : unsigned char {
  SuperscriptStart = 5,
  SuperscriptEnd = 6,
  SubscriptStart = 10,
  SubscriptEnd = 11,
  SymbolOn = 16,
  SymbolOff = 17,
  BlueOn = 24,
  BlueOff = 25,
  Minus = 0x96,          // a minus sign, drawn as an en dash
  MiddleDot = 0xB7,      // the multiplication sign
  EndRaised = 0xA0,      // back to full size after a raised mark
  Infinity = 0xA5,       // drawn in the symbol font
  Pi = 0xE3,             // the text of the pi item
};

constexpr char FmtChar(FmtMark m) { return static_cast<char>(m); }

// ---- item kinds (SItemRec::SpecialChar) --------------------------------------------------------

constexpr Integer fsText = 0;
constexpr Integer fsFractionBar = 1;      // the widest bar of a chain is marked fsWidestBar
constexpr Integer fsWidestBar = -1;
constexpr Integer fsRadical = 2;          // square-root sign over the rest of the chain
constexpr Integer fsTallLeft = 3;         // tall round brackets
constexpr Integer fsTallRight = 4;
constexpr Integer fsOtherLeft = 5;        // counted as brackets by the bracket tests
constexpr Integer fsOtherRight = 6;
constexpr Integer fsAbsBar = 7;
constexpr Integer fsIntegralSign = 8;
constexpr Integer fsSumSign = 9;
constexpr Integer fsProductSign = 10;
constexpr Integer fsPi = 13;
constexpr Integer fsFractionHeader = 14;
constexpr Integer fsBarBracket = 15;      // tall bracket drawn as a vertical bar
constexpr Integer fsExponentNumber = 19;  // "1.5E-7" drawn as 1.5 x 10 and a raised -7
constexpr Integer fsBreak = 20;           // a long line may be broken before this item
constexpr Integer fsConstantUnits = 24;

// ---- operator roles (SItemRec::Operator) -------------------------------------------------------

constexpr Integer foNone = 0;
constexpr Integer foFractionBar = 1;
constexpr Integer foSeparator = 4;        // 4..8: the binary code on its operator item
constexpr Integer foPlus = 5;
constexpr Integer foMinus = 6;
constexpr Integer foEquals = 7;
constexpr Integer foTimes = 8;
constexpr Integer foInlineSlash = 11;
constexpr Integer foRaisedFirst = 12;     // first item of a raised exponent run
constexpr Integer foRaisedLast = -12;     // its last item

// ---- text styles (SItemRec::Style) -------------------------------------------------------------

constexpr Integer fstPlain = 0;
constexpr Integer fstBold = 1;
constexpr Integer fstItalic = 2;
constexpr Integer fstLabel = 4;           // label numbers
constexpr Integer fstSymbol = 5;
constexpr Integer fstSymbolBold = 55;

// An item's size of -1: a group header whose box is the union of its group.
constexpr Integer GroupHeaderSize = -1;
constexpr std::size_t MaxItemText = 30;

struct SItemBox {
  Integer Left = 0, Top = 0, Right = 0, Bottom = 0;
  friend bool operator==(const SItemBox&, const SItemBox&) = default;
};

struct SItemRec {
  std::string S;                // at most MaxItemText characters
  Integer Size = 0;
  Integer Style = 0;
  Integer Font = 1;
  Boolean IsGreek1 = false;     // first subscript part is Greek
  Boolean IsGreek2 = false;     // second subscript part is Greek
  Integer SpecialChar = fsText;
  Integer Operator = foNone;
  SItemBox Box;
  Integer Width = 0;
  Integer Height = 0;
  Boolean UnaryFunction = false;
  Boolean IsIForELSE = false;   // starts an IF/ELSE/ENDIF/REPEAT/DUPLICATE line
  Integer IFIndent = 0;         // pixels
  Boolean IsinDuplicate = false;
  Boolean OperatorisSubscript = false;
  SItemRec* next = nullptr;
};

// ---- chains -------------------------------------------------------------------------------------

// Frees every item of a chain (iteratively: chains may be long). A chain
// whose last item points back to its first is cut there first.
void DisposeFormatEqn(SItemRec* chain);

struct ChainDeleter {
  void operator()(SItemRec* chain) const { DisposeFormatEqn(chain); }
};
// An owned chain, for callers that keep one.
using ItemChain = std::unique_ptr<SItemRec, ChainDeleter>;

SItemRec* LastItem(SItemRec* chain);
Integer ChainLength(const SItemRec* chain);

// The largest Box.Left + Width over the items of positive size (0 for none).
Integer GetWidth(const SItemRec* chain);
// Height of the union of the visible boxes outside raised runs; with none,
// the height of the first item's box.
Integer GetHeight(const SItemRec* chain);
// The vertical reference line used to align chains side by side: 9 unitY
// below the top of the widest fraction bar, else the middle of the union of
// the boxes outside raised runs. Marks the widest bar fsWidestBar.
Integer ChainMidline(SItemRec* chain, Integer unitY);
// dflt for an empty chain, the middle of the box of a single item.
Integer ChainMidlineOrDefault(SItemRec* chain, Integer dflt, Integer unitY);
// Moves chain b vertically so that its reference line meets a's. An empty a
// or b leaves b unchanged.
void AlignChainMidlines(SItemRec* a, SItemRec* b, Integer unitY);

void ShiftV(SItemRec* chain, Integer dy);
void ShiftChainH(SItemRec* chain, Integer dx);
// Links b after the last item of a; nothing when a is empty.
void AppendItemChain(SItemRec* a, SItemRec* b);
// Every fsBreak of the chain becomes fsText.
void ClearBreakMarks(SItemRec* chain);
// The union of the boxes of the items of positive size, starting from the
// first item's box.
SItemBox ChainUnionBox(const SItemRec* chain);
// A copy of every item of the chain.
SItemRec* CopyChain(const SItemRec* chain);

// ---- the operand stack --------------------------------------------------------------------------

// The builder's values: chains, addressed from the top. Holds at most
// Capacity chains; a push beyond it fails (the builder reports error 3) and
// frees the chain it was given. Every chain still held is freed with the stack.
class TFormatStack {
 public:
  static constexpr Integer Capacity = 1100;

  TFormatStack() = default;
  TFormatStack(const TFormatStack&) = delete;
  TFormatStack& operator=(const TFormatStack&) = delete;
  ~TFormatStack() { Clear(); }

  Integer Depth() const { return depth_; }
  // False when full; the chain is then freed.
  [[nodiscard]] bool Push(SItemRec* chain);
  // The chain k below the top (0 = top); nullptr when there is none.
  SItemRec* Peek(Integer k = 0) const;
  // Entry i counted from the bottom (1 = bottom), as the shapes address it.
  SItemRec*& At(Integer i);
  // Removes the top and hands it to the caller; nullptr when empty.
  SItemRec* Pop();
  // Frees the top n chains.
  void Drop(Integer n);
  // Removes entry i (1 = bottom), closing the gap, and hands it to the caller.
  SItemRec* Remove(Integer i);
  // Replaces the top by chain (the old top is NOT freed: shapes reuse it).
  void SetTop(SItemRec* chain);
  // Frees every chain held.
  void Clear();

 private:
  std::array<SItemRec*, Capacity + 1> slots_{};  // 1-based
  Integer depth_ = 0;
};
