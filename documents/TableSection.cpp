#include "documents/TableSection.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <limits>
#include <new>
#include <string>
#include <vector>

#include "core/BinaryStream.h"
#include "core/ErrorState.h"
#include "core/Globals.h"
#include "core/Messages.h"
#include "core/ModelLifecycle.h"
#include "core/ServiceState.h"
#include "core/Settings.h"
#include "core/Startup.h"
#include "core/StringPool.h"
#include "core/UiHost.h"
#include "core/VariableLookup.h"
#include "documents/ModelDocument.h"
#include "documents/SettingsIO.h"
#include "platform/CodePage1252.h"
#include "tables/TableStore.h"

Boolean TablesSaveTemporary = false;
Boolean IntegralTablesAsked = false;
Boolean SaveIntegralTables = true;

namespace {

constexpr SmallInt LongRowCountMark = -32765;
constexpr Integer LongRowCountFrom = 32760;
constexpr Integer DefaultColumnWidth = 90;
constexpr Integer MaxStringCellLength = 256;
constexpr Integer MaxRowColor = 32;
constexpr Integer NoVariable = 32766;
// The colour of a tab that never got its own.
constexpr Integer TabColorButtonFace = static_cast<Integer>(0xFF00000Fu);
// Before 4.72 an empty cell was stored as this value.
constexpr Extended OldEmptyCell = 9.99E+98L;
// While a document's tables are read: the Lookup columns formatted as text
// whose section held no texts (see SettleLookupTextColumns).
Boolean CollectingTextColumns = false;
std::vector<TDataLink*> TextColumnsWithoutTexts;
// A cell value above this is the not-set mark.
constexpr Extended EmptyCellFrom = 4.995E+3998L;
constexpr std::size_t OldIntegralRectSize = 16;
constexpr std::size_t OldIntegralNameSize = 256;
constexpr std::size_t OldIntegralColumnSize = 172;

Integer ChainLength(const TDataLink* first) {
  Integer n = 0;
  for (const TDataLink* l = first; l; l = l->Next) ++n;
  return n;
}

Extended CellValue(const TDataLink* l, Integer row) {
  return static_cast<std::size_t>(row) <= l->Data.size() ? l->Data[row - 1] : NotSetValue;
}

Byte CellEntered(const TDataLink* l, Integer row) {
  return static_cast<std::size_t>(row) <= l->TableConst.size() ? l->TableConst[row - 1] : 0;
}

// A title without its line feeds: a line feed marks the width that follows.
std::string TitleWithoutLineFeeds(std::string_view title) {
  std::string text(title);
  text.erase(std::remove(text.begin(), text.end(), '\n'), text.end());
  return text;
}

std::string HeaderText(const TDataLink* l, Integer kind, Boolean lookupFileMode) {
  // A Parametric column of a variable is read back titled with the
  // variable's name: stored so, a reopened document saves the same bytes.
  const VariableRec* named = kind == TableKindParametric && !lookupFileMode ? BlockVariableAt(MainBlock, l->VarNo) : nullptr;
  std::string text = TitleWithoutLineFeeds(named ? named->Name.view() : l->Title.view()).substr(0, 30);
  if (lookupFileMode && (kind == TableKindParametric || kind == TableKindIntegral)) {
    if (const VariableRec* v = BlockVariableAt(MainBlock, l->VarNo); v && !v->Units.empty() && l->VarNo != NoVariable) {
      text += "\r[" + std::string(v->Units.view()) + "]";
      if (text.size() > 30) text.resize(30);
    }
  }
  if (text.size() <= 27) {
    Integer width = l->ColWidth;
    if (width > 250 || width < 20) width = DefaultColumnWidth;
    text += '\n';
    text += static_cast<char>(width);
  }
  if (l->BackColorIndex != 0 && text.size() < 30) text += static_cast<char>(l->BackColorIndex);
  return text;
}

void WriteStringCell(BinaryWriter& w, Extended value) {
  std::string text;
  if (!(value < 0) && value <= StringPoolCount()) text = PooledString(static_cast<Integer>(std::lround(value)));
  if (text.size() > 255) text.resize(255);
  w.WriteInteger(static_cast<Integer>(text.size()) + 1);
  w.WriteByte(static_cast<Byte>(text.size()));
  w.WriteBytes(text.data(), text.size());
}

// Writes one table of kind from its record (the store's current state
// already refreshed into it).
void WriteTable(BinaryWriter& w, Integer kind, MultipleTableRec* table, Boolean lookupFileMode) {
  const Integer nc = table ? ChainLength(table->FirstLink) : 0;
  if (nc == 0) {
    w.WriteSmallInt(0);
    return;
  }
  Boolean strings = false;
  for (TDataLink* l = table->FirstLink; l; l = l->Next) {
    if (kind == TableKindParametric) {
      const VariableRec* v = BlockVariableAt(MainBlock, l->VarNo);
      l->isStrVar = v && v->isStringVar;
      if (l->isStrVar) l->LForm.Style = 4;
    } else {
      l->isStrVar = l->LForm.Style == 4;
    }
    strings = strings || l->isStrVar;
  }
  if (strings) {
    w.WriteSmallInt(static_cast<SmallInt>(-nc));
    w.WriteShortString("T" + std::string(ProgramVersion.view()), TableStringMarkSize - 1);
  } else {
    w.WriteSmallInt(static_cast<SmallInt>(nc));
  }
  const Integer rows = table->NR < 0 ? 0 : table->NR;
  Boolean rowInfo = false;
  for (Integer r = 1; r <= rows && static_cast<std::size_t>(r) <= table->RowInfo.size(); ++r) {
    const TRowInfoItem& item = table->RowInfo[r - 1];
    if (item.ColorNo != -1 || item.Border != 0) rowInfo = true;
  }
  const Integer stored = rowInfo ? -rows : rows;
  if (rows < LongRowCountFrom) {
    w.WriteSmallInt(static_cast<SmallInt>(stored));
  } else {
    w.WriteSmallInt(LongRowCountMark);
    w.WriteInteger(stored);
  }
  if (rowInfo) {
    for (Integer r = 1; r <= rows; ++r) {
      TRowInfoItem item;
      if (static_cast<std::size_t>(r) <= table->RowInfo.size()) item = table->RowInfo[r - 1];
      w.WriteByte(item.Border);
      w.WriteByte(item.Extra);
      w.WriteSmallInt(item.ColorNo);
    }
  }
  if (!lookupFileMode) {
    if (kind == TableKindParametric) {
      for (const TDataLink* l = table->FirstLink; l; l = l->Next) w.WriteSmallInt(static_cast<SmallInt>(l->VarNo));
    } else if (kind == TableKindArrays) {
      w.WriteSmallInt(static_cast<SmallInt>(table->MinArrayNumber));
    }
  }
  for (TDataLink* l = table->FirstLink; l; l = l->Next) {
    w.WriteShortString(HeaderText(l, kind, lookupFileMode), TableHeaderSize - 1);
    for (Integer r = 1; r <= rows; ++r) w.WriteExtended(CellValue(l, r));
    for (Integer r = 1; r <= rows; ++r) w.WriteByte(CellEntered(l, r));
    if (kind != TableKindParametric || lookupFileMode) {
      if (kind == TableKindParametric)
        if (const VariableRec* v = BlockVariableAt(MainBlock, l->VarNo)) l->LForm = v->DisplayF;
      WriteDecForm(w, l->LForm);
      l->isStrVar = l->LForm.Style == 4;
    }
    if (l->isStrVar && strings)
      for (Integer r = 1; r <= rows; ++r) WriteStringCell(w, CellValue(l, r));
  }
}

// The table a section of kind is written from: the current one; for the
// Arrays kind of a document only the main program's table.
MultipleTableRec* SectionTable(TTableStore* store, Integer kind, Boolean lookupFileMode = false) {
  if (!store) return nullptr;
  store->MultipleTableRefresh();
  if (kind == TableKindArrays && !lookupFileMode) {
    Integer n = 0;
    if (!store->ExistingName("Main", n)) return nullptr;
    store->SelectTable(n);
    return store->Table(n);
  }
  return store->Table(store->MultipleTableID);
}

void WriteImage(BinaryWriter& w, const MultipleTableRec& t) {
  w.WriteInteger(t.ID);
  w.WriteInteger(t.NR);
  w.WriteInteger(t.NC);
  w.WriteInteger(t.NR);   // RowCount
  w.WriteInteger(t.NC);   // ColCount
  w.WriteInteger(t.NExtra);
  w.WriteInteger(t.LeftCol);
  w.WriteInteger(t.TopRow);
  w.WriteZeros(4 * 4);    // WH, WW, FirstLink, ExtraLink
  w.WriteShortString(t.Name);
  w.WriteShortString(t.Description);
  // The row information the table holds is one entry a row: how much room a
  // session gave it (an Integral table grows ahead of its rows) is not the
  // document's, and a reader sizes it anew.
  w.WriteInteger(std::max<Integer>(t.NR, 0));
  w.WriteZeros(4 + 16 + 4 + 4 + 3);  // RowInfoPtr, SelRect, ECol, ERow, print and hint flags
  w.WriteBoolean(t.PrintDescription);
  w.WriteBoolean(t.ShowMTRUncertainty);
  w.WriteSmallInt(0);     // nousenow
  w.WriteBoolean(false);  // Modified: a state of this session only
  w.WriteZeros(3);
  w.WriteInteger(t.FirstR);
  w.WriteInteger(t.LastR);
  w.WriteDouble(t.DateTime);
  w.WriteInteger(t.TabColor);
  w.WriteSmallInt(t.FirstRunVarNo);
  w.WriteSmallInt(t.LastRunVarNo);
  w.WriteZeros(2 + 2 + 12);  // MinArrayNumber, MaxArrayNumber, ExtraI
}

struct TableImage {
  Integer Columns = 0;  // the columns the table had as it was written
  Integer LeftCol = 0, TopRow = 0;
  String255 Name, Description;
  Boolean PrintDescription = false, ShowMTRUncertainty = false;
  Integer FirstR = 1, LastR = 0;
  Double DateTime = 0;
  Integer TabColor = 0;
  SmallInt FirstRunVarNo = 0, LastRunVarNo = 0;
};

void ReadImage(BinaryReader& r, TableImage& m) {
  r.Skip(8);
  m.Columns = r.ReadInteger();
  r.Skip(12);
  m.LeftCol = r.ReadInteger();
  m.TopRow = r.ReadInteger();
  r.Skip(16);
  r.ReadShortString(m.Name);
  r.ReadShortString(m.Description);
  r.Skip(4 + 4 + 16 + 4 + 4 + 3);
  m.PrintDescription = r.ReadByte() != 0;
  m.ShowMTRUncertainty = r.ReadByte() != 0;
  r.Skip(2 + 1 + 3);
  m.FirstR = r.ReadInteger();
  m.LastR = r.ReadInteger();
  m.DateTime = r.ReadDouble();
  m.TabColor = r.ReadInteger();
  m.FirstRunVarNo = r.ReadSmallInt();
  m.LastRunVarNo = r.ReadSmallInt();
  r.Skip(2 + 2 + 12);
}

// The name of a table that a document gives none.
const char* DefaultTableName(Integer kind) {
  return kind == TableKindParametric ? "Table 1" : kind == TableKindLookup ? "Lookup 1" : "Main";
}

Boolean Damaged() {
  if (ErrorNo == 0) SetError(801);
  return false;
}

// Removes the table being read (damage) so that no half-read table stays.
Boolean DropTable(TTableStore* store, MultipleTableRec* table, Boolean storeIsNew) {
  if (ErrorNo == 0) SetError(801);
  if (store && table) store->DeleteSingleTable(table->ID);
  if (store && storeIsNew && store->Tables.empty()) CloseTableStore(store->TN);
  return false;
}

Boolean ReadHeader(BinaryReader& r, TDataLink* l) {
  // The stored bytes: the width after the line feed is a number, not a character.
  std::string text = r.ReadShortStringBytes(TableHeaderSize - 1);
  const std::size_t lf = text.find('\n');
  if (lf != std::string::npos) {
    Integer width = lf + 1 < text.size() ? static_cast<Byte>(text[lf + 1]) : 0;
    if (width < 20 || width > 250 || Ui().CtrlKeyDown()) width = DefaultColumnWidth;
    l->ColWidth = width;
    text.erase(lf, 2);
  }
  text = TitleWithoutLineFeeds(text);
  auto dropTrailingNuls = [&text] {
    while (!text.empty() && text.back() == '\0') text.pop_back();
  };
  dropTrailingNuls();
  l->BackColorIndex = 0;
  if (!text.empty()) {
    const Byte c = static_cast<Byte>(text.back());
    if (c >= 1 && c <= 7) {
      l->BackColorIndex = c;
      text.pop_back();
      dropTrailingNuls();
    }
  }
  l->Title = Cp1252BytesToText(text);
  return !r.Failed();
}

}  // namespace

