/*
 * Creates Lookup tables and fills them with curve points. DumpPlotCurvesToTables asks for a name,
 * lets CreatePlotDataTable make an empty table that becomes the current one, then writes through
 * the Lookup store to that table. This works because the store's FirstDataLink and MultipleTableID
 * refer to the table just made, so nothing may switch tables between the creation and the last
 * cell.
 */
#include "plots/ui/PlotDataTables.h"

#include <QString>
#include <algorithm>

#include "core/ErrorState.h"
#include "core/Messages.h"
#include "core/Settings.h"
#include "core/TextUtils.h"
#include "uikit/QtConversions.h"
#include "tables/TableStore.h"
#include "uikit/ModalDialogs.h"
#include "uikit/WindowHost.h"

MultipleTableRec* CreatePlotDataTable(Integer columns, Integer rows, std::string_view name) {
  TTableStore* store = TableStores[TableKindLookup];
  Integer at = 0;
  if (store && store->ExistingName(name, at)) {
    PlaySoundNo(ActiveFormatInfo.Sounds[0]);
    return nullptr;
  }
  if (store) store->MultipleTableRefresh();
  MultipleTableRec* table = MultipleTableSetup(TableKindLookup, name, rows, columns);
  if (!table) {
    ShowAlert(GetMessageText(ErrorNo), 0, true);
    // The error has been shown, so it is cleared to keep later code from taking it for its own.
    ClearErrorState();
    return nullptr;
  }
  // Fetched again because the pointer from the top may have been null before the table was made.
  store = TableStores[TableKindLookup];
  store->TableName = std::string(name);
  table->Name = std::string(name);
  if (TWindowHost* host = WindowHost()) host->SyncTableWindows(TableKindLookup, true);
  MarkTablesChanged();
  return table;
}

Boolean DumpPlotCurvesToTables(QWidget* parent, const std::vector<const PlotInfoRec*>& curves) {
  Boolean exported = false;
  for (auto it = curves.rbegin(); it != curves.rend(); ++it) {
    const PlotInfoRec* curve = *it;
    if (!curve) return exported;
    QString text;
    if (!ModalDialogs().InputText(parent, "Lookup Table name for the plot data", "Lookup Table Name: ", text))
      text.clear();
    const std::string name = TrimLeftText(Cp1252FromQString(text));
    if (name.empty()) continue;
    // Set before the table is made, so a refused name also makes the result true.
    exported = true;
    // A negative point count is treated as a table without rows.
    const Integer n = std::max<Integer>(curve->NPts, 0);
    if (!CreatePlotDataTable(2, n, name)) continue;
    TTableStore* store = TableStores[TableKindLookup];
    TDataLink* x = store->FirstDataLink;
    TDataLink* y = x ? x->Next : nullptr;
    if (!y) continue;
    for (Integer i = 1; i <= n; ++i) {
      const std::size_t p = static_cast<std::size_t>(i - 1);
      // NPts may exceed the stored values; rows beyond the end of an array are then not written.
      // Point i of the table is element i - 1.
      if (p < curve->XYData[0].size()) store->SetmyCell(store->MultipleTableID, 0, curve->XYData[0][p], i, 1, 1);
      if (p < curve->XYData[1].size()) store->SetmyCell(store->MultipleTableID, 0, curve->XYData[1][p], i, 2, 1);
    }
    const std::string xTitle = TrimLeftText(curve->AxisName[0].str());
    const std::string yTitle = TrimLeftText(curve->AxisName[1].str());
    // Trimming serves just to detect a blank name; a name with text keeps its leading spaces.
    x->Title = xTitle.empty() ? std::string("X") : curve->AxisName[0].str();
    y->Title = yTitle.empty() ? std::string("Y") : curve->AxisName[1].str();
    if (TWindowHost* host = WindowHost()) host->SyncTableWindows(TableKindLookup, false);
  }
  return exported;
}
