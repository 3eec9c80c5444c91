// The palette of pictures (the user library's Palette folder), the diagram
// grid and the zoom dialog.
#pragma once

#include <string>
#include <vector>

#include "core/Types.h"
#include "uikit/TGForm.h"

class QComboBox;
class QLabel;
class QPushButton;
class QRadioButton;
class QScrollBar;
class QSpinBox;

// The palette folder: ProgramFolder/Userlib/Palette, each part found
// without regard to case; "" when there is none.
std::string PaletteFolder(const std::string& programFolder);
// The pictures of a folder (.BMP, .EMF, .JPG, .WMF, .PNG, .SVG in any case),
// sorted; regular files only.
std::vector<std::string> PalettePictures(const std::string& folder);

class TDiagPaletteDlg : public TDlgForm {
  Q_OBJECT
 public:
  TDiagPaletteDlg(QWidget* parent, const std::string& paletteDir);
  std::vector<std::string> PaletteList;    // the pictures found
  std::vector<std::string> DirectoryList;  // the palette folder and its sub-folders
  Integer PaletteNo = 0;
  void FormActivate();
  void ShowPicture(Integer n);
  QLabel* PaletteItem;
  QScrollBar* ScrollBar1;
  QComboBox* ComboBox1;
  QPushButton *OKBtn, *CancelBtn;
};

class TDGridDlg : public TDlgForm {
  Q_OBJECT
 public:
  explicit TDGridDlg(QWidget* parent);
  QSpinBox *SpinX, *SpinY;
  QComboBox* GridColorBox;  // colour numbers 0..15
  QPushButton *OKBtn, *CancelBtn;
};

class TDiagZoomDlg : public TDlgForm {
  Q_OBJECT
 public:
  explicit TDiagZoomDlg(QWidget* parent);
  // 50..200, -100 for "Fit to Window", or the typed percentage.
  Integer ScaleFactor = 100;
  void FormActivate();
  void OKBtnClick();
  QRadioButton* Choices[7];  // 50%, 75%, 125%, 150%, 200%, Fit to Window, Enter Value
  QSpinBox* SpinScale;
  QPushButton *OKBtn, *CancelBtn;
};
