/*
 * Turns the model's settings, variables, blocks, function units, comments and variable-information
 * equations into document sections and back. The readers take the fields in the order the writers
 * put them and use DocumentFrom to choose older layouts and repairs. The variable routines work on
 * CurrentBlock, which the block routines point at each block in turn. Sections depend on earlier
 * ones: comments are matched by the main block's variable count, and equation lists are attached
 * to blocks by name, so variables and blocks have to be loaded first. The settings readers work on
 * a local copy, so a damaged record leaves the active one as it was.
 */
#include "documents/ModelSections.h"

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "compiler/BlockVariables.h"
#include "compiler/CompilerState.h"
#include "core/BinaryStream.h"
#include "core/ErrorState.h"
#include "core/Folders.h"
#include "core/MessageTable.h"
#include "core/Messages.h"
#include "core/ModelLifecycle.h"
#include "core/NumberFormat.h"
#include "core/Separators.h"
#include "core/Settings.h"
#include "core/SystemFiles.h"
#include "core/TextUtils.h"
#include "core/VariableLookup.h"
#include "documents/ModelDocument.h"
#include "documents/SettingsIO.h"
#include "documents/VariableRecIO.h"
#include "tables/TableStore.h"

namespace {

// Marks a table column whose variable is still to be found by title; RelinkIntegralTableColumns
// touches only links that hold this number.
constexpr SmallInt IntegralColumnPlaceholder = 32766;
// Old documents kept "infinite" bounds as 1E+99; such bounds mean no bound.
constexpr Extended OldInfiniteBound = 9E+98L;
// Bytes of a BlockRec image before its reserves, and of the cut last Extended.
constexpr std::size_t BlockImageHeadSize = 58;
constexpr std::size_t BlockImageLastExtendedBytes = 7;

// Every line gets a line end, the last one too: "a" and "b" give "a\r\nb\r\n", and an empty list
// gives an empty text.
std::string JoinLines(const std::vector<std::string>& lines) {
  std::string text;
  for (const std::string& line : lines) {
    text += line;
    text += "\r\n";
  }
  return text;
}

// The text of size bytes up to its first NUL; false when they are not there.
bool ReadTextBlock(BinaryReader& r, Integer size, std::string& text) {
  // The size is tested before the string is allocated, so a damaged size cannot ask for more
  // memory than the document has bytes.
  if (size <= 0 || static_cast<std::size_t>(size) > r.Remaining()) return false;
  text.assign(static_cast<std::size_t>(size), '\0');
  if (!r.ReadBytes(text.data(), text.size())) return false;
  // Drops the closing NUL that WriteTextBlock adds: "ab\r\n" is stored in 5 bytes and comes back
  // as 4 characters.
  std::size_t nul = text.find('\0');
  if (nul != std::string::npos) text.resize(nul);
  return true;
}

void WriteTextBlock(BinaryWriter& w, const std::string& text) {
  // The size counts the closing NUL, so an empty text is stored with size 1. A size of 0 would
  // make ReadVarInfoEqnSection end the section early.
  w.WriteInteger(static_cast<Integer>(text.size() + 1));
  w.WriteBytes(text.data(), text.size());
  w.WriteByte(0);
}

// The tests are negated so that a bound that is not a number is replaced as well. An upper bound
// of 1E+99 becomes DefaultUpperBound, while 5E+98 is below the limit and stays.
void FixOldInfiniteBounds(Extended& lower, Extended& upper) {
  if (!(upper < OldInfiniteBound)) upper = DefaultUpperBound;
  if (!(lower > -OldInfiniteBound)) lower = DefaultLowerBound;
}

// Accepts a trailing "$" (as in "fluid$"), an array element ("fluid$[2]") and, in a complex block
// only, a name that contains "$_r". The position of the "$" matters: one elsewhere in the name
// does not count.
Boolean IsStringVariableName(std::string_view name, Boolean complexBlock) {
  if (!name.empty() && name.back() == '$') return true;
  if (name.find("$[") != std::string_view::npos) return true;
  return complexBlock && name.find("$_r") != std::string_view::npos;
}

// The stored image of a block record, field by field.
struct BlockImage {
  std::string Name;
  Boolean Flags[7] = {};  // isExternal .. holdDoComplex
  SmallInt Counts[6] = {};  // Tag, CalledBy, NIns, NOuts, NEqns, NVars
  Integer StartPos = 0, EndPos = 0;
  Boolean ExtraB[NBlockExtras] = {};
  SmallInt ExtraI[NBlockExtras] = {};
  // One element short, because the last Extended is cut in the image and cannot be rebuilt from
  // it.
  Extended ExtraE[NBlockExtras - 1] = {};
};

bool ReadBlockImage(BinaryReader& r, BlockImage& b) {
  if (r.Remaining() < BlockRecStoredSize) {
    r.Skip(BlockRecStoredSize);
    return false;
  }
  // The name field (31 bytes with its length), 7 flags, 6 counts of 2 bytes and 2 positions of 4
  // bytes make up the 58 bytes before the reserves.
  b.Name = r.ReadShortString(30);
  for (Boolean& f : b.Flags) f = r.ReadBoolean();
  for (SmallInt& c : b.Counts) c = r.ReadSmallInt();
  b.StartPos = r.ReadInteger();
  b.EndPos = r.ReadInteger();
  for (Boolean& x : b.ExtraB) x = r.ReadBoolean();
  for (SmallInt& x : b.ExtraI) x = r.ReadSmallInt();
  for (Extended& x : b.ExtraE) x = r.ReadExtended();
  // The cut bytes are not used but must be consumed, since the block's variable count follows
  // directly after them.
  r.Skip(BlockImageLastExtendedBytes);
  return !r.Failed();
}

// The reserves are taken back from the places the writer put them; the last
// Extended of ExtraE, of which the image holds only seven bytes, keeps its value.
// The kind of block (subprogram, private) is taken too, so that the windows
// name it right before the next compile sets it again.
void ApplyBlockImage(const BlockImage& img, BlockRec& b) {
  b.Name = img.Name;
  // The indexes follow the order in which WriteBlockRecStored writes the flags: 0 isExternal, 1
  // inUse, 2 HasColon, 3 AppendtoMain, 4 isSubProgram, 5 isPrivate, 6 holdDoComplex. Flags 0, 1
  // and 6, the counts and the positions are read but not applied.
  b.HasColon = img.Flags[2];
  b.AppendtoMain = img.Flags[3];
  b.isSubProgram = img.Flags[4];
  b.isPrivate = img.Flags[5];
  std::copy(std::begin(img.ExtraB), std::end(img.ExtraB), b.ExtraB);
  std::copy(std::begin(img.ExtraI), std::end(img.ExtraI), b.ExtraI);
  std::copy(std::begin(img.ExtraE), std::end(img.ExtraE), b.ExtraE);
}

// Integral table columns read before their block's variables existed carry a
// placeholder variable number; they get the number of the variable of their title.
void RelinkIntegralTableColumns() {
  TTableStore* store = TableStores[TableKindIntegral];
  if (store == nullptr) return;
  // CurrentBlock is moved to each table's block for the lookups below; the scope puts the former
  // block back on return.
  CurrentBlockScope scope;
  for (MultipleTableRec* table : store->Tables) {
    if (table == nullptr) continue;
    // A table belongs to the block of the same name, compared without regard to case.
    VariableString key = UpperCaseName(table->Name.view());
    BlockRec* block = nullptr;
    for (BlockRec* b : BlockList)
      if (b != nullptr && UpperCaseName(b->Name.view()) == key) {
        block = b;
        break;
      }
    if (block == nullptr) break;
    CurrentBlock = block;
    for (TDataLink* link = table->FirstLink; link != nullptr; link = link->Next) {
      if (link->VarNo != IntegralColumnPlaceholder) continue;
      std::string_view title = link->Title.view();
      // Only the first line of a title is the variable's name: "T\rsecond line" is looked up as
      // "T".
      std::size_t cr = title.find('\r');
      if (cr != std::string_view::npos) title = title.substr(0, cr);
      Integer varNo = FindOrAddVariable(title, 0, 0);
      if (varNo > 0) link->VarNo = varNo;
      // A title that gives no variable leaves its column on the placeholder. The error is cleared
      // so that it does not count as a failure of the document read.
      ClearErrorState();
    }
  }
}

Boolean FunctionQualifies(const FunctionRec* f) {
  return f != nullptr && !f->isExternal && f->FirstParHndl != nullptr;
}

// Only units the user entered are worth storing; empty ones and those set automatically are left
// out.
Boolean ParRecQualifies(const ParRec& p) { return !p.Units.empty() && !p.AutoSetUnits; }

// Kept settings of functions not compiled since the document was read: they
// are saved again so that a read followed by a save loses nothing.
std::vector<const ParRec*> PendingFunctionUnits() {
  // The pointers lead into FunctionUnitsList and hold only until that list changes;
  // WriteFunctionUnitsSection copies the records at once.
  std::vector<const ParRec*> pending;
  for (const ParRec& p : FunctionUnitsList) {
    if (!ParRecQualifies(p)) continue;
    Boolean compiled = false;
    for (Integer i = 1; i <= MaxFunctions && !compiled; ++i) {
      const FunctionRec* f = FunctionTable[i];
      // The match is by function and not by variable: once a function is compiled, its own
      // variables supply the units and all kept records of that function are passed over.
      compiled = FunctionQualifies(f) && UpperCaseName(f->Name.view()) == UpperCaseName(p.UCName.view());
    }
    if (!compiled) pending.push_back(&p);
  }
  return pending;
}

}  // namespace

