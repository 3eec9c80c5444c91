/*
 * Turns the table names used in equations into identifiers and gives access to columns by name or
 * number. An identifier is the negated tab position for a Lookup tab, ParametricTableID for the
 * Parametric table, or the positive list position for a file. OpenLookupTable hands these out; the
 * column functions take them back and look in the table stores or in LookupFileList. File reading
 * goes through one installed reader, which reports failure only by ErrorNo. Two constants near the
 * middle register these services with the unit check and the solid/liquid properties during static
 * initialization.
 */
#include "tables/LookupFiles.h"

#include <new>
#include <string>

#include "core/ErrorState.h"
#include "core/Folders.h"
#include "core/LinkedList.h"
#include "core/MessageTable.h"
#include "core/NumberFormat.h"
#include "core/StringPool.h"
#include "core/SystemFiles.h"
#include "core/Ticks.h"
#include "core/VariableLookup.h"
#include "platform/CodePage1252.h"
#include "platform/FileNames.h"
#include "properties/solids/SolidLiquid.h"
#include "tables/TableStore.h"
#include "units/UnitCheck.h"

LookupFileRec* LookupFileList = nullptr;

namespace {

// Null until SetLookupFileReader is called; ReadInto then answers error 354 for each file.
LookupFileReadHook InstalledReader = nullptr;

void ReadInto(LookupFileRec* h, std::string_view fileName, Integer refNo) {
  if (InstalledReader)
    InstalledReader(h, fileName, refNo);
  else
    SetError(354, {fileName});
}

// Previous is only a hint: it is used if it still points at h, otherwise the head is tried and
// then the whole list. The record itself is not freed, and a record not in the list changes
// nothing.
void UnlinkLookupFile(LookupFileRec* h, LookupFileRec* previous) {
  if (previous != nullptr && previous->next == h) {
    previous->next = h->next;
    return;
  }
  if (LookupFileList == h) {
    LookupFileList = h->next;
    return;
  }
  for (LookupFileRec* p = LookupFileList; p != nullptr; p = p->next) {
    if (p->next == h) {
      p->next = h->next;
      return;
    }
  }
}

std::string TrimRightBlanks(std::string_view s) {
  std::size_t n = s.size();
  while (n > 0 && s[n - 1] == ' ') --n;
  return std::string(s.substr(0, n));
}

Boolean HasFolderPart(std::string_view name) {
  return name.find_first_of("\\/:") != std::string_view::npos;
}

// The position (1-based) of the Lookup tab whose text is ucName, 0 when none.
Integer LookupWindowTableIndex(std::string_view ucName) {
  TTableStore* s = TableStores[TableKindLookup];
  if (!s) return 0;
  std::string key = TrimRightBlanks(ucName);
  for (std::size_t i = 0; i < s->Tables.size(); ++i) {
    const MultipleTableRec* t = s->Tables[i];
    // The current tab's name is taken from the store itself, the other tabs' names from their
    // records. Only the tab side is upper-cased here, so the caller must pass ucName in upper
    // case.
    std::string_view tab = t->ID == s->MultipleTableID ? s->TableName.view() : t->Name.view();
    if (Cp1252UpperCase(TrimRightBlanks(tab)) == key) return static_cast<Integer>(i) + 1;
  }
  return 0;
}

LookupFileRec* LookupFileNumber(Integer tableID) {
  for (LookupFileRec* f = LookupFileList; f; f = f->next)
    if (f->RefNo == tableID) return f;
  return nullptr;
}

// The columns of the Parametric table (current) or of Lookup table |tableID|
// (the current one when that is no tab position).
TDataLink* StoreColumns(const TTableStore& s, Integer tableID) {
  if (s.TN == TableKindLookup) {
    Integer p = tableID < 0 ? -tableID : tableID;
    // The current tab's columns hang on the store, not on its record. With tab 2 current, -2 and 0
    // both fall through to FirstDataLink, while -3 gives Tables[2]->FirstLink.
    if (p >= 1 && p <= static_cast<Integer>(s.Tables.size()) && p != s.MultipleTableID)
      return s.Tables[p - 1]->FirstLink;
  }
  return s.FirstDataLink;
}

// Tab |tableID| of the Lookup window (its current tab for 0), for the
// identifiers -1000..0.
Boolean IsLookupWindowTableID(Integer tableID) { return tableID <= 0 && tableID >= -1000; }

Boolean TableExistsForUnitCheck(Integer tableID) {
  if (tableID == ParametricTableID) return TableStores[TableKindParametric] != nullptr;
  if (!IsLookupWindowTableID(tableID)) return LookupFileNumber(tableID) != nullptr;
  const TTableStore* s = TableStores[TableKindLookup];
  // Identifier 0 needs at least one tab, -3 needs three.
  return s && !s->Tables.empty() && -tableID <= static_cast<Integer>(s->Tables.size());
}

// Gives an empty text for string columns, unknown columns and unknown tables alike, without
// setting an error.
std::string ColumnUnitsForUnitCheck(Integer tableID, Integer column) {
  if (tableID != ParametricTableID && !IsLookupWindowTableID(tableID)) {
    LookupFileRec* file = LookupFileNumber(tableID);
    for (ColumnDataRec* d = file ? file->FirstColumnData : nullptr; d; d = d->next)
      if (d->ColumnNo == column && !d->isStrVar) return d->theColumnUnits.str();
    return std::string();
  }
  const TTableStore* s = TableStores[tableID == ParametricTableID ? TableKindParametric : TableKindLookup];
  for (const TDataLink* l = s ? StoreColumns(*s, tableID) : nullptr; l; l = l->Next) {
    if (l->Column != column || l->isStrVar) continue;
    if (tableID == ParametricTableID) {
      // A Parametric column has its units from the main program's variable, not from its title.
      const VariableRec* v = BlockVariableAt(MainBlock, l->VarNo);
      return v && !v->isStringVar ? v->Units.str() : std::string();
    }
    // A Lookup column's title holds its name, and its units after a carriage return.
    const std::string_view title = l->Title.view();
    // A title "T\rK" gives "K"; one without a carriage return has no units.
    const std::size_t cr = title.find('\r');
    return cr == std::string_view::npos ? std::string() : std::string(title.substr(cr + 1));
  }
  return std::string();
}

// The lambda runs once to fill the hooks; its result only gives the constant a value. TableOfName
// may read a file from disk and set an error, since it goes through OpenLookupTable.
const bool UnitCheckTablesInstalled = [] {
  UnitCheckTables.TableOfName = [](const std::string& name) {
    LookupFileRec* file = nullptr;
    return OpenLookupTable(name, file);
  };
  UnitCheckTables.TableExists = TableExistsForUnitCheck;
  UnitCheckTables.ColumnNumber = [](Integer s, Integer tableID) {
    LookupFileRec* file = IsLookupWindowTableID(tableID) || tableID == ParametricTableID ? nullptr
                                                                                          : LookupFileNumber(tableID);
    return ColumnNumberFromString(s, file, tableID);
  };
  UnitCheckTables.ColumnUnits = ColumnUnitsForUnitCheck;
  return true;
}();

// The table file of an incompressible solid or liquid, as any lookup file
// (read again when it changed on disk).
bool OpenSolidLiquidTable(const std::string& tableName, Integer& nRows, std::vector<SolidLiquidTableColumn>& columns) {
  columns.clear();
  LookupFileRec* file = nullptr;
  const Integer id = OpenLookupTable(tableName, file);
  if (ErrorNo > 0) return false;
  // The name may have matched a Lookup tab or the Parametric table, which have no file record;
  // these are refused too.
  if (id <= 0 || file == nullptr) {
    SetError(LookupNotFoundError, {tableName});
    return false;
  }
  nRows = file->NRows;
  // Cells are not copied here: each entry gets the address and length of theData, which hold only
  // until the file's columns are freed by a reload or by DisposeLookupFiles.
  for (const ColumnDataRec* c = file->FirstColumnData; c != nullptr; c = c->next)
    columns.push_back({c->theColumnName.view(), c->theData.data(), static_cast<Integer>(c->theData.size()),
                       c->isStrVar});
  return true;
}

const bool SolidLiquidTablesInstalled = (SetSolidLiquidTableOpener(OpenSolidLiquidTable), true);

}  // namespace

