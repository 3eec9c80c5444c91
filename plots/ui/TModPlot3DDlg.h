// "Modify 3D Points Plot": the point sets of the 3-D plot shown, their line,
// colour, symbol, symbol size and spacing, deleting them with their texts,
// and the plot's title. Apply, list clicks and Delete change the plot at
// once and stay after Cancel; the plot window's Undo returns the plot of
// activation.
#pragma once

#include <QListWidget>
#include <memory>

#include "core/Types.h"
#include "plots/CurveOrder.h"
#include "plots/records/PlotRecords.h"
#include "uikit/TGForm.h"

class QLineEdit;
class QPushButton;
class QSlider;
class QToolButton;
class TOwnerDrawComboBox;

class TModPlot3DDlg : public TDlgForm {
  Q_OBJECT
 public:
  explicit TModPlot3DDlg(QWidget* parent);
  ~TModPlot3DDlg() override;

  // Fills the form from the plot shown (CurrentPlotNo).
  void FormActivate();
  void PlotListBoxClick();
  void ApplyClick();
  void DeleteClick();
  void OKBtnClick();
  void SpinShowDownClick();
  void SpinShowUpClick();
  void ShowSymbolEditExit();

  // The curve the controls show (nullptr: none).
  PlotInfoRec* CurrentCurve() const { return aPlotLinePtr; }
  Integer ShowEvery() const { return ShowEveryTag; }

  QLineEdit* TitleEdit;
  QListWidget* PlotListBox;
  QPushButton* Apply;
  QPushButton* Delete;
  TOwnerDrawComboBox* LineBox;
  TOwnerDrawComboBox* ColorBox;
  TOwnerDrawComboBox* SymbolBox;
  QSlider* SizeTrack;
  QLineEdit* ShowSymbolEdit;
  QToolButton* SpinShowUp;
  QToolButton* SpinShowDown;
  QPushButton* OKBtn;
  QPushButton* CancelBtn;

  // Cancel, also the close box and Esc.
  void reject() override;

 protected:
  void showEvent(QShowEvent* event) override;

 private:
  void BuildForm();
  void FillPlotListBox();
  void SetPlotLineInfo();
  void DoApply();
  // Ends the edit keeping what it did (OK and Cancel alike).
  void Finish();
  template <typename Fn>
  void OnRecord(Fn fn);
  void Repaint();

  PlotInfoRec* aPlotLinePtr = nullptr;
  Integer ShowEveryTag = 1;
  Integer NSelected = 1;
  Boolean inActivate = false;
  Boolean loading_ = false;
  Boolean finished_ = false;
  Integer plotIndex_ = 0;  // the plot edited (1-based)
  MultiplePlotRec* record_ = nullptr;
  std::unique_ptr<CurveEditSession> session_;
};

// Plots > Modify Plot over a 3-D point plot, and the 3-D panel's "Modify
// Plot": the dialog over the plot shown, centred on the main window.
void ShowModifyPlot3DDialog(QWidget* parent);
