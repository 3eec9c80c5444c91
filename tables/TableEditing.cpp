/*
 * Carries a user's changes into the table stores: typed cells, clipboard text, cleared or sorted
 * cells, and inserted or deleted rows, columns and tables. The work is done on the current table
 * of a kind, whose size is kept in TableRows and TableCols, so functions that handle several
 * tables select them in turn. A typed cell waits in a TPendingEdit until RegisterEdit parses and
 * stores it. Pasting, clearing a selection and changing Lookup columns first put a copy into the
 * undo slot of the kind. That slot is emptied when its table is deleted, since it identifies the
 * table by id.
 */
#include "tables/TableEditing.h"

#include <algorithm>
#include <cmath>

#include "core/DestructiveQuestions.h"
#include "core/ErrorState.h"
#include "core/Globals.h"
#include "core/MessageTable.h"
#include "core/Messages.h"
#include "core/ModelLifecycle.h"
#include "core/NumberFormat.h"
#include "core/Separators.h"
#include "core/StringPool.h"
#include "core/TextUtils.h"
#include "core/UiHost.h"
#include "core/VariableLookup.h"
#include "tables/TableStore.h"

namespace {

std::string CellText(TTableStore& store, Integer row, Integer col, Boolean eFormat) {
  TDataLink* link = store.theDataLink(col);
  if (!link) return {};
  // The fixed format applies to numbers alone. A string cell holds the number of a pooled string,
  // which would be printed as if it were a value, so it takes the path below.
  if (eFormat && !link->isStrVar) {
    Extended v = store.GetMyCellValue(0, row, col, 2);
    return IsEmptyCellValue(v) ? std::string() : FormatNumber(TableEForm, v);
  }
  String255 text;
  Boolean entered = false;
  store.GetMyCell(0, row, col, text, 255, entered, 2);
  return text.str();
}

const char* KindWord(Integer kind) {
  switch (kind) {
    case TableKindParametric: return "Parametric";
    case TableKindLookup: return "Lookup";
    case TableKindArrays: return "Array";
    default: return "Integral";
  }
}

// One field of clipboard text at a time.
class ClipboardFields {
 public:
  // One tab anywhere in the text makes tabs the separators between columns; blanks then stay part
  // of their fields.
  explicit ClipboardFields(std::string_view text)
      : text_(text), tabbed_(text.find('\t') != std::string_view::npos) {}

  // False when no field is left. moreOnLine: the field ended at a tab or blank.
  bool Next(Boolean numberColumn, std::string& field, Boolean& moreOnLine) {
    if (pos_ >= text_.size()) return false;
    field.clear();
    moreOnLine = false;
    Boolean quoted = false;
    bool ended = false;
    while (pos_ < text_.size()) {
      const char c = text_[pos_++];
      // Blanks between single quotes do not end a field, so 'two words' stays whole even where
      // blanks separate numbers.
      if (c == '\'') quoted = !quoted;
      // In text without tabs, "1.5 2.5" gives two fields for a number column but a single one for
      // a string column, where blanks are ordinary text.
      if (c == '\t' || (c == ' ' && !quoted && numberColumn && !tabbed_)) {
        moreOnLine = true;
        // Further blanks belong to the same separator; otherwise columns lined up with several
        // blanks would yield empty fields.
        if (numberColumn)
          while (pos_ < text_.size() && text_[pos_] == ' ') ++pos_;
        ended = true;
        break;
      }
      if (c == '\n') {
        // Lines may end in CR LF; the CR has already been added to the field and is taken off
        // again.
        if (!field.empty() && field.back() == '\r') field.pop_back();
        ended = true;
        break;
      }
      field += c;
    }
    if (!ended && field.empty()) return false;
    // Fields are parsed with a decimal point, so where the separator differs the first comma is
    // turned into one: "3,5" becomes "3.5".
    if (DecimalSeparator != '.') {
      std::size_t comma = field.find(',');
      if (comma != std::string::npos) field[comma] = '.';
    }
    field = TrimText(field);
    // Quotes are removed only from a field that starts with one; an apostrophe inside other text
    // stays.
    if (!field.empty() && field[0] == '\'') std::erase(field, '\'');
    if (field.size() > 255) field.resize(255);
    return true;
  }
  // Lines from the current position on (a last line without its end counts).
  Integer LinesLeft() const {
    std::string_view rest = text_.substr(std::min(pos_, text_.size()));
    Integer n = static_cast<Integer>(std::count(rest.begin(), rest.end(), '\n'));
    // "1\n2" and "1\n2\n" both count as 2 lines, so a missing final line end does not cost a row.
    if (!rest.empty() && rest.back() != '\n') ++n;
    return n;
  }
  bool AtEnd() const { return pos_ >= text_.size(); }