// The order of the tests decides which table wins: Lookup tab, Parametric table, string variable,
// file already open, file on disk. An open tab therefore hides a file of the same name.
Integer OpenLookupTable(std::string_view Name, LookupFileRec*& Handle) {
  Handle = nullptr;
  const std::string given(Name);
  std::string name = Cp1252UpperCase(Name);

  if (Integer tab = LookupWindowTableIndex(name)) return -tab;
  if (name == "PARAMETRIC") return ParametricTableID;

  // Either a plain string variable, as in "F$", or an array element, as in "F$[2]". Its value is
  // tried as a tab name first and then goes on as a file name.
  if ((!name.empty() && name.back() == '$') || name.find("$[") != std::string::npos) {
    std::string value;
    SubstituteStringVariable(given, value);
    name = Cp1252UpperCase(value);
    if (Integer tab = LookupWindowTableIndex(name)) return -tab;
  }

  // Only a dot followed by three characters counts as an extension: "STEAM" becomes "STEAM.LKT",
  // "STEAM.CSV" stays as it is.
  if (name.size() < 4 || name[name.size() - 4] != '.') name += ".LKT";
  name = Cp1252UpperCase(name);

  Integer i = 0;
  LookupFileRec* previous = nullptr;
  for (LookupFileRec* r = LookupFileList; r; r = r->next) {
    ++i;
    const std::string full = Cp1252UpperCase(r->theFileName.view());
    // A bare name matches the first opened file of that name in whatever folder; a name with a
    // folder must equal the full stored path.
    if (Cp1252UpperCase(ExtractFileName(r->theFileName.view())) == name || full == name) {
      r->RefNo = i;  // the identifier handed out is the position
      ReloadLookupFileIfChanged(r);
      Handle = r;
      // After a failed reload the result is 0, although Handle already points at the record, which
      // stays in the list.
      return ErrorNo > 0 ? 0 : i;
    }
    previous = r;
  }

  std::string found;
  if (!FileExistsWithSearch(name, &found)) {
    found.clear();
    // The folders are tried only for a bare name, and the first hit wins. Clearing found after
    // each miss lets the empty test below mean that nothing was found.
    if (!HasFolderPart(name)) {
      for (const std::string& folder : {ProgramFolder, WorkingFolder, UserLibFolder()}) {
        if (folder.empty()) continue;
        if (FileExistsWithSearch(folder + "/" + name, &found)) break;
        found.clear();
      }
    }
    if (found.empty()) {
      SetError(354, {given});
      return 0;
    }
  }

  LookupFileRec* record = nullptr;
  try {
    record = new LookupFileRec;
  } catch (const std::bad_alloc&) {
    SetError(75);
    return 0;
  }
  record->theFileName = found;
  record->next = nullptr;
  // The loop above left previous at the last record, so the new one goes to the end and earlier
  // identifiers stay valid: with three files open it becomes 4. It is linked before reading
  // because ReadLookupFile unlinks it on failure.
  if (previous)
    previous->next = record;
  else
    LookupFileList = record;
  ++i;
  ReadLookupFile(record, previous, found, i);
  if (ErrorNo > 0 || !record) return 0;
  Handle = record;
  return i;
}

