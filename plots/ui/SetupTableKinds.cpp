#include "plots/ui/SetupTableKinds.h"

#include <QComboBox>

#include "core/Globals.h"
#include "tables/TableStore.h"
#include "tables/ui/TTableForm.h"
#include "uikit/QtConversions.h"

TTableForm* TableWindowOfKind(Integer kind) {
  if (kind < 1 || kind > NTableKinds) return nullptr;
  return qobject_cast<TTableForm*>(WindowTable[TableKindToWindowType(kind)]);
}

int FillTableKindBox(QComboBox* box, Integer tn) {
  box->clear();
  int row = -1;
  for (Integer kind = 1; kind <= NTableKinds; ++kind) {
    TTableForm* form = TableWindowOfKind(kind);
    if (!form) continue;
    QString caption = form->windowTitle();
    if (caption.isEmpty()) caption = QStringFromCp1252(TableKindName(kind).str());
    box->addItem(caption, static_cast<int>(kind));
    if (kind == tn) row = box->count() - 1;
  }
  return row;
}
