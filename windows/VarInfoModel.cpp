/*
 * Shows and edits the variables of a model's blocks and the parameters of its functions as a
 * table, working on the live records. Open backs up what can be edited and lists the blocks and
 * functions; SelectEntry picks one, and SetSize builds the row lists through which the cell
 * methods turn a row number into a variable or a parameter. Edits take effect at once, so Cancel
 * has to copy the backups back, while OK completes what a plain field write cannot: renames in the
 * name index, the equations and the diagram, and the spreading of changes over array elements. A
 * guess or bound text that is neither number nor variable leaves ErrRow and ErrCol set, and OK
 * then has isEqn compile it as an expression.
 */
#include "windows/VarInfoModel.h"

#include <algorithm>
#include <cctype>
#include <cstdlib>

#include "compiler/BlockVariables.h"
#include "compiler/CompilerState.h"
#include "compiler/LineCompiler.h"
#include "compiler/Names.h"
#include "core/CompileSummary.h"
#include "core/EditorText.h"
#include "core/ErrorState.h"
#include "core/Messages.h"
#include "core/ModelLifecycle.h"
#include "core/NumberFormat.h"
#include "core/Separators.h"
#include "core/Settings.h"
#include "core/StringPool.h"
#include "core/TextUtils.h"
#include "core/VariableLookup.h"
#include "diagram/records/DiagramItems.h"
#include "frontend/Comments.h"
#include "platform/FileNames.h"
#include "reports/records/PrintEngine.h"
#include "windows/DisplayCode.h"
#include "windows/SolutionState.h"

// While true, CanSelect refuses the name cells of variables; their units can still be edited.
Boolean VarInfoUnitsMode = false;
Boolean VarInfoFromEquations = false;

namespace {

// Alert kind of the rename question in OK, whose answers include mrAll beside mrYes.
constexpr int YesNoAllInformation = 7;

std::string Upper(std::string_view s) { return AsciiUpperText(s); }

// X[3] -> "X[" ; "" when the name is no array element.
std::string ArrayPrefix(std::string_view name) {
  if (name.empty() || name.back() != ']') return {};
  const auto p = name.find('[');
  // The bracket stays in the prefix so that a starts-with test for "X[" finds X[1] and X[2] but
  // not XY[1] or the plain variable X.
  return p == std::string_view::npos ? std::string() : std::string(name.substr(0, p + 1));
}

// The collapsed form X[] of an element name.
std::string Collapsed(std::string_view name) {
  const std::string prefix = ArrayPrefix(name);
  return prefix.empty() ? std::string(name) : prefix + "]";
}

// "[...]" shortened to "[]" after the first "[".
std::string ShortenAfterBracket(const std::string& text) {
  const auto p = text.find('[');
  return p == std::string::npos ? text : text.substr(0, p + 1) + "]";
}

// The number of the variable that supplies the guess or bound; a value above 0 means linked, 0
// means the number itself counts. A column other than vcGuess and vcLower gives the upper bound,
// so callers must pass one of the three. The reference lets them assign through it.
SmallInt& LinkOf(VariableRec& v, Integer col) {
  return col == vcGuess ? v.GuessVarNo : col == vcLower ? v.LowerVarNo : v.UpperVarNo;
}
// The number that goes with LinkOf for the same column. Setting a plain number takes both: the
// value here and 0 in the link, otherwise the cell would go on showing the linked variable.
Extended& BoundOf(VariableRec& v, Integer col) {
  return col == vcGuess ? v.Guess : col == vcLower ? v.Lower : v.Upper;
}

// Bounds are written in this one format in the table, the print and the macro lines, whatever
// display format the variable has.
const DecForm BoundForm{0, 4};

// Style 6 knows two digit settings, 1 and 2, which DigitsText shows as M and S. Other values are
// pulled to the nearer end: 0 becomes 1, and 4 becomes 2. Formats of other styles are left alone.
void ForceTimeDigits(DecForm& f) {
  if (f.Style != 6) return;
  if (f.Digits < 1) f.Digits = 1;
  if (f.Digits > 2) f.Digits = 2;
}

// Style 2 has no letter and gives an empty text, as does a number outside the list. SetEditText
// maps E, G and T back to the same numbers.
std::string StyleLetter(Byte style) {
  switch (style) {
    case 0: return "E";
    case 1: return "F";
    case 3: return "A";
    case 4: return "S";
    case 5: return "G";
    case 6: return "T";
    default: return "";
  }
}

std::string HiliteLetter(Integer hilite) {
  switch (hilite) {
    case 1: return "N";
    case 2: return "U";
    case 3: return "B";
    case 4: return "X";
    default: return "";
  }
}

// The digits cell text of a format.
std::string DigitsText(DecForm& f) {
  // The format comes by reference because style 6 digits are clamped in place: Cell passes the
  // live record, which then holds the clamped value, while EditText passes a copy.
  if (f.Style == 6) {
    ForceTimeDigits(f);
    return f.Digits == 1 ? "M" : "S";
  }
  return std::to_string(f.Digits);
}

// Goes from a position in the block's alphabetical list to the record. Positions count from 1 and
// element 0 is not used; a position outside the list gives null. The position is not the variable
// number, which is what AlphaVar holds.
VariableHndl AlphaVariable(const BlockRec& b, Integer i) {
  if (i < 1 || i >= static_cast<Integer>(b.AlphaVar.size())) return nullptr;
  return BlockVariableAt(b, b.AlphaVar[static_cast<std::size_t>(i)]);
}

// Show packs four settings into one number. The sign is dropped before decoding, so a negative
// value yields the same highlight as its positive counterpart.
Integer HiliteOf(SmallInt show) {
  Integer fc, bc, hilite, cs;
  DecodeShowValue(std::abs(show), fc, bc, hilite, cs);
  return hilite;
}

// Decodes all four settings and encodes them again with only the highlight exchanged, so the other
// three survive.
SmallInt WithHilite(SmallInt show, Integer hilite) {
  Integer fc, bc, old, cs;
  DecodeShowValue(std::abs(show), fc, bc, old, cs);
  return static_cast<SmallInt>(EncodeShowValue(fc, bc, hilite, cs));
}

// Copies the comment positions out of the linked list. They refer to the text as it was compiled,
// which is why RenameInText converts its positions back before comparing.
std::vector<std::pair<Integer, Integer>> CommentRanges() {
  std::vector<std::pair<Integer, Integer>> ranges;
  for (CommentInfoRecHndl c = FirstComment; c != nullptr; c = c->next) ranges.emplace_back(c->Start, c->Stop);
  return ranges;
}

// Characters that continue a name, used to tell a whole name from part of a longer one. The cast
// matters: std::isalnum is undefined for a negative char.
Boolean IsNameChar(char c) {
  return c == '_' || c == '\\' || std::isalnum(static_cast<unsigned char>(c));
}

// The match at pos lies inside a CONVERT(...) call of its line.
Boolean InsideConvert(const std::string& text, std::size_t pos) {
  // Cuts out the line that holds pos; lines end with a carriage return. The backward search starts
  // one character before pos, and at pos 0 the line starts at 0.
  std::size_t lineStart = text.rfind('\r', pos == 0 ? 0 : pos - 1);
  lineStart = (lineStart == std::string::npos || pos == 0) ? 0 : lineStart + 1;
  std::size_t lineEnd = text.find('\r', pos);
  if (lineEnd == std::string::npos) lineEnd = text.size();
  const std::string line = Upper(std::string_view(text).substr(lineStart, lineEnd - lineStart));
  const std::size_t at = pos - lineStart;
  std::size_t from = 0;
  while (true) {
    const std::size_t c = line.find("CONVERT(", from);
    // A call that starts at or after the match cannot enclose it, and later ones start further
    // right still, so the search ends here.
    if (c == std::string::npos || c >= at) return false;
    Integer depth = 1;
    // Looks for the parenthesis that closes the call. In "A=CONVERT(C,F)*F" the call starts at 2
    // and closes at 13: the F at 12 lies before that and counts as inside, the F at 15 does not.
    // Depth keeps an inner pair of parentheses from being taken for the end of the call.
    for (std::size_t k = c + 8; k < line.size(); ++k) {
      if (line[k] == '(') ++depth;
      else if (line[k] == ')') {
        if (depth > 1 && k >= at) return true;
        if (depth == 1) {
          if (k >= at) return true;
          break;
        }
        --depth;
      }
    }
    from = c + 8;
  }
}

// Takes the variables numbered above count out of the block again.
void DropVariablesAfter(BlockRec& b, Integer count) {
  // Runs from the highest number down, so the variable removed is the last one each time and NVars
  // can simply count down. The name index and both lists give up the number before the record is
  // deleted, so none of them is left pointing to a freed record.
  for (Integer n = b.NVars; n > count; --n) {
    RemoveVariableName(b, n);
    // The search covers the used part of the list only, from element 1. When nothing is found, the
    // iterator may stand on an unused element before the vector's end, hence the second look at
    // its value below.
    const auto alpha = std::find(b.AlphaVar.begin() + 1, b.AlphaVar.begin() + std::min<std::size_t>(b.AlphaVar.size(), b.NAlphaVar + 1), n);
    if (alpha != b.AlphaVar.end() && *alpha == n) {
      b.AlphaVar.erase(alpha);
      // Closes the gap and adds a zero at the end, so the vector keeps its size while the used
      // count drops by one.
      b.AlphaVar.push_back(0);
      --b.NAlphaVar;
    }
    const auto ref = std::find(b.VarRefNo.begin() + 1, b.VarRefNo.begin() + std::min<std::size_t>(b.VarRefNo.size(), b.NVarRefNo + 1), n);
    if (ref != b.VarRefNo.end() && *ref == n) {
      b.VarRefNo.erase(ref);
      b.VarRefNo.push_back(0);
      --b.NVarRefNo;
    }
    delete b.Variable[static_cast<std::size_t>(n)];
    b.Variable[static_cast<std::size_t>(n)] = nullptr;
    --b.NVars;
  }
}

}  // namespace

