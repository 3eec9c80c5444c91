/*
 * Reads and changes how table columns look and in what order they stand, and carries each change
 * over to what depends on it. Columns form a linked list whose order is the column order; after
 * relinking, Renumber must run before anything reads Column. Parametric columns share format and
 * units with a variable of MainBlock, while Arrays columns are tied to array variables through
 * ColNo, so both sides are updated together. A move or sort ends by handing the new positions to
 * an installed hook for plot curves. Formatting applies its changes first, then moves the column,
 * and rebuilds the Arrays tables last.
 */
#include "tables/ColumnFormat.h"

#include <algorithm>
#include <cmath>
#include <utility>
#include <vector>

#include "core/Globals.h"
#include "core/NumberFormat.h"
#include "core/PostfixCode.h"
#include "core/Separators.h"
#include "core/StringPool.h"
#include "core/TextUtils.h"
#include "core/VariableLookup.h"
#include "plots/records/PlotRecords.h"
#include "tables/ArraysTables.h"
#include "tables/TableStore.h"

namespace {

// NaN and huge positive numbers both count as empty. The bound needs the range of an extended long
// double.
Boolean IsNotSetValue(Extended v) { return std::isnan(v) || v > 4.995E+3998L; }

// Numbers the links 1, 2, 3 in list order. For Lookup and Arrays tables this overwrites VarNo as
// well, so a caller that needs the old column must save it first; for Parametric tables VarNo
// stays and TableVarNo is rebuilt from it.
void Renumber(TTableStore& store) {
  Integer c = 0;
  if (store.TN == TableKindParametric) TableVarNo.clear();
  for (TDataLink* l = store.FirstDataLink; l; l = l->Next) {
    l->Column = ++c;
    if (store.TN == TableKindParametric)
      TableVarNo.push_back(static_cast<SmallInt>(l->VarNo));
    else if (store.TN == TableKindLookup || store.TN == TableKindArrays)
      l->VarNo = c;
  }
  if (store.TN == TableKindParametric) NTableVarNo = static_cast<Integer>(TableVarNo.size());
}

// Array variables of the main program shown in Arrays column col.
template <typename Visit>
void ForArrayVariablesOfColumn(Integer col, Visit visit) {
  // Variables are visited by index, so the visitor may change ColNo without disturbing the walk.
  if (!MainBlock) return;
  for (Integer k = 1; k <= MainBlock->NVars; ++k) {
    VariableHndl v = BlockVariableAt(MainBlock, k);
    if (v && v->ColNo == col && v->Name.view().find('[') != std::string_view::npos) visit(*v);
  }
}

// Empties the stored text of equations whose code refers to a table of this kind; any kind but
// Parametric is tested against the Lookup codes. One matching code is enough, hence the break.
void ReleaseTableEquationTexts(Integer kind) {
  BlockRec* block = CurrentBlock ? CurrentBlock : MainBlock;
  if (!block) return;
  for (EquationRecHndl e = block->FirstEqnHndl; e; e = e->NextEqn) {
    if (e->PEqn.empty()) continue;
    for (Integer code : e->PolArray) {
      const Boolean hit = kind == TableKindParametric ? code == CodeTableValue
                                                      : (code == CodeLookup || code == CodeLookupCol || code == CodeLookupRow);
      if (hit) {
        e->PEqn.clear();
        break;
      }
    }
  }
}

// Gives the part of the index that tells columns apart. With a comma as ListSeparator, T[i,2]
// gives 2, T[3,2] gives 3,2 and X[3] gives 3; a title without a bracket gives an empty text.
std::string IndexText(const std::string& title) {
  std::size_t open = title.find('[');
  if (open == std::string::npos) return {};
  std::size_t close = title.find(']', open);
  std::string index = title.substr(open + 1, close == std::string::npos ? std::string::npos : close - open - 1);
  if (index.size() >= 2 && (index[0] == 'I' || index[0] == 'i') && index[1] == ListSeparator) index.erase(0, 2);
  return index;
}

}  // namespace