 private:
  std::string_view text_;
  std::size_t pos_ = 0;
  bool tabbed_;
};

// The number of a pasted field ("." the decimal point); the first thousands
// separator inside the text is dropped when that is what makes it a number.
bool PastedNumber(const std::string& field, Extended& v) {
  if (TryParsePointNumber(field, v)) return true;
  if (field.empty()) return false;
  std::size_t t = field.find(ThousandsSeparator);
  // A separator at either end is not a grouping mark. With ',' as separator "1,234" is tried again
  // as "1234", while ",5" is refused.
  if (t == std::string::npos || t == 0 || t + 1 >= field.size()) return false;
  std::string again = field;
  again.erase(t, 1);
  return TryParsePointNumber(again, v);
}

// Whether the paste goes on past one of its questions. Where nobody can
// answer (a macro plays, no display), the paste stops there and fails with
// the question's statement: a silent No would leave the table short of the
// clipboard's data and the run would look done.
bool PasteGoesOn(const std::string& question) {
  if (Ui().PersonCanAnswer()) return ShowAlert(question, 6, true) == mrYes;
  // The question follows its statement after a period and two blanks. The text up to and including
  // that period is kept; without such a place the whole message is used.
  const std::size_t end = question.find(".  ");
  ErrorText = question.substr(0, end == std::string::npos ? question.size() : end + 1) +
              "  Nobody can answer its question here, so the paste stopped there.";
  SetError(ExplainedError);
  return false;
}

// Cells taken by a paste record no macro lines of their own.
struct MacroPause {
  // Initialised before the constructor body runs, so it holds the setting from before the pause.
  // Restore may run early and again in the destructor, as both write the same value.
  Boolean held = MacroRecording;
  MacroPause() { MacroRecording = false; }
  ~MacroPause() { Restore(); }
  void Restore() { MacroRecording = held; }
};

// One slot for each kind, indexed by its number. Slot 0 takes requests for numbers below the
// range.
TTableUndo UndoCopies[NTableKinds + 1];

}  // namespace

// ---- the pending edit ---------------------------------------------------------------------------

Boolean EditingSwitch(Integer kind, const TableSelection& sel, Boolean shiftDown, Boolean pasting,
                      Boolean editing) {
  // A selection within one row of a Parametric or Lookup table opens the cell for typing, and one
  // over several rows closes it. In the remaining cases, such as pasting into one row, the present
  // state is kept.
  if (sel.Top == sel.Bottom && (kind == TableKindParametric || kind == TableKindLookup) && !shiftDown &&
      !pasting)
    return true;
  if (sel.Bottom > sel.Top) return false;
  return editing;
}

std::string EditTextOfCell(TTableStore& store, const TPendingEdit& edit, Integer row, Integer col) {
  if (row < 1 || col < 1) return {};
  // After a failed RegisterEdit the rejected text is shown again in its cell, so that it can be
  // corrected and not typed anew.
  if (edit.EditErr && edit.EditRow == row && edit.EditCol == col) return edit.EditS;
  return CellText(store, row, col, false);
}

void SetEditText(TTableStore& store, TPendingEdit& edit, Integer row, Integer col, std::string_view text) {
  // Positions outside the rows are ignored without a message. The sum row lies beyond TableRows
  // and so cannot be edited.
  if (row > TableRows[store.TN] || row < 1 || col < 1) return;
  edit.EditS = std::string(text.substr(0, 255));
  edit.EditRow = row;
  edit.EditCol = col;
  TDataLink* link = store.theDataLink(col);
  edit.EditStrVar = link && link->isStrVar;
}

// Returns false only for text that is no number. The edit then stays as it was with EditErr set,
// and the cell keeps its old value. No pending edit, or a column that no longer exists, counts as
// success.
Boolean RegisterEdit(TTableStore& store, TPendingEdit& edit) {
  edit.EditErr = false;
  if (!edit.Pending() || edit.EditCol > TableCols[store.TN]) return true;
  const Integer id = store.MultipleTableID;
  if (store.StrVarType(edit.EditCol)) {
    std::string s = TrimLeftText(edit.EditS);
    // A string cell stores the pool number of its text as its value; blank text makes the cell
    // empty.
    edit.EditV = s.empty() ? NotSetValue : static_cast<Extended>(InternString(s));
    store.SetmyCell(id, store.TN, edit.EditV, edit.EditRow, edit.EditCol, 1);
  } else {
    String255 s(edit.EditS);
    RemoveSpaces(s);
    StripNulChars(s);
    Extended v = NotSetValue;
    if (!s.empty()) {
      Integer errorPos = 0;
      ParseNumberText(s.view(), v, errorPos);
      if (errorPos != 0) {
        PlaySoundNo(ActiveFormatInfo.Sounds[0]);
        edit.EditErr = true;
        return false;
      }
    }
    edit.EditV = v;
    // Text equal to what the cell shows is not stored. The display may be rounded, and leaving a
    // cell that shows 1.235 for 1.23456 must not cut off its digits.
    if (CellText(store, edit.EditRow, edit.EditCol, false) != edit.EditS)
      store.SetmyCell(id, store.TN, v, edit.EditRow, edit.EditCol, 1);
  }
  edit.EditRow = -1;
  edit.EditS.clear();
  edit.EditStrVar = false;
  return true;
}