// ---- helpers ---------------------------------------------------------------------------------

std::string ConvertNameSeparators(std::string_view name) {
  std::string s(name);
  if (DocumentDecimalSeparator == DecimalSeparator) return s;
  // A decimal-comma user sees "h[1,2]" as "h[1;2]", and a decimal-point user gets the reverse.
  // ReadBlockVariables converts before it builds the search key, so that key and name agree.
  if (DecimalSeparator == ',')
    std::replace(s.begin(), s.end(), ',', ';');
  else
    std::replace(s.begin(), s.end(), ';', ',');
  return s;
}

// ---- sections 3 to 5 -----------------------------------------------------------------------

void WriteUnitSystemSection(BinaryWriter& w) { WriteUnitInfo(w, ActiveUnitInfo); }

Boolean ReadUnitSystemSection(BinaryReader& r) {
  UnitInfoRec u = ActiveUnitInfo;
  if (!DocumentFrom(6.418L)) {
    if (!ReadUnitInfoPrefix(r, u, UnitInfoRecSizeBefore6418)) return DocumentDamaged();
    // u began as a copy of the active settings, so without these two lines the fields the short
    // record lacks would keep the previous model's values.
    u.EUnits = EnergyType::kJoule;
    u.ExtraU.fill(0);
  } else if (!ReadUnitInfo(r, u)) {
    return DocumentDamaged();
  }
  // The angle conversion is derived from the trigonometry setting just read, so the two cannot
  // disagree.
  SetRDConvFromTrig(u);
  ActiveUnitInfo = u;
  // The unit list follows the unit system only while it is the default one and unmodified. The
  // file name is set even when the file is not found; the loaded list then stays as it is.
  if (UnitStringListIsDefault && !UnitStringListModified) {
    std::string name = DefaultUnitListFileName(u.Units == UnitType::Eng);
    UnitStringListFile = name;
    std::string found;
    if (FileExistsWithSearch(name, &found)) LoadUnitStringList(found);
  }
  return true;
}

