// "Format Text Item": makes and edits the texts of the plot shown. A new
// text (several in a row with Apply), one text with its markup, kind, point
// link and frame, or the common settings of several selected texts. The
// markup itself is edited by the engine (plots/PlotTextMarkup.h).
#pragma once

#include <QComboBox>
#include <QWidget>
#include <string>

#include "core/Types.h"
#include "plots/PlotTextMarkup.h"
#include "plots/records/PlotRecords.h"
#include "uikit/TGForm.h"
#include "uikit/TOwnerDrawComboBox.h"

class QCheckBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;
class QSpinBox;
class QToolButton;
class TPlotTextDlg;
class TSampleBox;

// The preview of the text as it will be drawn.
class TTextPreview : public QWidget {
  Q_OBJECT
 public:
  TTextPreview(TPlotTextDlg* dialog, QWidget* parent);

 protected:
  void paintEvent(QPaintEvent* event) override;

 private:
  TPlotTextDlg* dialog_;
};

// The grid of Greek letters and symbols a symbol button pops up.
class TSymbolGrid : public QWidget {
  Q_OBJECT
 public:
  TSymbolGrid(TPlotTextDlg* dialog, QWidget* parent);
  Integer Set = 1;
  Integer CellSize() const;
  Integer Highlighted = 0;  // the framed cell, 0 none
  // The cell a release at p (grid coordinates) picks, 0 none.
  Integer CellAt(QPoint p) const;

 protected:
  void paintEvent(QPaintEvent* event) override;
  void mouseMoveEvent(QMouseEvent* event) override;
  void mouseReleaseEvent(QMouseEvent* event) override;

 private:
  TPlotTextDlg* dialog_;
};

// "Legend symbol": "None", then a sample of each curve's line and symbol.
class TLegendBox : public TOwnerDrawComboBox {
  Q_OBJECT
 public:
  TLegendBox(QWidget* parent, Boolean is3DPoints);
  void PaintItem(QPainter& painter, const QRect& r, int index, bool selected) const override;

 private:
  Boolean is3DPoints_;
};

class TPlotTextDlg : public TDlgForm {
  Q_OBJECT
 public:
  // textIndex: the text of the plot shown; -1 a new text at newAt.
  TPlotTextDlg(QWidget* parent, Integer textIndex, QPoint newAt, Boolean is3DPointsPlot);
  ~TPlotTextDlg() override;

  Boolean isNew = false;
  Integer TextItemNo = -1;
  Boolean is3DPointsPlot = false;
  PlotTextRec* theTextPtr = nullptr;
  PlotTextRec Backup;
  Integer Count = 0;
  Integer FirstNewTextItemNo = -1;
  Integer NPlots = 0;
  Boolean HasError = false;
  Boolean Applied = false;
  Integer LastFontNo = 0, LastFontSize = 0, LastColorNo = 0;
  Integer ChgSize = 0;
  Boolean BoldOn = false, ItalicOn = false, UnderlineOn = false;
  // The plot changed (OK, Delete, or texts Apply kept).
  Boolean Changed = false;

  // Handlers (also driven by the tests).
  void BoldButtonClick() { StyleButton('b', BoldOn); }
  void ItalicButtonClick() { StyleButton('i', ItalicOn); }
  void UnderlineButtonClick() { StyleButton('-', UnderlineOn); }
  void SubscriptClick() { Script(false); }
  void SuperscriptClick() { Script(true); }
  void NewLineClick();
  // A symbol button (1..3) opened the grid; cell chosen from it.
  void ShowSymbolGrid(Integer set);
  void SymbolCellChosen(Integer cell);
  void SFontBoxChange();
  void ColorBoxChange();
  void SizeVChange();
  void SizeVExit();
  void SizeUpDownClick();
  void TextRBClick();
  void ZOVVarRBClick();
  void IntegralRBClick();
  void VariableBoxChange();
  void PlotListBoxChange();
  void CheckInclined();
  void OKBtnClick();
  void ApplyBtnClick();
  void CancelBtnClick();
  void DeleteBtnClick();
  void reject() override;

  // The record the preview draws.
  PlotTextRec PreviewText() const;

  QLineEdit* TextEdit;
  QRadioButton* TextRB;
  QRadioButton* ZOVVarRB;
  QRadioButton* IntegralRB;
  QWidget* VarInfoPanel;
  QComboBox* VariableBox;
  QCheckBox* ShowVarNameCB;
  QCheckBox* ShowVarUnitsCB;
  QCheckBox* AutoUpdateCB;
  QComboBox* SFontBox;
  QLabel* SizeLabel;
  QLineEdit* SizeV;
  QSpinBox* SizeUpDown;
  TSampleBox* ColorBox;
  TLegendBox* LegendBox;
  QLabel* LegendLabel;
  QToolButton* BoldButton;
  QToolButton* ItalicButton;
  QToolButton* UnderlineButton;
  QToolButton* SuperscriptB;
  QToolButton* SubscriptB;
  QToolButton* NewLineB;
  QToolButton* Symbol1B;
  QToolButton* Symbol2B;
  QToolButton* Symbol3B;
  QCheckBox* BoldCB;
  QCheckBox* ItalicCB;
  QCheckBox* UnderlineCB;
  QRadioButton* HorizontalBox;
  QRadioButton* VerticalBox;
  QRadioButton* AngleRB;
  QSpinBox* OrientationEdit;
  QCheckBox* OpaqueBox;
  QCheckBox* FrameBox;
  QGroupBox* TextGroup;
  QGroupBox* PointGroup;
  QComboBox* PlotListBox;
  QSpinBox* SpinIndex;
  QSpinBox* SpinX;
  QSpinBox* SpinY;
  QGroupBox* FrameGroup;
  QSpinBox* SpinFrame;
  QComboBox* EqualGreaterCB;
  TTextPreview* PaintText;
  TSymbolGrid* Grid1;
  QPushButton* OKBtn;
  QPushButton* CancelBtn;
  QPushButton* DeleteBtn;
  QPushButton* ApplyBtn;

 private:
  void BuildForm();
  void FormActivate();
  void LayOut();
  void GetNewTextPtr(Integer top);
  void FillPlotListBox();
  void FillVariableBox();
  void StyleButton(char code, Boolean& flag);
  void Script(Boolean up);
  MarkupEdit Markup() const;
  void SetMarkup(const MarkupEdit& e);
  void DropPointLink();
  Boolean SizeEntry(Integer& size) const;
  void ReportBadSize();
  // OK's steps 2..8 on the current text; false at an invalid size.
  Boolean StoreSettings();
  void BuildIntegralText();
  void Redraw();
  Boolean OneText() const { return Count <= 1; }
  Boolean Animated() const;
  std::vector<PlotTextRec*> SelectedTexts() const;
  MultiplePlotRec* Plot() const;

  QPoint newAt_;
  Boolean filling_ = false;
  Boolean closing_ = false;
};

// Opens the text dialog for text textIndex of the plot shown (-1: a new text
// at the plot window's last click); true when the plot changed.
Boolean EditPlotText(QWidget* parent, Integer textIndex);