// ---- free routines -----------------------------------------------------------------

Boolean IsLegalVariableName(std::string_view name) {
  // A name starts with a letter A to Z in either case and may end in one subscript of digits and
  // list separators. With a comma as separator, X[1,2] passes; X[i] fails on the letter, X[1]a
  // because the bracket is not the last character, and "X[" because the subscript is still open at
  // the end.
  if (name.empty()) return false;
  const char first = static_cast<char>(std::toupper(static_cast<unsigned char>(name[0])));
  if (first < 'A' || first > 'Z') return false;
  const char sep = ListSeparator;
  const std::string_view forbidden = "+-*/^=<>()&|!'{}\" \t";
  bool inSubscript = false;
  for (std::size_t k = 0; k < name.size(); ++k) {
    const char c = name[k];
    if (inSubscript) {
      if (c == ']') return k + 1 == name.size();
      if (!std::isdigit(static_cast<unsigned char>(c)) && c != sep) return false;
      continue;
    }
    if (c == '[') {
      inSubscript = true;
      continue;
    }
    if (c == ']' || (c != sep && forbidden.find(c) != std::string_view::npos)) return false;
  }
  return !inSubscript;
}

Integer RenameInText(std::string& text, Integer startPos, Integer endPos, std::string_view search,
                     std::string_view replacement, Boolean plainRename,
                     const std::vector<std::pair<Integer, Integer>>& comments) {
  // An empty search text would match at every position.
  if (search.empty()) return 0;
  const std::string key = Upper(search);
  // shift is the growth of the text through the replacements so far. Renaming X to Temp in "X=X+1"
  // makes it 3 after the first match; the second X is then found at 5, and 5 - 3 = 2 is its place
  // in the compiled text, where the comment ranges apply.
  Integer shift = 0, count = 0;
  std::size_t from = static_cast<std::size_t>(std::max<Integer>(startPos, 0));
  while (from < text.size()) {
    // Built anew on each turn because a replacement moves everything behind it, and a position
    // found in the upper-cased copy must be valid in the text itself.
    const std::string upper = Upper(text);
    const std::size_t p = upper.find(key, from);
    if (p == std::string::npos) break;
    // The block's end moves with the replacements made before it.
    if (static_cast<Integer>(p) > endPos + shift) break;
    bool replace = true;
    const Integer original = static_cast<Integer>(p) - shift;  // position in the compiled text
    // Comment ranges count from 1 and include both ends, while the string position counts from 0,
    // hence the + 1.
    for (const auto& [start, stop] : comments)
      if (original + 1 >= start && original + 1 <= stop) replace = false;
    if (replace && p > 0 && IsNameChar(text[p - 1])) replace = false;
    // Only a plain name is checked on its right side. An array is searched as "X[", which is
    // followed by its subscript, so this test would refuse X[1].
    if (replace && plainRename && p + key.size() < text.size() && IsNameChar(text[p + key.size()]))
      replace = false;
    // The arguments of CONVERT are unit names; a unit that is spelled like the variable must stay
    // as it is.
    if (replace && InsideConvert(text, p)) replace = false;
    if (replace) {
      text.replace(p, key.size(), replacement);
      shift += static_cast<Integer>(replacement.size()) - static_cast<Integer>(key.size());
      ++count;
      // Continues behind the inserted text so that a new name containing the old one is not
      // replaced again.
      from = p + std::max<std::size_t>(replacement.size(), 1);
    } else {
      from = p + 1;
    }
  }
  return count;
}

void RenameInDiagram(const std::string& search, const std::string& replacement) {
  // Compares in upper case but replaces in the original line, which works because upper-casing
  // keeps the length. IsWholeWordAt counts positions from 1.
  auto renameLine = [&](std::string& line, std::size_t from) {
    const std::string upper = Upper(line);
    const std::size_t p = upper.find(Upper(search), from);
    if (p == std::string::npos) return;
    if (IsWholeWordAt(Upper(search), upper, static_cast<Integer>(p) + 1, DelimiterChars))
      line.replace(p, search.size(), replacement);
  };
  for (auto& item : DiagramLists.TextList) {
    if (item->TextType != inputvar || !item->DropDown) continue;
    for (std::string& line : item->DropDown->Items) {
      // In a drop-down line only the part behind "//" is searched for names; a line without it has
      // nothing to rename, and the text before it stays as it is.
      const std::size_t slash = line.find("//");
      if (slash == std::string::npos) continue;
      renameLine(line, slash + 2);
    }
    // The item holds its own copy of the chosen line and, as its value, the pool index of that
    // text. Both are taken again here, or they would still carry the old name. An index outside
    // the list, as when nothing is chosen, leaves them alone.
    const Integer k = item->DropDown->ItemIndex;
    if (k >= 0 && k < static_cast<Integer>(item->DropDown->Items.size())) {
      item->theText = item->DropDown->Items[static_cast<std::size_t>(k)];
      item->Value = InternString(item->theText.view());
    }
  }
  for (auto& box : DiagramLists.CheckButtonList) {
    for (std::string& line : box->DowhenNotChecked) renameLine(line, 0);
    for (std::string& line : box->DoWhenChecked) renameLine(line, 0);
  }
  for (auto& group : DiagramLists.RadioGroupList)
    for (auto& lines : group->DowhenChecked)
      for (std::string& line : lines) renameLine(line, 0);
}

// ---- entries -------------------------------------------------------------------------

void TVarInfoModel::Open(Integer caretPos) {
  Entries.clear();
  KeyVariableList.Count = 0;
  for (BlockRec* block : BlockList) {
    // Listed are the blocks of the equations window that are in use; a block from a .LIB file and
    // the main block are listed even when not in use.
    if (block == nullptr || !block->inEqnWindow) continue;
    const bool libraryBlock = HasFileExt(block->inFileName.view(), ".LIB");
    if (!block->inUse && !libraryBlock && block != MainBlock) continue;
    VarInfoEntry e;
    e.Block = block;
    if (block == MainBlock) e.Caption = "MAIN program";
    else e.Caption = (block->isSubProgram ? "Subprogram " : "Module ") + Upper(block->Name.view());
    // The methods that compare with the backup pair alphabetical position i with Backup[i - 1].
    // The count is held as it is now because isEqn can add hidden variables while the window is
    // open; loops over the backup are bounded by this count and by the size of Backup.
    block->HoldNAlphaVar = block->NAlphaVar;
    for (Integer i = 1; i <= block->NAlphaVar; ++i)
      if (VariableHndl v = AlphaVariable(*block, i)) e.Backup.push_back(*v);
    Entries.push_back(std::move(e));
  }
  for (Integer f = 1; f <= NFunctions; ++f) {
    FunctionRecHndl fr = FunctionTable[f];
    // Leaves out empty table slots, external functions, those from a library file, and entries
    // that have no header, outputs or parameters.
    if (fr == nullptr || fr->isExternal || !fr->LibraryFile.empty() ||
        (fr->IsFunctionHeader == false && fr->NOuts == 0 && fr->FirstParHndl == nullptr))
      continue;
    VarInfoEntry e;
    e.FuncNo = f;
    e.Caption = (fr->NOuts > 0 ? "Procedure " : "Function ") + Upper(fr->Name.view());
    // Parameters are backed up field by field together with their pointer, so Cancel can write
    // them back without searching.
    for (ParRecHndl p = fr->FirstParHndl; p != nullptr; p = p->next)
      e.ParBackup.push_back({p, p->Units, p->DisplayF, p->Show, p->SetUnits, p->AutoSetUnits});
    Entries.push_back(std::move(e));
  }
  Selected = 0;
  // With a caret position, the block around the caret is chosen, the main block excepted; a
  // negative position asks for the current block instead. If no entry fits, the first one stays
  // selected.
  for (std::size_t k = 0; k < Entries.size(); ++k) {
    BlockRec* b = Entries[k].Block;
    if (b == nullptr) continue;
    if (caretPos >= 0 ? (b->StartPos <= caretPos && caretPos <= b->EndPos && b != MainBlock)
                      : b == CurrentBlock)
      Selected = static_cast<Integer>(k);
  }
  SelectEntry(Selected);
}