void WriteStopCriteriaSection(BinaryWriter& w) {
  // The limit is kept in the format settings; it is copied into the active criteria first so that
  // the stored record carries the current value.
  ActiveStopCriteria.logMaxConditionNumber = ActiveFormatInfo.ConditionNumberMaxExp;
  WriteStopCriteria(w, ActiveStopCriteria);
}

// ConditionNumberMaxExp takes a stored 4 or 35 as it is and becomes 7 for a stored 3 or 36. For 0
// or less, or a document before 7.474, it is left alone.
Boolean ReadStopCriteriaSection(BinaryReader& r) {
  StopCriteriaRec s = ActiveStopCriteria;
  if (!ReadStopCriteria(r, s)) return DocumentDamaged();
  // Outside 4..35 as the windows section reads it: a limit saved after this
  // read must read back the same.
  if (DocumentFrom(7.474L) && s.logMaxConditionNumber > 0)
    ActiveFormatInfo.ConditionNumberMaxExp =
        s.logMaxConditionNumber < 4 || s.logMaxConditionNumber > 35 ? SmallInt{7} : s.logMaxConditionNumber;
  if (s.Iterations < 0) s.Iterations = 1000;
  ActiveStopCriteria = s;
  return true;
}

void WriteDefaultVarInfoSection(BinaryWriter& w) { WriteDefaultVarInfoBlock(w, ActiveDefaultVarInfo); }

