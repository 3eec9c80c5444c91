/*
 * Carries out what the user does with the listed solution: selecting entries with a press,
 * copying, saving, formatting, undoing and reordering key variables. The sign of a variable's Show
 * value links these actions: zero keeps it out of the hit tests, a negative value means selected,
 * and the magnitude holds the display code. Function parameters have a Selected flag instead. Hit
 * tests compare the press with rectangles already stored on the entries. Formatting records the
 * old state in BackupList before it changes anything, and undo swaps those records with the live
 * values.
 */
#include "windows/SolutionActions.h"

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <new>
#include <utility>

#include "analysis/AnalysisResults.h"
#include "compiler/CompilerState.h"
#include "core/ErrorState.h"
#include "core/Messages.h"
#include "core/ModelLifecycle.h"
#include "core/NumberFormat.h"
#include "core/ServiceState.h"
#include "core/StoredText.h"
#include "core/StringPool.h"
#include "core/SystemFiles.h"
#include "core/TextUtils.h"
#include "core/VariableLookup.h"
#include "platform/FileIO.h"
#include "platform/FileNames.h"
#include "windows/DisplayCode.h"
#include "windows/SolutionLayout.h"

namespace {

const char* const CRLF = "\r\n";

// The lists count from 1. An index past the end gives 0, which callers pass on to BlockVariableAt
// and then test for a null result.
Integer AlphaNo(const BlockRec& block, Integer i) {
  return i < Integer(block.AlphaVar.size()) ? block.AlphaVar[i] : 0;
}

Boolean IsArrayElementName(const VariableRec& v) {
  std::string_view n = v.Name.view();
  return !n.empty() && n.back() == ']';
}

// Checks both the function count and the table size; numbers outside 1 to the smaller of them give
// nullptr.
FunctionRec* FunctionAt(Integer j) {
  return j >= 1 && j <= NFunctions && j <= MaxFunctions ? FunctionTable[j] : nullptr;
}

// A block still owned by the model: the undo list may outlive a recompile.
Boolean BlockIsLive(const BlockRec* block) {
  if (block == nullptr) return false;
  // Compares addresses only, so a pointer to a block that has been deleted is never followed.
  for (const BlockRec* b : BlockList)
    if (b == block) return true;
  return false;
}

void MarkEquationsUnchecked(EquationRecHndl e) {
  // The residual report uses the same value for equations whose units are still to be checked.
  for (; e != nullptr; e = e->NextEqn) e->UnitsOK = -9;
}

Boolean InUncertaintyLists(Integer varNo) {
  return UncertaintyCalculatedPos(varNo) > 0 || UncertaintyMeasuredPos(varNo) > 0;
}

std::string CommentOf(Integer varNo) {
  return varNo >= 0 && varNo < Integer(VariableComments.size()) ? VariableComments[varNo] : std::string();
}

// Flips the selection of the first listed variable under the press.
Boolean HitVariables(TSolutionState& s, BlockRec& block, const std::vector<Integer>& list) {
  // Stops at the first entry whose rectangle holds the press, so one press changes at most one
  // variable.
  for (Integer no : list) {
    VariableRec* v = BlockVariableAt(block, no);
    if (v == nullptr || v->Extras().Show == 0 || !RectContains(v->Extras().SolnRect, s.HitPt)) continue;
    // Changing the sign alone keeps the display code: 12 becomes -12 when selected and 12 again
    // when unselected.
    v->SetExtra(&VariableExtrasRec::Show, SmallInt(-v->Extras().Show));
    s.LastHitVarNo = no;
    if (v->Extras().Show < 0) {
      s.LastSelVarNo = no;
      // The block tag is kept with the number, since variable numbers repeat from block to block.
      s.LastActiveBlockTag = block.Tag;
    } else if (s.LastSelVarNo == no) {
      // Unselecting some other variable leaves the last selection remembered.
      s.LastSelVarNo = 0;
      s.LastActiveBlockTag = 0;
    }
    return true;
  }
  return false;
}

// Keeps the order of the key list, which MoveKeyVariable rearranges, rather than the order of
// AlphaVar.
std::vector<Integer> KeyList() {
  std::vector<Integer> list;
  for (Integer i = 1; i <= KeyVariableList.Count && i <= MaxKeyVariables; ++i)
    list.push_back(KeyVariableList.VarNo[i]);
  return list;
}

// The module whose instances the selected tab lists, else nullptr.
Integer ModuleTabTag(const TSolutionState& s) {
  // The result is an index into BlockList, and 0 means that the tab shows no module. Negative
  // objects stand for functions and are turned away here as well.
  const Integer obj = s.TabsVisible ? s.SelectedObject() : 0;
  if (obj <= 0 || obj >= KeyVariablesTabObject || obj >= Integer(BlockList.size())) return 0;
  return BlockList[obj] != nullptr && BlockList[obj]->AppendtoMain ? obj : 0;
}

// Rectangles are only cleared when the window is activated, so entries of
// another tab still carry the places they had there; only what the selected
// tab lists may be hit.
Boolean ListedOnTab(const TSolutionState& s, const BlockRec& block, const VariableRec& v) {
  if (&block != MainBlock) return true;
  const Integer obj = s.TabsVisible ? s.SelectedObject() : 0;
  std::string_view name = v.Name.view();
  // Names in the main block that begin with "@" belong to module instances; they are listed on the
  // tab of their module and nowhere else.
  const Boolean local = !name.empty() && name[0] == '@';
  if (obj > 0 && obj < KeyVariablesTabObject) {
    Integer module = ModuleTabTag(s), vb = 0, vn = 0;
    // The block number parsed from the name must be that of the selected module, otherwise entries
    // of another module could be hit through their old rectangles.
    return module > 0 && local && ParseModuleLocal(name, vb, vn) && vb == module;
  }
  return !local;
}

// Collects the variables the selected tab can show, in AlphaVar order. Those with Show 0 are left
// out.
std::vector<Integer> AlphaList(const TSolutionState& s, const BlockRec& block, Boolean skipArrayElements) {
  std::vector<Integer> list;
  for (Integer i = 1; i <= block.NAlphaVar; ++i) {
    Integer no = AlphaNo(block, i);
    const VariableRec* v = BlockVariableAt(block, no);
    if (v == nullptr || v->Extras().Show == 0 || !ListedOnTab(s, block, *v)) continue;
    if (skipArrayElements && IsArrayElementName(*v)) continue;
    list.push_back(no);
  }
  return list;
}

// Chooses the list to test by the selected tab: key variables, the parameters of a function, or
// the ordinary listing of the block.
Boolean HitOneBlock(TSolutionState& s, BlockRec& block) {
  if (s.TabsVisible) {
    Integer obj = s.SelectedObject();
    if (obj == KeyVariablesTabObject)
      return &block == MainBlock && HitVariables(s, block, KeyList());
    if (obj < 0) {
      // A negative object holds the function number: -3 stands for FunctionTable[3].
      FunctionRec* f = FunctionAt(-obj);
      if (f == nullptr) return false;
      for (ParRecHndl p = f->FirstParHndl; p != nullptr; p = p->next) {
        if (!RectContains(p->SolnRect, s.HitPt)) continue;
        s.LastParHndl = p;
        p->Selected = !p->Selected;
        return true;
      }
      return false;
    }
  }
  // Array elements cannot be hit here while the array window shows them, except during an
  // uncertainty listing.
  return HitVariables(s, block, AlphaList(s, block, !DoingUncertainty && ActiveFormatInfo.UseArrayWindow));
}

// Unlike HitVariables, this selects the entry under the press and never unselects it. Returns its
// number, or 0 when nothing is there.
Integer EntryAtOnce(TSolutionState& s, BlockRec& block) {
  std::vector<Integer> list;
  if (s.TabsVisible && s.SelectedObject() == KeyVariablesTabObject && &block == MainBlock)
    list = KeyList();
  else
    list = AlphaList(s, block, false);
  for (Integer no : list) {
    VariableRec* v = BlockVariableAt(block, no);
    if (v == nullptr || v->Extras().Show == 0 || !RectContains(v->Extras().SolnRect, s.HitPt)) continue;
    if (v->Extras().Show > 0) v->SetExtra(&VariableExtrasRec::Show, SmallInt(-v->Extras().Show));
    return no;
  }
  return 0;
}

// ---- copy -----------------------------------------------------------------------------------------

struct CopyContext {
  Boolean KeyMode = false;
  Boolean UncertaintyTab = false;
  std::string Text;
};

void AddLine(CopyContext& c, const std::string& line) {
  c.Text += line;
  c.Text += CRLF;
}

std::string CopyValueText(const VariableRec& v, Integer varNo, Boolean withUncertainty) {
  std::string text = VariableValueText(v);
  if (withUncertainty) {
    Extended u = 0;
    text += UncertaintyText(v, varNo, u);
  }
  return text;
}

// The lines of one listing: the variables of vb (block number b, instance n).
void CopyListing(CopyContext& c, const BlockRec& vb, Integer b, Integer n, const std::string& header) {
  const Boolean uncertainty = c.UncertaintyTab && &vb == MainBlock;
  // Applies to the main block's own listing only, where b is 0; key variables and uncertainty
  // listings keep their array elements.
  const Boolean leaveOutArrays = vb.UseArrayTable && b == 0 && !c.KeyMode && !DoingUncertainty;
  std::vector<Integer> entries;
  auto consider = [&](Integer no) {
    const VariableRec* v = BlockVariableAt(vb, no);
    if (v == nullptr || !ListedInInstance(*v, b, n)) return;
    if (leaveOutArrays && IsArrayElementName(*v)) return;
    if (uncertainty && !InUncertaintyLists(no)) return;
    if (c.KeyMode && v->Extras().KeyVarNo <= 0) return;
    entries.push_back(no);
  };
  // Key variables are copied in the order of the key list, the others in AlphaVar order.
  if (c.KeyMode)
    for (Integer no : KeyList()) consider(no);
  else
    for (Integer i = 1; i <= vb.NAlphaVar; ++i) consider(AlphaNo(vb, i));

  Boolean anySelected = false;
  for (Integer no : entries)
    if (BlockVariableAt(vb, no)->Extras().Show < 0) anySelected = true;
  // A selection is copied without the header: with 3 of 20 entries selected, the result is three
  // lines.
  if (!anySelected) AddLine(c, header);
  for (Integer no : entries) {
    const VariableRec& v = *BlockVariableAt(vb, no);
    if (anySelected && (v.Extras().Show >= 0 || !ShowIsListed(v.Extras().Show))) continue;
    std::string line = LocalVariableDisplayName(v) + "=" + CopyValueText(v, no, uncertainty) + " " +
                       UnitsText(v.Units.view(), false);
    if (c.KeyMode) {
      std::string comment = CommentOf(no);
      // The tab puts the comment into a column of its own when the text is pasted into a table.
      if (!comment.empty()) line += "\t" + comment;
    }
    AddLine(c, line);
  }
}

// Tells the copy loop whether instance n of module b has a variable in the main block. With local
// variables switched off the answer is false, so no instance is copied.
Boolean MainHoldsInstance(Integer b, Integer n) {
  if (!ActiveFormatInfo.ShowLocal || MainBlock == nullptr) return false;
  for (Integer i = 1; i <= MainBlock->NVars; ++i) {
    const VariableRec* v = BlockVariableAt(*MainBlock, i);
    Integer vb = 0, vn = 0;
    if (v != nullptr && ParseModuleLocal(v->Name.view(), vb, vn) && vb == b && vn == n) return true;
  }
  return false;
}

std::string LocalValueText(const ParRec& p) {
  // The value of a string parameter is its number in the string pool.
  if (p.IsStringVar) return "'" + PooledString(Integer(p.Value)) + "'";
  return FormatNumber(p.DisplayF, p.Value);
}

// Copies the parameters of functions whose name matches the tab, ignoring case. As in CopyListing,
// a selection drops the header and the unselected lines.
void CopyFunctionLocals(CopyContext& c, const std::string& tabText) {
  for (Integer j = 1; j <= NFunctions && j <= MaxFunctions; ++j) {
    const FunctionRec* f = FunctionTable[j];
    if (f == nullptr || f->isExternal || f->FirstParHndl == nullptr) continue;
    if (!SameTextNoCase(f->Name.view(), tabText)) continue;
    Boolean anySelected = false;
    for (ParRecHndl p = f->FirstParHndl; p != nullptr; p = p->next)
      if (p->Selected) anySelected = true;
    // A function record with outputs is a procedure.
    if (!anySelected)
      AddLine(c, std::string("Local variables in ") + (f->NOuts > 0 ? "PROCEDURE " : "FUNCTION ") + f->Name.str());
    for (ParRecHndl p = f->FirstParHndl; p != nullptr; p = p->next) {
      // A selected parameter is copied even when it has no value; without a selection, parameters
      // that were never set are passed over.
      if (!p->Selected && (anySelected || p->Value == NotSetValue || p->Value == ParNotSetValue)) continue;
      std::string line = p->Name.str() + "=" + LocalValueText(*p);
      // Tests the whole line, so a bracket in the value leaves it out just as one in the name
      // does.
      if (f->WorksOnArrays && line.find(']') != std::string::npos) continue;
      AddLine(c, line);
    }
  }
}

// Keeps a comment on one line. A carriage return with its line feed counts as one break and gives
// one "|"; two separate line feeds give two.
std::string StripLineBreaks(const std::string& text) {
  std::string out;
  for (std::size_t i = 0; i < text.size(); ++i) {
    char ch = text[i];
    if (ch == '\r' || ch == '\n') {
      if (ch == '\r' && i + 1 < text.size() && text[i + 1] == '\n') ++i;
      out += '|';
    } else {
      out += ch;
    }
  }
  return out;
}


void BackUp(TSolutionState& s, BlockRec* block, Integer no) {
  // One record for each variable is enough. Undo swaps records with live values, so a second
  // record of the same variable would spoil the swap back. The block must not be null.
  for (const FormatUndoRec& r : s.BackupList)
    if (r.FuncNo == 0 && r.Block == block && r.Number == no) return;
  const VariableRec* v = BlockVariableAt(*block, no);
  if (v == nullptr) return;
  FormatUndoRec r;
  r.Block = block;
  r.Number = no;
  // The sign is left out, so undo brings back the display code but not the selection.
  r.Show = std::abs(Integer(v->Extras().Show));
  r.DisplayF = v->DisplayF;
  r.Units = v->Units;
  r.KeyVarNo = v->Extras().KeyVarNo;
  r.AutoSetUnits = v->AutoSetUnits;
  s.BackupList.push_back(r);
}

// The other part of a complex variable: final "_R" and "_I" exchanged.
Integer ComplexPartnerNo(const VariableRec& v) {
  std::string uc = UpperCaseName(v.Name.view()).str();
  if (uc.size() < 3 || uc[uc.size() - 2] != '_') return 0;
  char& last = uc.back();
  if (last == 'R')
    last = 'I';
  else if (last == 'I')
    last = 'R';
  else
    return 0;
  return FindVariable(uc);
}

// Formats the selected parameters and the one the dialog was opened for. All old states are
// recorded in a first pass, before the second pass changes anything.
void ApplyToParameters(TSolutionState& s, const FormatSolnInput& in) {
  FunctionRec* f = FunctionAt(in.FuncNo);
  if (f == nullptr) return;
  Integer pos = 0;
  for (ParRecHndl p = f->FirstParHndl; p != nullptr; p = p->next) {
    // Counts unselected parameters too, because undo finds a parameter again by its position in
    // the chain.
    ++pos;
    if (!p->Selected && p != in.SParHndl) continue;
    FormatUndoRec r;
    r.Number = pos;
    r.FuncNo = in.FuncNo;
    r.Show = std::abs(Integer(p->Show));
    r.DisplayF = p->DisplayF;
    r.Units = p->Units;
    r.AutoSetUnits = p->AutoSetUnits;
    s.BackupList.push_back(r);
  }
  // Without a parameter of its own to compare with, the dialog's units count as changed and go to
  // each selected parameter.
  const Boolean unitsChanged = in.SParHndl == nullptr || in.UnitsEdit != in.SParHndl->Units.str();
  const SmallInt code = SmallInt(EncodeShowValue(in.FC, in.BC, in.Hilite, in.CS));
  for (ParRecHndl p = f->FirstParHndl; p != nullptr; p = p->next) {
    if (!p->Selected && p != in.SParHndl) continue;
    if (unitsChanged) p->Units = in.UnitsEdit;
    p->AutoSetUnits = false;
    p->DisplayF = in.Form;
    p->SetUnits = true;
    p->Show = code;
  }
  MarkEquationsUnchecked(f->FirstEqnHndl);
}

void StoreComment(Integer varNo, const std::string& comment) {
  // Makes room for every variable of the main block at once. Numbers serve directly as indexes,
  // hence one more than the highest. MainBlock must exist.
  Integer need = std::max<Integer>(varNo, MainBlock->NVars) + 1;
  if (Integer(VariableComments.size()) < need) VariableComments.resize(need);
  VariableComments[varNo] = StripLineBreaks(comment);
}

// Formats the variable of the dialog, then carries only the changed settings over to the other
// selected variables of all blocks. The backups must come first, while the old values and the
// selection signs are still there.
void ApplyToVariables(TSolutionState& s, const FormatSolnInput& in) {
  BlockRec* own = CurrentBlock;
  if (own == nullptr) return;
  VariableRec* v = BlockVariableAt(*own, in.VarNo);
  if (v == nullptr) return;
  const Integer partnerNo = own->doComplex ? ComplexPartnerNo(*v) : 0;

  for (BlockRec* b : BlockList) {
    if (b == nullptr) continue;
    for (Integer i = 1; i <= b->NAlphaVar; ++i) {
      Integer no = AlphaNo(*b, i);
      const VariableRec* w = BlockVariableAt(*b, no);
      if (w != nullptr && w->Extras().Show < 0) BackUp(s, b, no);
    }
  }
  // The variable of the dialog need not be selected, so the loop above may have missed it. BackUp
  // ignores it if it is already recorded.
  BackUp(s, own, in.VarNo);
  // The partner changes with the variable; keep it undoable too.
  if (partnerNo > 0) BackUp(s, own, partnerNo);
  if (own->doComplex && v->Extras().PVarNo > 0) BackUp(s, own, v->Extras().PVarNo);

  const SmallInt code = SmallInt(EncodeShowValue(in.FC, in.BC, in.Hilite, in.CS));
  // Brought to the stored form first; otherwise a blank typed in the units would count as a change
  // against the stored text.
  const UnitString units = StoredUnitsText(in.UnitsEdit);
  v->DisplayF = in.Form;
  v->SetExtra(&VariableExtrasRec::Show, code);
  v->Units = units;
  // Both parts of a complex variable have the same units. A partner number of 0 means there is
  // none.
  if (VariableRec* partner = BlockVariableAt(*own, partnerNo)) partner->Units = units;
  v->AutoSetUnits = false;
  // A hidden key box leaves the key status alone: unchecked only means "not shown" then.
  if (in.KeyBoxShown) {
    if (in.KeyVariable) {
      // A new key variable takes the next number from the counter; one that already has a number
      // keeps its place.
      if (v->Extras().KeyVarNo < 1) v->SetExtra(&VariableExtrasRec::KeyVarNo, SmallInt(++KeyVariableCounter));
    } else {
      v->SetExtra(&VariableExtrasRec::KeyVarNo, 0);
    }
  }
  // Comments are kept by main-block variable number, so variables of other blocks store none.
  if (own == MainBlock && v->Extras().KeyVarNo > 0 && in.KeyBoxShown) StoreComment(in.VarNo, in.Comment);

  const VariableRec& was = in.SelVarCopy;
  // Compared with the dialog's copy of the variable, because the variable itself has already been
  // changed above. If only the units were edited, the other selected variables keep their own
  // formats and display codes.
  const Boolean unitsChanged = units != was.Units;
  const Boolean formChanged = in.Form.Style != was.DisplayF.Style || in.Form.Digits != was.DisplayF.Digits;
  const Boolean codeChanged = code != std::abs(Integer(was.Extras().Show));
  const Boolean keyChanged = in.KeyBoxShown && in.KeyVariable != (was.Extras().KeyVarNo > 0);

  for (BlockRec* b : BlockList) {
    if (b == nullptr) continue;
    for (Integer i = 1; i <= b->NAlphaVar; ++i) {
      Integer no = AlphaNo(*b, i);
      VariableRec* w = BlockVariableAt(*b, no);
      if (w == nullptr) continue;
      if (b == own && no == in.VarNo) {
        // The dialog's variable is finished, but its linked variable still needs the same format
        // and Show value.
        if (b->doComplex && w->Extras().PVarNo > 0) {
          if (VariableRec* p = BlockVariableAt(*b, w->Extras().PVarNo)) {
            p->DisplayF = w->DisplayF;
            p->SetExtra(&VariableExtrasRec::Show, w->Extras().Show);
          }
        }
        continue;
      }
      // From here on only selected variables are changed.
      if (w->Extras().Show >= 0) continue;
      if (unitsChanged) w->Units = units;
      w->AutoSetUnits = false;
      if (formChanged) w->DisplayF = in.Form;
      if (codeChanged) w->SetExtra(&VariableExtrasRec::Show, code);
      if (b == MainBlock && keyChanged) {
        if (!in.KeyVariable)
          w->SetExtra(&VariableExtrasRec::KeyVarNo, 0);
        else if (w->Extras().KeyVarNo < 1)
          w->SetExtra(&VariableExtrasRec::KeyVarNo, SmallInt(++KeyVariableCounter));
      }
    }
    // Runs for every block, so no equation keeps a unit result from before the change.
    MarkEquationsUnchecked(b->FirstEqnHndl);
  }
}

}  // namespace

