#include "uikit/TSkipStrLabelDlg.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QSpinBox>
#include <QVBoxLayout>

#include "uikit/DialogButtons.h"
#include "uikit/ModalDialogs.h"

TSkipStrLabelDlg::TSkipStrLabelDlg(QWidget* parent, Integer skip) : TDlgForm(parent), Skip(skip) {
  setObjectName("SkipStrLabelDlg");
  setWindowTitle("String Label Setup");
  auto* top = new QVBoxLayout(this);
  QString text = "String labels will collide unless you skip at least XX between each one";
  text.replace("XX", QString::number(Skip));
  label1_ = new QLabel(text);
  top->addWidget(label1_);
  top->addWidget(new QLabel("that is displayed.  Enter the number of labels to be skipped."));
  skipEdit_ = new QSpinBox;
  skipEdit_->setRange(0, 10000);
  skipEdit_->setValue(Skip);
  auto* skipRow = new QHBoxLayout;
  skipRow->addWidget(skipEdit_);
  skipRow->addStretch();
  top->addLayout(skipRow);
  const auto [ok, cancel, noApply] = AddOkCancelRow(top);
  connect(ok, &QPushButton::clicked, this, &QDialog::accept);
  connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
}

void TSkipStrLabelDlg::done(int result) {
  if (result == QDialog::Accepted) Skip = skipEdit_->value();
  QDialog::done(result);
}

Integer TSkipStrLabelDlg::Ask(QWidget* parent, Integer skip) {
  TSkipStrLabelDlg dlg(parent, skip);
  return ModalDialogs().Execute(dlg) == QDialog::Accepted ? dlg.Skip : -1;
}