Boolean ReadDefaultVarInfoSection(BinaryReader& r) {
  DefaultVarArray a = ActiveDefaultVarInfo;
  if (!ReadDefaultVarInfoBlock(r, a)) return DocumentDamaged();
  for (DefaultVarInfoRec& d : a) {
    if (!DocumentFrom(4.323L)) d.DisplayF.Style = 3;
    if (!DocumentFrom(4.72L)) FixOldInfiniteBounds(d.Lower, d.Upper);
  }
  // Assigned only after all records are read and repaired, so damage part of the way leaves the
  // former defaults in force.
  ActiveDefaultVarInfo = a;
  return true;
}

// ---- variables and blocks ------------------------------------------------------------------

void WriteBlockVariables(BinaryWriter& w) {
  BlockRec* block = CurrentBlock;
  // Without a current block a count of 0 is still written, because the reader expects a count in
  // any case.
  const Integer n = block != nullptr ? block->NVars : 0;
  for (Integer i = 1; i <= n; ++i) {
    VariableRec* v = block->Variable[static_cast<std::size_t>(i)];
    v->DebugUse = 0;
    v->Extra = 0;
  }
  w.WriteSmallInt(static_cast<SmallInt>(n));
  for (Integer i = 1; i <= n; ++i) {
    VariableRec* v = block->Variable[static_cast<std::size_t>(i)];
    // This changes the live record too: after a save DebugUse holds the variable's own number.
    v->DebugUse = static_cast<SmallInt>(i);
    // The changes below are made on a copy, so saving does not disturb the values, units and
    // numbering of the model in memory.
    VariableRec stored = *v;
    if (stored.Value == NotComputedValue) stored.Value = stored.HoldValue;
    // The reader clears AutoSetUnits, so automatic units stored here would come back looking like
    // units the user had set.
    if (stored.AutoSetUnits) stored.Units.clear();
    // The array number is run state that every reader resets.
    stored.ArrayNo = NoArrayNo;
    // So is a place among the unknowns, which a solve renumbers and the
    // compile after opening numbers anew: only whether it is in use stays.
    if (stored.InUse != 0) stored.InUse = 1;
    WriteVariableRecStored(w, stored);
  }
}