// A file record, when given, decides alone and TableID is ignored; otherwise TableID selects the
// store. Titles are compared without their units.
Integer FindTableColumn(std::string_view Name, LookupFileRec* Handle, Integer TableID) {
  if (Handle) {
    for (ColumnDataRec* c = Handle->FirstColumnData; c; c = c->next)
      if (SameTextNoCase(c->theColumnName.view(), Name)) return c->ColumnNo;
  } else {
    Boolean parametric = TableID == ParametricTableID;
    Integer kind = parametric ? TableKindParametric : TableKindLookup;
    TTableStore* s = TableStores[kind];
    if (!s) {
      SetError(304, {parametric ? "Parametric" : "Lookup"});
      ErrorHelpContext = parametric ? 6 : 8;
      return 0;
    }
    for (TDataLink* l = StoreColumns(*s, TableID); l; l = l->Next)
      if (SameTextNoCase(ColumnTitleName(l).view(), Name)) return l->Column;
  }
  SetError(356, {Name});
  return 0;
}

// Unlike FindTableColumn, this sets no error when the table or column is missing.
std::string TableColumnTitle(Integer TableID, Integer Column) {
  if (TableID > 0) {
    for (const LookupFileRec* f = LookupFileList; f; f = f->next) {
      if (f->RefNo != TableID) continue;
      for (const ColumnDataRec* c = f->FirstColumnData; c; c = c->next)
        if (c->ColumnNo == Column) return c->theColumnName.str();
      return {};
    }
    return {};
  }
  const TTableStore* s = TableStores[TableID == ParametricTableID ? TableKindParametric : TableKindLookup];
  if (!s) return {};
  for (const TDataLink* l = StoreColumns(*s, TableID); l; l = l->Next)
    if (l->Column == Column) return ColumnTitleName(l).str();
  return {};
}