// ---- clipboard ----------------------------------------------------------------------------------

std::string TableCopyText(TTableStore& store, TableSelection sel, Boolean withHeaders, Boolean eFormat) {
  const Integer kind = store.TN;
  const Integer cols = TableCols[kind];
  // The sum row can be copied along with the runs, unlike in editing, where it is out of reach.
  const Integer lastRow = std::max<Integer>(TableRows[kind], 0) + store.NExtraRows;
  sel.Right = std::min(sel.Right, cols);
  sel.Bottom = std::min(sel.Bottom, lastRow);
  if (sel.Empty()) return {};
  // The selection is already cut to the table, so the recorded line names cells that exist.
  if (MacroRecording)
    RecordMacroLine("Copy " + std::string(KindWord(kind)) + "Table " + MacroQuotedText(store.TableName.str()) + " R" +
                    std::to_string(sel.Top) + " C" + std::to_string(sel.Left) + " R" +
                    std::to_string(sel.Bottom) + " C" + std::to_string(sel.Right));
  // Group separators would make the copied numbers hard to read back, so they are off while the
  // text is built and put back before returning.
  const Boolean heldThousands = ActiveFormatInfo.DoThousandsSeparator;
  ActiveFormatInfo.DoThousandsSeparator = false;
  std::string out;
  if (withHeaders) {
    std::string names, units;
    for (Integer c = sel.Left; c <= sel.Right; ++c) {
      TDataLink* link = store.theDataLink(c);
      if (c > sel.Left) {
        names += '\t';
        units += '\t';
      }
      if (!link) continue;
      std::string title = link->Title.str();
      std::size_t cr = title.find('\r');
      // A Parametric heading takes its units from the variable, in brackets. The other kinds keep
      // them in the title behind a carriage return.
      if (kind == TableKindParametric) {
        names += title;
        VariableRec* v = BlockVariableAt(MainBlock, link->VarNo);
        if (v && !v->Units.view().empty()) units += "[" + std::string(v->Units.view()) + "]";
      } else {
        names += title.substr(0, cr);
        if (cr != std::string::npos) units += title.substr(cr + 1);
      }
    }
    out = names + "\r\n" + units + "\r\n";
  }
  for (Integer r = sel.Top; r <= sel.Bottom; ++r) {
    for (Integer c = sel.Left; c <= sel.Right; ++c) {
      if (c > sel.Left) out += '\t';
      out += CellText(store, r, c, eFormat);
    }
    // The last row gets no line end, so pasting the text does not start another row.
    if (r < sel.Bottom) out += "\r\n";
  }
  ActiveFormatInfo.DoThousandsSeparator = heldThousands;
  return out;
}