void WriteTableSection(BinaryWriter& w, Integer windowNo, Boolean lookupFileMode) {
  const Integer kind = WindowTypeToTableKind(windowNo);
  TTableStore* store = kind >= 1 ? TableStores[kind] : nullptr;
  WriteTable(w, kind, SectionTable(store, kind, lookupFileMode), lookupFileMode);
}

Boolean ReadTableSectionRecord(BinaryReader& r, Integer kind, Extended version, TableRecPtr& table,
                               Integer damageError, Boolean acceptNoRows) {
  table.reset();
  auto damaged = [damageError]() {
    if (ErrorNo == 0) SetError(damageError);
    return false;
  };
  if (kind < 1 || kind > NTableKinds) return damaged();
  if (r.Remaining() < 2) return damaged();
  const SmallInt columnCount = r.ReadSmallInt();
  if (columnCount == 0) return true;
  const Boolean strings = columnCount < 0;
  const Integer nc = strings ? -static_cast<Integer>(columnCount) : columnCount;
  if (strings) r.Skip(TableStringMarkSize);
  Integer rows = r.Remaining() >= 2 ? r.ReadSmallInt() : 0;
  if (rows == LongRowCountMark) rows = r.ReadInteger();
  if (r.Failed()) return damaged();
  if (rows == 0 && !acceptNoRows) {
    PlaySoundNo(ActiveFormatInfo.Sounds[0]);
    SetError(801);
    return false;
  }
  const Boolean rowInfo = rows < 0;
  if (rowInfo) {
    if (rows == std::numeric_limits<Integer>::min()) return damaged();
    rows = -rows;
  }
  // Every column holds at least its header and 11 bytes a row: counts the
  // bytes left cannot hold are damage, found before anything is allocated.
  const std::int64_t left = static_cast<std::int64_t>(r.Remaining());
  const std::int64_t need = (rowInfo ? std::int64_t{rows} * 4 : 0) +
                            std::int64_t{nc} * (static_cast<std::int64_t>(TableHeaderSize) + std::int64_t{rows} * 11);
  if (need > left) return damaged();
  std::vector<TRowInfoItem> info;
  if (rowInfo) {
    info.resize(static_cast<std::size_t>(rows));
    const Boolean clear = Ui().CtrlKeyDown();
    for (TRowInfoItem& item : info) {
      item.Border = r.ReadByte();
      item.Extra = r.ReadByte();
      item.ColorNo = r.ReadSmallInt();
      if (clear || item.ColorNo > MaxRowColor || item.Border > 1) item = TRowInfoItem{0, 0, 0};
    }
  }
  std::vector<SmallInt> varNos;
  Integer arrayIndexBase = 1;
  if (kind == TableKindParametric) {
    varNos.resize(static_cast<std::size_t>(nc));
    for (SmallInt& v : varNos) v = r.ReadSmallInt();
  } else if (kind == TableKindArrays) {
    arrayIndexBase = r.ReadSmallInt();
    ArrayIndexBase = arrayIndexBase;
  }
  if (r.Failed()) return damaged();

  TableRecPtr made(new (std::nothrow) MultipleTableRec);
  if (!made) {
    SetError(75);
    return false;
  }
  made->NR = rows;
  made->MinArrayNumber = arrayIndexBase;
  made->NC = nc;
  made->LastR = rows;
  made->RowInfo = std::move(info);
  TDataLink* last = nullptr;
  for (Integer i = 0; i < nc; ++i) {
    TDataLink* l = nullptr;
    NewDataLink(l, rows + 1, TableKindToWindowType(kind));
    if (!l) return false;
    (last ? last->Next : made->FirstLink) = l;
    last = l;
    l->Column = i + 1;
    l->VarNo = kind == TableKindParametric ? varNos[static_cast<std::size_t>(i)] : i + 1;
    if (!ReadHeader(r, l)) return damaged();
    const VariableRec* v = kind == TableKindParametric ? BlockVariableAt(MainBlock, l->VarNo) : nullptr;
    if (v) {
      l->Title = v->Name.view();
      l->LForm = v->DisplayF;
      l->isStrVar = v->isStringVar;
    }
    for (Integer row = 0; row < rows; ++row) {
      Extended x = r.ReadExtended();
      if (version < 4.72L && (std::isnan(x) || x == OldEmptyCell)) x = NotSetValue;
      l->Data[static_cast<std::size_t>(row)] = x;
    }
    for (Integer row = 0; row < rows; ++row) l->TableConst[static_cast<std::size_t>(row)] = r.ReadByte();
    if (kind != TableKindParametric) {
      if (!ReadDecForm(r, l->LForm)) return damaged();
      // A section without texts holds numbers: a text format would have the
      // next save store them as texts of the string pool, and lose them.
      // Lookup columns of old documents take their texts from the string
      // table section after the tables: settled when it has been read.
      if (l->LForm.Style == 4 && !strings) {
        if (kind == TableKindLookup && CollectingTextColumns)
          TextColumnsWithoutTexts.push_back(l);
        else
          l->LForm.Style = 3;
      }
      l->isStrVar = l->LForm.Style == 4;
    }
    if (kind == TableKindIntegral) l->VarNo = NoVariable;
    if (l->isStrVar && strings) {
      for (Integer row = 0; row < rows; ++row) {
        const Integer length = r.Remaining() >= 4 ? r.ReadInteger() : -1;
        if (length < 0 || length > MaxStringCellLength || static_cast<std::size_t>(length) > r.Remaining())
          return damaged();
        std::string text;
        if (length > 0) {
          const std::size_t n = std::min<std::size_t>(r.ReadByte(), static_cast<std::size_t>(length - 1));
          text.resize(n);
          if (n > 0) r.ReadBytes(text.data(), n);
          r.Skip(static_cast<std::size_t>(length - 1) - n);
        }
        // An empty cell stays empty: its text is as empty as an empty text's.
        Extended& cell = l->Data[static_cast<std::size_t>(row)];
        if (!(text.empty() && cell > EmptyCellFrom)) cell = InternString(text);
      }
    }
    if (r.Failed()) return damaged();
  }
  table = std::move(made);
  return true;
}