// ---- selection ----------------------------------------------------------------------------------

void UnselectSolution(TSolutionState& s) {
  for (Integer j = 1; j <= NFunctions && j <= MaxFunctions; ++j) {
    FunctionRec* f = FunctionTable[j];
    // External functions and functions that were not called are passed over.
    if (f == nullptr || f->isExternal || !f->Called) continue;
    for (ParRecHndl p = f->FirstParHndl; p != nullptr; p = p->next) p->Selected = false;
  }
  for (BlockRec* b : BlockList) {
    if (b == nullptr) continue;
    for (Integer i = 1; i <= b->NVars; ++i)
      if (VariableRec* v = BlockVariableAt(*b, i); v != nullptr && v->Extras().Show < 0) v->SetExtra(&VariableExtrasRec::Show, SmallInt(-v->Extras().Show));
  }
  // The remembered selection goes with the marks, or SolutionEnterVariable would start from an
  // outdated number.
  s.LastSelVarNo = 0;
  s.LastActiveBlockTag = 0;
}

// Puts the window state back to its starting values for another document, including tabs, scroll
// positions and undo records. Fields not named here keep their values.
void ForgetSolutionDocument(TSolutionState& s) {
  ForgetSolutionValueTexts();
  // Supplies the default values, so that they are written down only in the type.
  const TSolutionState fresh;
  s.HoldDoingUncertainty = false;
  s.UCNo = fresh.UCNo;
  s.LastNCols = 0;
  s.toClip = false;
  s.doSelectAll = false;
  s.HitPt = TPoint{};
  s.LastSelVarNo = s.LastHitVarNo = 0;
  s.LastParHndl = nullptr;
  s.LastActiveBlockTag = 0;
  s.JumptoCheckUnits = fresh.JumptoCheckUnits;
  s.TabName = fresh.TabName;
  s.AllDone = false;
  s.HasSuperscripts = false;
  s.ButtonDown = false;
  s.DraggingKeyVar = false;
  s.HasAutoSetUnits = false;
  s.HasAutoSetUnitString.clear();
  s.HasAutoSetUnitStringCount = 0;
  s.WarningBox = s.ArraysBox = TRect{};
  s.BackupList.clear();
  s.PrintSelected = fresh.PrintSelected;
  s.PrintSelected[0] = true;  // the main listing, as the window starts
  s.TabID = fresh.TabID;
  s.Tabs.clear();
  // Means no tab; SolutionCopyText turns it into 0 once there are tabs.
  s.TabIndex = -1;
  s.TabsVisible = false;
  s.ChkUnitsVisible = false;
  s.MaxHPos = s.MaxVPos = s.Yorg = 0;
  s.YW = 0;
  s.HExtent = s.VExtent = 0;
  s.HScroll = s.VScroll = 0;
  s.Caption = fresh.Caption;
}