void TVarInfoModel::SelectEntry(Integer k) {
  // A number out of range changes nothing, which also covers an empty list of entries. Otherwise a
  // block entry becomes the current block too, while a function entry leaves CurrentBlock as it
  // was.
  if (k < 0 || k >= static_cast<Integer>(Entries.size())) return;
  Selected = k;
  VarFuncOpen = Entries[static_cast<std::size_t>(k)].FuncNo;
  if (BlockRec* b = Entries[static_cast<std::size_t>(k)].Block) CurrentBlock = b;
  SetSize();
}

BlockRec* TVarInfoModel::ShownBlock() const {
  // Null means that a function is shown, and the row methods use that to tell the two kinds of
  // entry apart. Without entries the main block stands in.
  if (Entries.empty()) return MainBlock;
  return Entries[static_cast<std::size_t>(Selected)].Block;
}

// For callers that need a block in any case: while a function is shown this is the main block, so
// a method must deal with parameter rows before it uses the result.
BlockRec& TVarInfoModel::EditBlock() const {
  BlockRec* b = ShownBlock();
  return b ? *b : *MainBlock;
}

const VarInfoEntry* TVarInfoModel::EntryOfBlock(const BlockRec* block) const {
  for (const VarInfoEntry& e : Entries)
    if (e.Block == block) return &e;
  return nullptr;
}

// Finds the position of varNo in the alphabetical list and returns the record saved for that
// position. Null when the block has no entry or the variable is not among those held at opening.
const VariableRec* TVarInfoModel::BackupOf(const BlockRec& block, Integer varNo) const {
  const VarInfoEntry* e = EntryOfBlock(&block);
  if (!e) return nullptr;
  for (Integer i = 1; i <= block.HoldNAlphaVar && i <= static_cast<Integer>(e->Backup.size()); ++i)
    if (block.AlphaVar[static_cast<std::size_t>(i)] == varNo) return &e->Backup[static_cast<std::size_t>(i - 1)];
  return nullptr;
}

// ---- rows --------------------------------------------------------------------------------

void TVarInfoModel::SetSize() {
  // Everything that depends on rows is rebuilt, and a pending text error is dropped with it, since
  // its row number would no longer fit.
  ArrayNameList.clear();
  VarNoArray.clear();
  FuncParHndlList.clear();
  ErrCol = -1;
  ErrRow = 0;
  ArraysPresent = StringsPresent = false;
  if (BlockRec* b = ShownBlock()) {
    for (Integer i = 1; i <= b->NAlphaVar; ++i) {
      VariableHndl v = AlphaVariable(*b, i);
      // Names with a leading "@" are the hidden variables that isEqn creates for expressions; they
      // get no row.
      if (v == nullptr || v->Name.view().starts_with("@")) continue;
      // Cleared for each variable first, so that afterwards only the leading element of an array
      // carries a number above 0. For X[1], X[2] and Y[1] the result is 1, 0 and 2.
      // FixAllArrayElmts and OK rely on this mark to treat an array once.
      v->SetExtra(&VariableExtrasRec::UCXTra, 0);
      bool listed = true;
      const std::string name = Upper(v->Name.view());
      const std::string prefix = ArrayPrefix(name);
      if (!prefix.empty()) {
        ArraysPresent = true;
        const std::string base = prefix.substr(0, prefix.size() - 1);
        auto it = std::find(ArrayNameList.begin(), ArrayNameList.end(), base);
        if (it == ArrayNameList.end()) {
          ArrayNameList.push_back(base);
          v->SetExtra(&VariableExtrasRec::UCXTra, static_cast<SmallInt>(ArrayNameList.size()));
        } else if (!ShowArrayElmts) {
          listed = false;
        }
      }
      if (v->isStringVar) {
        StringsPresent = true;
        if (!ShowStringVars) listed = false;
      }
      if (listed) VarNoArray.push_back(b->AlphaVar[static_cast<std::size_t>(i)]);
    }
    return;
  }
  FunctionRecHndl f = FunctionTable[VarFuncOpen];
  LastFunctionListed = VarFuncOpen;
  if (f == nullptr) return;
  const bool isProcedure = f->NOuts > 0;
  for (ParRecHndl p = f->FirstParHndl; p != nullptr; p = p->next) {
    if (p->Name.view() == "?") continue;
    // Parameter number 0 is listed for a function but not for a procedure, and negative numbers
    // for neither.
    if (!(p->ParVarNo > 0 || (p->ParVarNo == 0 && !isProcedure))) continue;
    if (p->IsStringVar) {
      StringsPresent = true;
      if (!ShowStringVars) continue;
    }
    std::string name = p->Name.str();
    if (name.find('[') != std::string::npos) {
      ArraysPresent = true;
      if (!ShowArrayElmts) {
        // X[1] and X[2] both become X[], and the second is skipped because the name is already in
        // the list. Here ArrayNameList holds the collapsed form, unlike the block branch, which
        // stores the bare name X.
        name = name.substr(0, name.find('[') + 1) + "]";
        if (std::find(ArrayNameList.begin(), ArrayNameList.end(), name) != ArrayNameList.end()) continue;
        ArrayNameList.push_back(name);
      }
    }
    FuncParHndlList.emplace_back(name, p);
  }
  // Sorted by name regardless of case; equal names keep the order of the parameter list.
  // VarNoArray is filled only afterwards so that both lists agree row by row, since RowCount goes
  // with one and RowPar reads the other.
  std::stable_sort(FuncParHndlList.begin(), FuncParHndlList.end(),
                   [](const auto& a, const auto& b) { return Upper(a.first) < Upper(b.first); });
  for (const auto& [name, p] : FuncParHndlList) VarNoArray.push_back(p->ParVarNo);
}

Integer TVarInfoModel::RowVarNo(Integer row) const {
  // 0 stands for "no such row"; variable numbers start at 1.
  if (row < 0 || row >= RowCount()) return 0;
  return VarNoArray[static_cast<std::size_t>(row)];
}

VariableHndl TVarInfoModel::RowVariable(Integer row) const {
  BlockRec* b = ShownBlock();
  return b ? BlockVariableAt(*b, RowVarNo(row)) : nullptr;
}

ParRecHndl TVarInfoModel::RowPar(Integer row) const {
  // Null whenever a block is shown, just as RowVariable is null for a function, so at most one of
  // the two answers for a row and callers can try one after the other.
  if (ShownBlock() || row < 0 || row >= static_cast<Integer>(FuncParHndlList.size())) return nullptr;
  return FuncParHndlList[static_cast<std::size_t>(row)].second;
}

Integer TVarInfoModel::FindRow(std::string_view name) const {
  // Compares with the full name in the record, not with the text on the screen: a collapsed array
  // row is found under its leading element X[1] and not under X[].
  const std::string key = Upper(name);
  for (Integer r = 0; r < RowCount(); ++r) {
    if (VariableHndl v = RowVariable(r)) {
      if (Upper(v->Name.view()) == key) return r;
    } else if (ParRecHndl p = RowPar(r)) {
      if (Upper(p->Name.view()) == key) return r;
    }
  }
  return -1;
}

// ---- cells -----------------------------------------------------------------------------------

std::string TVarInfoModel::CheckIfEqn(Integer varNo, Integer k, std::size_t maxLength) const {
  const BlockRec& b = EditBlock();
  if (b.VarInfoEqnList.empty()) return {};
  VariableHndl v = BlockVariableAt(b, varNo);
  if (!v) return {};
  // Expressions are kept as "@column_NAME=text". For variable T and column 2 the key is "@2_T=",
  // and the entry "@2_T=T0+5" gives "T0+5". A name that already starts with "@" is a hidden
  // variable and serves as the key without another prefix.
  std::string key = Upper(v->Name.view()) + "=";
  if (!key.starts_with("@")) key = "@" + std::to_string(k) + "_" + key;
  for (const std::string& entry : b.VarInfoEqnList)
    if (Upper(entry).starts_with(key)) return entry.substr(key.size(), maxLength);
  return {};
}

