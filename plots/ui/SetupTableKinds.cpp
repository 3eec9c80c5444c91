/*
 * Answers which table kinds have a window and passes tab and caption requests on to the window
 * host. The other functions ask TableWindowExists first, so a missing host or a kind out of range
 * gives an empty result or does nothing.
 */
#include "plots/ui/SetupTableKinds.h"

#include <QComboBox>

#include "core/Globals.h"
#include "tables/TableStore.h"
#include "uikit/QtConversions.h"
#include "uikit/WindowHost.h"

Boolean TableWindowExists(Integer kind) {
  TWindowHost* host = WindowHost();
  return host && kind >= 1 && kind <= NTableKinds && host->HasTableWindow(kind);
}

std::vector<std::string> TableWindowTabs(Integer kind) {
  return TableWindowExists(kind) ? WindowHost()->TableTabCaptions(kind) : std::vector<std::string>{};
}

void SelectTableWindowTab(Integer kind, Integer tab) {
  if (TableWindowExists(kind)) WindowHost()->SelectTableTab(kind, tab, false);
}

int FillTableKindBox(QComboBox* box, Integer tn) {
  box->clear();
  int row = -1;
  for (Integer kind = 1; kind <= NTableKinds; ++kind) {
    if (!TableWindowExists(kind)) continue;
    QString caption = QStringFromCp1252(WindowHost()->TableWindowCaption(kind));
    if (caption.isEmpty()) caption = QStringFromCp1252(TableKindName(kind).str());
    box->addItem(caption, static_cast<int>(kind));
    // Rows skip kinds without a window: if just 2 and 5 have one, kind 5 is in row 1.
    if (kind == tn) row = box->count() - 1;
  }
  return row;
}