// "#12" gives 12 without checking that the table has such a column; a name that is not found gives
// 0 with FindTableColumn's error.
Extended ColumnNumberFromString(Integer S, LookupFileRec* Handle, Integer TableID) {
  const std::string t = PooledString(S);
  if (!t.empty() && t[0] == '#') {
    bool ok = false;
    Extended v = TextToValue(std::string_view(t).substr(1), ok);
    if (ok) return v;
    SetError(326, {t});
    return NotSetValue;
  }
  return FindTableColumn(t, Handle, TableID);
}

LookupFileReadHook SetLookupFileReader(LookupFileReadHook reader) {
  LookupFileReadHook previous = InstalledReader;
  InstalledReader = reader;
  return previous;
}

void ReadLookupFile(LookupFileRec*& Handle, LookupFileRec* Previous, std::string_view FileName,
                    Integer RefNo) {
  if (Handle == nullptr) return;
  ReadInto(Handle, FileName, RefNo);
  // Any error standing after the read counts as failure. The record must leave the list before it
  // is deleted, and the caller's pointer is cleared so that it can test for it.
  if (ErrorNo == 0) return;
  UnlinkLookupFile(Handle, Previous);
  FreeLookupColumns(Handle);
  delete Handle;
  Handle = nullptr;
}

void ReloadLookupFileIfChanged(LookupFileRec*& Handle) {
  if (Handle == nullptr) return;
  const Cardinal now = GetTickCount();
  // The unsigned difference stays right when the tick counter wraps: from 10 ticks before the wrap
  // to 20 after it gives 30, still too soon for a new check.
  const Integer since = static_cast<Integer>(now - Handle->LastReloadCheck);
  if (since >= -99 && since <= 99) return;
  const Double date = FileDateTime(Handle->theFileName.view());
  // An unknown date (0) keeps the data in memory; any other difference, even an older date, causes
  // a reload.
  if (date != 0 && date != Handle->DateTime) {
    FreeLookupColumns(Handle);
    // A failed reload leaves the record in the list, empty, with its old date,
    // so that the next check tries again.
    const std::string name = Handle->theFileName.str();
    // The name is passed as a copy because the reader may write theFileName while it still uses
    // its argument. RefNo is passed on unchanged, so the identifier survives the reload.
    ReadInto(Handle, name, Handle->RefNo);
  }
  // The tick is taken afresh after the read, so a slow read does not use up the waiting time.
  Handle->LastReloadCheck = GetTickCount();
}

void FreeLookupColumns(LookupFileRec* Handle) {
  if (Handle == nullptr) return;
  FreeLinkedList(Handle->FirstColumnData);
}

// Builds a new chain from the kept records while walking the old one, so next is saved before h is
// relinked or deleted. Kept files are renumbered: if only the second of three stays, its RefNo
// becomes 1, and identifiers handed out earlier no longer hold.
void DisposeLookupFiles(Boolean keepLibraryFiles) {
  LookupFileRec* kept = nullptr;
  LookupFileRec* keptTail = nullptr;
  LookupFileRec* h = LookupFileList;
  Integer position = 0;
  while (h != nullptr) {
    LookupFileRec* next = h->next;
    if (keepLibraryFiles && h->inLibraryFile) {
      h->next = nullptr;
      // The identifier of a file is its position in the list.
      h->RefNo = ++position;
      if (keptTail == nullptr)
        kept = h;
      else
        keptTail->next = h;
      keptTail = h;
    } else {
      FreeLookupColumns(h);
      delete h;
    }
    h = next;
  }
  LookupFileList = kept;
}