std::string TVarInfoModel::LinkedText(Integer row, Integer k, SmallInt link) const {
  // The row's own expression comes first, then the name of the linked variable. With collapsed
  // arrays the text is cut after the first bracket, so a link to Y[3] reads Y[].
  std::string text = CheckIfEqn(RowVarNo(row), k);
  if (text.empty()) {
    if (VariableHndl t = BlockVariableAt(EditBlock(), link)) {
      text = t->Name.str();
      // A hidden expression variable reads better as its expression.
      if (text.starts_with("@")) {
        const std::string own = CheckIfEqn(link, k);
        if (!own.empty()) text = own;
      }
    }
  }
  if (!ShowArrayElmts && text.find('[') != std::string::npos) text = ShortenAfterBracket(text);
  return text;
}

VarInfoCell TVarInfoModel::Cell(Integer row, Integer col, Boolean focused) const {
  VarInfoCell c;
  if (row < 0 || row >= RowCount()) return c;
  if (ParRecHndl p = RowPar(row)) {
    DecForm f = p->DisplayF;
    switch (col) {
      case vcName: c.Text = FuncParHndlList[static_cast<std::size_t>(row)].first; c.Centred = true; break;
      // Parameters have no guess or bounds of their own.
      case vcGuess: case vcLower: case vcUpper: c.Text = "not appl."; c.Silver = true; break;
      case vcStyle:
        c.Text = p->IsStringVar ? "S" : StyleLetter(f.Style);
        c.Grey = f.Style == 4 || p->IsStringVar;
        break;
      case vcDigits:
        // Grey marks digits that have no effect: styles 3 and 4 show no digits setting, and
        // highlight 0 greys the cell as well.
        c.Grey = f.Style == 3 || f.Style == 4 || HiliteOf(p->Show) == 0;
        c.Text = p->IsStringVar ? " " : DigitsText(p->DisplayF);
        break;
      case vcHilite: c.Hilite = HiliteOf(p->Show); c.Text = HiliteLetter(c.Hilite); break;
      case vcUnits: c.Text = p->Units.str(); c.Purple = p->AutoSetUnits; break;
      default: break;
    }
    return c;
  }
  VariableHndl v = RowVariable(row);
  if (!v) return c;
  const BlockRec& b = EditBlock();
  auto linkedText = [&](Integer k, SmallInt link) { return LinkedText(row, k, link); };
  // An input of a subprogram or module gets its value from the call, so its guess and bounds read
  // "Input" instead of a number. The main block has no such inputs and is not searched. VarNoIns
  // counts from 1.
  bool isInput = false;
  if (&b != MainBlock)
    for (Integer k = 1; k <= b.NIns; ++k)
      if (b.VarNoIns[k] == RowVarNo(row)) isInput = true;
  switch (col) {
    case vcName:
      c.Text = (!ShowArrayElmts && !ArrayPrefix(v->Name.view()).empty()) ? Collapsed(v->Name.view()) : v->Name.str();
      c.Centred = true;
      break;
    case vcGuess: {
      // A negative InUse in a block with Tag 0 means that the value is supplied from elsewhere; it
      // is shown bold in place of the guess and takes precedence over a link.
      // ApplyGuessOrBoundText makes InUse positive, so a typed guess becomes visible again.
      const bool fromOutside = v->InUse < 0 && b.Tag == 0;
      if (ShowValue || fromOutside) c.Text = FormatNumber(v->DisplayF, v->Value);
      else if (v->GuessVarNo > 0) c.Text = linkedText(1, v->GuessVarNo);
      else if (v->DisplayF.Style == 6 && focused) c.Text = FormatNumber(DecForm{1, 3}, v->Guess);
      else c.Text = FormatNumber(v->DisplayF, v->Guess);
      c.Bold = fromOutside;
      c.Grey = v->isStringVar || ShowValue;
      c.RightAligned = true;
      if (isInput) { c.Text = "Input"; c.Grey = true; }
      break;
    }
    case vcLower: case vcUpper: {
      c.RightAligned = true;
      if (v->isStringVar) { c.Text = " "; break; }
      const SmallInt link = LinkOf(*v, col);
      c.Text = link > 0 ? linkedText(col, link) : FormatValue(BoundForm, BoundOf(*v, col));
      if (isInput) { c.Text = "Input"; c.Grey = true; }
      break;
    }
    case vcStyle: c.Text = StyleLetter(v->DisplayF.Style); c.Grey = v->DisplayF.Style == 4; break;
    case vcDigits:
      c.Grey = v->DisplayF.Style == 3 || v->DisplayF.Style == 4 || HiliteOf(v->Extras().Show) == 0;
      c.Text = v->isStringVar ? " " : DigitsText(v->DisplayF);
      break;
    case vcHilite: c.Hilite = HiliteOf(v->Extras().Show); c.Text = HiliteLetter(c.Hilite); break;
    case vcUnits: c.Text = v->Units.str(); c.Purple = v->AutoSetUnits; break;
    // A negative number is a key variable switched off by ToggleKey, so only a positive one shows
    // the mark.
    case vcKey: if (ShowsMainBlock()) c.Text = v->Extras().KeyVarNo > 0 ? "X" : " "; break;
    case vcComment:
      // The comment list is indexed by variable number of the main block and may be shorter than
      // the block; a variable beyond its end has no comment yet.
      if (ShowsMainBlock() && RowVarNo(row) < static_cast<Integer>(VariableComments.size()))
        c.Text = VariableComments[static_cast<std::size_t>(RowVarNo(row))];
      break;
    default: break;
  }
  return c;
}

Boolean TVarInfoModel::CanSelect(Integer row, Integer col) const {
  if (row < 0 || row >= RowCount()) return false;
  // Of a parameter only the name and the units can be entered, and SetEditText stores the units
  // alone.
  if (RowPar(row)) return col == vcName || col == vcUnits;
  VariableHndl v = RowVariable(row);
  if (!v) return false;
  const bool element = !ArrayPrefix(v->Name.view()).empty();
  switch (col) {
    // While elements are shown singly, an element name cannot be edited: a rename applies to the
    // array as a whole and needs its collapsed row.
    case vcName: return !(element && ShowArrayElmts) && !VarInfoUnitsMode;
    // With ShowValue the guess column shows the value, so typing there would not change what is
    // seen. Style, digits and highlight fall to the default, as they have their own setters.
    case vcGuess: case vcLower: case vcUpper: return !ShowValue && !v->isStringVar;
    case vcUnits: return true;
    case vcComment: return ShowsMainBlock() && !(element && !ShowArrayElmts);
    default: return false;
  }
}

std::string TVarInfoModel::EditText(Integer row, Integer col) const {
  if (ParRecHndl p = RowPar(row)) {
    if (col == vcName) return FuncParHndlList[static_cast<std::size_t>(row)].first;
    if (col == vcUnits) return p->Units.str();
    return {};
  }
  VariableHndl v = RowVariable(row);
  if (!v) return {};
  switch (col) {
    case vcName: return ShowArrayElmts ? v->Name.str() : Collapsed(v->Name.view());
    case vcGuess: case vcLower: case vcUpper: {
      if (v->isStringVar) return {};
      if (LinkOf(*v, col) > 0) return Cell(row, col).Text;
      if (col == vcGuess) {
        // A time format is replaced by a plain number for editing, the same one that Cell shows in
        // the focused cell, so that the text offered can be read back as a number.
        DecForm f = v->DisplayF;
        if (f.Style == 6) f = DecForm{1, 3};
        return FormatNumber(f, v->Guess);
      }
      return FormatValue(BoundForm, BoundOf(*v, col));
    }
    case vcStyle: return StyleLetter(v->DisplayF.Style);
    case vcDigits: {
      DecForm f = v->DisplayF;
      return DigitsText(f);
    }
    case vcUnits: return v->Units.str();
    case vcKey: return v->Extras().KeyVarNo > 0 ? "X" : " ";
    case vcComment: return Cell(row, col).Text;
    default: return {};
  }
}

