/*
 * Finds pictures under a palette folder and builds three dialogs: a picture browser, the grid
 * settings and a scale factor chooser. The constructors make the widgets and wire the buttons, and
 * the results stay in public members for the caller to read. In the browser the combo box picks
 * the folders, FormActivate turns them into PaletteList, and the scroll bar's value is the index
 * in that list which ShowPicture draws. Neither constructor calls FormActivate; the first picture
 * list and the preset zoom choice come from that call.
 */
#include "diagram/ui/PaletteDialogs.h"

#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QImageReader>
#include <QLabel>
#include <QPainter>
#include <QPixmap>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollBar>
#include <QSpinBox>
#include <QVBoxLayout>
#include <algorithm>
#include <filesystem>
#include <system_error>

#include "core/DisplayNames.h"
#include "core/TextUtils.h"
#include "diagram/ui/ItemDialogSupport.h"

namespace {
constexpr Integer GridHelpContext = 156, PaletteHelpContext = 157;
}  // namespace

namespace fs = std::filesystem;

namespace {

// The entry of folder named name without regard to case ("" for none).
std::string ChildNoCase(const std::string& folder, const std::string& name, bool wantFolder) {
  // The error_code forms keep file system errors from throwing; a folder that cannot be read ends
  // the loop and gives "".
  std::error_code ec;
  if (folder.empty() || !fs::is_directory(folder, ec)) return {};
  const std::string upper = AsciiUpperText(name);
  for (fs::directory_iterator it(folder, ec), end; !ec && it != end; it.increment(ec)) {
    if (AsciiUpperText(it->path().filename().string()) != upper) continue;
    // Links are not followed: the palette is the user's own folder.
    if (it->is_symlink(ec)) continue;
    // An entry of the wrong kind is passed over and the search goes on, so a plain file named
    // Palette does not hide a folder "PALETTE".
    if (wantFolder ? it->is_directory(ec) : it->is_regular_file(ec)) return it->path().string();
  }
  return {};
}

Boolean IsPictureName(const std::string& name) {
  // The length test asks for something before the extension: ".bmp" (4 characters) is refused,
  // "a.bmp" (5) is taken.
  const std::string upper = AsciiUpperText(name);
  for (const char* ext : {".BMP", ".EMF", ".JPG", ".WMF", ".PNG", ".SVG"})
    if (upper.size() > 4 && upper.ends_with(ext)) return true;
  return false;
}

}  // namespace

std::string PaletteFolder(const std::string& programFolder) {
  // A missing Userlib needs no test here: the inner call gives "", and ChildNoCase answers "" for
  // an empty folder.
  return ChildNoCase(ChildNoCase(programFolder, "Userlib", true), "Palette", true);
}

std::vector<std::string> PalettePictures(const std::string& folder) {
  std::vector<std::string> found;
  std::error_code ec;
  for (fs::directory_iterator it(folder, ec), end; !ec && it != end; it.increment(ec)) {
    if (it->is_symlink(ec) || !it->is_regular_file(ec)) continue;
    if (IsPictureName(it->path().filename().string())) found.push_back(it->path().string());
    // The cap applies before the sort, so in a larger folder the directory's own order decides
    // which 10000 pictures are kept.
    if (found.size() >= 10000) break;
  }
  std::sort(found.begin(), found.end());
  return found;
}

// ---- the palette ----

