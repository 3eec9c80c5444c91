/*
 * Asks for the name of a picture file and then, in this form, for its resolution and colour. Run
 * shows the save dialog first and opens the form only when a name came back. The controls write
 * their state straight into the public fields, which the caller reads after Run returns true. Two
 * globals carry the filter and the resolution from one Save to the next, while the colour starts
 * from the preferences.
 */
#include "plots/ui/TPlotSaveDialog.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QGridLayout>
#include <QLabel>
#include <QPushButton>
#include <algorithm>

#include "core/Settings.h"
#include "plots/PlotSaveNames.h"
#include "uikit/ModalDialogs.h"
#include "uikit/QtConversions.h"

Integer LastPlotSaveFilter = 5;
Integer LastPlotSaveResolution = 0;
std::function<void(const std::string& fileName, const PlotExportOptions& options)> SavePlotMovie;

// The position in this text is the filter index, counted from 1, so it has to agree with
// FilterCount and with the order of extensions in Run.
const char* const TPlotSaveDialog::Filter =
    "Bitmap (*.bmp)|*.bmp|JPEG (*.jpg)|*.jpg|TIFF (*.tif)|*.tif|PNG (*.png)|*.png|SVG (*.svg)|*.svg";

TPlotSaveDialog::TPlotSaveDialog(QWidget* parent, const QString& title) : TDlgForm(parent), title_(title) {
  setObjectName("PlotSaveDialog");
  setWindowTitle(title);
  auto* grid = new QGridLayout(this);
  fileLabel_ = new QLabel;
  fileLabel_->setObjectName("FileLabel");
  grid->addWidget(fileLabel_, 0, 0, 1, 2);
  grid->addWidget(new QLabel("Resolution:"), 1, 0);
  resolutionBox_ = new QComboBox;
  resolutionBox_->setObjectName("Resolution");
  resolutionBox_->addItems({"Default", "100 dpi", "300 dpi", "600 dpi", "1200 dpi"});
  grid->addWidget(resolutionBox_, 1, 1);
  colorCB_ = new QCheckBox("Save Plot in Color");
  colorCB_->setObjectName("SaveInColor");
  grid->addWidget(colorCB_, 2, 0, 1, 2);
  auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel);
  grid->addWidget(buttons, 3, 0, 1, 2);
  connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
  connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
  connect(colorCB_, &QCheckBox::toggled, this, [this](bool on) { doColor = on; });
  connect(resolutionBox_, &QComboBox::currentIndexChanged, this, [this](int i) {
    // The box reports -1 when it has no current item, which is not a resolution.
    if (i >= 0) Resolution = i;
  });
  // The colour box starts from the preferences, the rest from the last Save.
  doColor = ActiveFormatInfo.CopyPlotInColor;
  // The toggled signal comes only on a change, and a new box is unchecked, so doColor is set
  // directly above instead of relying on the signal.
  colorCB_->setChecked(doColor);
  Resolution = std::clamp<Integer>(LastPlotSaveResolution, 0, 4);
  resolutionBox_->setCurrentIndex(Resolution);
  // The last filter is held to 1 through 5, as it is used as an index counted from 1.
  FilterIndex = std::clamp<Integer>(LastPlotSaveFilter, 1, FilterCount);
}

bool TPlotSaveDialog::Run(const std::string& proposed) {
  const QString chosen = ModalDialogs().SaveFileName(parentWidget(), title_, QString(), QStringFromCp1252(proposed),
                                                     Filter, "bmp", FilterIndex);
  bool done = false;
  if (!chosen.isEmpty()) {
    FileName = NameFromQString(chosen);
    // The position of the extension plus 1 is the filter index, so ".png" gives 4. An extension
    // that is not listed leaves FilterIndex as it was before the loop.
    static const char* const order[FilterCount] = {".bmp", ".jpg", ".tif", ".png", ".svg"};
    const std::string ext = PlotFileExtension(FileName);
    for (int i = 0; i < FilterCount; ++i)
      if (ext == order[i]) FilterIndex = i + 1;
    fileLabel_->setText(chosen);
    done = ModalDialogs().Execute(*this) == QDialog::Accepted;
  }
  LastPlotSaveFilter = FilterIndex;
  LastPlotSaveResolution = Resolution;
  return done;
}