Boolean ReadParametricTable(BinaryReader& r, Integer mode, Extended version, Boolean& created) {
  created = false;
  const Integer kind = WindowTypeToTableKind(mode);
  if (kind == 0) return Damaged();
  TableRecPtr table;
  // A table may hold columns and no row (a Lookup file whose count line says
  // 0 rows): documents and table files keep it as it was written.
  if (!ReadTableSectionRecord(r, kind, version, table, 801, true)) return false;
  if (!table) return true;
  if (kind == TableKindArrays) CloseTableStore(kind);
  const Boolean storeIsNew = TableStores[kind] == nullptr;
  TTableStore* store = OpenTableStore(kind);
  MultipleTableRec* added = store ? store->AdoptTable(std::move(table)) : nullptr;
  if (!added) return DropTable(store, nullptr, storeIsNew);
  if (kind == TableKindParametric && ActiveFormatInfo.ShowSum)
    for (Integer c = 1; c <= added->NC; ++c) store->FillSumAvg(c);
  // Re-selecting stores the columns' variables in the run map.
  store->SelectTable(added->ID);
  created = true;
  return true;
}

void WriteTablesOfKind(BinaryWriter& w, Integer kind) {
  TTableStore* store = TableStores[kind];
  Boolean answer = true;
  if (kind == TableKindIntegral && store) {
    if (!IntegralTablesAsked && !TablesSaveTemporary && Ui().PersonCanAnswer()) {
      SaveIntegralTables = ShowAlert(GetMessageText(704), 6, true) == mrYes;
      IntegralTablesAsked = true;
    }
    if (IntegralTablesAsked) answer = SaveIntegralTables;
  }
  if (!store || !answer) {
    w.WriteInteger(0);
    return;
  }
  store->MultipleTableRefresh();
  const Boolean multiple = !store->Tables.empty() && kind != TableKindArrays;
  MultipleTableRec* single = multiple ? nullptr : SectionTable(store, kind);
  // A store without a table to write (no tables, or Arrays without "Main")
  // is written as absent: a single table without columns reads back as none.
  if (!multiple && (!single || !single->FirstLink)) {
    w.WriteInteger(0);
    return;
  }
  const Integer n = multiple ? static_cast<Integer>(store->Tables.size()) : 1;
  const Integer current = multiple ? store->MultipleTableID : 1;
  w.WriteInteger(n);
  w.WriteByte(multiple ? 1 : 0);
  w.WriteInteger(current);
  if (!multiple) {
    WriteTable(w, kind, single, false);
    return;
  }
  for (Integer i = 1; i <= n; ++i) {
    MultipleTableRec* table = store->Table(i);
    WriteImage(w, *table);
    WriteTable(w, kind, table, false);
  }
}