void TVarInfoModel::SetEditText(Integer row, Integer col, const std::string& text) {
  if (ParRecHndl p = RowPar(row)) {
    if (col == vcUnits) {
      // Units typed by the user count as set and no longer as found automatically, which also ends
      // the purple display.
      p->Units = text;
      p->SetUnits = true;
      p->AutoSetUnits = false;
    }
    return;
  }
  VariableHndl v = RowVariable(row);
  if (!v) return;
  BlockRec& b = EditBlock();
  switch (col) {
    case vcName:
      // Only the visible name changes; the key in the name index stays the old one. That lets the
      // variable be found under its old name until OK checks and completes the rename, and makes a
      // refused rename easy to take back.
      if (!text.empty()) v->RenameKeepingKey(text);
      break;
    case vcGuess: case vcLower: case vcUpper: ApplyGuessOrBoundText(text, col, row); break;
    case vcStyle: {
      const char c = text.empty() ? ' ' : static_cast<char>(std::toupper(static_cast<unsigned char>(text[0])));
      // Any other letter, and an empty text, gives style 1. A change to T may bring digits that do
      // not suit it, hence the clamp that follows.
      v->DisplayF.Style = c == 'E' ? 0 : c == 'G' ? 5 : c == 'T' ? 6 : 1;
      ForceTimeDigits(v->DisplayF);
      break;
    }
    case vcDigits:
      // Only the first character counts, so digits run from 0 to 9. Anything else is answered with
      // a sound and changes nothing.
      if (text.empty() || !std::isdigit(static_cast<unsigned char>(text[0]))) {
        PlaySoundNo(ActiveFormatInfo.Sounds[0]);
        return;
      }
      v->DisplayF.Digits = static_cast<SmallInt>(text[0] - '0');
      ForceTimeDigits(v->DisplayF);
      break;
    case vcUnits: {
      // Kept before the overwrite, because ApplyUnitsToArray below needs the former units as well.
      const std::string oldUnits = v->Units.str();
      v->Units = text;
      // In complex mode a variable has a real and an imaginary part, which must share their units:
      // setting them for Z_R sets them for Z_I too, and the reverse.
      if (b.doComplex) {
        const std::string name = Upper(v->Name.view());
        std::string partner;
        if (name.ends_with("_R")) partner = name.substr(0, name.size() - 2) + "_I";
        else if (name.ends_with("_I")) partner = name.substr(0, name.size() - 2) + "_R";
        if (!partner.empty()) {
          // FindVariable takes no block, so the block shown is made current for the search and the
          // former one comes back at the end of the scope.
          CurrentBlockScope scope(&b);
          if (VariableHndl other = BlockVariableAt(b, FindVariable(partner))) other->Units = text;
        }
      }
      v->AutoSetUnits = false;
      ApplyUnitsToArray(v->Name.view(), b, v->Units.view(), false, oldUnits);
      break;
    }
    case vcComment: {
      const Integer n = RowVarNo(row);
      if (!ShowsMainBlock()) break;
      if (static_cast<Integer>(VariableComments.size()) <= n) VariableComments.resize(static_cast<std::size_t>(n) + 1);
      VariableComments[static_cast<std::size_t>(n)] = text;
      break;
    }
    default: break;
  }
}

void TVarInfoModel::ApplyGuessOrBoundText(const std::string& typed, Integer col, Integer row) {
  // Clears the former error first, so that after the call ErrCol tells whether this text was
  // accepted.
  ErrRow = -1;
  ErrCol = -1;
  if (row < 0 || row >= RowCount()) return;
  VariableHndl v = RowVariable(row);
  if (!v) return;
  BlockRec& b = EditBlock();
  CurrentBlockScope scope(&b);
  // Ends the display of the supplied value, which would otherwise hide the guess entered now.
  if (v->InUse < 0) v->InUse = 1;
  LastTypedText = typed;
  std::string text;
  // Spaces are removed for reading, while LastTypedText keeps the text as typed for isEqn.
  for (char c : typed)
    if (c != ' ') text += c;
  const std::string upper = Upper(text);
  const std::string numberStart = std::string("-0123456789") + DecimalSeparator;
  const std::string base = ArrayPrefix(Upper(v->Name.view()));
  auto sameArray = [&](const VariableRec& e) {
    return !base.empty() && Upper(e.Name.view()).starts_with(base) && e.Name.view().ends_with("]");
  };
  // The first character decides: a minus sign, a digit, the decimal separator or INF makes it a
  // number. A text such as "2*T" therefore fails here as a number, and the error position set
  // below lets isEqn try it as an expression.
  if ((!text.empty() && numberStart.find(text[0]) != std::string::npos) || upper.starts_with("INF")) {
    bool ok = false;
    const Extended value = TextToValue(text, ok);
    if (!ok) {
      ErrRow = row;
      ErrCol = col;
      return;
    }
    BoundOf(*v, col) = value;
    LinkOf(*v, col) = 0;
    // A collapsed row stands for the whole array, so each of its elements takes the number and
    // loses its link.
    if (!ShowArrayElmts && !base.empty())
      for (Integer n = 1; n <= b.NVars; ++n)
        if (VariableHndl e = BlockVariableAt(b, n); e && sameArray(*e)) {
          BoundOf(*e, col) = value;
          LinkOf(*e, col) = 0;
        }
    return;
  }
  bool linked = false;
  if (!ShowArrayElmts && !base.empty()) {
    std::string target = upper;
    const auto brackets = upper.find("[]");
    // With "[]" in the text the elements are linked one to one: "Y[]" typed for X[] gives
    // targetBase "Y", and with "[2]" from X[2] it becomes Y[2]. Without it, all elements are
    // linked to the one variable named. The loop ends at the first name that is not found.
    const bool spread = brackets != std::string::npos;
    const std::string targetBase = spread ? upper.substr(0, brackets) : std::string();
    for (Integer i = 1; i <= b.NAlphaVar; ++i) {
      VariableHndl e = AlphaVariable(b, i);
      if (!e || !sameArray(*e)) continue;
      const std::string en = Upper(e->Name.view());
      const std::string name = spread ? targetBase + en.substr(en.find('[')) : upper;
      const Integer t = FindVariable(name);
      if (t <= 0) break;
      LinkOf(*e, col) = static_cast<SmallInt>(t);
      BoundOf(*e, col) = BlockVariableAt(b, t)->Value;
      linked = true;
    }
  }
  if (!linked) {
    Integer t = FindVariable(upper);
    // A name not found in the block itself may belong to one of its common variables, so these are
    // compared next.
    if (t <= 0)
      for (SmallInt n : b.CommonVarList)
        if (VariableHndl c = BlockVariableAt(b, n); c && Upper(c->Name.view()) == upper) {
          t = n;
          break;
        }
    if (t > 0 && !upper.empty()) {
      // Stores the link and also the variable's present value, so the bound has a usable number at
      // once.
      LinkOf(*v, col) = static_cast<SmallInt>(t);
      BoundOf(*v, col) = BlockVariableAt(b, t)->Value;
      return;
    }
    // Neither a number nor a variable. The position is noted for isEqn, which OK calls before it
    // does anything else.
    ErrRow = row;
    ErrCol = col;
  }
}

Boolean TVarInfoModel::isEqn() {
  // Without an operator the text cannot be an expression, and it stays refused.
  if (LastTypedText.find_first_of("+-*/^") == std::string::npos) return false;
  VariableHndl v = RowVariable(ErrRow);
  if (!v || ErrCol < 1 || ErrCol > 3) return false;
  BlockRec& b = EditBlock();
  CurrentBlockScope scope(&b);
  // The hidden variable is named after column and variable: a lower bound of T gives "@2_T", and
  // the entry becomes "@2_T=T0+5". Names are cut to 30 characters before they are added.
  std::string name = "@" + std::to_string(ErrCol) + "_" + Upper(v->Name.view());
  if (name.size() > 30) name.resize(30);
  ClearErrorState();
  const Integer hidden = FindOrAddVariable(name, -1, -1);
  if (hidden <= 0 || ErrorNo != 0) return false;
  const std::string entry = name + "=" + LastTypedText;
  auto compile = [&]() {
    // Counted after the hidden variable was added, so a higher count after compiling means that
    // the expression itself named a variable the model does not have.
    const Integer before = b.NVars;
    std::string line = entry;
    CompileLine(line, -1, 0, 0);
    if (ErrorNo == 0 && b.NVars != before) {
      ErrorText = "introduced new variable";
      SetError(100);
    }
    // A refused expression leaves no variable of its own behind, so that the
    // same text is refused again at OK.
    if (b.NVars > before) DropVariablesAfter(b, before);
    return ErrorNo == 0;
  };
  bool found = false;
  for (std::string& item : b.VarInfoEqnList) {
    if (!Upper(item).starts_with(name)) continue;
    found = true;
    // An unchanged expression is not compiled again. A changed one replaces the old text only
    // after it has compiled, so a refusal leaves the old entry in place.
    if (item != entry) {
      if (!compile()) return false;
      item = entry;
    }
  }
  if (!found) {
    if (!compile()) return false;
    b.VarInfoEqnList.push_back(entry);
  }
  // The link is made last, so a refused expression never changes the guess or bound.
  LinkOf(*v, ErrCol) = static_cast<SmallInt>(hidden);
  return true;
}

