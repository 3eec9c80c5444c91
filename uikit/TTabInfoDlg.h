// The small dialog of a right-clicked tab: title, position, colour,
// description with its print flag, and the Save, Duplicate and Delete
// buttons; for a plot also the time-sequence switch with its speed and the
// plot-template buttons. The caller fills the fields, shows it modally and
// acts on the result.
#pragma once

#include <functional>
#include <memory>
#include <string>

#include "core/Types.h"
#include "uikit/TGForm.h"

class QCheckBox;
class QGroupBox;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class QSlider;
class QSpinBox;
class TMarkGroupBox;
class PlotTemplateSession;
class TTabInfoDlg;
struct SmallRect;

// What a plot tab's buttons do, given by the plot window, so that the tables
// need no plot form. Save (Movie with a time sequence) writes the plot, the
// dialog parenting the file choice and its FileName proposing the name and
// taking the path chosen; Repaint shows the plot afresh, every text measured.
// A plot template's size reaches the window through ResizePlotRect (as a
// drag of the resize grip to r would) and ResizeWindow.
struct PlotTabActions {
  std::function<void(TTabInfoDlg& dlg)> Save;
  std::function<void()> Repaint;
  std::function<void(const SmallRect& r)> ResizePlotRect;
  std::function<void(SmallInt width, SmallInt height)> ResizeWindow;
};

class TTabInfoDlg : public TDlgForm {
  Q_OBJECT
 public:
  // Results besides Accepted (1) and Rejected (2).
  enum : int { SaveResult = 3, DuplicateResult = 4, DeleteResult = 6 };
  explicit TTabInfoDlg(QWidget* parent, PlotTabActions plotActions = {});
  ~TTabInfoDlg() override;

  Boolean isPlotWindow = false;
  Integer TN = 0;               // table kind; 0 for a plot
  std::string FileName;         // the path a Save chose
  std::string Ext;              // upper-case extension of a Lookup table's file
  Boolean Modified = false;     // the Lookup table has unsaved changes
  // A plot's time sequence: 0 off, 1 once, 2 looping; and its speed 1
  // (slow) .. 100 (fast). Read back after OK.
  Byte Animate = 0;
  Integer AInterval = 20;
  // Fills the controls (call before exec); for a plot tab (isPlotWindow,
  // Animate and AInterval set) the time-sequence and template boxes show
  // unless the plot is 3-D or the program a distributable one.
  void Fill(const std::string& caption, const std::string& title, const std::string& description,
            Integer position, Integer positions, Boolean printDescription, Integer tabColor);
  std::string Title() const;
  std::string Description() const;
  Integer Position() const;
  Boolean PrintDescription() const;
  Boolean PlotBoxesShown() const;
  Integer TabColor() const { return tabColor_; }
  // Save for a table tab: the caller's writer gets the path, the column-names
  // and lookup-layout flags the filter chose.
  std::function<void(const std::string& path, Boolean columnNames, Boolean lookupFormat)> SaveTable;

 private:
  void ShowColour();
  void ShowAnimateCaptions(Boolean saveButtonToo);
  void RepaintPlot();
  void SaveTemplateClick();
  void LoadTemplateBtnClick();
  QLineEdit* titleEdit_;
  QSpinBox* spinPos_;
  QPushButton* colourBox_;
  QPlainTextEdit* descriptionEdit_;
  QCheckBox* doPrintCB_;
  Integer tabColor_ = 0;
  QPushButton* saveBtn_;
  TMarkGroupBox* animation_;
  QGroupBox* templateBox_;
  QSlider* animationInterval_;
  QCheckBox* loopCB_;
  PlotTabActions plotActions_;
  // The plot's settings from before the first Apply Template, for Cancel.
  std::unique_ptr<PlotTemplateSession> templates_;
};
