// Property functions and table lookups as formatted items. The compiler has
// turned their arguments into numbers (a substance object, indicator codes,
// table and column numbers); these shapes turn them back into the names the
// user wrote.
#include <algorithm>

#include "core/MessageTable.h"
#include "core/NumberFormat.h"
#include "core/PostfixCode.h"
#include "core/PropertyObject.h"
#include "core/PropertyTables.h"
#include "core/Separators.h"
#include "core/StringPool.h"
#include "reports/formatted/FormattedBuilder.h"
#include "reports/formatted/FormattedLookups.h"
#include "reports/formatted/FormattedNames.h"
#include "reports/formatted/FormattedShapeHelpers.h"
#include "tables/LookupFiles.h"

using namespace formatted;

namespace {

constexpr Integer TableSubstanceNo = 1000;        // a solid or liquid of a table file
constexpr Integer ParametricTableNo = -1001;
// Table numbers from here up to StringNumberBase - 1 stand for string variables, counted from 0:
// 36006 is variable 5. From StringNumberBase on they are pool indexes, also from 0.
constexpr Integer StringVariableTableBase = 36001;
constexpr Integer StringNumberBase = 216006;      // string constants: pool index + this
// Unlike the table bases, the column bases are compared with ">", so the first number in use is
// the base plus 1: 32770 is pooled string 4, 65540 is variable 8.
constexpr Integer PooledColumnBase = 32766;       // column given by a string constant
constexpr Integer VariableColumnBase = 65532;     // column given by a string variable
constexpr Integer LookupTableMissing = 66;
constexpr Integer NestedPropertyError = 328;

// Removes every single quote, not just the outer pair.
std::string WithoutQuotes(std::string s) {
  s.erase(std::remove(s.begin(), s.end(), '\''), s.end());
  return s;
}

std::string Quoted(std::string_view s) { return "'" + std::string(s) + "'"; }

// Name of the substance of a property call: the argument as written, or for
// "0" the object's own substance.
std::string SubstanceText(TFormatBuilder& b, const SItemRec* chain, const PropertyObject& object) {
  std::string text = ChainLeadText(chain);
  if (text != "0") return WithoutQuotes(text);
  if (std::string name = formatted::TableSubstanceName(object); !name.empty()) return WithoutQuotes(name);
  // A table-file substance has no entry in SubstanceTable, so once its own name is missing nothing
  // is left to look up.
  if (object.SubstanceNo == TableSubstanceNo) return "?";
  if (object.SubstanceNo >= 1 && object.SubstanceNo <= NSubstances &&
      object.SubstanceNo < static_cast<Integer>(SubstanceTable.size()))
    return SubstanceTable[static_cast<std::size_t>(object.SubstanceNo)].Name.str();
  return "?";
}

// The object of this call: at the cursor, else the first of the equation
// with this code.
PropertyObject* ObjectFor(TFormatBuilder& b, Integer code) {
  // The cursor lets two calls of the same function in one equation each find their own object,
  // since MakePropertyCall advances it after every finished call. The sign of CodeCharNo is
  // ignored. The search from the front is a fallback and returns the first match.
  if (b.PropCursor && std::abs(b.PropCursor->CodeCharNo) == code) return b.PropCursor;
  for (PropertyObject* p = b.Equation().FirstPropFunc; p; p = p->NextObject)
    if (std::abs(p->CodeCharNo) == code) return p;
  return nullptr;
}

// ---- tables ----

std::string TableNameText(TFormatBuilder& b, Integer n) {
  if (n == 0) return "??";
  if (n < 0 || n < StringVariableTableBase) {
    std::string name = formatted::TableName(n);
    if (!name.empty()) return Quoted(name);
    if (n == ParametricTableNo) return "'PARAMETRIC'";
    if (n > 0) b.SetError(LookupTableMissing);
    return "??";
  }
  if (n < StringNumberBase) return VariableOrLocalName(b, n - StringVariableTableBase);
  return Quoted(PooledString(n - StringNumberBase));
}

std::string TableColumnText(TFormatBuilder& b, Integer table, Integer column, std::string text) {
  // Without a usable column number, one is read from the text itself: '3' gives 3. A name, or a
  // number with "." or "E", is returned as written, as is '#0', whose first character is no digit.
  if (column < 1) {
    const std::string digits = WithoutQuotes(text);
    if (digits.empty() || digits[0] < '0' || digits[0] > '9' || digits.find_first_of(".E") != std::string::npos)
      return text;
    if (!TryShortStrToInt(digits, column)) return text;
  }
  std::string title = TableColumnTitle(table, column);
  // A title may span several lines; only the first fits into an argument.
  const std::size_t lineEnd = title.find_first_of("\r\n");
  if (lineEnd != std::string::npos) title.resize(lineEnd);
  if (title.empty()) return text;
  // With subscripts on, a title such as T[3] becomes T_3 followed by the end mark, so the index is
  // drawn lowered. Titles that do not end in "]" keep their brackets.
  if (b.Settings().ShowSubscripts && title.find('[') != std::string::npos && title.back() == ']') {
    title[title.find('[')] = '_';
    for (char& c : title)
      if (c == ']') c = FmtChar(FmtMark::EndRaised);
  }
  return Quoted(title);
}

// A column argument written as '#n': the column's title in its place.
SItemRec* ReplaceColumnNumber(TFormatBuilder& b, SItemRec* chain, Integer table) {
  const std::string text = ChainLeadText(chain);
  if (text.size() < 3 || text[0] != '\'' || text[1] != '#' || text[2] < '0' || text[2] > '9') return chain;
  // For '#12' the closing quote is at position 4, so two characters from position 2 give "12". If
  // the quote is missing, the rest of the text is taken.
  const std::size_t close = text.find('\'', 2);
  const std::string number = text.substr(2, close == std::string::npos ? std::string::npos : close - 2);
  Integer column = 0;
  if (!TryShortStrToInt(number, column)) return chain;
  std::string shown = TableColumnText(b, table, column, text);
  // An item holds at most MaxItemText characters, so a long title is cut.
  if (shown.size() > MaxItemText) shown.resize(MaxItemText);
  return ReplaceChainByText(b, chain, shown);
}

// A column of the statistics and TABLEVALUE: a variable or a pooled string
// by number, or a '#n' string.
SItemRec* NamedColumn(TFormatBuilder& b, SItemRec* chain, Integer table) {
  Integer n = 0;
  if (ChainNumber(chain, n)) {
    // The higher base must be tested first, because every variable column number is also above
    // PooledColumnBase. Numbers up to PooledColumnBase stay as they are.
    if (n > VariableColumnBase) return ReplaceChainByText(b, chain, VariableOrLocalName(b, n - VariableColumnBase));
    if (n > PooledColumnBase) return ReplaceChainByText(b, chain, Quoted(PooledString(n - PooledColumnBase)));
    return chain;
  }
  return ReplaceColumnNumber(b, chain, table);
}

// Zero means that the chain holds no number; PushTableCall then leaves the table out of the
// argument list.
Integer TableNumberOf(const SItemRec* chain) {
  Integer n = 0;
  return ChainNumber(chain, n) ? n : 0;
}

// The argument list of a table call: the table's name first when it has a
// number, then the arguments; bracketed, with the bold name in front.
void PushTableCall(TFormatBuilder& b, std::string_view name, Integer table, std::vector<SItemRec*> args,
                   std::vector<std::string> seps) {
  // Name and separator are inserted together because seps[i] belongs between args[i] and
  // args[i+1]; adding only one would shift all later separators.
  if (table != 0) {
    const std::string tableText = TableNameText(b, table);
    args.insert(args.begin(), b.NewItem(tableText, b.FontSize(), fstPlain));
    seps.insert(seps.begin(), ListSeparatorText());
  }
  SItemRec* list = b.Parenthesize(JoinArguments(b, std::move(args), seps));
  SItemRec* nameItem = b.NewItem(name, b.FontSize(), fstBold);
  // PrefixName adds 2 UnitX again, so the name ends up exactly 3 wider than its text.
  nameItem->Width += 3 - 2 * b.UnitX();
  (void)b.Push(PrefixName(b, nameItem, list, 2 * b.UnitX()));
}

// Takes the top n chains off the stack, deepest first.
std::vector<SItemRec*> TakeTop(TFormatBuilder& b, Integer n) {
  // The top entry is popped into the last place, so index 0 is the argument pushed first. The
  // caller must have checked the depth and owns the chains from here on.
  std::vector<SItemRec*> chains(static_cast<std::size_t>(n));
  for (Integer i = n - 1; i >= 0; --i) chains[static_cast<std::size_t>(i)] = b.Stack().Pop();
  return chains;
}

// Reads and frees the sub-code chain below the top n chains; false (error 9
// or an empty result) when it is not a number.
bool TakeSubCode(TFormatBuilder& b, Integer n, Integer& sub) {
  if (b.LacksOperands(n + 1)) return false;
  // With 5 entries and n = 4 this is entry 1, just below the arguments at 2 to 5. It is removed
  // from the middle, so the arguments stay on top for TakeTop. When a check fails, nothing has
  // been taken.
  const Integer entry = b.Stack().Depth() - n;
  if (!ChainNumber(b.Stack().At(entry), sub)) {
    b.SetError(SyntaxError9);
    return false;
  }
  DisposeFormatEqn(TakeEntry(b, entry));
  return true;
}

void MakeLookupCall(TFormatBuilder& b, Integer code) {
  // LOOKUP: table, row, column, flag; LOOKUPROW: table, column, flag, value;
  // LOOKUPCOL: table, row, value. The flag says the column came as a number.
  const Integer n = code == CodeLookupCol ? 3 : 4;
  Integer sub = 0;
  if (!TakeSubCode(b, n, sub)) return;
  std::string_view name;
  switch (code) {
    case CodeLookup: name = sub == 2 ? "Lookup$" : sub == 3 ? "LookupCellEmpty" : "Lookup"; break;
    case CodeLookupCol: name = sub == 3 ? "LookupCol1" : "LookupCol"; break;
    default: name = sub == 2 ? "Lookup$Row" : sub == 3 ? "LookupRow1" : "LookupRow"; break;
  }
  std::vector<SItemRec*> c = TakeTop(b, n);
  // The number must be read before the chain is freed on the next line. The flag chains below are
  // freed too, since they never appear in the shown call.
  const Integer table = TableNumberOf(c[0]);
  DisposeFormatEqn(c[0]);
  std::vector<SItemRec*> args;
  if (code == CodeLookup) {
    DisposeFormatEqn(c[3]);
    args = {c[1], ReplaceColumnNumber(b, c[2], table)};
  } else if (code == CodeLookupRow) {
    DisposeFormatEqn(c[2]);
    args = {ReplaceColumnNumber(b, c[1], table), c[3]};
  } else {
    args = {c[1], c[2]};
  }
  PushTableCall(b, name, table, args, {ListSeparatorText()});
}

void MakeInterpolateCall(TFormatBuilder& b) {
  Integer sub = 0;
  if (!TakeSubCode(b, 5, sub)) return;
  const std::string_view name = InterpolateName(sub);
  if (name.empty()) {
    b.SetError(SyntaxError9);
    return;
  }
  // table, dependent column, given column, which was written first, value
  std::vector<SItemRec*> c = TakeTop(b, 5);
  const Integer table = TableNumberOf(c[0]);
  DisposeFormatEqn(c[0]);
  // The selector records the order the user typed. A negative value, or something that is no
  // number, puts the given column before the dependent one.
  Integer selector = -1;
  const bool givenFirst = !ChainNumber(c[3], selector) || selector < 0;
  DisposeFormatEqn(c[3]);
  SItemRec* dependent = ReplaceColumnNumber(b, c[1], table);
  SItemRec* given = ReplaceColumnNumber(b, c[2], table);
  // Built after the column replacement, so a column typed as '#2' is labeled with its title, for
  // example "T = ". The empty last separator in the call below sets the value directly behind this
  // label.
  SItemRec* label = b.NewItem(WithoutQuotes(ChainLeadText(given)) + " = ", b.FontSize(), fstPlain);
  std::vector<SItemRec*> args = givenFirst ? std::vector<SItemRec*>{given, dependent, label, c[4]}
                                           : std::vector<SItemRec*>{dependent, given, label, c[4]};
  PushTableCall(b, name, table, args, {ListSeparatorText(), ListSeparatorText(), ""});
}

void MakeInterpolate2DCall(TFormatBuilder& b) {
  Integer sub = 0;
  if (!TakeSubCode(b, 9, sub)) return;
  std::vector<SItemRec*> c = TakeTop(b, 9);
  const Integer table = TableNumberOf(c[0]);
  DisposeFormatEqn(c[0]);
  // Of the nine arguments, 1 to 3 are the columns, 4 and 5 tell which of these columns are given,
  // and 6 and 7 are their values; argument 8 is dropped.
  SItemRec* columns[3];
  for (int i = 0; i < 3; ++i) columns[i] = ReplaceColumnNumber(b, c[static_cast<std::size_t>(1 + i)], table);
  std::string given[2];
  for (int i = 0; i < 2; ++i) {
    Integer pos = 0;
    // Positions count from 1: 2 and 3 select columns[1] and columns[2]. Outside 1 to 3 the name
    // stays empty and the label is just " = ".
    if (ChainNumber(c[static_cast<std::size_t>(4 + i)], pos) && pos >= 1 && pos <= 3)
      given[i] = WithoutQuotes(ChainLeadText(columns[pos - 1]));
    DisposeFormatEqn(c[static_cast<std::size_t>(4 + i)]);
  }
  DisposeFormatEqn(c[8]);
  std::vector<SItemRec*> args{columns[0], columns[1], columns[2],
                              b.NewItem(given[0] + " = ", b.FontSize(), fstPlain), c[6],
                              b.NewItem(given[1] + " = ", b.FontSize(), fstPlain), c[7]};
  const std::string sep = ListSeparatorText();
  // Six separators for seven arguments; the two empty ones tie each label to its value.
  // PushTableCall puts the table's own separator in front.
  PushTableCall(b, "Interpolate2D", table, args, {sep, sep, sep, "", sep, ""});
}

void MakeTableStatistic(TFormatBuilder& b) {
  Integer sub = 0;
  if (!TakeSubCode(b, 4, sub)) return;
  const std::string_view name = TableStatisticName(sub);
  if (name.empty()) {
    b.SetError(SyntaxError9);
    return;
  }
  std::vector<SItemRec*> c = TakeTop(b, 4);
  if (sub == 101) {
    // Probability reads no table: its four values as written.
    SItemRec* list = b.Parenthesize(JoinArguments(b, c, {}));
    (void)b.Push(PrefixName(b, b.NewItem(name, b.FontSize(), fstBold), list, 2 * b.UnitX()));
    return;
  }
  // The statistic shows only table and column. Both go back on the stack in that order, because
  // MakeTwoArgFunction takes its operands from there.
  DisposeFormatEqn(c[2]);
  DisposeFormatEqn(c[3]);
  const Integer table = TableNumberOf(c[0]);
  (void)b.Push(c[0]);
  (void)b.Push(NamedColumn(b, c[1], table));
  b.MakeTwoArgFunction(name, true);
}

void MakeTableValue(TFormatBuilder& b) {
  if (b.LacksOperands(3)) return;
  SItemRec* column = b.Stack().Pop();
  // With the column popped, the row is on top and the table one below it, hence Peek(1).
  column = NamedColumn(b, column, TableNumberOf(b.Stack().Peek(1)));
  // The text is changed in place, which is only done for a column that is a single item. Unlike
  // TableColumnText, every bracket is converted, wherever it stands.
  if (b.Settings().ShowSubscripts && !column->next) {
    for (char& c : column->S) {
      if (c == '[') c = '_';
      else if (c == ']') c = FmtChar(FmtMark::EndRaised);
    }
  }
  (void)b.Push(column);
  b.MakeThreeArgFunction("TableValue");
}

}  // namespace