// Walks through the fields with r and c as the target cell: a tab or blank moves right, a line end
// moves down and back to startCol. The table grows as needed, after asking once for rows and once
// for columns. A special above 0 starts in row 0, the headings.
TablePasteResult TablePaste(TTableStore& store, std::string_view text, Integer row, Integer col,
                            Integer special) {
  TablePasteResult result;
  const Integer kind = store.TN;
  // Kept to tell an error raised by this paste from one that was already standing.
  const Integer errorBefore = ErrorNo;
  TableUndoOf(kind).MakeUndo(store);
  if (!store.FirstDataLink || text.empty()) return result;
  const Integer startCol = std::max<Integer>(col, 1);
  const Integer startRow = special > 0 ? 0 : std::max<Integer>(row, 1);
  result.Row = std::max<Integer>(startRow, 1);
  Integer headerLine = 0;
  Integer r = startRow, c = startCol;
  Boolean askedRows = false, askedColumns = false, addColumns = false;
  ClipboardFields fields(text);
  std::string field;
  Boolean more = false;
  MacroPause pause;
  while (true) {
    if (r > TableRows[kind]) {
      // Checked before the question, so a final line end in the text does not offer to add a row.
      if (fields.AtEnd()) break;
      if (askedRows) break;
      askedRows = true;
      if (!PasteGoesOn(MessageTextWith(174, {"rows"}))) break;
      // The current line is already among the lines left, hence the -1. With 10 rows, r at 11 and
      // 3 lines left, 11 - 10 + 3 - 1 gives 3 new rows.
      const Integer needed = r - TableRows[kind] + fields.LinesLeft() - 1;
      if (!store.InsertDeleteRows(TableRows[kind], std::max<Integer>(needed, 1))) break;
      result.RowsAdded = true;
    }
    // The column is looked up before the field is read, because its type decides whether a blank
    // separates fields.
    TDataLink* link = store.theDataLink(c);
    const Boolean numberColumn = link && !link->isStrVar;
    if (!fields.Next(numberColumn, field, more)) break;
    if (!link) {
      // A column beyond the table: Lookup tables may grow, the others drop it.
    } else if (r == 0) {
      if (headerLine == 0) {
        link->Title = field;
      } else if (!field.empty()) {
        std::string units = field;
        // Brackets are taken off and one pair is put back, so "[kPa]" and "kPa" both end as
        // "[kPa]" in the title.
        if (units.size() >= 2 && units.front() == '[' && units.back() == ']') units = units.substr(1, units.size() - 2);
        link->Title = ColumnTitleName(link).str() + "\r[" + units + "]";
      }
    } else if (link->isStrVar) {
      store.SetmyCell(store.MultipleTableID, 0, InternString(field), r, c, 1);
      result.Done = true;
    } else {
      Extended v = 0;
      if (field.empty()) {
        link->Data[r - 1] = NotSetValue;
        if (kind == TableKindParametric) link->TableConst[r - 1] = 0;
      } else if (PastedNumber(field, v)) {
        store.SetmyCell(store.MultipleTableID, 0, v, r, c, 1);
      } else {
        // The cell is emptied before the question. A No ends the paste there, with the cells
        // before it kept; a Yes turns the column into a string column and stores the text.
        link->Data[r - 1] = NotSetValue;
        const std::string where = "row " + std::to_string(r) + " column " + std::to_string(c);
        if (!PasteGoesOn(MessageTextWith(748, {"'" + ToLocalDecimal(field) + "'", where}))) break;
        link->LForm.Style = 4;
        link->isStrVar = true;
        store.SetmyCell(store.MultipleTableID, 0, InternString(field), r, c, 1);
      }
      result.Done = true;
    }
    if (more) {
      ++c;
      if (c > TableCols[kind]) {
        Boolean add = false;
        if (kind == TableKindLookup) {
          if (!askedColumns) {
            askedColumns = true;
            addColumns = PasteGoesOn(MessageTextWith(174, {"columns"}));
            // A person's No raises no error: the extra columns are dropped and the paste goes on
            // with the next line. An error means nobody could answer, and the paste ends.
            if (!addColumns && ErrorNo > 0) break;
          }
          add = addColumns;
        }
        if (add) {
          const Integer n = TableCols[kind] + 1;
          TDataLink* added = store.AppendColumn(store.Table(store.MultipleTableID), "Column" + std::to_string(n), n);
          if (!added) break;
          added->LForm = DecForm{3, 3};
          added->isStrVar = false;
          result.ColumnsAdded = true;
        } else {
          // The rest of the line is dropped.
          while (more && fields.Next(true, field, more)) {
          }
          ++r;
          c = startCol;
        }
      }
    } else {
      // With special 2 the second line holds the units, so row 0 is visited twice before the data
      // begins.
      if (r == 0 && special == 2 && headerLine == 0)
        headerLine = 1;
      else
        ++r;
      c = startCol;
    }
  }
  // A paste that failed leaves the table as it was, not half pasted.
  if (ErrorNo > 0 && errorBefore <= 0 && TableUndoOf(kind).Undo(store)) {
    TableUndoOf(kind).DisposeUndo();
    return TablePasteResult{};
  }
  if (result.ColumnsAdded) {
    store.ManageRowInfo();
    store.MultipleTableRefresh();
  }
  // Has to come before the macro line below, which would otherwise be skipped because recording is
  // still paused.
  pause.Restore();
  if (MacroRecording && (kind == TableKindParametric || kind == TableKindLookup))
    RecordMacroLine("Paste " + std::string(KindWord(kind)) + " " + MacroQuotedText(store.TableName.str()) + " R" +
                    std::to_string(result.Row) + " C" + std::to_string(startCol));
  MarkTablesChanged();
  if (kind == TableKindParametric && store.NExtraRows > 0)
    for (TDataLink* l = store.FirstDataLink; l; l = l->Next) store.FillSumAvg(l->Column);
  return result;
}

// ---- undo ---------------------------------------------------------------------------------------

TTableUndo::~TTableUndo() { DisposeUndo(); }

// The slot owns its chain, so this runs before a new copy is taken and when the slot ends.
void TTableUndo::DisposeUndo() { DisposeDataLinks(FirstDataLink); }

void TTableUndo::MakeUndo(TTableStore& store) {
  DisposeUndo();
  // The old copy is already gone here, so for the other kinds there is simply nothing to undo.
  if (store.TN != TableKindParametric && store.TN != TableKindLookup) return;
  TN = store.TN;
  NR = TableRows[TN];
  NC = TableCols[TN];
  TableID = store.MultipleTableID;
  FirstDataLink = CopyDataLinks(store.FirstDataLink);
  // A failed copy must not look like a failure of the edit that follows, so its error is cleared.
  if (!FirstDataLink) ErrorNo = 0;  // no copy, no undo
}

