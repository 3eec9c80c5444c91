/*
 * Changes which table rows and columns a plotted curve reads, in a way that can be taken back.
 * Record saves a curve's state and puts the new rows and table on it at once; Fix then finds the
 * columns and reloads the points. Revert puts back the source of entries Fix has not taken up,
 * Cancel that of reloaded ones as well, and both empty the list. Entries refer to curves by
 * address, so a curve must stay alive until then.
 */
#include "plots/PlotDataSources.h"

#include <algorithm>

#include "core/Globals.h"
#include "tables/TableStore.h"

namespace {

const TDataLink* FindNewColumn(const TTableStore& store, const PendingDataSourceChange& r, int i) {
  for (const TDataLink* l = store.FirstDataLink; l; l = l->Next) {
    const Boolean match = r.NewKind == TableKindArrays ? ColumnTitleName(l).view() == r.NewAxisName[i].view()
                                                       : l->VarNo == r.NewAxisVar[i];
    if (match) return l;
  }
  return nullptr;
}

Extended Cell(const TDataLink& link, Integer row) {
  // Rows count from 1. A row past the end of a shorter column reads as unset, so Fix skips it.
  return row >= 1 && static_cast<std::size_t>(row) <= link.Data.size() ? link.Data[static_cast<std::size_t>(row - 1)]
                                                                        : NotSetValue;
}

}  // namespace

void PlotDataSourceChanges::Record(PlotInfoRec& curve, const PlotInfoRec& source, const HotWirePropFields& f) {
  auto it = std::find_if(List.begin(), List.end(), [&](const PendingDataSourceChange& r) { return r.Curve == &curve; });
  if (it == List.end()) {
    List.emplace_back();
    it = List.end() - 1;
  }
  PendingDataSourceChange& r = *it;
  // Done on the first Record alone: a second one would save values the first had already changed.
  if (!r.Saved) {
    r.SavedTableNo = curve.TableNo;
    r.SavedPlotTableID = curve.PlotTableID;
    r.SavedTable = curve.MTRDataPtr;
    r.SavedFirstRun = curve.FirstRun;
    r.SavedLastRun = curve.LastRun;
    r.SavedAllRows = curve.PlotAllRowsinTable;
    r.SavedConstValue = curve.ConstValue;
    r.SavedNPts = curve.NPts;
    r.SavedLinkedName = curve.LinkedTableName;
    r.SavedLinkedSerial = curve.LinkedTableSerial;
    for (int i = 0; i < 2; ++i) {
      r.SavedData[i] = curve.XYData[i];
      r.SavedAxisVar[i] = curve.AxisVar[i];
      r.SavedAxisName[i] = curve.AxisName[i];
    }
  }
  // The dialog shows an Arrays table's rows as array indexes.
  const Integer offset = f.TN == TableKindArrays ? f.OffsetRow - 1 : 0;
  r.NewKind = f.TN;
  r.NewFirstRow = f.FromRowI - offset;
  r.NewLastRow = f.ToRowI - offset;
  curve.FirstRun = static_cast<SmallInt>(r.NewFirstRow);
  curve.LastRun = static_cast<SmallInt>(r.NewLastRow);
  r.NewAllRows = f.DoAllRows;
  curve.PlotAllRowsinTable = f.DoAllRows;
  r.NewTableID = f.TableID;
  curve.PlotTableID = f.TableID;
  r.NewTable = f.MTRDataPtr;
  curve.MTRDataPtr = f.MTRDataPtr;
  r.Reloaded = false;
  r.Saved = true;
  for (int i = 0; i < 2; ++i) {
    // Only source takes the newly chosen axes; other curves keep the ones they had when first
    // recorded.
    r.NewAxisVar[i] = &curve == &source ? f.AxisVar[i] : r.SavedAxisVar[i];
    r.NewAxisName[i] = &curve == &source ? f.AxisName[i] : r.SavedAxisName[i];
  }
  r.Curve = &curve;
}

