// The data-source changes of the modify-plot dialog: a table-linked curve
// given another table kind, table, row range or pair of columns keeps its
// previous source and data in a record until the dialog ends. The change is
// carried out (the curve reloaded from the new columns) by the dialog's
// applies, dropped when the user leaves the curve before that, and undone
// by Cancel.
#pragma once

#include <vector>

#include "core/Types.h"
#include "plots/HotWireProp.h"
#include "plots/records/PlotRecords.h"

struct PendingDataSourceChange {
  PlotInfoRec* Curve = nullptr;
  Integer NewKind = 0, NewFirstRow = 0, NewLastRow = 0, NewTableID = 0;
  MultipleTableRec* SavedTable = nullptr;
  MultipleTableRec* NewTable = nullptr;
  SmallInt SavedTableNo = 0;
  Integer SavedPlotTableID = 0;
  SmallInt SavedFirstRun = 0, SavedLastRun = 0, SavedNPts = 0;
  Extended SavedConstValue = 0;
  SmallInt NewAxisVar[2] = {}, SavedAxisVar[2] = {};
  VariableString NewAxisName[2], SavedAxisName[2];
  std::vector<Extended> SavedData[2];
  std::string SavedLinkedName;
  Cardinal SavedLinkedSerial = 0;
  Boolean Reloaded = false, Saved = false;
  Boolean NewAllRows = false, SavedAllRows = false;
};

enum class DataSourceFix : Byte { Done, ColumnMissing };

class PlotDataSourceChanges {
 public:
  // The choice of the "Data" dialog (fields) for curve; source is the curve
  // the dialog was opened for: the others keep their own columns.
  void Record(PlotInfoRec& curve, const PlotInfoRec& source, const HotWirePropFields& fields);
  // Reloads curve from its recorded change. The other selected curves
  // (nSelected > 1, curve not first) follow only a change that keeps first's
  // table kind. ColumnMissing: the curve's automatic update is off and the
  // caller reports it.
  DataSourceFix Fix(PlotInfoRec& curve, const PlotInfoRec& first, Integer nSelected);
  // Drops every record; a change not carried out gives the curve back its
  // source.
  void Revert();
  // Every curve gets back its source, and its data when it was reloaded.
  void Cancel();
  // The curve reads new data whichever way the dialog ends (OK: the saved
  // arrays simply go with the records).
  void Clear() { List.clear(); }

  std::vector<PendingDataSourceChange> List;

 private:
  static void RestoreSource(PendingDataSourceChange& r);
};