// The outputs are changed only where there is something to report: a null link leaves them all
// alone, and units keeps the caller's text when the column has none.
void HeaderInfo(const TTableStore& store, const TDataLink* link, std::string& name, DecForm& form,
                std::string& units) {
  if (!link) return;
  std::string u;
  if (store.TN == TableKindParametric) {
    name = link->Title.str();
    form = link->LForm;
    if (VariableRec* v = BlockVariableAt(MainBlock, link->VarNo)) {
      u = std::string(v->Units.view());
      // The variable's format wins over the one kept in the link.
      form = v->DisplayF;
    }
  } else {
    const std::string title = link->Title.str();
    // Other kinds keep name and units in one title, split by a carriage return: "T\r[K]" gives the
    // name T and the units K.
    std::size_t cr = title.find('\r');
    name = title.substr(0, cr);
    if (cr != std::string::npos) u = StripBrackets(title.substr(cr + 1));
    form = link->LForm;
  }
  if (!u.empty()) units = u;
}

// Applies the request in a fixed order: convert the cells of col, set formats, titles and units,
// move the column, refresh. Style 4 marks a string column, whose cells hold string pool numbers
// instead of values, so a change to or from it must convert each cell.
void ApplyColumnFormat(TTableStore& store, Integer col, const ColumnFormatRequest& request) {
  TDataLink* link = store.theDataLink(col);
  if (!link) return;
  const Integer kind = store.TN;
  const Integer rows = std::max<Integer>(TableRows[kind], 0);
  const Boolean wasString = link->isStrVar;
  // The old format is saved before LForm is overwritten, since numbers turned into strings are
  // written out in it.
  DecForm oldForm = link->LForm;
  if (kind == TableKindParametric)
    if (VariableRec* v = BlockVariableAt(MainBlock, link->VarNo)) oldForm = v->DisplayF;
  if (!wasString && oldForm.Style == 4) oldForm.Style = 3;
  link->LForm = request.Form;
  link->isStrVar = request.Form.Style == 4;
  if (wasString && !link->isStrVar) {
    for (Integer r = 1; r <= rows; ++r) {
      Extended& cell = link->Data[r - 1];
      // The cell is a pool number here, so its text is fetched and parsed. Text that is not a
      // number leaves the cell empty.
      const std::string text = IsNotSetValue(cell) ? std::string() : PooledString(static_cast<Integer>(cell));
      Extended v = NotSetValue;
      if (text.empty() || !TryParsePointNumber(TrimText(text), v)) v = NotSetValue;
      cell = v;
    }
  } else if (!wasString && link->isStrVar) {
    for (Integer r = 1; r <= rows; ++r) {
      Extended& cell = link->Data[r - 1];
      // An empty cell gives an empty text, whatever its formatted form reads.
      const std::string text = IsNotSetValue(cell) ? std::string() : FormatNumber(oldForm, cell);
      // From here on the cell holds the pool number of its text, which is why isStrVar has to
      // change along with the data.
      cell = InternString(text);
    }
  }
  link->BackColorIndex = request.BackColorIndex;
  Boolean rebuildArrays = false;
  const TableSelection& sel = request.SelRect;
  // With several columns selected only colour, format and width are spread; titles and units
  // belong to single columns and are left alone.
  if (!sel.Empty() && sel.Right > sel.Left) {
    for (Integer c = sel.Left; c <= std::min(sel.Right, TableCols[kind]); ++c) {
      TDataLink* l = store.theDataLink(c);
      if (!l) continue;
      l->BackColorIndex = request.BackColorIndex;
      // Only the chosen column is converted: the others keep a style that
      // matches what their cells hold.
      if ((request.Form.Style == 4) == l->isStrVar)
        l->LForm = request.Form;
      else
        l->LForm.Digits = request.Form.Digits;
      if (request.ColWidth != link->ColWidth) l->ColWidth = request.ColWidth;
      if (kind == TableKindParametric) {
        if (VariableRec* v = BlockVariableAt(MainBlock, l->VarNo)) v->DisplayF = request.Form;
      } else if (kind == TableKindArrays) {
        // The variables take the format the column ended up with, which may differ from the
        // requested one when only the digits were changed.
        ForArrayVariablesOfColumn(c, [&](VariableRec& v) { v.DisplayF = l->LForm; });
      }
    }
  } else {
    link->ColWidth = request.ColWidth;
    switch (kind) {
      case TableKindParametric:
        if (VariableRec* v = BlockVariableAt(MainBlock, link->VarNo)) {
          v->DisplayF = request.Form;
          v->Units = request.UnitStr.substr(0, 30);
          // The units now come from the user, so they no longer count as set automatically.
          v->AutoSetUnits = false;
        }
        break;
      case TableKindLookup: {
        DiscardLookupEquationTexts();
        std::string title = request.TitleStr;
        const std::string& u = request.UnitStr;
        // Units may come with or without brackets: K and [K] both end as "\r[K]". Without units no
        // carriage return is added.
        if (!u.empty()) title += (u.front() == '[' && u.back() == ']') ? "\r" + u : "\r[" + u + "]";
        link->Title = title;
        break;
      }
      case TableKindArrays: {
        std::string units = request.UnitStr.empty() ? std::string() : "[" + StripBrackets(request.UnitStr) + "]";
        // Unlike a Lookup title, an Arrays title gets the carriage return even when the units are
        // empty.
        link->Title = request.TitleStr + "\r" + units;
        ForArrayVariablesOfColumn(col, [&](VariableRec& v) {
          v.Units = StripBrackets(request.UnitStr).substr(0, 30);
          v.DisplayF = link->LForm;
          v.AutoSetUnits = false;
          // Style 2 is not passed on to the variables: they take the style of HoldForm, their Show
          // is set to 0, and the tables are rebuilt at the end.
          if (link->LForm.Style == 2) {
            v.DisplayF.Style = request.HoldForm.Style;
            v.SetExtra(&VariableExtrasRec::Show, 0);
            rebuildArrays = true;
          }
        });
        break;
      }
      default: {
        std::string title = request.TitleStr;
        if (!request.UnitStr.empty()) title += "\r[" + request.UnitStr + "]";
        link->Title = title;
        break;
      }
    }
  }
  // The move waits until here because col is used as the column's number in the steps above.
  if (request.ColNo != col && request.ColNo >= 1) Reorder(store, col, request.ColNo);
  MarkTablesChanged();
  store.MultipleTableRefresh();
  // Must stay last: the rebuild may free the store, after which neither store nor link may be
  // used.
  if (rebuildArrays) UpdateArraysTables();
}