// Tries the block named on the selected tab first and the main block after it. CurrentBlock
// follows the block being tested and is back at the main block on return.
Boolean SolutionHitTest(TSolutionState& s) {
  Boolean hit = false;
  // A press beside every entry must not leave the previous entry draggable.
  s.LastHitVarNo = 0;
  if (ActiveFormatInfo.ShowLocal && !DoingUncertainty && s.TabsVisible) {
    const std::string tab = s.SelectedTabText();
    // Index 0 is left out because the main block gets its own test below.
    for (std::size_t i = 1; i < BlockList.size() && !hit; ++i) {
      if (BlockList[i] == nullptr || !SameTextNoCase(BlockList[i]->Name.view(), tab)) continue;
      CurrentBlock = BlockList[i];
      hit = HitOneBlock(s, *BlockList[i]);
    }
  }
  CurrentBlock = MainBlock;
  if (!hit && MainBlock != nullptr) hit = HitOneBlock(s, *MainBlock);
  CurrentBlock = MainBlock;
  return hit;
}

Integer SolutionEntryAt(TSolutionState& s, const BlockRec& block) {
  BlockRec& b = const_cast<BlockRec&>(block);
  const Integer holdY = s.HitPt.Y;
  Integer no = EntryAtOnce(s, b);
  // Every calculated variable's group repeats the measured variables; their
  // rectangles are recorded for the first group only.
  if (no == 0 && s.SelectedTabText() == UncertaintyTabText) {
    // The height of one group: with 3 measured variables and lines of 16 the step is 80, so a
    // press at Y 200 is tried again at 120, 40 and -40.
    const Integer step = (UncertaintyResults.NMeasured + 2) * s.LineHeight;
    // A step of 0 would never bring Y down, so the loop requires a positive one.
    while (no == 0 && step > 0 && s.HitPt.Y > 0) {
      s.HitPt.Y -= step;
      no = EntryAtOnce(s, b);
    }
  }
  // The press position was moved only for the search; later steps need the real one.
  s.HitPt.Y = holdY;
  return no;
}