// Fills CurrentBlock, which the caller must have set. With an unchanged variable count the
// existing records are overwritten in place and keep their InUse; otherwise they are replaced by
// new ones. Each name is entered in the block's name index as soon as its record is read.
Boolean ReadBlockVariables(BinaryReader& r) {
  // The loop below and the result both test ErrorNo, so an error left from earlier would stop the
  // read at its first record.
  ClearErrorState();
  BlockRec* block = CurrentBlock;
  if (block == nullptr) return DocumentDamaged();
  const SmallInt count = r.ReadSmallInt();
  if (r.Failed() || count < 0) return DocumentDamaged();
  if (count > MaxVariables) {
    // A damaged or newer file: the document is refused, the program goes on.
    SetError(TooManyVariablesInFile, {std::to_string(count)});
    ShowAlert(GetMessageText(TooManyVariablesInFile), 0, true);
    return false;
  }
  const Boolean before32 = !DocumentFrom(3.2L);
  const std::size_t recordSize = before32 ? VariableRecStoredSizeBefore32 : VariableRecStoredSize;
  // Tested before the block is changed, so a short document leaves its variables alone. Three
  // variables need 366 bytes, or 372 in a document before 3.2, whose records are 2 bytes longer.
  if (static_cast<std::size_t>(count) * recordSize > r.Remaining()) return DocumentDamaged();

  const Integer n = count;
  const Boolean keep = n == block->NVars;
  std::vector<SmallInt> oldInUse;
  if (keep) {
    // The records read below overwrite InUse; the values of the loaded model are set aside here
    // and put back by position.
    for (Integer i = 1; i <= n; ++i) oldInUse.push_back(block->Variable[static_cast<std::size_t>(i)]->InUse);
    // The names are about to be replaced, so the old hash entries must go first;
    // InsertVariableName enters the new names one by one.
    std::fill(block->VarNameHashHndl.begin(), block->VarNameHashHndl.end(), SmallInt{0});
    ResetVariableNameIndex(*block);
  } else {
    ClearBlockVariables(*block);
    // Variables are numbered from 1 and slot 0 is not used, hence n + 1 slots.
    if (block->Variable.size() <= static_cast<std::size_t>(n)) block->Variable.resize(static_cast<std::size_t>(n) + 1, nullptr);
    for (Integer i = 1; i <= n; ++i) {
      VariableHndl& slot = block->Variable[static_cast<std::size_t>(i)];
      // A slot may be null or still hold a record; deleting null does nothing, so both take the
      // same path.
      delete slot;
      slot = new VariableRec;
    }
    block->NVars = static_cast<SmallInt>(n);
  }

  // The main block may also be complex through the format settings, which matters for the "$_r"
  // names below.
  const Boolean complexBlock = block->doComplex || (block == MainBlock && ActiveFormatInfo.doComplex);
  for (Integer i = 1; i <= n && ErrorNo == 0; ++i) {
    VariableRec& v = *block->Variable[static_cast<std::size_t>(i)];
    if (!ReadVariableRecStored(r, v)) {
      // A refused record (a value or guess that is no number) stops the read
      // with the block whole: kept variables stay found by name, new ones
      // end before the refused record.
      if (keep) {
        // Starts at i because the names before it were entered as their records were read.
        for (Integer j = i; j <= n; ++j) InsertVariableName(*block, j);
      } else {
        for (Integer j = i; j <= n; ++j) {
          delete block->Variable[static_cast<std::size_t>(j)];
          block->Variable[static_cast<std::size_t>(j)] = nullptr;
        }
        // If record 3 of 5 is refused, the block ends with 2 variables, and the slots from 3 on
        // are null.
        block->NVars = static_cast<SmallInt>(i - 1);
      }
      return DocumentDamaged();
    }
    if (before32) {
      r.Skip(VariableRecStoredSizeBefore32 - VariableRecStoredSize);
      v.ColNo = 0;
    }
    // The order matters: the name is converted first, the key is made from the converted name, and
    // only then is the variable entered in the index.
    v.Name = ConvertNameSeparators(v.Name.view());
    v.SetKey(UpperCaseName(v.Name.view()).view());
    InsertVariableName(*block, i);
    if (!DocumentFrom(3.34L)) v.SetExtra(&VariableExtrasRec::Show, 1);
    // The name decides whether a variable is a string, whatever the record says. Display style 4
    // goes with string variables only, so a number stored with it falls back to style 3.
    if (IsStringVariableName(v.Name.view(), complexBlock)) {
      v.Value = 1;
      v.Guess = 1;
      v.DisplayF.Style = 4;
      v.isStringVar = true;
    } else {
      v.isStringVar = false;
      if (v.DisplayF.Style == 4) v.DisplayF.Style = 3;
    }
    // A reference outside 1..n would index past the block's variables; it becomes 0, which is no
    // variable's number.
    if (v.GuessVarNo < 1 || v.GuessVarNo > n) v.GuessVarNo = 0;
    if (v.LowerVarNo < 1 || v.LowerVarNo > n) v.LowerVarNo = 0;
    if (v.UpperVarNo < 1 || v.UpperVarNo > n) v.UpperVarNo = 0;
    // From here on run state is reset, so that nothing from the session that saved the document
    // shows up in this one.
    v.DebugUse = 0;
    v.DebugBlock = 0;
    v.ArrayNo = NoArrayNo;
    v.AutoSetUnits = false;
    v.SetExtra(&VariableExtrasRec::CommonVarNo, 0);
    v.SetExtra(&VariableExtrasRec::SolnRect, TRect{});
    v.SetExtra(&VariableExtrasRec::Uncertainty, NotSetValue);
    v.SetExtra(&VariableExtrasRec::UncertaintyPos, NewUncertaintyPos);
    v.SetExtra(&VariableExtrasRec::RelativeUC, false);
    v.SetExtra(&VariableExtrasRec::UCXTra, 0);
    v.SetExtra(&VariableExtrasRec::showedWarning, false);
    v.EType = realPart;
    v.SetExtra(&VariableExtrasRec::PVarNo, 0);
    v.SetExtra(&VariableExtrasRec::IntegralColWidth, 0);
    // Has to follow the string case above, so that HoldValue gets the 1 set there and not the
    // stored number.
    v.HoldValue = v.Value;
    if (keep) v.InUse = oldInUse[static_cast<std::size_t>(i - 1)];
    if (!DocumentFrom(6.89L)) v.SetExtra(&VariableExtrasRec::KeyVarNo, 0);
    if (!DocumentFrom(4.72L)) FixOldInfiniteBounds(v.Lower, v.Upper);
  }
  // An error raised by a helper inside the loop ends it early and is reported here.
  return ErrorNo == 0;
}