// ---- mouse commands ------------------------------------------------------------------------

void TVarInfoModel::ToggleKey(Integer row) {
  VariableHndl v = RowVariable(row);
  if (!v || !ShowsMainBlock()) return;
  // A collapsed row stands for several variables and cannot be one key variable.
  if (!ShowArrayElmts && !ArrayPrefix(v->Name.view()).empty()) return;
  // Switching flips the sign and so keeps the number: the third key variable goes from 3 to -3 and
  // back to 3, holding its place in the list. OK turns what is still negative into 0.
  if (v->Extras().KeyVarNo != 0) {
    v->SetExtra(&VariableExtrasRec::KeyVarNo, static_cast<SmallInt>(-v->Extras().KeyVarNo));
    return;
  }
  // The list is full, and the mark is not set. Entries count from 1, so the new count is also the
  // index of the new entry.
  if (KeyVariableList.Count >= MaxKeyVariables) return;
  ++KeyVariableList.Count;
  KeyVariableList.VarNo[static_cast<std::size_t>(KeyVariableList.Count)] = RowVarNo(row);
  v->SetExtra(&VariableExtrasRec::KeyVarNo, static_cast<SmallInt>(KeyVariableList.Count));
}

namespace {
void ApplyStyle(DecForm& f, SmallInt& show, Integer tag, bool block) {
  switch (tag) {
    case 1: f.Style = 3; break;
    case 2: f.Style = 1; break;
    case 3: f.Style = 0; break;
    case 4: f.Style = 5; break;
    case 5:
      // Time style is for block variables; for a parameter the call ends here, before the
      // highlight is touched.
      if (!block) return;
      f.Style = 6;
      ForceTimeDigits(f);
      break;
    default: return;
  }
  // Highlight 0 greys the digits cell, so choosing a style raises it to 1; another highlight is
  // kept.
  if (HiliteOf(show) == 0) show = WithHilite(show, 1);
}
}  // namespace

void TVarInfoModel::SetStyle(Integer row, Integer tag) {
  if (VariableHndl v = RowVariable(row)) {
    // Works on a copy because the extras are written through SetExtra; a parameter has its Show
    // field directly in the record.
    SmallInt show = v->Extras().Show;
    ApplyStyle(v->DisplayF, show, tag, true);
    v->SetExtra(&VariableExtrasRec::Show, show);
  } else if (ParRecHndl p = RowPar(row)) {
    ApplyStyle(p->DisplayF, p->Show, tag, false);
    p->SetUnits = true;
  }
}

void TVarInfoModel::SetDigits(Integer row, Integer digits) {
  if (VariableHndl v = RowVariable(row)) v->DisplayF.Digits = static_cast<SmallInt>(digits);
  else if (ParRecHndl p = RowPar(row)) p->DisplayF.Digits = static_cast<SmallInt>(digits);
}

void TVarInfoModel::SetHilite(Integer row, Integer hilite) {
  if (VariableHndl v = RowVariable(row)) v->SetExtra(&VariableExtrasRec::Show, WithHilite(v->Extras().Show, hilite));
  else if (ParRecHndl p = RowPar(row)) p->Show = WithHilite(p->Show, hilite);
}

// Carries one property of a row, style, digits or the whole Show value, to all rows under it. The
// other properties of those rows stay as they are, and an invalid start row does nothing.
void TVarInfoModel::CopyToRowsBelow(Integer row, CopyPart part) {
  DecForm* f0 = nullptr;
  SmallInt show0 = 1;
  if (VariableHndl v = RowVariable(row)) { f0 = &v->DisplayF; show0 = v->Extras().Show; }
  else if (ParRecHndl p = RowPar(row)) { f0 = &p->DisplayF; show0 = p->Show; }
  if (!f0) return;
  const DecForm source = *f0;
  for (Integer r = row + 1; r < RowCount(); ++r) {
    DecForm* f = nullptr;
    SmallInt* show = nullptr;
    VariableHndl var = RowVariable(r);
    if (var) f = &var->DisplayF;
    else if (ParRecHndl p = RowPar(r)) { f = &p->DisplayF; show = &p->Show; }
    if (!f) continue;
    if (part == CopyPart::Style) f->Style = source.Style;
    else if (part == CopyPart::Digits) f->Digits = source.Digits;
    else if (var) var->SetExtra(&VariableExtrasRec::Show, show0);
    else *show = show0;
  }
}

void TVarInfoModel::Fill(Integer col, Integer r0, Integer r1) {
  if (col != vcGuess && col != vcLower && col != vcUpper && col != vcUnits) return;
  if (ParRecHndl source = RowPar(r0)) {
    if (col != vcUnits) return;
    // Fills upwards as well as downwards: from row 5 to row 3 the step is -1 and rows 4 and 3 are
    // filled. When both rows are the same, nothing happens.
    const Integer step = r1 >= r0 ? 1 : -1;
    for (Integer r = r0 + step; r1 >= r0 ? r <= r1 : r >= r1; r += step)
      if (ParRecHndl p = RowPar(r)) p->Units = source->Units;
    return;
  }
  VariableHndl source = RowVariable(r0);
  if (!source) return;
  BlockRec& b = EditBlock();
  // Value and link go together, so a bound taken from another variable stays linked to it in the
  // filled rows.
  auto give = [&](VariableRec& t) {
    if (col == vcUnits) t.Units = source->Units;
    else {
      BoundOf(t, col) = BoundOf(*source, col);
      LinkOf(t, col) = LinkOf(*source, col);
    }
  };
  const Integer step = r1 >= r0 ? 1 : -1;
  for (Integer r = r0 + step; r1 >= r0 ? r <= r1 : r >= r1; r += step) {
    const Integer n = RowVarNo(r);
    VariableHndl t = BlockVariableAt(b, n);
    if (!t) continue;
    give(*t);
    const std::string prefix = ArrayPrefix(Upper(t->Name.view()));
    // A collapsed target row passes what it got on to the hidden elements of its array.
    if (!ShowArrayElmts && !prefix.empty())
      for (Integer k = 1; k <= b.NVars; ++k)
        if (VariableHndl e = BlockVariableAt(b, k); e && Upper(e->Name.view()).starts_with(prefix)) give(*e);
  }
}

// ---- buttons -----------------------------------------------------------------------------------

void TVarInfoModel::FixAllArrayElmts(BlockRec& block, Integer position, Boolean force, Boolean renamed,
                                     const std::string& newName, const std::string& oldName,
                                     Boolean ctrlDown) {
  VariableHndl r = AlphaVariable(block, position);
  // Goes on only for the leading element that SetSize marked, so a loop over all positions spreads
  // each array once.
  if (!r || !r->Name.view().ends_with("]") || r->Extras().UCXTra <= 0) return;
  const VarInfoEntry* entry = EntryOfBlock(&block);
  const VariableRec* b = entry && position <= static_cast<Integer>(entry->Backup.size())
                             ? &entry->Backup[static_cast<std::size_t>(position - 1)]
                             : nullptr;
  // Without a backup the comparison is made with a fresh record, so whatever differs from the
  // defaults counts as changed.
  const VariableRec none;
  if (!b) b = &none;
  std::string prefix, newPrefix;
  if (renamed) {
    prefix = Upper(oldName.substr(0, oldName.find('[') + 1));
    newPrefix = newName.substr(0, newName.find('[') + 1);
  } else {
    prefix = Upper(r->Name.view().substr(0, r->Name.view().find('[') + 1));
  }
  // Only what differs from the backup is spread, and only when forced or when the row stood for
  // the whole array. Elements shown singly may differ on purpose and keep their own settings.
  const bool s = force || !ShowArrayElmts;
  // After Update the elements hold guesses of their own, and spreading that of the first one would
  // overwrite them.
  const bool guessChanged = s && !didUpdateVars && r->Guess != b->Guess;
  const bool lowerChanged = s && r->Lower != b->Lower;
  const bool upperChanged = s && r->Upper != b->Upper;
  const bool formatChanged = s && !(r->DisplayF == b->DisplayF);
  const bool showChanged = s && r->Extras().Show != b->Extras().Show;
  const bool carryUnits = !ctrlDown;
  CurrentBlockScope scope(&block);
  for (Integer n = 1; n <= block.NVars; ++n) {
    VariableHndl e = BlockVariableAt(block, n);
    // In a rename the leading element passes this test too, because it has to get its new name in
    // the loop like the others; the next check for r then keeps it from copying onto itself.
    if (!e || (e == r && !renamed) || !e->Name.view().ends_with("]")) continue;
    const std::string uc = Upper(e->Name.view());
    if (!uc.starts_with(prefix)) continue;
    if (renamed) {
      // The index entry is taken out while the old key is still in the record and put back under
      // the new one. X[3] renamed to Y[] becomes "Y[" followed by "3]".
      RemoveVariableName(block, n);
      e->Name = newPrefix + uc.substr(uc.find('[') + 1);
      e->SetKey(Upper(e->Name.view()));
      InsertVariableName(block, n);
    }
    if (e == r) continue;
    if (guessChanged && e->GuessVarNo != 0) e->Guess = r->Guess;
    if (lowerChanged && e->LowerVarNo != 0) e->Lower = r->Lower;
    if (upperChanged && e->UpperVarNo != 0) e->Upper = r->Upper;
    if (guessChanged && e->GuessVarNo == 0) e->Guess = r->Guess;
    if (lowerChanged && e->LowerVarNo == 0) e->Lower = r->Lower;
    if (upperChanged && e->UpperVarNo == 0) e->Upper = r->Upper;
    if (formatChanged) e->DisplayF = r->DisplayF;
    // Units follow their own rule: without Ctrl they also go to elements that have none, even when
    // the array is shown element by element.
    if (carryUnits && (e->Units.view().empty() || s)) {
      e->Units = r->Units;
      e->AutoSetUnits = false;
    }
    if (showChanged) e->SetExtra(&VariableExtrasRec::Show, r->Extras().Show);
  }
}