// Prefers the variable selected last, provided it is still selected, and otherwise takes the first
// selected one in AlphaVar order. Returns 0 when nothing is selected.
Integer SolutionEnterVariable(const TSolutionState& s) {
  if (CurrentBlock == nullptr) return 0;
  const VariableRec* last = BlockVariableAt(*CurrentBlock, s.LastSelVarNo);
  if (last != nullptr && last->Extras().Show < 0) return s.LastSelVarNo;
  for (Integer i = 1; i <= CurrentBlock->NAlphaVar; ++i) {
    Integer no = AlphaNo(*CurrentBlock, i);
    const VariableRec* v = BlockVariableAt(*CurrentBlock, no);
    if (v != nullptr && v->Extras().Show < 0) return no;
  }
  return 0;
}

// ---- undo and key order --------------------------------------------------------------------------

void UndoSolutionFormat(TSolutionState& s) {
  // Exchanges each record with the live entry instead of only restoring it, so a second call
  // brings the new format back.
  for (FormatUndoRec& r : s.BackupList) {
    SmallInt* show = nullptr;
    DecForm* form = nullptr;
    UnitString* units = nullptr;
    Boolean* autoSet = nullptr;
    VariableRec* var = nullptr;
    // Show of a variable is changed through SetExtra, so the common code below works on this copy
    // and the result is written back afterwards.
    SmallInt varShow = 0;
    if (r.FuncNo == 0) {
      if (!BlockIsLive(r.Block)) continue;
      VariableRec* v = BlockVariableAt(*r.Block, r.Number);
      if (v == nullptr) continue;
      var = v, varShow = v->Extras().Show;
      show = &varShow, form = &v->DisplayF, units = &v->Units, autoSet = &v->AutoSetUnits;
    } else {
      FunctionRec* f = FunctionAt(r.FuncNo);
      if (f == nullptr) continue;
      ParRecHndl p = f->FirstParHndl;
      // Walks to the recorded position, counted from 1. A chain that has become shorter ends the
      // walk with null and the record is skipped.
      for (Integer pos = 1; p != nullptr && pos < r.Number; ++pos) p = p->next;
      if (p == nullptr || r.Number < 1) continue;
      show = &p->Show, form = &p->DisplayF, units = &p->Units, autoSet = &p->AutoSetUnits;
    }
    const Integer current = std::abs(Integer(*show));
    *show = SmallInt(r.Show);
    if (var != nullptr) var->SetExtra(&VariableExtrasRec::Show, varShow);
    r.Show = current;
    std::swap(*form, r.DisplayF);
    std::swap(*units, r.Units);
    std::swap(*autoSet, r.AutoSetUnits);
  }
}