Boolean ReadTablesOfKind(BinaryReader& r, Integer kind) {
  if (r.Remaining() < 4) return Damaged();
  const Integer count = r.ReadInteger();
  if (count == 0) return true;
  if (kind == TableKindIntegral && !DocumentFrom(7.11L)) return true;
  // Each table takes at least its two-byte column count.
  if (count < 0 || count > static_cast<Integer>(r.Remaining() / 2)) return Damaged();
  const Boolean multiple = r.ReadByte() != 0;
  const Integer current = r.ReadInteger();
  std::vector<String255> oldNames;
  if (kind == TableKindIntegral && !DocumentFrom(9.125L)) {
    // The old Integral layout: the window's shape, its tab names and column
    // records come first; the tables themselves carry all a column needs.
    const Integer nc = r.ReadInteger();
    r.ReadInteger();  // rows
    r.Skip(OldIntegralRectSize);
    if (r.Failed() || static_cast<std::uint64_t>(count) * OldIntegralNameSize > r.Remaining()) return Damaged();
    oldNames.resize(static_cast<std::size_t>(count));
    for (String255& name : oldNames) r.ReadShortString(name);
    if (nc < 0 || static_cast<std::uint64_t>(nc) * OldIntegralColumnSize > r.Remaining()) return Damaged();
    r.Skip(static_cast<std::size_t>(nc) * OldIntegralColumnSize);
    CloseTableStore(kind);
  }
  if (r.Failed()) return Damaged();
  // One table is written alone; more only with their images (or in the old
  // Integral layout, with their names).
  if (!multiple && oldNames.empty() && count != 1) return Damaged();
  const Integer window = TableKindToWindowType(kind);
  for (Integer i = 1; i <= count; ++i) {
    TableImage image;
    if (multiple) {
      if (r.Remaining() < TableImageSize) return Damaged();
      ReadImage(r, image);
    }
    Boolean created = false;
    if (!ReadParametricTable(r, window, DocumentVersion, created)) return false;
    if (!created) {
      // A table without columns is one the image says had none; any other
      // is damage, and its bytes would be read as what follows.
      if (!multiple || image.Columns != 0) return Damaged();
      continue;
    }
    TTableStore* store = TableStores[kind];
    MultipleTableRec* rec = store->Table(store->MultipleTableID);
    if (multiple) {
      rec->Name = image.Name;
      rec->LeftCol = image.LeftCol;
      rec->TopRow = image.TopRow;
      if (!DocumentFrom(6.511L)) {
        rec->CopyLookupName = image.Description;
        rec->Description.clear();
      } else {
        rec->Description = image.Description;
        rec->PrintDescription = image.PrintDescription;
        rec->CopyLookupName.clear();
      }
      rec->TabColor = DocumentFrom(6.516L) ? image.TabColor : TabColorButtonFace;
      rec->DateTime = image.DateTime;
      rec->ShowMTRUncertainty = image.ShowMTRUncertainty;
      rec->FirstR = image.FirstR;
      rec->LastR = image.LastR;
      rec->FirstRunVarNo = image.FirstRunVarNo;
      rec->LastRunVarNo = image.LastRunVarNo;
    } else if (!oldNames.empty() && static_cast<std::size_t>(i) <= oldNames.size()) {
      rec->Name = oldNames[static_cast<std::size_t>(i) - 1];
    } else {
      rec->Name = DefaultTableName(kind);
    }
    store->TableName = rec->Name;
    if (kind == TableKindParametric) store->ShowUncertainty = rec->ShowMTRUncertainty;
  }
  if (TTableStore* store = TableStores[kind]; store && !store->Tables.empty())
    store->SelectTable(current < 1 || current > static_cast<Integer>(store->Tables.size()) ? 1 : current);
  return true;
}

