/*
 * Appends a right-aligned OK and Cancel row to a layout and returns both buttons with no signals
 * connected.
 */
#include "tables/ui/DialogButtons.h"

#include <QHBoxLayout>
#include <QPushButton>

OkCancelButtons AddOkCancelRow(QBoxLayout* layout) {
  auto* row = new QHBoxLayout;
  auto* ok = new QPushButton("OK");
  ok->setDefault(true);
  auto* cancel = new QPushButton("Cancel");
  row->addStretch();
  row->addWidget(ok);
  row->addWidget(cancel);
  layout->addLayout(row);
  return {ok, cancel};
}