// Moves key variable k to the place at height y and renumbers the list. Returns whether a new
// place was found; k outside the list changes nothing.
Boolean MoveKeyVariable(Integer k, Integer y) {
  const Integer n = std::min(KeyVariableList.Count, MaxKeyVariables);
  if (MainBlock == nullptr || k < 1 || k > n) return false;
  auto& list = KeyVariableList.VarNo;
  auto rect = [&](Integer i) -> TRect {
    const VariableRec* v = BlockVariableAt(*MainBlock, list[i]);
    return v != nullptr ? v->Extras().SolnRect : TRect{};
  };
  const Integer moving = list[k];
  Integer dest = 0;
  // Upwards, the first entry whose top edge plus 6 lies below y gives the place: with its top at
  // 100, y must be under 106.
  for (Integer i = 1; i < k && dest == 0; ++i)
    if (y < rect(i).Top + 6) dest = i;
  // Downwards, y must have passed the entry's bottom edge less 6 without having passed that of the
  // next entry; for the last entry the first test is enough.
  for (Integer i = k + 1; i <= n && dest == 0; ++i)
    if (rect(i).Bottom - 6 < y && (i == n || y < rect(i + 1).Bottom - 6)) dest = i;

  // The entries between are shifted by one to close the gap: in A B C D, moving the fourth to
  // place 2 gives A D B C.
  if (dest > 0 && dest < k) {
    for (Integer i = k; i > dest; --i) list[i] = list[i - 1];
    list[dest] = moving;
  } else if (dest > k) {
    for (Integer i = k; i < dest; ++i) list[i] = list[i + 1];
    list[dest] = moving;
  }
  // KeyVarNo must follow the new list order, so every entry is numbered again from 1.
  if (dest > 0)
    for (Integer i = 1; i <= n; ++i)
      if (VariableRec* v = BlockVariableAt(*MainBlock, list[i])) v->SetExtra(&VariableExtrasRec::KeyVarNo, SmallInt(i));
  // The dragged entry ends up unselected whether or not it moved.
  if (VariableRec* v = BlockVariableAt(*MainBlock, moving); v != nullptr && v->Extras().Show < 0) v->SetExtra(&VariableExtrasRec::Show, SmallInt(-v->Extras().Show));
  return dest > 0;
}

