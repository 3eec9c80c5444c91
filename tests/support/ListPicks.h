// Helpers of the tests that drive the program's dialogs.
#pragma once

#include <QAbstractItemView>
#include <QListWidget>
#include <algorithm>
#include <string>
#include <vector>

#include "core/Globals.h"
#include "core/VariableLookup.h"

// Selects the items of list whose texts are among names, as clicks would
// (the current row follows in a single-selection list).
inline void PickListItems(QListWidget* list, const std::vector<std::string>& names) {
  for (int i = 0; i < list->count(); ++i)
    if (std::find(names.begin(), names.end(), list->item(i)->text().toStdString()) != names.end()) {
      list->item(i)->setSelected(true);
      if (list->selectionMode() == QAbstractItemView::SingleSelection) list->setCurrentRow(i);
    }
}

// The main block's variable of that name; nullptr when there is none.
inline VariableHndl MainVariableNamed(const char* name) {
  CurrentBlock = MainBlock;
  const Integer k = FindVariable(name);
  return k > 0 ? MainBlock->Variable[k] : nullptr;
}
