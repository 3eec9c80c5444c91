// The property dialogs of plot, help, print, load and save buttons (the
// button dialogs' common pattern), of movie buttons, of the animation bar and
// of the animation's saved frames. Each edits only its own fields; the
// caller fills them, runs the dialog and reads them back.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "core/Types.h"
#include "diagram/ui/ButtonDialogs.h"

class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QListWidget;
class QPushButton;
class QRadioButton;
class QSpinBox;

class TDiagPlotButtonDlg : public TButtonDlg {
  Q_OBJECT
 public:
  explicit TDiagPlotButtonDlg(QWidget* parent);
  static constexpr int DeleteResult = 6;

  Integer PlotWindowNo = 0;   // 1-based plot
  Boolean isButton = true;    // a button bringing the Plot window forward
  Boolean isNew = true;
  Boolean MaintainAspect = false;
  Extended Aspect = 1;        // height over width
  Integer LB = 0, TB = 0, WB = 75, HB = 25;
  // The plots' captions and sizes (width, height), in order.
  std::vector<std::string> PlotNames;
  std::vector<std::pair<Integer, Integer>> PlotSizes;

  void FormActivate();
  // "Add button to link to Plot window" (button) or "Show plot in Diagram
  // window": the size of a button or of the selected plot.
  void ChooseKind(Boolean button);
  void OKBtnClick() override;

  QListWidget* PlotNameList;
  QRadioButton *ButtonRB, *ShowPlotRB;
  QCheckBox* MaintainAspectCB;

 private:
  // The button's controls or the picture's shown.
  void ShowGroups(Boolean button);
};

class THelpButtonInfoDlg : public TButtonDlg {
  Q_OBJECT
 public:
  explicit THelpButtonInfoDlg(QWidget* parent);
  static constexpr int DeleteResult = 3;
  std::string theFileName;
  Integer LB = 0, TB = 0, WB = 0, HB = 0;
  void FormActivate();
  void OKBtnClick() override;
  QLineEdit* Edit2;
  QPushButton* BrowseBtn;
};

class TPrintButtonDlg : public TButtonDlg {
  Q_OBJECT
 public:
  explicit TPrintButtonDlg(QWidget* parent);
  static constexpr int DeleteResult = 3;
  Integer theAction = 0;  // 0 print at once, 1 the Print dialog
  Integer LB = 0, TB = 0, WB = 0, HB = 0;
  void FormActivate();
  void OKBtnClick() override;
  QRadioButton *PrintNowRB, *PrintDialogRB;
};

class TLoadSaveButtonInfoDlg : public TButtonDlg {
  Q_OBJECT
 public:
  TLoadSaveButtonInfoDlg(QWidget* parent, Boolean save);
  static constexpr int DeleteResult = 3;
  std::string LinkButtonFileName;
  Integer FileNameVarNo = 0;
  Integer LB = 0, TB = 0, WB = 0, HB = 0;
  void FormActivate();
  void OKBtnClick() override;
  QLineEdit* FileName;
  QLabel* FileNameL;
};

class TDiagAVIDlg : public TDlgForm {
  Q_OBJECT
 public:
  explicit TDiagAVIDlg(QWidget* parent);
  ~TDiagAVIDlg() override;
  static constexpr int DeleteResult = 6;

  std::string AVIFileName;
  Boolean WithSound = false, AutoRepeat = false, LockAspect = false, ShowButtons = true;
  Integer theRect[4] = {10, 10, 352, 240};  // left, top, width, height
  Integer NativeW = 0, NativeH = 0;
  Integer VarNo[4] = {0, 0, 0, 0};
  Boolean isNew = true;
  Integer ScreenWidth = 1920, ScreenHeight = 1080;

  void FormActivate();
  void OKBtnClick();
  // The file field changed: an existing file's frame size.
  void FileChanged();
  void WidthExit();
  void HeightExit();

  QLineEdit *FileEdit, *LeftE, *TopE, *WidthE, *HeightE;
  QCheckBox *SoundCB, *RepeatCB, *LockCB, *ButtonsCB;
  QPushButton *BrowseBtn, *OKBtn, *CancelBtn, *DeleteBtn;
};

// The movie's frame size when it can be read (a file whose first video
// stream the media backend reports); false otherwise.
using MovieFrameSizeFn = std::function<Boolean(const std::string& file, Integer& width, Integer& height)>;
void SetMovieFrameSizeReader(MovieFrameSizeFn reader);

class TAnimButtonDlg : public TDlgForm {
  Q_OBJECT
 public:
  explicit TAnimButtonDlg(QWidget* parent);
  ~TAnimButtonDlg() override;
  static constexpr int DeleteResult = 3;
  Integer theAction = 0;  // 0 Solve, 1 Solve Table
  Integer TableID = 0;
  Integer LB = 0, TB = 0;
  Boolean SkipConfirms = false;
  std::vector<std::string> TableNames;  // the Parametric table tabs
  Integer CurrentTab = 0;
  void FormActivate();
  void OKBtnClick();
  QRadioButton *SolveRB, *SolveTableRB;
  QComboBox* TableIDBox;
  QLineEdit *LeftE, *TopE;
  QPushButton *OKBtn, *CancelBtn, *DeleteBtn;
};

class TSaveMovieDlg : public TDlgForm {
  Q_OBJECT
 public:
  explicit TSaveMovieDlg(QWidget* parent);
  ~TSaveMovieDlg() override;
  std::string DirectoryName;
  Integer NFrames = 1;
  Integer FileType = 0;  // 0 ".SVG", 1 ".JPG", 2 ".BMP"
  void FormActivate();
  void OKBtnClick();
  void TypeChange(int index);
  QLabel* Explanation;
  QLineEdit* DirectoryEdit;
  QSpinBox* FramesSpin;
  QComboBox* MovieTypeDD;
  QPushButton *BrowseBtn, *OKBtn, *CancelBtn;
};