// The contents are swapped with the table, so the slot then holds the state just left and a second
// call brings it back. It is refused when another table has become current since the copy was
// made.
Boolean TTableUndo::Undo(TTableStore& store) {
  if (!FirstDataLink || store.TN != TN || store.MultipleTableID != TableID) return false;
  std::swap(store.FirstDataLink, FirstDataLink);
  std::swap(TableRows[TN], NR);
  std::swap(TableCols[TN], NC);
  if (TN == TableKindParametric) {
    // The columns the integrals held now sit in the copy, which the next
    // edit frees: each integral follows its position into the chain in use.
    for (EquationRecHndl e = MainBlock ? MainBlock->FirstEqnHndl : nullptr; e; e = e->NextEqn)
      for (IntegralRecPtr r = e->FirstIntegral; r; r = r->next) {
        if (!r->TableIntegral || !r->TableLink) continue;
        Integer position = 1;
        // After the swap this slot holds the chain the integrals still point into. The position
        // found there is looked up in the restored chain: an integral on the third column moves to
        // the third column.
        const TDataLink* old = FirstDataLink;
        while (old && old != r->TableLink) old = old->Next, ++position;
        if (!old) continue;
        // If the restored table has fewer columns the link becomes null, and TableColumn keeps the
        // plain position.
        r->TableLink = store.theDataLink(position);
        r->TableColumn = r->TableLink ? r->TableLink->Column : position;
      }
    TableVarNo.clear();
    for (TDataLink* l = store.FirstDataLink; l; l = l->Next) {
      TableVarNo.push_back(static_cast<SmallInt>(l->VarNo));
      // An edit may have changed the format of the variable as well, so it is set back from the
      // restored column.
      if (VariableRec* v = BlockVariableAt(MainBlock, l->VarNo)) v->DisplayF = l->LForm;
    }
    NTableVarNo = static_cast<Integer>(TableVarNo.size());
    if (MultipleTableRec* t = store.Table(store.MultipleTableID)) t->LastR = TableRows[TN];
  }
  store.MultipleTableRefresh();
  store.ManageRowInfo();
  MarkTablesChanged();
  if (TN == TableKindLookup) NoteLookupTableChanged(store.Table(store.MultipleTableID));
  return true;
}

TTableUndo& TableUndoOf(Integer kind) { return UndoCopies[std::clamp<Integer>(kind, 0, NTableKinds)]; }

// ---- clearing and rows --------------------------------------------------------------------------

TableClearResult ClearTableSelection(Integer kind, const TableSelection& sel) {
  TTableStore* store = kind >= 1 && kind <= NTableKinds ? TableStores[kind] : nullptr;
  if (!store || sel.Empty()) return TableClearResult::NotAllowed;
  if (kind != TableKindParametric && kind != TableKindLookup) {
    PlaySoundNo(ActiveFormatInfo.Sounds[4]);
    return TableClearResult::NotAllowed;
  }
  TTableUndo& undo = TableUndoOf(kind);
  undo.MakeUndo(*store);
  const Integer rows = TableRows[kind], cols = TableCols[kind];
  const Boolean allColumns = sel.Left <= 1 && sel.Right >= cols;
  const Boolean allRows = sel.Top <= 1 && sel.Bottom >= rows;
  if (allColumns && allRows) {
    if (AskBeforeDestroying(GetMessageText(kind == TableKindParametric ? 392 : 393), 2, true) != mrOK)
      return TableClearResult::Kept;
    // The copy belongs to the table about to go; kept, it could be matched to another table that
    // takes over the same id.
    undo.DisposeUndo();
    DeleteCurrentTable(kind);
    return TableClearResult::TableDeleted;
  }
  if (allColumns) {
    const Integer bottom = std::min(sel.Bottom, rows);
    // Rows 3 to 5 become after 2 and count -3, in the terms of InsertDeleteRows.
    return store->InsertDeleteRows(sel.Top - 1, -(bottom - sel.Top + 1)) ? TableClearResult::Rows
                                                                           : TableClearResult::Failed;
  }
  if (allRows) {
    // From right to left, because removing a column renumbers those behind it while the ones still
    // to be removed keep their numbers. The case of all columns was dealt with above.
    for (Integer c = std::min(sel.Right, cols); c >= sel.Left; --c) store->DeleteColumn(c);
    return TableClearResult::Columns;
  }
  ClearSelectedCells(*store, sel);
  return TableClearResult::Cells;
}

void ClearSelectedCells(TTableStore& store, const TableSelection& sel) {
  const Integer kind = store.TN;
  const Integer rows = TableRows[kind], cols = TableCols[kind];
  for (Integer c = std::max<Integer>(sel.Left, 1); c <= std::min(sel.Right, cols); ++c) {
    TDataLink* link = store.theDataLink(c);
    if (!link) continue;
    for (Integer r = std::max<Integer>(sel.Top, 1); r <= std::min(sel.Bottom, rows); ++r) {
      link->Data[r - 1] = NotSetValue;
      // In a Parametric table the mark of an entered value goes with the value, so an empty run
      // cell counts as computed.
      if (kind == TableKindParametric) link->TableConst[r - 1] = 0;
    }
    if (kind == TableKindParametric && store.NExtraRows > 0) store.FillSumAvg(c);
  }
  MarkTablesChanged();
  if (kind == TableKindLookup) NoteLookupTableChanged(store.Table(store.MultipleTableID));
}