// The order and width of these fields must match ReadBlockImage, and their sum must stay
// BlockRecStoredSize.
void WriteBlockRecStored(BinaryWriter& w, const BlockRec& b) {
  w.WriteShortString(b.Name);
  w.WriteBoolean(b.isExternal);
  w.WriteBoolean(b.inUse);
  w.WriteBoolean(b.HasColon);
  w.WriteBoolean(b.AppendtoMain);
  w.WriteBoolean(b.isSubProgram);
  w.WriteBoolean(b.isPrivate);
  w.WriteBoolean(b.holdDoComplex);
  w.WriteSmallInt(b.Tag);
  w.WriteSmallInt(b.CalledBy);
  w.WriteSmallInt(b.NIns);
  w.WriteSmallInt(b.NOuts);
  w.WriteSmallInt(b.NEqns);
  w.WriteSmallInt(b.NVars);
  w.WriteInteger(b.StartPos);
  w.WriteInteger(b.EndPos);
  for (Boolean x : b.ExtraB) w.WriteBoolean(x);
  for (SmallInt x : b.ExtraI) w.WriteSmallInt(x);
  for (Integer i = 0; i < NBlockExtras - 1; ++i) w.WriteExtended(b.ExtraE[i]);
  // The last Extended is written in full to a scratch writer, and only its first seven bytes go
  // into the document, which keeps the image at its fixed size.
  BinaryWriter last;
  last.WriteExtended(b.ExtraE[NBlockExtras - 1]);
  w.WriteBytes(last.Bytes().data(), BlockImageLastExtendedBytes);
}

Boolean ReadBlockRecStored(BinaryReader& r, BlockRec& b) {
  BlockImage img;
  // b is changed only after the whole image has been read.
  if (!ReadBlockImage(r, img)) return false;
  ApplyBlockImage(img, b);
  return true;
}

void WriteBlocksSection(BinaryWriter& w) {
  // The blocks are gathered first because their count is stored ahead of them. The search starts
  // at 1 to leave out the main block.
  std::vector<BlockRec*> blocks;
  for (std::size_t i = 1; i < BlockList.size(); ++i) {
    BlockRec* b = BlockList[i];
    if (b != nullptr && b->inEqnWindow && !b->isExternal) blocks.push_back(b);
  }
  w.WriteSmallInt(static_cast<SmallInt>(blocks.size()));
  CurrentBlockScope scope;
  for (BlockRec* b : blocks) {
    // The image goes before the variables, since the reader needs the name in it to find the block
    // that receives them.
    WriteBlockRecStored(w, *b);
    CurrentBlock = b;
    WriteBlockVariables(w);
  }
}

Boolean ReadBlocksSection(BinaryReader& r) {
  // Ten blocks need at least 1350 bytes: 133 for each image and 2 for each variable count.
  const SmallInt m = r.ReadSmallInt();
  // Each block needs its image and at least its variable count.
  if (r.Failed() || m < 0 ||
      static_cast<std::size_t>(m) * (BlockRecStoredSize + 2) > r.Remaining())
    return DocumentDamaged();
  Boolean ok = true;
  for (Integer k = 0; k < m && ok; ++k) {
    BlockImage img;
    if (!ReadBlockImage(r, img)) {
      ok = DocumentDamaged();
      break;
    }
    // A block already loaded under this name is reused; otherwise one is added, so its variables
    // have a place before they are read.
    BlockRec* block = FindOrAddBlock(img.Name);
    if (block == nullptr) {
      ok = DocumentDamaged();
      break;
    }
    CurrentBlock = block;
    ApplyBlockImage(img, *block);
    // WriteBlocksSection passes over blocks with this flag clear, so a block read here is not
    // stored again until other code sets it.
    block->inEqnWindow = false;
    block->theLineNo = -1;
    ok = ReadBlockVariables(r);
    block->UCName = UpperCaseName(block->Name.view());
  }
  // Done after a failure too, so that the caller does not go on with a block that was only partly
  // read.
  CurrentBlock = MainBlock;
  // The columns can be matched to variables only when all blocks have theirs, so this waits for
  // the end of the loop.
  if (ok) RelinkIntegralTableColumns();
  return ok;
}

// ---- sections 17 to 19 ----------------------------------------------------------------------

