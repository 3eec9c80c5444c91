/*
 * Builds the buttons without a parent; once the given layout is installed on a widget, Qt makes
 * that widget their parent and owner.
 */
#include "uikit/DialogButtons.h"

#include <QHBoxLayout>
#include <QPushButton>

OkCancelButtons AddOkCancelRow(QBoxLayout* layout, bool withApply) {
  auto* row = new QHBoxLayout;
  auto* ok = new QPushButton("OK");
  ok->setDefault(true);
  auto* cancel = new QPushButton("Cancel");
  row->addStretch();
  row->addWidget(ok);
  row->addWidget(cancel);
  QPushButton* apply = nullptr;
  if (withApply) {
    apply = new QPushButton("Apply");
    row->addWidget(apply);
  }
  layout->addLayout(row);
  return {ok, cancel, apply};
}
