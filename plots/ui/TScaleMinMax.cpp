/*
 * Lays out a small fixed-size dialog with two number fields and takes their values over on OK. The
 * OK button leads to OKBtnClick, which parses both texts into local values before it stores
 * either, so MinV and MaxV change only as a pair and only when the dialog accepts. Cancel rejects
 * and leaves both as they were.
 */
#include "plots/ui/TScaleMinMax.h"

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

#include "core/Messages.h"
#include "core/NumberFormat.h"
#include "core/Settings.h"
#include "uikit/QtConversions.h"

TScaleMinMax::TScaleMinMax(QWidget* parent) : TDlgForm(parent) {
  setObjectName("ScaleMinMax");
  setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint);
  setFixedSize(240, 150);
  auto* minLabel = new QLabel("Minimum Value", this);
  minLabel->setGeometry(14, 10, 100, 20);
  MinEdit = new QLineEdit(this);
  MinEdit->setObjectName("MinEdit");
  MinEdit->setGeometry(14, 32, 100, 24);
  auto* maxLabel = new QLabel("Maximum Value", this);
  maxLabel->setGeometry(126, 10, 100, 20);
  MaxEdit = new QLineEdit(this);
  MaxEdit->setObjectName("MaxEdit");
  MaxEdit->setGeometry(126, 32, 100, 24);
  OKBtn = new QPushButton("OK", this);
  OKBtn->setObjectName("OKBtn");
  OKBtn->setDefault(true);
  OKBtn->setGeometry(24, 104, 86, 28);
  BitBtn1 = new QPushButton("Cancel", this);
  BitBtn1->setObjectName("BitBtn1");
  BitBtn1->setGeometry(130, 104, 86, 28);
  connect(OKBtn, &QPushButton::clicked, this, [this] { OKBtnClick(); });
  connect(BitBtn1, &QPushButton::clicked, this, &QDialog::reject);
}

void TScaleMinMax::OKBtnClick() {
  Extended values[2] = {};
  QLineEdit* const edits[2] = {MinEdit, MaxEdit};
  for (int i = 0; i < 2; ++i) {
    const std::string text = Cp1252FromQString(edits[i]->text().trimmed());
    // The minimum is tried first, so with two bad texts the focus goes there and the maximum is
    // looked at on the next OK.
    if (!TryParseMarkedNumber(text, values[i])) {
      PlaySoundNo(ActiveFormatInfo.Sounds[0]);
      edits[i]->setFocus();
      edits[i]->selectAll();
      return;
    }
  }
  MinV = values[0];
  MaxV = values[1];
  accept();
}
