// The Print dialog: which windows, tables and plots go into one print job,
// the printer, copies, page range, page breaks, colour, and a preview. The
// sections print in a fixed order through the print engine; the equivalent
// PRINT macro line is recorded.
#pragma once

#include <QDialog>
#include <array>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "core/Types.h"
#include "uikit/TPrintSelectDlg.h"

class QCheckBox;
class QComboBox;
class QLineEdit;
class QPushButton;
class QRadioButton;
class QSpinBox;
class TPreviewDlg;
class TPrintProgressDlg;

// What the main window offers of one section (by window number: 1 Equations,
// 2 Solution, 3 Residuals, 4 Parametric, 5 Formatted Equations, 6 Lookup,
// 7 Diagram, 8 Arrays, 9 Plots, 10 Integral).
struct PrintSection {
  Integer Tag = 0;
  Boolean Enabled = false;
  // Two-state boxes: checked at first.
  Boolean Checked = false;
  // Kinds of several items: the items with their own flags; the box shows
  // their state (none, all, some).
  std::vector<PrintSectionItem> Items;
  // Prints the section (item -1) or its item (from 0) at the print position.
  std::function<void(Integer item)> Print;
};

// The Diagram window's section (tag 7), registered by that window: fills s
// and returns true. Item 0 is the main diagram, item n hot area n; Print(-1)
// prints the main diagram alone in the job.
extern std::function<bool(PrintSection& s)> DiagramPrintSectionHook;

// Equations printed right after the diagram go as formatted rich text with
// line numbers off, so from a page of their own: print (the Equations
// window's) runs with the settings so.
void PrintEquationsAfterDiagram(const std::function<void()>& print);

// The sections in print order (the dialog's rows).
inline constexpr std::array<Integer, 11> PrintSectionOrder = {7, 1, 5, 2, 8, 3, 4, 6, 9, 12, 10};

class TPrintDlg : public QDialog {
 public:
  explicit TPrintDlg(std::vector<PrintSection> sections, QWidget* parent = nullptr);
  ~TPrintDlg() override;

  // The section boxes by window number (nullptr where no row has it).
  QCheckBox* Box(Integer tag) const;
  QCheckBox* LineNumbersCB = nullptr;
  QCheckBox* PageB = nullptr;
  QCheckBox* PrintColorCB = nullptr;
  QSpinBox* SpinCopy = nullptr;
  QRadioButton* AllRB = nullptr;
  QRadioButton* PagesRB = nullptr;
  QLineEdit* PageRangeEdit = nullptr;
  QComboBox* PrinterListBox = nullptr;
  QPushButton* OKBtn = nullptr;
  QPushButton* PreviewButton = nullptr;
  QPushButton* UnselectBtn = nullptr;
  QPushButton* CancelBtn = nullptr;
  Boolean Aborted = false;

  void OKBtnClick();
  void PreviewButtonClick();
  void UnselectBtnClick();
  // A click on a kind's box: toggles its only item, or opens the list.
  void KindClick(Integer tag);
  // The PRINT line of the last job ("PRINT " and its items).
  const std::string& MacroLine() const { return macroLine_; }
  TPreviewDlg* Preview() const { return preview_.get(); }
  TPrintProgressDlg* Progress() const { return progress_.get(); }

 private:
  // Runs the job (again after Back in the preview); false when nothing ran.
  bool RunJob(Boolean preview);
  void PrintSections();
  void SetKindState(Integer tag);
  PrintSection* Section(Integer tag);
  std::vector<PrintSection> sections_;
  std::array<QCheckBox*, 14> boxes_{};
  std::unique_ptr<TPreviewDlg> preview_;
  std::unique_ptr<TPrintProgressDlg> progress_;
  std::string macroLine_;
};