void ClearTableRows(TTableStore& store, Integer top, Integer bottom) {
  bottom = std::min(bottom, TableRows[store.TN]);
  for (Integer r = std::max<Integer>(top, 1); r <= bottom; ++r)
    for (TDataLink* l = store.FirstDataLink; l; l = l->Next)
      store.SetmyCell(store.MultipleTableID, store.TN, NotSetValue, r, l->Column, 0);
}

void ToggleTableSum(TTableStore& store) {
  if (store.TN != TableKindParametric) return;
  ActiveFormatInfo.ShowSum = !ActiveFormatInfo.ShowSum;
  const Integer extra = ActiveFormatInfo.ShowSum ? 1 : 0;
  const Integer current = store.MultipleTableID;
  // The store's fields describe the current table, so each table is selected for its extra row to
  // be set and summed. The former selection is put back at the end.
  for (std::size_t k = 1; k <= store.Tables.size(); ++k) {
    store.SelectTable(static_cast<Integer>(k));
    store.NExtraRows = extra;
    if (extra > 0)
      for (TDataLink* l = store.FirstDataLink; l; l = l->Next) store.FillSumAvg(l->Column);
    store.ManageRowInfo();
    store.MultipleTableRefresh();
  }
  store.SelectTable(current);
  MarkTablesChanged();
}

void DeleteCurrentTable(Integer kind) {
  TTableStore* store = kind >= 1 && kind <= NTableKinds ? TableStores[kind] : nullptr;
  if (!store) return;
  // The last table takes its store with it, so a caller must fetch TableStores[kind] again before
  // using it.
  if (store->Tables.size() <= 1) {
    CloseTableStore(kind);
  } else {
    store->DeleteSingleTable(store->MultipleTableID);
    store->SelectTable(1);
  }
  MarkTablesChanged();
}

// ---- inserting and deleting runs and rows ----

TRowChange PlanRowChange(Boolean insert, Integer where, Integer afterRow, Integer nRows, Integer rows) {
  rows = std::max<Integer>(rows, 0);
  nRows = std::max<Integer>(nRows, 0);
  TRowChange c;
  switch (where) {
    case RowPlaceTop: c.After = 0; break;
    case RowPlaceBottom: c.After = insert ? rows : std::max<Integer>(rows - nRows, 0); break;
    default: c.After = std::clamp<Integer>(afterRow, 0, rows); break;
  }
  c.Count = insert ? nRows : -std::min<Integer>(nRows, rows - c.After);
  return c;
}

std::vector<TRowChangeDone> InsertDeleteTableRows(Integer kind, const std::vector<Integer>& ids, Boolean insert,
                                                  Integer where, Integer& afterRow, Integer nRows) {
  std::vector<TRowChangeDone> done;
  TTableStore* store = TableStores[kind];
  if (!store || (kind != TableKindParametric && kind != TableKindLookup)) return done;
  // Ids are taken by name: deleting a table renumbers the ones after it.
  std::vector<std::string> names;
  for (Integer id : ids)
    if (MultipleTableRec* t = store->Table(id))
      names.push_back(id == store->MultipleTableID ? store->TableName.str() : t->Name.str());
  for (const std::string& name : names) {
    store = TableStores[kind];
    Integer id = 0;
    if (!store || !store->ExistingName(name, id)) continue;
    store->SelectTable(id);
    const Integer rows = std::max<Integer>(TableRows[kind], 0);
    const TRowChange c = PlanRowChange(insert, where, afterRow, nRows, rows);
    // The clamped row is handed back to the caller, and the next table in the list starts from it.
    if (where == RowPlaceAfter) afterRow = c.After;
    if (c.Count == 0) continue;
    // Removing every row means deleting the table, which needs a question. An insertion cannot
    // match, as its count is above 0. Whatever the answer, no further table is handled.
    if (c.Count == -rows) {
      if (AskBeforeDestroying(GetMessageText(416), 2, true) == mrOK) {
        TableUndoOf(kind).DisposeUndo();
        DeleteCurrentTable(kind);
        done.push_back({name, c, true});
      }
      break;
    }
    if (!store->InsertDeleteRows(c.After, c.Count)) break;
    done.push_back({name, c, false});
  }
  return done;
}

std::string InsertLookupRowsMacroLine(std::string_view name, const TRowChange& c) {
  // A deletion is recorded with the same command and a negative count, such as 7 -3 for the rows 8
  // to 10.
  return "InsertLookupRows " + MacroQuotedText(name) + " " + std::to_string(c.After) + " " + std::to_string(c.Count);
}

