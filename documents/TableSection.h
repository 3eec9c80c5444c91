// The table section: one table (columns, rows, row display information,
// headers, cells, entered flags, formats and string cells) read into and
// written from the table store. A document keeps its tables as four
// tables-of-kind sections (Parametric, Lookup, Arrays, Integral), each table
// preceded by the 643-byte image of its MultipleTableRec; older documents
// hold bare table sections or the old Integral layout and are converted on
// reading. Damage gives error 801 and leaves no half-read table.
#pragma once

#include "core/Types.h"
#include "tables/TableStore.h"

class BinaryWriter;
class BinaryReader;

inline constexpr std::size_t TableImageSize = 643;
inline constexpr std::size_t TableStringMarkSize = 16;
inline constexpr std::size_t TableHeaderSize = 31;

// Set by the document writer: an automatic or temporary save never asks
// whether the Integral tables are to be saved.
extern Boolean TablesSaveTemporary;
// The answer to that question for this document, once asked (cleared by the
// reset for a new document).
extern Boolean IntegralTablesAsked;
extern Boolean SaveIntegralTables;

// Writes the current table of the window's kind (windows 4, 6, 8, 10) as one
// table section; lookupFileMode for the lookup-table file writer (no
// variable numbers, no first array index, units in the Parametric and
// Integral headers, Parametric formats from the variables).
void WriteTableSection(BinaryWriter& w, Integer windowNo, Boolean lookupFileMode);

// Reads one table section as a new table of the mode's kind (4 Parametric,
// 6 Lookup, 8 Arrays: replaces the Arrays tables, 10 Integral) at the end of
// its store, made current; version is that of the file read (values before
// 4.72 stored 9.99E+98 for an empty cell). created tells whether a table was
// added (ColumnCount 0 adds none; a table without rows is added). False
// with error 801 (or 75) on damage, with no table added.
Boolean ReadParametricTable(BinaryReader& r, Integer mode, Extended version, Boolean& created);

// The same section read into a table record of kind that belongs to no
// store (nil for ColumnCount 0). Damage gives damageError (801 for
// documents, 153 for lookup files) and leaves nothing. A table without rows
// is read when acceptNoRows, else refused with 801 and a beep.
Boolean ReadTableSectionRecord(BinaryReader& r, Integer kind, Extended version, TableRecPtr& table,
                               Integer damageError, Boolean acceptNoRows = false);

// One tables-of-kind section of the document (kind 1..4).
void WriteTablesOfKind(BinaryWriter& w, Integer kind);
Boolean ReadTablesOfKind(BinaryReader& r, Integer kind);

// All of the document's tables, as the document's version lays them out (the
// closing int32 0 of the current layout is not part of it).
void WriteDocumentTables(BinaryWriter& w);
Boolean ReadDocumentTables(BinaryReader& r);

// After the string table section of the document whose tables were read
// last (or where it would be): Lookup columns formatted as text whose
// section held no texts become number columns, unless the string table had
// lines to give them texts.
void SettleLookupTextColumns(Boolean stringTableLines);

// Clears the remembered answer about the Integral tables.
void ResetTableSectionState();