void TVarInfoModel::FixArrayUnits(BlockRec* block) {
  if (block) {
    for (Integer i = 1; i <= block->NAlphaVar; ++i) FixAllArrayElmts(*block, i, true, false, "", "", false);
    return;
  }
  // Without a block the function listed last is treated. The first parameter of each array gives
  // its units and format to the later ones with the same prefix.
  if (LastFunctionListed <= 0 || FunctionTable[LastFunctionListed] == nullptr) return;
  for (ParRecHndl p = FunctionTable[LastFunctionListed]->FirstParHndl; p; p = p->next) {
    const std::string prefix = ArrayPrefix(Upper(p->Name.view()));
    if (prefix.empty()) continue;
    for (ParRecHndl q = p->next; q; q = q->next)
      if (Upper(q->Name.view()).starts_with(prefix)) {
        q->Units = p->Units;
        q->DisplayF = p->DisplayF;
      }
  }
}

namespace {

// One name change found by OK.
struct PendingRename {
  // Points into Entries and is good only as long as that vector is not changed, which holds within
  // OK.
  VarInfoEntry* Entry;
  Integer Position;  // in the block's alphabetical list
  VariableHndl Var;
  Boolean Array;
  std::string OldName, NewName;  // X[] and Y[] for arrays
};

}  // namespace

Boolean TVarInfoModel::OK(Boolean ctrlDown) {
  // An error left by the last typed text is settled first; if it does not compile as an
  // expression, nothing is applied and the window keeps its state.
  if (ErrCol >= 1 && !isEqn()) {
    PlaySoundNo(ActiveFormatInfo.Sounds[0]);
    return false;
  }
  // Every rename is checked before any is applied, so that a refused OK
  // leaves the text and the records in agreement.
  std::vector<PendingRename> renames;
  for (VarInfoEntry& e : Entries) {
    if (!e.Block) continue;
    BlockRec& b = *e.Block;
    for (Integer i = 1; i <= b.HoldNAlphaVar && i <= static_cast<Integer>(e.Backup.size()); ++i) {
      VariableHndl v = AlphaVariable(b, i);
      const VariableRec& old = e.Backup[static_cast<std::size_t>(i - 1)];
      if (!v || v->Name.view() == old.Name.view()) continue;
      PendingRename r{&e, i, v, false, old.Name.str(), v->Name.str()};
      if (!ShowArrayElmts && v->Name.view().ends_with("]")) {
        // With collapsed arrays only the leading element speaks for the array, so there is one
        // rename and one question per array.
        if (v->Extras().UCXTra == 0) continue;
        r.Array = true;
        r.OldName = Collapsed(old.Name.view());
        r.NewName = v->Name.str();
        if (r.NewName.find('[') == std::string::npos) r.NewName += "[]";
        // EditText offers X[] for the record X[1]. Storing that text unchanged makes the name
        // differ from the backup without any rename being meant, so the element name is put back.
        if (Upper(r.NewName.substr(0, r.OldName.size())) == Upper(r.OldName) && r.NewName.size() >= r.OldName.size() &&
            r.NewName.substr(0, r.OldName.size()) == r.OldName) {
          v->RenameKeepingKey(old.Name.view());
          continue;
        }
      }
      renames.push_back(r);
    }
  }
  auto refuse = [](Integer message, const std::string& a, const std::string& b) {
    SetError(message, {a, b});
    ShowAlert(GetMessageText(message), ErrorAlert, true);
    return false;
  };
  for (std::size_t k = 0; k < renames.size(); ++k) {
    const PendingRename& r = renames[k];
    BlockRec& b = *r.Entry->Block;
    CurrentBlockScope scope(&b);
    const std::string newKey = Upper(r.NewName);
    bool taken = false;
    if (r.Array) {
      const std::string prefix = newKey.substr(0, newKey.find('[') + 1);
      const std::string oldPrefix = Upper(r.OldName.substr(0, r.OldName.find('[') + 1));
      // The new array name is taken if a variable outside the old array already starts with it.
      // The key decides who belongs to the old array, because the leading element's name has
      // already been changed while its key has not.
      for (Integer n = 1; n <= b.NVars && !taken; ++n)
        if (VariableHndl e = BlockVariableAt(b, n); e && Upper(e->Name.view()).starts_with(prefix) &&
                                                       !(Upper(e->Key().view()).starts_with(oldPrefix)))
          taken = prefix != oldPrefix;
    } else {
      const Integer n = FindVariable(newKey);
      // Finding the variable itself is no conflict; this is what allows a change between upper and
      // lower case.
      taken = n > 0 && BlockVariableAt(b, n) != r.Var;
    }
    // Two renames in the same block must not end in the same name either, which the index cannot
    // show yet.
    for (std::size_t j = 0; j < k && !taken; ++j)
      taken = renames[j].Entry == r.Entry && Upper(renames[j].NewName) == newKey;
    if (taken) return refuse(473, r.OldName, r.NewName);
    // The subscript is replaced by [1], so Y[] is tested as Y[1], the form its elements will have.
    const std::string legal = r.Array ? r.NewName.substr(0, r.NewName.find('[')) + "[1]" : r.NewName;
    if (!IsLegalVariableName(legal)) return refuse(472, r.NewName, "");
  }

  RenameDone = false;
  TEquationEditorText* editor = EquationEditor();
  // All replacements are made in this copy, which goes back to the editor once at the end, and
  // only if something was replaced.
  std::string text = editor ? editor->Text() : std::string();
  bool textChanged = false;
  const auto comments = CommentRanges();
  for (VarInfoEntry& e : Entries) {
    if (!e.Block) continue;
    e.AskNoMore = false;
    BlockRec& b = *e.Block;
    for (Integer i = 1; i <= b.HoldNAlphaVar && i <= static_cast<Integer>(e.Backup.size()); ++i) {
      VariableHndl v = AlphaVariable(b, i);
      if (!v) continue;
      const VariableRec& old = e.Backup[static_cast<std::size_t>(i - 1)];
      if (v->Extras().KeyVarNo < 0) v->SetExtra(&VariableExtrasRec::KeyVarNo, 0);
      if (v->Units.view() != old.Units.view()) v->AutoSetUnits = false;
      const PendingRename* r = nullptr;
      for (const PendingRename& p : renames)
        if (p.Entry == &e && p.Position == i) r = &p;
      bool arrayRenamed = false;
      std::string newArray, oldArray;
      if (r) {
        // The place is named in the question only when there is more than one block, since the
        // same name may then occur in several.
        std::string place;
        if (BlockList.size() > 1) {
          if (b.Tag != 0) place = " in Module " + BlockList[static_cast<std::size_t>(b.Tag)]->Name.str();
          else place = " in the main program";
        }
        bool yes = e.AskNoMore;
        if (!yes) {
          const std::string question = std::string("Change every occurrence of ") +
                                       (r->Array ? "array " : "variable ") + r->OldName + place + " to " +
                                       r->NewName + "?";
          const int answer = ShowAlert(question, YesNoAllInformation, false);
          if (answer == mrAll) e.AskNoMore = true;
          yes = answer == mrYes || answer == mrAll;
        }
        if (yes) {
          RenameDone = true;
          std::string search, replacement;
          if (!r->Array) {
            CurrentBlockScope scope(&b);
            const Integer n = b.AlphaVar[static_cast<std::size_t>(i)];
            // The index entry must go while the key is still the old one. The name is already new,
            // so the key is drawn from it before the variable is entered again.
            RemoveVariableName(b, n);
            v->SetKey(Upper(v->Name.view()));
            InsertVariableName(b, n);
            search = r->OldName;
            replacement = r->NewName;
          } else {
            arrayRenamed = true;
            // FixAllArrayElmts finds the elements by their old prefix, so the leading one gets its
            // old name back to be renamed along with the rest.
            v->RenameKeepingKey(old.Name.view());  // renamed with the other elements
            newArray = r->NewName;
            oldArray = r->OldName;
            // Drops the closing bracket: X[] is searched as "X[" and replaced by "Y[", which
            // covers every subscript with one pass.
            search = r->OldName.substr(0, r->OldName.size() - 1);
            replacement = r->NewName.substr(0, r->NewName.size() - 1);
            e.AskNoMore = true;
          }
          RenameInDiagram(search, replacement);
          if (editor &&
              RenameInText(text, b.StartPos, b.EndPos, search, replacement, !r->Array, comments) > 0)
            textChanged = true;
        } else {
          // The key was not changed yet, so after a refusal putting the old name back is enough.
          v->RenameKeepingKey(old.Name.view());
        }
      }
      // A renamed single variable has nothing to spread. Other positions are passed on, and the
      // method itself returns for those that do not lead an array.
      if (!r || r->Array) FixAllArrayElmts(b, i, false, arrayRenamed, newArray, oldArray, ctrlDown);
    }
  }
  if (textChanged) editor->SetText(text);
  FixArrayUnits(nullptr);
  // Recorded last, so that the lines contain the new names and the values spread over array
  // elements.
  for (const std::string& line : MacroLines()) RecordMacroLine(line);
  return true;
}