std::string InsertParametricRowsMacroLine(std::string_view name, const TRowChange& c) {
  return "InsertParametricRows " + MacroQuotedText(name) + " " + std::to_string(c.After) + " " +
         std::to_string(c.Count);
}

TRowDialogPreset PresetRowDialog(Boolean insert, Integer top, Integer bottom, Integer rows) {
  TRowDialogPreset p;
  // An insertion is offered at the first selected row, a deletion behind the row above the
  // selection. Rows 4 to 6 give Row 4 or Row 3, with NRows 3.
  p.Row = insert ? top : top - 1;
  p.NRows = std::max<Integer>(bottom - top + 1, 1);
  if (p.Row <= 0 || (top == 1 && bottom == 1)) p.Where = RowPlaceTop;
  // Tested last, so a selection that reaches the end counts as the bottom even where it also
  // begins at the top.
  if (bottom >= rows) p.Where = RowPlaceBottom;
  p.Row = std::max<Integer>(p.Row, 1);
  return p;
}

TRowChange PlanColumnChange(Boolean insert, Integer where, Integer afterCol, Integer nCols, Integer cols) {
  cols = std::max<Integer>(cols, 0);
  nCols = std::max<Integer>(nCols, 0);
  TRowChange c;
  switch (where) {
    case RowPlaceTop: c.After = 0; break;
    case RowPlaceBottom: c.After = insert ? cols : std::max<Integer>(cols - nCols, 0); break;
    default: c.After = std::max<Integer>(afterCol, 0); break;
  }
  if (insert) {
    // A place beyond the last column fills the gap: with 5 columns, afterCol 8 and nCols 1, three
    // columns are added behind column 5.
    c.Count = std::max<Integer>(nCols, c.After - cols);
  } else {
    c.Count = -std::min<Integer>(nCols, std::max<Integer>(cols - c.After, 0));
  }
  // Cut back only now, because the count above needs the place as it was asked for.
  c.After = std::min(c.After, cols);
  return c;
}

ColumnChangeResult InsertDeleteLookupColumns(Boolean insert, Integer where, Integer afterCol, Integer nCols,
                                             std::string& macroLine) {
  macroLine.clear();
  TTableStore* store = TableStores[TableKindLookup];
  if (!store || !store->Table(store->MultipleTableID)) return ColumnChangeResult::Nothing;
  const Integer cols = TableCols[TableKindLookup];
  const TRowChange c = PlanColumnChange(insert, where, afterCol, nCols, cols);
  if (c.Count == 0) return ColumnChangeResult::Nothing;
  // Removing every column is handled as deleting the table, after a question and without an undo
  // copy.
  if (c.Count == -cols) {
    if (AskBeforeDestroying(GetMessageText(416), 2, true) != mrOK) return ColumnChangeResult::TableKept;
    TableUndoOf(TableKindLookup).DisposeUndo();
    DeleteCurrentTable(TableKindLookup);
    return ColumnChangeResult::TableDeleted;
  }
  TableUndoOf(TableKindLookup).MakeUndo(*store);
  std::string title;
  // Cleared first, so that an error number shown below comes from this change.
  ClearErrorState();
  if (!store->InsertLookupColumn(c.After, c.Count, title, true)) {
    if (ErrorNo > 0) ShowAlert(GetMessageText(ErrorNo), 0, true);
    ClearErrorState();
    return ColumnChangeResult::Failed;
  }
  // Only a single inserted column is recorded; its title was filled in by InsertLookupColumn and
  // is already quoted.
  if (insert && c.Count == 1)
    macroLine = "InsertLookupColumn " + MacroQuotedText(store->TableName.str()) + " " + std::to_string(c.After) + " " +
                title;
  return ColumnChangeResult::Done;
}

// A heap sort into ascending order that moves p along with v, so p tells where each value came
// from. {3, 1, 2} with {0, 1, 2} gives {1, 2, 3} with {1, 2, 0}. Equal values may change their
// order.
void HeapSortWithIndex(std::vector<Extended>& v, std::vector<Integer>& p, Boolean strings) {
  const std::size_t n = std::min(v.size(), p.size());
  if (n < 2) return;
  auto less = [strings](Extended a, Extended b) {
    if (!strings) return a < b;
    // String cells hold pool numbers, whose order says nothing about the texts, so the texts
    // themselves are compared.
    return PooledString(static_cast<Integer>(a)) < PooledString(static_cast<Integer>(b));
  };
  // 1-based as the classic formulation.
  auto V = [&](std::size_t i) -> Extended& { return v[i - 1]; };
  auto P = [&](std::size_t i) -> Integer& { return p[i - 1]; };
  std::size_t l = n / 2 + 1, r = n;
  for (;;) {
    Extended x;
    Integer px;
    // While l is above 1 the heap is being built from the middle down. After that, the largest
    // value goes from the top to place r, and the value displaced from there is put in again from
    // the top.
    if (l > 1) {
      --l;
      x = V(l);
      px = P(l);
    } else {
      x = V(r);
      px = P(r);
      V(r) = V(1);
      P(r) = P(1);
      if (--r == 1) {
        V(1) = x;
        P(1) = px;
        return;
      }
    }
    // Sinks x: the larger child moves up as long as it is greater than x, and x goes into the gap
    // left at i.
    std::size_t i = l, j = 2 * l;
    while (j <= r) {
      if (j < r && less(V(j), V(j + 1))) ++j;
      if (less(x, V(j))) {
        V(i) = V(j);
        P(i) = P(j);
        i = j;
        j *= 2;
      } else {
        j = r + 1;
      }
    }
    V(i) = x;
    P(i) = px;
  }
}

