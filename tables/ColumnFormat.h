// A table column's header information, applying the column format dialog's
// answer (number and string columns converted), moving a column, and the
// Arrays window's sort by array name.
#pragma once

#include <string>
#include <vector>

#include "core/Settings.h"
#include "core/Types.h"
#include "tables/TableEditing.h"

class TTableStore;
struct MultipleTableRec;
struct PlotInfoRec;
struct TDataLink;

// Name, format and units of a column as its kind shows them (units left as
// they were when the column has none).
void HeaderInfo(const TTableStore& store, const TDataLink* link, std::string& name, DecForm& form,
                std::string& units);

// What the column format dialog answers.
struct ColumnFormatRequest {
  Integer ColNo = 0;             // the position asked for
  Integer BackColorIndex = 0;
  Integer ColWidth = 90;
  std::string TitleStr, UnitStr;
  DecForm Form, HoldForm;
  TableSelection SelRect;        // more than one column: format and colour of each
};
// Applies the answer to column col of the current table (after the caller's
// undo copy). Number columns turned into string columns keep their texts in
// the old format, empty cells give empty texts; back again, texts that are
// not numbers give empty cells. A hidden Arrays column rebuilds the Arrays
// tables.
void ApplyColumnFormat(TTableStore& store, Integer col, const ColumnFormatRequest& request);
// Statistics of a number column over its rows (empty cells skipped); the
// uncertainty of the sum while the table shows uncertainties (rows without
// one count as 0).
struct ColumnStatistics {
  Integer Count = 0;
  Extended Sum = 0, Average = 0, StdDev = 0, Minimum = 0, Maximum = 0, SumUncertainty = 0;
};
ColumnStatistics ColumnStats(const TTableStore& store, Integer col);
// The caption of the column format dialog.
std::string FormatDialogCaption(Integer kind, const TableSelection& sel, Integer col);
// Title and units of a Lookup column must stay below 30 characters together.
Boolean LookupHeaderTooLong(const std::string& title, const std::string& units);

// The table curve c reads in store (nil when none), with its 1-based
// position: the record it holds (the same serial), or, for one that left the
// list, the first table of its name; an Arrays curve without a table reads
// the first one. Only tables found in the list are ever read.
MultipleTableRec* CurveTable(const PlotInfoRec& c, const TTableStore& store, Integer& position);

// Curves of Lookup and Arrays tables name their columns by position: after
// the current table's columns changed places, each curve reading it follows
// its column (newPositions[i - 1]: the new position of old column i, 0 for a
// removed column, whose curves keep their points but are no longer refreshed).
void RemapCurveColumns(const TTableStore& store, const std::vector<Integer>& newPositions);
// The curves are the plots' to renumber, and the plots stand above the
// tables: RemapCurveColumns runs what they install at start
// (InstallPlotServices); unset, no curve follows. Gives the one it replaces.
using CurveColumnsRemap = void (*)(const TTableStore& store, const std::vector<Integer>& newPositions);
CurveColumnsRemap SetCurveColumnsRemap(CurveColumnsRemap remap);
// The new positions when count columns are inserted after column after
// (count < 0: -count columns removed after it) among columns.
std::vector<Integer> ShiftedColumnPositions(Integer columns, Integer after, Integer count);

// Moves column col to position newPos (1-based) and renumbers; the equations
// that read this kind's tables give up their kept source texts.
void Reorder(TTableStore& store, Integer col, Integer newPos);
// Orders two array titles: by the name before "[", then by a single index.
int CompareArrayNames(const std::string& a, const std::string& b);
// The Arrays window's Sort button: columns by array name, and every array
// variable of the main program points at its column again.
void SortArraysColumns(TTableStore& store);