void TVarInfoModel::Cancel() {
  for (VarInfoEntry& e : Entries) {
    if (e.Block) {
      BlockRec& b = *e.Block;
      for (Integer i = 1; i <= b.HoldNAlphaVar && i <= static_cast<Integer>(e.Backup.size()); ++i) {
        const Integer n = b.AlphaVar[static_cast<std::size_t>(i)];
        VariableHndl v = BlockVariableAt(b, n);
        if (!v) continue;
        // Compares the keys and not the names: a name typed but not confirmed has left the key and
        // the index untouched. Where they differ, the index entry is removed under the present key
        // before the record is overwritten and added under the restored one afterwards.
        const bool renamed = v->Key().view() != e.Backup[static_cast<std::size_t>(i - 1)].Key().view();
        if (renamed) RemoveVariableName(b, n);
        *v = e.Backup[static_cast<std::size_t>(i - 1)];
        if (renamed) InsertVariableName(b, n);
      }
    }
    for (const VarInfoParBackup& p : e.ParBackup) {
      p.Par->Units = p.Units;
      p.Par->DisplayF = p.DisplayF;
      p.Par->Show = p.Show;
      p.Par->SetUnits = p.SetUnits;
      p.Par->AutoSetUnits = p.AutoSetUnits;
    }
  }
}

void TVarInfoModel::Update() {
  BlockRec* b = ShownBlock();
  // A function has no guesses to update.
  if (!b) return;
  UpdateGuesses(b->Tag + 1);
  // Tells FixAllArrayElmts not to spread the leading element's guess over the array at OK.
  didUpdateVars = true;
}

// Writes one line for each variable that differs from its backup, listing only the changed
// properties; a variable without changes gives no line. Outside the main block the name is
// preceded by the block name and a slash.
std::vector<std::string> TVarInfoModel::MacroLines() const {
  std::vector<std::string> lines;
  for (const VarInfoEntry& e : Entries) {
    if (!e.Block) continue;
    const BlockRec& b = *e.Block;
    for (Integer i = 1; i <= b.HoldNAlphaVar && i <= static_cast<Integer>(e.Backup.size()); ++i) {
      VariableHndl v = AlphaVariable(b, i);
      if (!v) continue;
      const VariableRec& old = e.Backup[static_cast<std::size_t>(i - 1)];
      std::string attributes;
      if (v->Guess != old.Guess) attributes += " GUESS=" + FormatValue(v->DisplayF, v->Guess);
      if (v->Lower != old.Lower) attributes += " LOWER=" + FormatValue(BoundForm, v->Lower);
      if (v->Upper != old.Upper) attributes += " UPPER=" + FormatValue(BoundForm, v->Upper);
      if (!(v->DisplayF == old.DisplayF)) {
        const Byte st = v->DisplayF.Style;
        // Styles 2 and 4 are written without a letter, as digits alone. Style 1 with 3 digits
        // gives " DISPLAY=F3".
        const std::string letter = st == 2 || st == 4 ? "" : StyleLetter(st);
        attributes += " DISPLAY=" + letter + std::to_string(v->DisplayF.Digits);
      }
      if (v->Units.view() != old.Units.view()) attributes += " UNITS=" + MacroQuotedText(v->Units.view());
      if (attributes.empty()) continue;
      const std::string name = (&b == MainBlock ? "" : b.Name.str() + "/") + v->Name.str();
      lines.push_back("VARINFO  " + name + "  " + attributes);
    }
  }
  return lines;
}

void TVarInfoModel::PrintRows() const {
  TPrintTarget* t = PrintTarget();
  if (!t || !PrintJobActive) return;
  const BlockRec* b = ShownBlock();
  const Boolean withComment = ShowsMainBlock();
  // The widest name and units text set the columns, so all rows are measured before the first is
  // drawn; names get at least 9 characters.
  std::size_t nameWidth = 9, unitsWidth = 0;
  for (Integer row = 0; row < RowCount(); ++row) {
    nameWidth = std::max(nameWidth, Cell(row, vcName).Text.size());
    unitsWidth = std::max(unitsWidth, Cell(row, vcUnits).Text.size());
  }
  const Integer cw = PrintCharWidth, x0 = PrintLeftMargin;
  // With names of 9 characters the guess column starts 12 character widths from the margin. Lower
  // and upper bound follow 15 and 30 widths later, and the units 45, so only the units width moves
  // the comment column.
  const Integer x1 = x0 + static_cast<Integer>(nameWidth + 3) * cw;
  const Integer xUnits = x1 + 45 * cw, xComment = xUnits + static_cast<Integer>(unitsWidth + 3) * cw;
  const PrintFontSpec &plain = PrintFonts[0], &italic = PrintFonts[2];
  auto draw = [&](Integer x, const std::string& text, const PrintFontSpec& font) {
    if (!text.empty()) t->DrawText(x, CurrentLine * PrintLineHeight, text, font, 0);
  };

  AdvancePrintLines(1);
  draw(x0, GetMessageText(539), plain);
  draw(x1, GetMessageText(540), plain);
  draw(x1 + 15 * cw, GetMessageText(541), plain);
  draw(x1 + 30 * cw, GetMessageText(542), plain);
  draw(xUnits, GetMessageText(544), plain);
  if (withComment) draw(xComment, "Comment", plain);
  // The rule lies one unit above the top of the next text line, directly under the headings.
  const Integer rule = (CurrentLine + 1) * PrintLineHeight - 1;
  t->DrawLine(PrintLeftMargin, rule, PageWidth - PrintRightMargin, rule, 0);
  AdvancePrintLines(1);

  // A PreviewCommand of 2 or more ends the output before the last row.
  for (Integer row = 0; row < RowCount() && PreviewCommand < 2; ++row) {
    draw(x0, Cell(row, vcName).Text, plain);
    // Rows of a function have no variable, so they print just the name and units.
    if (const VariableHndl v = RowVariable(row)) {
      const bool fromOutside = v->InUse < 0 && b && b->Tag == 0;
      if (v->isStringVar) {
        draw(x1, FormatNumber(v->DisplayF, v->Value), plain);
      } else {
        // As on the screen: a value set in the equations stands for the guess.
        draw(x1, fromOutside || v->GuessVarNo <= 0 ? FormatNumber(v->DisplayF, fromOutside ? v->Value : v->Guess)
                                                   : LinkedText(row, vcGuess, v->GuessVarNo),
             plain);
        for (Integer col : {vcLower, vcUpper}) {
          const SmallInt link = LinkOf(*v, col);
          draw(x1 + (col == vcLower ? 15 : 30) * cw,
               link > 0 ? LinkedText(row, col, link) : FormatValue(BoundForm, BoundOf(*v, col)),
               fromOutside ? italic : plain);
        }
      }
    }
    draw(xUnits, Cell(row, vcUnits).Text, plain);
    if (withComment) draw(xComment, Cell(row, vcComment).Text, plain);
    // draw takes its height from CurrentLine, so the line moves on only after all cells of the row
    // are drawn.
    AdvancePrintLines(1);
  }
}