DataSourceFix PlotDataSourceChanges::Fix(PlotInfoRec& curve, const PlotInfoRec& first, Integer nSelected) {
  for (PendingDataSourceChange& r : List) {
    if (r.Curve != &curve) continue;
    // With several curves selected, the others wait until first is on the new kind, so Fix must be
    // called for first before them. An entry passed over here stays not reloaded.
    if (!(nSelected <= 1 || &curve == &first || first.TableNo == r.NewKind)) continue;
    r.Reloaded = true;
    TTableStore* store = r.NewKind >= 1 && r.NewKind <= NTableKinds ? TableStores[r.NewKind] : nullptr;
    if (!store) continue;
    const TDataLink* columns[2] = {FindNewColumn(*store, r, 0), FindNewColumn(*store, r, 1)};
    if (!columns[0] || !columns[1]) {
      // The link to the table is cut; axes and points have not been touched by Fix yet and stay as
      // they were.
      curve.HotWire = false;
      return DataSourceFix::ColumnMissing;
    }
    curve.TableNo = static_cast<SmallInt>(r.NewKind);
    curve.FirstRun = static_cast<SmallInt>(r.NewFirstRow);
    curve.LastRun = static_cast<SmallInt>(r.NewLastRow);
    curve.PlotAllRowsinTable = r.NewAllRows;
    if (r.NewKind != TableKindArrays) curve.PlotTableID = r.NewTableID;
    for (int i = 0; i < 2; ++i) {
      curve.AxisVar[i] = r.NewAxisVar[i];
      curve.AxisName[i] = r.NewAxisName[i];
    }
    std::vector<Extended> data[2];
    // Stops at 32766 points, so the count fits the 16-bit NPts.
    for (Integer row = curve.FirstRun; row <= curve.LastRun && data[0].size() < 32766; ++row) {
      const Extended x = Cell(*columns[0], row), y = Cell(*columns[1], row);
      // A row lacking either value is dropped whole, which keeps X and Y paired.
      if (x == NotSetValue || y == NotSetValue) continue;
      data[0].push_back(x);
      data[1].push_back(y);
    }
    const auto n = static_cast<SmallInt>(data[0].size());
    // Compares with the saved rows because Record has already overwritten FirstRun and LastRun,
    // and must come before NPts is set. Error values belong to single points and may not match a
    // different set.
    if (n != curve.NPts || curve.FirstRun != r.SavedFirstRun || curve.LastRun != r.SavedLastRun) {
      for (int a = 0; a < 2; ++a) {
        curve.Uncertainty[a].clear();
        curve.MUncertainty[a].clear();
        curve.DoUncertainty[a] = false;
        curve.ErrorBarButtonNo[a] = curve.ErrorBarButtonNo[a + 2] = 0;
      }
    }
    curve.NPts = n;
    for (int i = 0; i < 2; ++i) curve.XYData[i] = std::move(data[i]);
  }
  return DataSourceFix::Done;
}

void PlotDataSourceChanges::RestoreSource(PendingDataSourceChange& r) {
  PlotInfoRec& c = *r.Curve;
  c.FirstRun = r.SavedFirstRun;
  c.LastRun = r.SavedLastRun;
  c.PlotAllRowsinTable = r.SavedAllRows;
  c.TableNo = r.SavedTableNo;
  c.ConstValue = r.SavedConstValue;
  c.PlotTableID = r.SavedPlotTableID;
  c.MTRDataPtr = r.SavedTable;
  c.LinkedTableName = r.SavedLinkedName;
  c.LinkedTableSerial = r.SavedLinkedSerial;
  for (int i = 0; i < 2; ++i) {
    c.AxisVar[i] = r.SavedAxisVar[i];
    c.AxisName[i] = r.SavedAxisName[i];
  }
}

void PlotDataSourceChanges::Revert() {
  for (PendingDataSourceChange& r : List) {
    // Entries not reloaded still have their old points, so source and count are enough.
    if (r.Reloaded || !r.Curve) continue;
    RestoreSource(r);
    r.Curve->NPts = r.SavedNPts;
  }
  List.clear();
}

void PlotDataSourceChanges::Cancel() {
  for (PendingDataSourceChange& r : List) {
    if (!r.Curve) continue;
    RestoreSource(r);
    if (r.Reloaded) {
      r.Curve->NPts = r.SavedNPts;
      for (int i = 0; i < 2; ++i) r.Curve->XYData[i] = std::move(r.SavedData[i]);
    }
  }
  List.clear();
}