void WriteParRecStored(BinaryWriter& w, const ParRec& p) {
  // The fields must keep the order of ReadParRecStored and add up to ParRecStoredSize, which
  // ReadFunctionUnitsSection uses to test its count.
  w.WriteShortString(p.Name);
  w.WriteShortString(p.UCName);
  w.WriteExtended(p.Value);
  w.WriteExtended(p.ExtraV1);
  w.WriteExtended(p.ExtraV2);
  w.WriteShortString(p.Units);
  WriteDecForm(w, p.DisplayF);
  w.WriteSmallInt(p.Show);
  w.WriteInteger(p.ParVarNo);
  w.WriteInteger(p.InUse);
  w.WriteInteger(p.inFuncNo);
  w.WriteSmallInt(p.ArrayNo);
  w.WriteSmallInt(p.ColNo);
  w.WriteBoolean(p.IsStringVar);
  w.WriteBoolean(p.AutoSetUnits);
  w.WriteBoolean(p.SetUnits);
  w.WriteBoolean(p.Selected);
  w.WriteBoolean(p.ExtraB1);
  w.WriteBoolean(p.ExtraB2);
  w.WriteInteger(p.SolnRect.Left);
  w.WriteInteger(p.SolnRect.Top);
  w.WriteInteger(p.SolnRect.Right);
  w.WriteInteger(p.SolnRect.Bottom);
  w.WriteInteger(0);  // the link is meaningless in a file
}

Boolean ReadParRecStored(BinaryReader& r, ParRec& p) {
  if (r.Remaining() < ParRecStoredSize) {
    r.Skip(ParRecStoredSize);
    return false;
  }
  // Read into a local record, so p is unchanged when the data ends early.
  ParRec t;
  r.ReadShortString(t.Name);
  r.ReadShortString(t.UCName);
  t.Value = r.ReadExtended();
  t.ExtraV1 = r.ReadExtended();
  t.ExtraV2 = r.ReadExtended();
  ReadUnitsText(r, t.Units);
  ReadDecForm(r, t.DisplayF);
  t.Show = r.ReadSmallInt();
  t.ParVarNo = r.ReadInteger();
  t.InUse = r.ReadInteger();
  t.inFuncNo = r.ReadInteger();
  t.ArrayNo = r.ReadSmallInt();
  t.ColNo = r.ReadSmallInt();
  t.IsStringVar = r.ReadBoolean();
  t.AutoSetUnits = r.ReadBoolean();
  t.SetUnits = r.ReadBoolean();
  t.Selected = r.ReadBoolean();
  t.ExtraB1 = r.ReadBoolean();
  t.ExtraB2 = r.ReadBoolean();
  t.SolnRect.Left = r.ReadInteger();
  t.SolnRect.Top = r.ReadInteger();
  t.SolnRect.Right = r.ReadInteger();
  t.SolnRect.Bottom = r.ReadInteger();
  r.ReadInteger();
  if (r.Failed()) return false;
  // A record read from a document stands alone in a vector; the chain through next exists only for
  // the variables of a compiled function.
  t.next = nullptr;
  p = t;
  return true;
}

void WriteFunctionUnitsSection(BinaryWriter& w) {
  std::vector<ParRec> records;
  for (Integer i = 1; i <= MaxFunctions; ++i) {
    const FunctionRec* f = FunctionTable[i];
    if (!FunctionQualifies(f)) continue;
    for (const ParRec* p = f->FirstParHndl; p != nullptr; p = p->next) {
      if (!ParRecQualifies(*p)) continue;
      records.push_back(*p);
      // The stored UCName carries the owner's name and not the variable's key. Only the copy is
      // changed; the compiled record keeps its own key.
      records.back().UCName = f->Name;
    }
  }
  for (const ParRec* p : PendingFunctionUnits()) records.push_back(*p);
  w.WriteInteger(static_cast<Integer>(records.size()));
  for (const ParRec& p : records) WriteParRecStored(w, p);
}

Boolean ReadFunctionUnitsSection(BinaryReader& r) {
  // Emptied before anything can fail, so a damaged section leaves no units of the previous model
  // behind.
  FunctionUnitsList.clear();
  const Integer k = r.ReadInteger();
  // Dividing the remaining bytes avoids a product that could overflow for a large count. With 500
  // bytes left, 2 records fit and a count of 3 is damage.
  if (r.Failed() || k < 0 || static_cast<std::size_t>(k) > r.Remaining() / ParRecStoredSize)
    return DocumentDamaged();
  std::vector<ParRec> records(static_cast<std::size_t>(k));
  for (ParRec& p : records) {
    if (!ReadParRecStored(r, p)) return DocumentDamaged();
    // Style 4 is for string variables; a name without "$" gets style 3, as in ReadBlockVariables.
    if (p.DisplayF.Style == 4 && p.Name.view().find('$') == std::string_view::npos) p.DisplayF.Style = 3;
    // The compiler matches an entry by its owner's key.
    p.UCName = UpperCaseName(p.UCName.view());
  }
  FunctionUnitsList = std::move(records);
  return true;
}