Boolean SortTableRows(Integer kind, Integer col, Integer top, Integer bottom, Boolean descending,
                      Boolean allColumns) {
  TTableStore* store = kind >= 1 && kind <= NTableKinds ? TableStores[kind] : nullptr;
  TDataLink* key = store ? store->theDataLink(col) : nullptr;
  if (!key) return false;
  top = std::max<Integer>(top, 1);
  bottom = std::min<Integer>(bottom, TableRows[kind]);
  const Integer n = bottom - top + 1;
  // Fewer than two rows leave nothing to sort and are reported as false, like a missing column.
  if (n < 2 || static_cast<std::size_t>(bottom) > key->Data.size()) return false;
  // Sorting is done on a copy of the key cells. The columns are rearranged afterwards through p,
  // so the key column gets the same treatment as the others.
  std::vector<Extended> v(key->Data.begin() + (top - 1), key->Data.begin() + bottom);
  std::vector<Integer> p(static_cast<std::size_t>(n));
  for (Integer i = 0; i < n; ++i) p[i] = i;
  HeapSortWithIndex(v, p, key->isStrVar);
  // The finished order is reversed, so equal values come out in reverse order as well.
  if (descending) std::reverse(p.begin(), p.end());
  auto reorder = [&](TDataLink* l) {
    if (static_cast<std::size_t>(bottom) <= l->Data.size()) {
      // The old block is copied first, since writing in place would overwrite values that later
      // rows still need.
      const std::vector<Extended> old(l->Data.begin() + (top - 1), l->Data.begin() + bottom);
      for (Integer i = 0; i < n; ++i) l->Data[top - 1 + i] = old[p[i]];
    }
    if (static_cast<std::size_t>(bottom) <= l->TableConst.size()) {
      // The entered marks travel with their values, so a value that was typed in stays marked in
      // its new row.
      const std::vector<Byte> old(l->TableConst.begin() + (top - 1), l->TableConst.begin() + bottom);
      for (Integer i = 0; i < n; ++i) l->TableConst[top - 1 + i] = old[p[i]];
    }
  };
  if (allColumns) {
    Integer c = 0;
    for (TDataLink* l = store->theDataLink(1); l && ++c <= TableCols[kind]; l = l->Next) reorder(l);
  } else {
    reorder(key);
  }
  if (kind == TableKindParametric && store->NExtraRows > 0)
    for (TDataLink* l = store->theDataLink(1); l; l = l->Next) store->FillSumAvg(l->Column);
  store->MultipleTableRefresh();
  MarkTablesChanged();
  return true;
}

std::string DeleteTablesCaption(Integer kind, Integer count) {
  static const char* const words[] = {" Parametric ", " Lookup ", " Arrays ", " Integral "};
  const char* word = kind >= 1 && kind <= 4 ? words[kind - 1] : " ";
  return "Delete " + std::to_string(count) + word + " table" + (count != 1 ? "s" : "");
}

std::vector<std::string> DeleteTables(Integer kind, std::vector<Integer> ids) {
  std::vector<std::string> lines;
  TTableStore* store = kind >= 1 && kind <= NTableKinds ? TableStores[kind] : nullptr;
  if (!store) return lines;
  // Deleting a table renumbers those behind it. Going from the highest id down keeps the remaining
  // ids valid, and dropping repeats keeps one id from deleting two tables.
  std::sort(ids.begin(), ids.end());
  ids.erase(std::unique(ids.begin(), ids.end()), ids.end());
  ClearErrorState();
  for (auto it = ids.rbegin(); it != ids.rend() && ErrorNo <= 0; ++it) {
    MultipleTableRec* t = store->Table(*it);
    if (!t) continue;
    // The name is taken before the deletion, after which the record is gone.
    const std::string name = *it == store->MultipleTableID ? store->TableName.str() : t->Name.str();
    if (kind == TableKindLookup) lines.push_back("DELETELOOKUP " + MacroQuotedText(name));
    store->DeleteSingleTable(*it);
  }
  // The ids may now stand for other tables, so a copy kept here could be put back into the wrong
  // one.
  TableUndoOf(kind).DisposeUndo();
  MarkTablesChanged();
  if (store->Tables.empty())
    CloseTableStore(kind);
  else
    store->SelectTable(1);
  ClearCompiledModel(1);
  return lines;
}