TDiagPaletteDlg::TDiagPaletteDlg(QWidget* parent, const std::string& paletteDir) : TDlgForm(parent) {
  setObjectName("DiagPaletteDlg");
  setWindowTitle("Select Figure from Palette");
  HelpContext = PaletteHelpContext;
  PaletteItem = new QLabel(this);
  PaletteItem->setObjectName("PaletteItem");
  PaletteItem->setFixedSize(240, 200);
  PaletteItem->setAlignment(Qt::AlignCenter);
  PaletteItem->setStyleSheet("background: white");
  ScrollBar1 = new QScrollBar(Qt::Horizontal, this);
  ScrollBar1->setObjectName("ScrollBar1");
  ComboBox1 = new QComboBox(this);
  ComboBox1->setObjectName("ComboBox1");
  OKBtn = new QPushButton("Paste", this);
  OKBtn->setObjectName("OKBtn");
  OKBtn->setDefault(true);
  CancelBtn = new QPushButton("Cancel", this);
  CancelBtn->setObjectName("CancelBtn");
  auto* all = new QVBoxLayout(this);
  all->addWidget(ComboBox1);
  all->addWidget(PaletteItem, 0, Qt::AlignHCenter);
  all->addWidget(ScrollBar1);
  auto* buttons = new QHBoxLayout;
  buttons->addStretch(1);
  buttons->addWidget(OKBtn);
  buttons->addWidget(CancelBtn);
  all->addLayout(buttons);

  // DirectoryList runs parallel to the combo box: entry 0 stands for all folders while
  // DirectoryList[0] is the palette folder itself, and from 1 on both hold the same sub-folder.
  // Add to both in the same order.
  if (!paletteDir.empty()) DirectoryList.push_back(paletteDir);
  ComboBox1->addItem("All files in Palette Folder");
  std::error_code ec;
  std::vector<std::string> subs;
  if (!paletteDir.empty())
    for (fs::directory_iterator it(paletteDir, ec), end; !ec && it != end; it.increment(ec)) {
      const std::string name = it->path().filename().string();
      // One level of sub-folders is listed; names that start with a dot, links and plain files are
      // left out.
      if (name.empty() || name[0] == '.' || it->is_symlink(ec) || !it->is_directory(ec)) continue;
      subs.push_back(name);
    }
  std::sort(subs.begin(), subs.end());
  for (const std::string& name : subs) {
    ComboBox1->addItem(DlgText("..\\" + name));
    DirectoryList.push_back((fs::path(paletteDir) / name).string());
  }
  // Connected after the entries are added, because the first addItem changes the current index
  // from -1 to 0 and would run FormActivate early.
  connect(ComboBox1, &QComboBox::currentIndexChanged, this, [this] { FormActivate(); });
  connect(ScrollBar1, &QScrollBar::valueChanged, this, [this](int v) { ShowPicture(v); });
  connect(OKBtn, &QPushButton::clicked, this, &QDialog::accept);
  connect(CancelBtn, &QPushButton::clicked, this, &QDialog::reject);
}

void TDiagPaletteDlg::FormActivate() {
  PaletteNo = 0;
  PaletteList.clear();
  const int chosen = ComboBox1->currentIndex();
  for (std::size_t i = 0; i < DirectoryList.size(); ++i) {
    // Entry 0 lets each folder through; entry 2 takes DirectoryList[2] alone.
    if (chosen > 0 && static_cast<int>(i) != chosen) continue;
    for (std::string& p : PalettePictures(DirectoryList[i])) PaletteList.push_back(std::move(p));
  }
  const Boolean any = !PaletteList.empty();
  OKBtn->setEnabled(any);
  ScrollBar1->setVisible(any);
  if (any) {
    // The signals are blocked so that the new range and value do not draw a picture as well; the
    // direct ShowPicture(0) also works when the value was 0 already and no signal would come.
    const QSignalBlocker block(ScrollBar1);
    ScrollBar1->setRange(0, static_cast<int>(PaletteList.size()) - 1);
    ScrollBar1->setValue(0);
    ShowPicture(0);
  } else {
    // With no pictures PaletteNo is 0 but indexes nothing, and Paste is disabled above.
    QPixmap pm(PaletteItem->size());
    pm.fill(Qt::white);
    QPainter p(&pm);
    QFont f = font();
    f.setPointSize(12);
    p.setFont(f);
    p.drawText(25, 50, "No available files");
    p.end();
    PaletteItem->setPixmap(pm);
  }
}

void TDiagPaletteDlg::ShowPicture(Integer n) {
  // An index outside the list leaves the current picture and PaletteNo as they were.
  if (n < 0 || n >= static_cast<Integer>(PaletteList.size())) return;
  PaletteNo = n;
  QImageReader reader(QString::fromStdString(PaletteList[static_cast<std::size_t>(n)]));
  // A picture from a folder is untrusted: a huge one is not decoded.
  const QSize size = reader.size();
  QImage image;
  // The limit is per side: 8000 x 8000 is decoded, 8001 x 10 is not and shows its path instead.
  if (!size.isValid() || (size.width() <= 8000 && size.height() <= 8000)) image = reader.read();
  if (image.isNull()) {
    PaletteItem->setPixmap(QPixmap());
    PaletteItem->setText(DlgText(PaletteList[static_cast<std::size_t>(n)]));
    return;
  }
  // The picture is fitted whole into the label: 480 x 200 becomes 240 x 100, and smaller ones are
  // enlarged.
  PaletteItem->setPixmap(QPixmap::fromImage(image.scaled(PaletteItem->size(), Qt::KeepAspectRatio, Qt::SmoothTransformation)));
}

// ---- the grid ----