namespace {

// Entry i is the new column of the link that stood at column i + 1, so Renumber must have run.
// Moving the first of three columns to the end gives 3, 1, 2.
std::vector<Integer> NewPositionsOf(const std::vector<TDataLink*>& oldOrder) {
  std::vector<Integer> positions;
  for (const TDataLink* l : oldOrder) positions.push_back(l->Column);
  return positions;
}

}  // namespace

MultipleTableRec* CurveTable(const PlotInfoRec& c, const TTableStore& store, Integer& position) {
  position = 0;
  if (c.TableNo != store.TN) return nullptr;
  // The held pointer is only compared with the store's tables, never followed, so it may belong to
  // a table that is gone. An Arrays curve without a pointer is taken to mean the first table.
  const MultipleTableRec* held =
      c.MTRDataPtr ? c.MTRDataPtr : store.TN == TableKindArrays && !store.Tables.empty() ? store.Tables.front() : nullptr;
  if (!held) return nullptr;
  const auto at = [&](std::size_t i) {
    position = static_cast<Integer>(i) + 1;
    return store.Tables[i];
  };
  // A pointer match also needs the same serial, unless the curve has none, because a new table can
  // reuse an old address.
  for (std::size_t i = 0; i < store.Tables.size(); ++i)
    if (store.Tables[i] == held && (c.LinkedTableSerial == 0 || store.Tables[i]->Serial == c.LinkedTableSerial))
      return at(i);
  // When pointer and serial fail, the table is sought by name, ignoring case; an empty name
  // matches nothing.
  const std::string wanted = AsciiUpperText(c.LinkedTableName);
  for (std::size_t i = 0; i < store.Tables.size() && !wanted.empty(); ++i)
    if (AsciiUpperText(store.Tables[i]->Name.str()) == wanted) return at(i);
  return nullptr;
}

namespace {
CurveColumnsRemap InstalledCurveColumnsRemap = nullptr;
}  // namespace

// Returns the hook installed before, so that a caller can put it back; null turns remapping off.
CurveColumnsRemap SetCurveColumnsRemap(CurveColumnsRemap remap) {
  return std::exchange(InstalledCurveColumnsRemap, remap);
}

void RemapCurveColumns(const TTableStore& store, const std::vector<Integer>& newPositions) {
  if (InstalledCurveColumnsRemap) InstalledCurveColumnsRemap(store, newPositions);
}

// Gives the new position of each old column, with 0 for a deleted one. For four columns, after 2
// and count 1 give 1, 2, 4, 5, while after 1 and count -1 give 1, 0, 2, 3.
std::vector<Integer> ShiftedColumnPositions(Integer columns, Integer after, Integer count) {
  std::vector<Integer> positions;
  for (Integer i = 1; i <= columns; ++i)
    positions.push_back(i <= after ? i : count < 0 && i <= after - count ? 0 : i + count);
  return positions;
}