// ---- unit-check marks -----------------------------------------------------------------------------

void ClearUnitsCheck() {
  // Without automatic checking the marks stay as they are.
  if (!ActiveFormatInfo.AutoCheckUnits) return;
  for (Integer j = 1; j <= NFunctions && j <= MaxFunctions; ++j)
    if (FunctionTable[j] != nullptr && !FunctionTable[j]->isExternal)
      MarkEquationsUnchecked(FunctionTable[j]->FirstEqnHndl);
  for (BlockRec* b : BlockList)
    if (b != nullptr) MarkEquationsUnchecked(b->FirstEqnHndl);
}

// ---- copy and save ----------------------------------------------------------------------------------

std::string SolutionCopyText(TSolutionState& s) {
  CurrentBlockScope scope;
  CopyContext c;
  try {
    std::string tabName = "Main";
    if (s.TabsVisible) {
      if (s.TabIndex < 0 && !s.Tabs.empty()) s.TabIndex = 0;
      tabName = s.SelectedTabText();
    }
    // Key variables belong to the main block, so this tab is copied as the main listing in key
    // mode.
    if (tabName == KeyVariablesTabText) {
      tabName = "Main";
      c.KeyMode = true;
    }
    c.UncertaintyTab = tabName == UncertaintyTabText;

    for (std::size_t idx = 0; idx < BlockList.size(); ++idx) {
      BlockRec* b = BlockList[idx];
      if (b == nullptr) continue;
      // Uncertainty results exist for the main block only, so the search ends at the first other
      // block.
      if (c.UncertaintyTab && b != MainBlock) break;
      const Boolean takes = SameTextNoCase(b->Name.view(), tabName) || (c.UncertaintyTab && idx == 0) ||
                            (b == MainBlock && tabName == "Solution");
      if (!takes) continue;
      CurrentBlock = b;
      if (b == MainBlock) {
        std::string header = c.UncertaintyTab ? std::string(UncertaintyTabText)
                             : c.KeyMode      ? std::string(KeyVariablesTabText)
                                              : "Variables in " + b->Name.str();
        CopyListing(c, *b, 0, 0, header);
      } else if (b->AppendtoMain) {
        if (MainBlock == nullptr) continue;
        CurrentBlock = MainBlock;
        // The variables of a module instance are stored in the main block. Instances are numbered
        // from 1, and the first number without a variable ends the list.
        for (Integer n = 1; MainHoldsInstance(Integer(idx), n); ++n) {
          if (n > 1) c.Text += CRLF;
          std::string header = "Local variables in " + b->Name.str() + "\\" + std::to_string(n);
          // The header shows the call of this instance if one was recorded; the list of calls
          // counts from 0.
          if (n <= Integer(b->CallStatementList.size()))
            header += "  (" + b->CallStatementList[n - 1] + ")";
          CopyListing(c, *MainBlock, Integer(idx), n, header);
        }
      } else {
        CopyListing(c, *b, Integer(idx), 0, "Local variables in " + b->Name.str());
      }
    }
    if (s.TabsVisible && s.TabIndex > 0) CopyFunctionLocals(c, s.SelectedTabText());
  } catch (const std::bad_alloc&) {
    // When memory runs out, a sound is played and the result is empty rather than half a listing.
    PlaySoundNo(ActiveFormatInfo.Sounds[0]);
    c.Text.clear();
  }
  return c.Text;
}