TDGridDlg::TDGridDlg(QWidget* parent) : TDlgForm(parent) {
  setObjectName("DGridDlg");
  setWindowTitle("Diagram Grid Information");
  HelpContext = GridHelpContext;
  SpinX = new QSpinBox(this);
  SpinX->setObjectName("SpinX");
  SpinX->setRange(2, 200);
  SpinY = new QSpinBox(this);
  SpinY->setObjectName("SpinY");
  SpinY->setRange(2, 200);
  GridColorBox = new QComboBox(this);
  GridColorBox->setObjectName("GridColorBox");
  // The entries have no text; an entry's index is its colour number, so the order must stay.
  for (int n = 0; n < 16; ++n) {
    QPixmap pm(48, 14);
    pm.fill(SwatchColor(ColorOfIndex(n)));
    QPainter p(&pm);
    p.setPen(Qt::white);
    p.drawRect(0, 0, 47, 13);
    p.end();
    GridColorBox->addItem(QIcon(pm), QString());
  }
  GridColorBox->setIconSize(QSize(48, 14));
  OKBtn = new QPushButton("OK", this);
  OKBtn->setObjectName("OKBtn");
  OKBtn->setDefault(true);
  CancelBtn = new QPushButton("Cancel", this);
  CancelBtn->setObjectName("CancelBtn");
  auto* grid = new QGridLayout(this);
  grid->addWidget(new QLabel("X-grid spacing", this), 0, 0);
  grid->addWidget(SpinX, 0, 1);
  grid->addWidget(new QLabel("Y-grid spacing", this), 1, 0);
  grid->addWidget(SpinY, 1, 1);
  grid->addWidget(new QLabel("Grid color", this), 2, 0);
  grid->addWidget(GridColorBox, 2, 1);
  auto* buttons = new QHBoxLayout;
  buttons->addStretch(1);
  buttons->addWidget(OKBtn);
  buttons->addWidget(CancelBtn);
  grid->addLayout(buttons, 3, 0, 1, 2);
  connect(OKBtn, &QPushButton::clicked, this, &QDialog::accept);
  connect(CancelBtn, &QPushButton::clicked, this, &QDialog::reject);
}

// ---- the zoom ----

TDiagZoomDlg::TDiagZoomDlg(QWidget* parent) : TDlgForm(parent) {
  setObjectName("DiagZoomDlg");
  setWindowTitle("Change Window Size");
  HelpContext = 244;
  auto* group = new QGroupBox("Scale Factor", this);
  auto* col = new QVBoxLayout(group);
  // The order is fixed by use: OKBtnClick pairs the first six with its values, and 5 and 6 are
  // addressed by number.
  const char* captions[7] = {"50%", "75%", "125%", "150%", "200%", "Fit to Window", "Enter Value"};
  for (int i = 0; i < 7; ++i) {
    Choices[i] = new QRadioButton(captions[i], group);
    Choices[i]->setObjectName(QString("Choice%1").arg(i));
    col->addWidget(Choices[i]);
  }
  SpinScale = new QSpinBox(group);
  SpinScale->setObjectName("SpinScale");
  SpinScale->setRange(10, 1000);
  SpinScale->setValue(100);
  col->addWidget(SpinScale);
  OKBtn = new QPushButton("OK", this);
  OKBtn->setObjectName("OKBtn");
  OKBtn->setDefault(true);
  CancelBtn = new QPushButton("Cancel", this);
  CancelBtn->setObjectName("CancelBtn");
  auto* all = new QVBoxLayout(this);
  all->addWidget(group);
  auto* buttons = new QHBoxLayout;
  buttons->addStretch(1);
  buttons->addWidget(OKBtn);
  buttons->addWidget(CancelBtn);
  all->addLayout(buttons);
  // Connected after the first setValue(100), so that only a later change of the number selects
  // "Enter Value".
  connect(SpinScale, &QSpinBox::valueChanged, this, [this] { Choices[6]->setChecked(true); });
  connect(OKBtn, &QPushButton::clicked, this, [this] { OKBtnClick(); });
  connect(CancelBtn, &QPushButton::clicked, this, &QDialog::reject);
}

void TDiagZoomDlg::FormActivate() { Choices[5]->setChecked(true); }

void TDiagZoomDlg::OKBtnClick() {
  static constexpr Integer values[6] = {50, 75, 125, 150, 200, -100};
  // The typed number is the starting value and a checked preset replaces it. Choices[6] has no
  // preset, so with 130 typed the result is 130, while "150%" gives 150. It is stored before
  // accept so that the caller finds it when the dialog closes.
  ScaleFactor = SpinScale->value();
  for (int i = 0; i < 6; ++i)
    if (Choices[i]->isChecked()) ScaleFactor = values[i];
  accept();
}