void Reorder(TTableStore& store, Integer col, Integer newPos) {
  std::vector<TDataLink*> oldOrder;
  for (TDataLink* l = store.FirstDataLink; l; l = l->Next) oldOrder.push_back(l);
  TDataLink* prev = nullptr;
  TDataLink* moved = store.FirstDataLink;
  // Mark keeps the old VarNo, which Renumber overwrites in Lookup and Arrays tables.
  for (TDataLink* l = store.FirstDataLink; l; l = l->Next) l->Mark = l->VarNo;
  while (moved && moved->Column != col) {
    prev = moved;
    moved = moved->Next;
  }
  if (!moved || newPos < 1) return;
  (prev ? prev->Next : store.FirstDataLink) = moved->Next;
  moved->Next = nullptr;
  // Numbered without the moved link, so newPos counts among the remaining ones. Moving A of A B C
  // D to 3 leaves D as number 3, and A goes in before it: B C A D. A position past the end
  // appends.
  Renumber(store);
  TDataLink* before = nullptr;
  TDataLink* at = store.FirstDataLink;
  while (at && at->Column < newPos) {
    before = at;
    at = at->Next;
  }
  moved->Next = at;
  (before ? before->Next : store.FirstDataLink) = moved;
  Renumber(store);
  // In an Arrays table the old VarNo was the old column, so Mark finds the variables that must
  // follow a moved column.
  if (store.TN == TableKindArrays && MainBlock) {
    // Through negative numbers, so that each variable changes once.
    for (TDataLink* l = store.FirstDataLink; l; l = l->Next)
      if (l->Mark != l->Column) ForArrayVariablesOfColumn(l->Mark, [&](VariableRec& v) { v.ColNo = static_cast<SmallInt>(-l->Column); });
    for (Integer k = 1; k <= MainBlock->NVars; ++k)
      if (VariableHndl v = BlockVariableAt(MainBlock, k); v && v->ColNo < 0 && -v->ColNo <= TableCols[store.TN])
        v->ColNo = static_cast<SmallInt>(-v->ColNo);
  }
  // Needs the second Renumber, because the new positions are read from Column.
  RemapCurveColumns(store, NewPositionsOf(oldOrder));
  MarkTablesChanged();
  if (store.TN == TableKindParametric || store.TN == TableKindLookup) ReleaseTableEquationTexts(store.TN);
  store.MultipleTableRefresh();
}

int CompareArrayNames(const std::string& a, const std::string& b) {
  const std::string ua = AsciiUpperText(a), ub = AsciiUpperText(b);
  const std::size_t oa = ua.find('['), ob = ub.find('[');
  if (oa == std::string::npos || ob == std::string::npos) return 0;
  const std::string na = ua.substr(0, oa), nb = ub.substr(0, ob);
  if (na != nb) return na < nb ? -1 : 1;
  const std::string ia = IndexText(ua), ib = IndexText(ub);
  if (ia.find(ListSeparator) != std::string::npos || ib.find(ListSeparator) != std::string::npos) return 0;
  // Indices are compared as numbers, so X[2] comes before X[10], which an order by text would
  // reverse.
  const Integer xa = ShortStrToInt(ia), xb = ShortStrToInt(ib);
  return xa == xb ? 0 : (xa < xb ? -1 : 1);
}