Boolean SaveSolution(const std::string& fileName, Boolean doAppend) {
  const Integer holdError = ErrorNo;
  // Cleared so that an error from removing the quotes can be told from an older one. On failure
  // the new error stays for the caller; otherwise the old number returns.
  ErrorNo = 0;
  String255 name = fileName;
  RemoveQuotesShort(name);
  if (ErrorNo != 0) return false;
  ErrorNo = holdError;
  return WriteSolutionFile(name.str(), doAppend);
}

// Writes the listing of the main block as text. On failure it sets an error and returns false; a
// blank name or a missing main block fails before any file is touched.
Boolean WriteSolutionFile(const std::string& plain, Boolean doAppend) {
  if (MainBlock == nullptr || TrimText(plain).empty()) {
    SetError(374, {plain});
    return false;
  }
  AddLibraryFolder(ExtractFileDir(plain));

  std::string native;
  bool exists = false;
  // As the other save commands say it: the file and why.
  if (!FindFileToWrite(plain, native, exists)) {
    SetNotSavedError(plain, IoFailureReason(NewFileFailureCode(plain)));
    return false;
  }

  std::string text;
  {
    CurrentBlockScope scope(MainBlock);
    for (Integer i = 1; i <= MainBlock->NAlphaVar; ++i) {
      const VariableRec* v = BlockVariableAt(*MainBlock, AlphaNo(*MainBlock, i));
      if (v == nullptr) continue;
      if (ActiveFormatInfo.UseArrayWindow && !DoingUncertainty && IsArrayElementName(*v)) continue;
      // Hidden variables are left out of the file unless a macro or request is running, which gets
      // them as well.
      if (!ShowIsListed(v->Extras().Show) && !MacroOrRequestRunning()) continue;
      text += LocalVariableDisplayName(*v) + "=" + VariableValueText(*v) + " " + UnitsText(v->Units.view()) + CRLF;
    }
    text += CRLF;
  }
  std::string reason;
  // Appending needs a file that is already there; in all other cases the file is replaced. Only
  // the replacing call can fill in a reason, so after a failed append the text comes from the
  // code.
  const Integer code = exists && doAppend ? AppendNamedFile(plain, native, text, true)
                                          : ReplaceNamedFile(plain, native, TextFileBytes(text), reason);
  if (code != 0) {
    SetNotSavedError(plain, reason.empty() ? IoFailureReason(code) : reason);
    return false;
  }
  return true;
}

// ---- the Solution format dialog's apply step -------------------------------------------------------

void ApplySolutionFormat(TSolutionState& s, const FormatSolnInput& in) {
  // Only the latest format change can be undone, since each new one starts an empty list.
  s.BackupList.clear();
  if (in.FuncNo != 0)
    ApplyToParameters(s, in);
  else
    ApplyToVariables(s, in);
  DocumentUnchanged = false;
}

// Outer blanks are removed and inner ones become middle dots, so "kJ/kg K" is stored as "kJ/kg·K".
// Anything after 30 characters is cut off.
std::string StoredUnitsText(const std::string& edit) {
  std::string units = TrimText(edit);
  for (char& ch : units)
    if (ch == ' ') ch = '\xB7';
  if (units.size() > 30) units.resize(30);
  return units;
}