void WriteVariableCommentsSection(BinaryWriter& w) {
  const Integer n = MainBlock != nullptr ? MainBlock->NVars : 0;
  w.WriteInteger(n);
  // One line a variable (and the one before them) at least, as the reader
  // keeps them: a model whose comments were never read saves what it reads.
  std::vector<std::string> lines = VariableComments;
  if (lines.size() < static_cast<std::size_t>(n) + 1) lines.resize(static_cast<std::size_t>(n) + 1);
  WriteTextBlock(w, JoinLines(lines));
  w.WriteInteger(1);
}

Boolean ReadVariableCommentsSection(BinaryReader& r, Integer& marker) {
  marker = 0;
  const Integer nVars = MainBlock != nullptr ? MainBlock->NVars : 0;
  // Set before any test, so whichever way the function returns there is one line for each
  // variable.
  VariableComments.assign(static_cast<std::size_t>(nVars) + 1, std::string());
  if (r.AtEnd()) return true;
  const Integer n = r.ReadInteger();
  if (r.Failed()) return DocumentDamaged();
  // Comments for another number of variables would land on the wrong ones. The text is left unread
  // and marker stays 0, which tells the caller that the reader does not stand at the next section.
  if (n != nVars) return true;
  const Integer size = r.ReadInteger();
  if (r.Failed()) return DocumentDamaged();
  if (size <= 0) return true;
  std::string text;
  if (!ReadTextBlock(r, size, text)) return DocumentDamaged();
  std::vector<std::string> lines = SplitTextLines(text);
  if (lines.size() < static_cast<std::size_t>(nVars) + 1) lines.resize(static_cast<std::size_t>(nVars) + 1);
  VariableComments = std::move(lines);
  // The comments are already in place here, so they are kept even when the closing marker is
  // missing and damage is reported.
  marker = r.ReadInteger();
  if (r.Failed()) {
    marker = 0;
    return DocumentDamaged();
  }
  return true;
}

void WriteVarInfoEqnSection(BinaryWriter& w) {
  for (const BlockRec* b : BlockList) {
    if (b == nullptr || b->VarInfoEqnList.empty()) continue;
    w.WriteInteger(static_cast<Integer>(b->VarInfoEqnList.size()));
    // The name takes a fixed 256 bytes, a length byte and 255 characters; the reader tests for
    // that many before it reads.
    w.WriteShortString(AsciiUpperText(b->Name.view()), VarInfoBlockNameSize - 1);
    WriteTextBlock(w, JoinLines(b->VarInfoEqnList));
  }
  // The reader takes a count of 0 as the end of the list, so a block without lines must not write
  // one.
  w.WriteInteger(0);
}

Boolean ReadVarInfoEqnSection(BinaryReader& r) {
  for (;;) {
    // A section that simply stops is accepted as finished, not reported as damage.
    if (r.Remaining() < 4) return true;
    const Integer count = r.ReadInteger();
    // The count only tells that another block follows; the number of lines comes from splitting
    // the text.
    if (count <= 0) return true;
    if (r.Remaining() < VarInfoBlockNameSize) return DocumentDamaged();
    const std::string name = AsciiUpperText(r.ReadShortString(VarInfoBlockNameSize - 1));
    BlockRec* block = nullptr;
    for (BlockRec* b : BlockList)
      if (b != nullptr && AsciiUpperText(b->Name.view()) == name) {
        block = b;
        break;
      }
    const Integer size = r.ReadInteger();
    if (r.Failed()) return DocumentDamaged();
    if (block == nullptr) {
      // A block not loaded now (a library not found): its list is passed
      // over, so the blocks stored after it keep theirs.
      BeepThrottled();
      if (size <= 0) return true;
      r.Skip(static_cast<std::size_t>(size));
      if (r.Failed()) return DocumentDamaged();
      continue;
    }
    if (size <= 0) return true;
    std::string text;
    if (!ReadTextBlock(r, size, text)) return DocumentDamaged();
    block->VarInfoEqnList = SplitTextLines(text);
  }
}