void SortArraysColumns(TTableStore& store) {
  if (store.TN != TableKindArrays || !store.FirstDataLink) return;
  std::vector<TDataLink*> links;
  for (TDataLink* l = store.FirstDataLink; l; l = l->Next) links.push_back(l);
  const std::vector<TDataLink*> oldOrder = links;
  // A stable sort keeps columns that compare equal in their present order.
  std::stable_sort(links.begin(), links.end(), [](const TDataLink* x, const TDataLink* y) {
    return CompareArrayNames(ColumnTitleName(x).str(), ColumnTitleName(y).str()) < 0;
  });
  // Relinks the list in sorted order and ends it with null; the links themselves, and so their
  // data, stay where they are.
  for (std::size_t i = 0; i < links.size(); ++i) links[i]->Next = i + 1 < links.size() ? links[i + 1] : nullptr;
  store.FirstDataLink = links.front();
  Renumber(store);
  RemapCurveColumns(store, NewPositionsOf(oldOrder));
  if (MainBlock) {
    // AlphaVar is read from index 1, so its last usable index is its size less one.
    const Integer count = std::min<Integer>(MainBlock->NAlphaVar, static_cast<Integer>(MainBlock->AlphaVar.size()) - 1);
    for (Integer k = 1; k <= count; ++k) {
      VariableHndl v = BlockVariableAt(MainBlock, MainBlock->AlphaVar[k]);
      if (!v) continue;
      std::string_view name = v->Name.view();
      if (name.empty() || name[0] == '@' || name.find('[') == std::string_view::npos || v->Extras().Show <= 0) continue;
      // Columns are found again by title instead of by their old number: X[3] looks for X[I],
      // after both sides are put in capitals.
      const std::string wanted = AsciiUpperText(ArrayColumnTitle(name.substr(0, 30)));
      // A variable whose title matches no column is left with 0.
      v->ColNo = 0;
      for (TDataLink* l = store.FirstDataLink; l; l = l->Next) {
        std::string title = AsciiUpperText(l->Title.str());
        std::size_t close = title.find(']');
        // Units after the first closing bracket are cut off, so "X[I]\r[M]" compares as X[I].
        if (close != std::string::npos) title.resize(close + 1);
        if (title == wanted) {
          v->ColNo = static_cast<SmallInt>(l->Column);
          break;
        }
      }
    }
  }
  store.MultipleTableRefresh();
  MarkTablesChanged();
}

// Collects the statistics in two passes, because the deviations need the finished average. A
// missing or string column gives the default result.
ColumnStatistics ColumnStats(const TTableStore& store, Integer col) {
  ColumnStatistics st;
  const TDataLink* link = store.theDataLink(col);
  if (!link || link->isStrVar) return st;
  const Integer rows = std::min<Integer>(std::max<Integer>(TableRows[store.TN], 0), link->Data.size());
  Extended squares = 0;
  // Start values beyond any counted cell, so the first one replaces both. They remain when no cell
  // counts, so look at Count before using Minimum or Maximum.
  st.Minimum = 1E+3999L;
  st.Maximum = -1E+3999L;
  for (Integer r = 1; r <= rows; ++r) {
    const Extended v = link->Data[r - 1];
    // Written as a negated comparison so that NaN, which fails every comparison, is skipped along
    // with the huge values.
    if (!(std::fabs(v) < 0.9999L * 9.99E+3998L)) continue;
    ++st.Count;
    st.Sum += v;
    st.Minimum = std::min(st.Minimum, v);
    st.Maximum = std::max(st.Maximum, v);
    if (store.ShowUncertainty && static_cast<std::size_t>(r) <= link->UncertData.size()) {
      const Extended u = link->UncertData[r - 1];
      // Uncertainties add as squares: 3 and 4 give a sum uncertainty of 5.
      if (std::fabs(u) < 0.9999L * 9.99E+3998L) squares += u * u;
    }
  }
  if (st.Count == 0) return st;
  st.Average = st.Sum / st.Count;
  st.SumUncertainty = std::sqrt(squares);
  if (st.Count >= 2) {
    Extended dev = 0;
    for (Integer r = 1; r <= rows; ++r) {
      const Extended v = link->Data[r - 1];
      if (std::fabs(v) < 0.9999L * 9.99E+3998L) dev += (v - st.Average) * (v - st.Average);
    }
    // Divides by Count - 1, hence the need for two values: 2, 4, 6 have squared deviations of 8 in
    // total, and 8 / 2 gives a StdDev of 2.
    st.StdDev = std::sqrt(dev / (st.Count - 1));
  }
  return st;
}

std::string FormatDialogCaption(Integer kind, const TableSelection& sel, Integer col) {
  if (!sel.Empty() && sel.Left < sel.Right)
    return "Format Columns " + std::to_string(sel.Left) + " to " + std::to_string(sel.Right);
  static const char* const words[] = {"", "Parametric", "Lookup", "Arrays", "Integral"};
  // The clamp keeps an unknown kind inside the word list.
  return std::string("Format ") + words[std::clamp<Integer>(kind, 0, 4)] + " Table Column " + std::to_string(col);
}

Boolean LookupHeaderTooLong(const std::string& title, const std::string& units) {
  // Only the two texts count, not the brackets or carriage return added later: 20 and 9 characters
  // pass, 20 and 10 are too long.
  return title.size() + units.size() >= 30;
}
