/*
 * Offers one choice of alignment for each direction as two boxes of radio buttons. The position of
 * a button in its row is also the code handed back, so the captions, the object names, the Tag
 * property and the button array share one order. Each showing runs Prepare, which resets the codes
 * and fits the choices to the caller's fields; OK then turns the checked buttons into codes.
 */
#include "uikit/TAllignDlg.h"

#include <QGroupBox>
#include <QHBoxLayout>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

namespace {

constexpr Integer AlignHelpContext = 240;

// The first index is the direction (0 horizontal, 1 vertical), the second the code, so moving a
// caption changes what the dialog returns for it.
const char* const Captions[2][6] = {
    {"No change", "Left sides", "Right sides", "Centers", "Space Equally", "Center wrt X-axis"},
    {"No change", "Tops", "Bottoms", "Centers", "Space Equally", "Center wrt Y-axis"},
};
const char* const Names[2][6] = {
    {"HNoChange", "HLeft", "HRight", "HCenters", "HSpace", "HCenterX"},
    {"VNoChange", "VTops", "VBottoms", "VCenters", "VSpace", "VCenterY"},
};

}  // namespace

TAllignDlg::TAllignDlg(QWidget* parent) : TDlgForm(parent) {
  setObjectName("AllignDlg");
  setWindowTitle("Alignment");
  HelpContext = AlignHelpContext;
  auto* groups = new QHBoxLayout;
  for (int d = 0; d < 2; ++d) {
    auto* box = new QGroupBox(d == 0 ? "Horizontal" : "Vertical", this);
    box->setObjectName(d == 0 ? "Horizontal" : "Vertical");
    auto* column = new QVBoxLayout(box);
    for (int code = 0; code < 6; ++code) {
      auto* b = new QRadioButton(Captions[d][code], box);
      b->setObjectName(Names[d][code]);
      b->setProperty("Tag", code);
      column->addWidget(b);
      buttons_[d][code] = b;
    }
    groups->addWidget(box);
  }
  auto* ok = new QPushButton("OK", this);
  ok->setObjectName("OKBtn");
  ok->setDefault(true);
  auto* cancel = new QPushButton("Cancel", this);
  cancel->setObjectName("CancelBtn");
  connect(ok, &QPushButton::clicked, this, [this] { OKBtnClick(); });
  // Cancel skips OKBtnClick, so both codes stay at the 0 that Prepare gave them.
  connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
  auto* row = new QHBoxLayout;
  row->addStretch();
  row->addWidget(ok);
  row->addWidget(cancel);
  auto* layout = new QVBoxLayout(this);
  layout->addLayout(groups);
  layout->addLayout(row);
}

QRadioButton* TAllignDlg::Button(int direction, int code) const {
  if (direction < 0 || direction > 1 || code < 0 || code > 5) return nullptr;
  return buttons_[direction][code];
}

void TAllignDlg::Prepare() {
  AlignHorizontal = AlignVertical = 0;
  for (int d = 0; d < 2; ++d) {
    // Radio buttons with the same parent exclude each other, so checking this one clears the
    // earlier choice in its own box and leaves the other box alone.
    buttons_[d][0]->setChecked(true);
    buttons_[d][4]->setEnabled(NSelected >= 3);
    // Only a count of exactly 1 greys these. With 2 items they are open while code 4 is still
    // greyed; with 3 everything is open.
    for (int code = 1; code <= 3; ++code) buttons_[d][code]->setEnabled(NSelected != 1);
    // A diagram has no axes to centre on.
    buttons_[d][5]->setVisible(!isDiagramWindow);
  }
  // For a single item codes 1 to 4 are greyed, which leaves "No change" and the axis choice; the
  // caller's flags decide which of the two starts checked.
  if (NSelected == 1 && !isDiagramWindow) {
    if (CenterX) buttons_[0][5]->setChecked(true);
    if (CenterY) buttons_[1][5]->setChecked(true);
  }
}

void TAllignDlg::showEvent(QShowEvent* event) {
  Prepare();
  TDlgForm::showEvent(event);
}

void TAllignDlg::OKBtnClick() {
  Integer* codes[2] = {&AlignHorizontal, &AlignVertical};
  for (int d = 0; d < 2; ++d) {
    *codes[d] = 0;
    // A checked button counts only while enabled; otherwise the direction stays 0. With "Tops"
    // checked and enabled, AlignVertical becomes 1.
    for (int code = 0; code < 6; ++code)
      if (buttons_[d][code]->isChecked() && buttons_[d][code]->isEnabled()) *codes[d] = code;
  }
  accept();
}