void WriteDocumentTables(BinaryWriter& w) {
  for (Integer kind = 1; kind <= NTableKinds; ++kind) WriteTablesOfKind(w, kind);
}

Boolean ReadDocumentTables(BinaryReader& r) {
  TextColumnsWithoutTexts.clear();
  CollectingTextColumns = true;
  struct Stop {
    ~Stop() { CollectingTextColumns = false; }
  } stop;
  if (DocumentFrom(5.5L)) {
    for (Integer kind = 1; kind <= NTableKinds; ++kind)
      if (!ReadTablesOfKind(r, kind)) return false;
    return true;
  }
  const Integer last = DocumentFrom(3.2L) ? TableKindArrays : TableKindLookup;
  for (Integer kind = 1; kind <= last; ++kind) {
    Boolean created = false;
    if (!ReadParametricTable(r, TableKindToWindowType(kind), DocumentVersion, created)) return false;
    if (!created) continue;
    TTableStore* store = TableStores[kind];
    MultipleTableRec* rec = store->Table(store->MultipleTableID);
    rec->Name = DefaultTableName(kind);
    store->TableName = rec->Name;
  }
  return true;
}

void SettleLookupTextColumns(Boolean stringTableLines) {
  if (!stringTableLines)
    for (TDataLink* l : TextColumnsWithoutTexts) {
      l->LForm.Style = 3;
      l->isStrVar = false;
    }
  TextColumnsWithoutTexts.clear();
}

void ResetTableSectionState() {
  IntegralTablesAsked = false;
  SaveIntegralTables = true;
}

namespace {
const bool TableSectionResetRegistered = [] {
  RegisterDocumentResetHook(DocumentResetStep::RunState, ResetTableSectionState);
  return true;
}();
}  // namespace