void TFormatBuilder::MakePropertyCall(Integer code) {
  PropertyObject* object = ObjectFor(*this, code);
  if (!object) {
    SetError(NestedPropertyError);
    return;
  }
  // The cursor moves to this object only when a call has been built; the error exits leave it
  // where it was.
  PropertyObject* const next = object->NextObject;

  if (code == 217) {
    // Substance properties: the substance over the sub-code.
    if (LacksOperands(2)) return;
    SItemRec* substance = Stack().Pop();
    const std::string text = SubstanceText(*this, substance, *object);
    DisposeFormatEqn(substance);
    Integer sub = 0;
    // A sub-code that is no number ends the walk with an empty stack, and no error is set at this
    // point.
    if (!ChainNumber(Stack().Peek(), sub)) {
      Stack().Clear();
      EndWalk();
      return;
    }
    const std::string_view name = SubstancePropertyName(sub);
    if (name.empty()) {
      SetError(SyntaxError9);
      return;
    }
    DisposeFormatEqn(Stack().Pop());
    SItemRec* arg = NewItem(text, FontSize(), fstPlain);
    arg->Width += 2 * UnitX();
    arg->Box.Right = arg->Box.Left + arg->Width;
    SItemRec* nameItem = NewItem(name, FontSize(), fstBold);
    nameItem->UnaryFunction = true;
    (void)Push(PrefixName(*this, nameItem, Parenthesize(arg), 2 * UnitX()));
    PropCursor = next;
    return;
  }

  // The count comes from the object and sizes both the stack checks and the VarType reads, so it
  // is held to 0 to 3.
  const Integer nInputs = std::clamp<Integer>(object->NIndVar, 0, 3);
  Integer subEntry = 0;
  Integer sub = 0;
  if (PropertyFunctionHasSubCode(code)) {
    // Bottom to top the stack holds sub-code, inputs, substance. With two inputs and depth 4,
    // subEntry is 4 - 2 - 1 = 1. For code 214 without a table substance, the sub-code is sought at
    // least two entries below the substance, even when NIndVar is smaller.
    Integer below = nInputs;
    if (code == 214 && object->SubstanceNo != TableSubstanceNo) below = std::max<Integer>(below, 2);
    if (LacksOperands(below + 2)) return;
    subEntry = Stack().Depth() - below - 1;
    if (!ChainNumber(Stack().At(subEntry), sub)) {
      SetError(SyntaxError9);
      return;
    }
  } else if (LacksOperands(nInputs + 1)) {
    return;
  }
  const std::string_view name = PropertyFunctionName(code, sub);
  if (name.empty()) {
    SetError(SyntaxError9);
    return;
  }

  // Nothing has been popped so far, so all checks above can return with the operands still owned
  // by the stack.
  SItemRec* nameItem = NewItem(name, FontSize(), PropertyNameIsGreek(name) ? fstSymbol : fstBold);
  nameItem->UnaryFunction = true;

  SItemRec* substanceChain = Stack().Pop();
  SItemRec* list = NewItem(SubstanceText(*this, substanceChain, *object), FontSize(), fstPlain);
  DisposeFormatEqn(substanceChain);
  list->Width += 2 * UnitX();
  list->Box.Right = list->Box.Left + list->Width;

  std::vector<SItemRec*> inputs = TakeTop(*this, nInputs);
  for (Integer i = 0; i < nInputs; ++i) {
    // VarType counts from 1 while i counts from 0. With a comma as separator, a first input of
    // code 1 gives the label ", T =", and a code without a letter shows "?". The break mark lets a
    // long list wrap before a label.
    const char letter = IndependentVariableLetter(object->VarType[static_cast<int>(i) + 1]);
    std::string label = ListSeparatorText();
    label += letter ? letter : '?';
    label += " =";
    SItemRec* text = NewItem(label, FontSize(), fstPlain);
    text->SpecialChar = fsBreak;
    (void)Follow(*this, list, text, inputs[static_cast<std::size_t>(i)], 0);
  }
  list = Parenthesize(EnsureGroupHeader(list));
  // The index still holds because only entries above it were popped. Entries count from 1, so 0
  // means that the function has no sub-code.
  if (subEntry > 0) DisposeFormatEqn(TakeEntry(*this, subEntry));
  (void)Push(PrefixName(*this, nameItem, list, 2 * UnitX()));
  PropCursor = next;
}

// Each builder takes its own operands off the stack and pushes one finished chain. Any other code
// leaves the stack as it is.
void TFormatBuilder::MakeTableCall(Integer code) {
  switch (code) {
    case CodeLookup:
    case CodeLookupCol:
    case CodeLookupRow:
      MakeLookupCall(*this, code);
      return;
    case CodeInterpolate:
      MakeInterpolateCall(*this);
      return;
    case CodeInterpolate2D:
      MakeInterpolate2DCall(*this);
      return;
    case CodeTableStatistic:
      MakeTableStatistic(*this);
      return;
    case CodeTableValue:
      MakeTableValue(*this);
      return;
    default:
      return;
  }
}
