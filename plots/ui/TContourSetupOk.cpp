// OK of the X-Y-Z plot set-up: the controls handed to the engine's OK
// command, the host it calls back (questions, progress and Abort, rejected
// entries, the plot window, the macro recorder), and the dialog's runner.
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QFontMetrics>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QSlider>
#include <QSpinBox>
#include <QTabBar>
#include <algorithm>
#include <memory>
#include <vector>

#include "core/Globals.h"
#include "core/MessageTable.h"
#include "core/Messages.h"
#include "core/ModelLifecycle.h"
#include "core/Settings.h"
#include "plots/PlotWindowState.h"
#include "plots/ui/TContourSetup.h"
#include "plots/ui/TPlotForm.h"
#include "uikit/ModalDialogs.h"
#include "uikit/QtConversions.h"

// Copies the widgets' values into one record, so the engine works from a fixed picture of the
// form. Entries of the line edits go over as text and are not parsed here.
ContourSetupControls TContourSetup::Controls() const {
  ContourSetupControls c;
  c.TabName = TextFromQString(TitleEdit->text());
  c.Description = TextFromQString(DescriptionEdit->text());
  c.PrintDescription = doPrintCB->isChecked();
  // currentIndex is -1 for a box with nothing chosen, and max turns that into item 0. The list
  // rows below keep their -1.
  c.TableTab = std::max(0, TableIDBox->currentIndex());
  c.XItem = ListBoxX->currentRow();
  c.YItem = ListBoxY->currentRow();
  // While the colour column is being chosen, the z row comes from zItem_ and, further down, the z
  // limits come from minZText_ and maxZText_, not from the widgets.
  c.ZItem = choosingColor_ ? zItem_ : ListBoxZ->currentRow();
  c.ColourItem = colorItem_;
  c.TwoD = TableRB->isChecked();
  c.FirstRow = SpinFirst->value();
  c.LastRow = SpinLast->value();
  c.FirstRow2D = Cp1252FromQString(FirstRow2D->text());
  c.LastRow2D = Cp1252FromQString(LastRow2D->text());
  c.FirstCol2D = Cp1252FromQString(FirstCol2D->text());
  c.LastCol2D = Cp1252FromQString(LastCol2D->text());
  c.MinX = Cp1252FromQString(MinXV->text());
  c.MaxX = Cp1252FromQString(MaxXV->text());
  c.IntervalX = Cp1252FromQString(IntervalVX->text());
  c.MinY = Cp1252FromQString(MinYV->text());
  c.MaxY = Cp1252FromQString(MaxYV->text());
  c.IntervalY = Cp1252FromQString(IntervalVY->text());
  c.MinZ = Cp1252FromQString(choosingColor_ ? minZText_ : MinZV->text());
  c.MaxZ = Cp1252FromQString(choosingColor_ ? maxZText_ : MaxZV->text());
  c.IntervalZ = Cp1252FromQString(IntervalVZ->text());
  c.LogX = LogX->isChecked();
  c.LogY = LogY->isChecked();
  c.GridX = GridX->isChecked();
  c.GridY = GridY->isChecked();
  c.XStyle = Cp1252FromQString(XStylebox->text());
  c.XDigits = Cp1252FromQString(XDigitBox->text());
  c.YStyle = Cp1252FromQString(YStyleBox->text());
  c.YDigits = Cp1252FromQString(YDigitBox->text());
  c.Kind = Plot3DPtsRB->isChecked() ? XYZPlotKind::Points
           : Plot3DRB->isChecked()  ? XYZPlotKind::Surface
           : GradientRB->isChecked() ? XYZPlotKind::Gradient
           : BandsB->isChecked()     ? XYZPlotKind::Bands
                                     : XYZPlotKind::Lines;
  c.Legend = LegendBox->isChecked();
  c.Method = std::max(0, MethodBox->currentIndex());
  c.Resolution = ResolutionInd->value();
  c.ResolutionMax = ResolutionInd->maximum();
  c.Smoothing = SmoothIndic->value();
  c.ColorItem = std::max(0, ColorBox->currentIndex());
  c.LineItem = std::max(0, LineBox->currentIndex());
  c.SymbolItem = std::max(0, SymbolBox->currentIndex());
  c.SymbolSize = SizeTrack->value();
  // isEnabled is also false under a disabled parent, so this must be read before OKBtnClick
  // disables the form.
  c.SplineEnabled = SplineBox->isEnabled() && !SplineBox->isHidden();
  return c;
}

QWidget* TContourSetup::FieldWidget(ContourSetupField field) const {
  switch (field) {
    case ContourSetupField::FirstRow: return SpinFirst;
    case ContourSetupField::LastRow: return SpinLast;
    case ContourSetupField::FirstRow2D: return FirstRow2D;
    case ContourSetupField::LastRow2D: return LastRow2D;
    case ContourSetupField::FirstCol2D: return FirstCol2D;
    case ContourSetupField::LastCol2D: return LastCol2D;
    case ContourSetupField::MinX: return MinXV;
    case ContourSetupField::MaxX: return MaxXV;
    case ContourSetupField::IntervalX: return IntervalVX;
    case ContourSetupField::MinY: return MinYV;
    case ContourSetupField::MaxY: return MaxYV;
    case ContourSetupField::IntervalY: return IntervalVY;
    case ContourSetupField::MinZ: return MinZV;
    case ContourSetupField::MaxZ: return MaxZV;
    case ContourSetupField::IntervalZ: return IntervalVZ;
    case ContourSetupField::None: break;
  }
  return nullptr;
}

// setResult sets the result code without closing the dialog, which stays open for a correction. A
// null or hidden field gets no focus; otherwise its text is selected, so the next key typed
// replaces it.
void TContourSetup::RejectEntry(QWidget* field) {
  setResult(0);
  if (!field || field->isHidden()) return;
  field->setFocus();
  if (auto* edit = qobject_cast<QLineEdit*>(field)) edit->selectAll();
  if (auto* spin = qobject_cast<QSpinBox*>(field)) spin->selectAll();
}

// The callbacks hold the dialog and the plot window by plain pointer, so the host must not outlive
// either. OKBtnClick builds it as a temporary for one call of the engine.
ContourSetupHost TContourSetup::Host() {
  ContourSetupHost host;
  host.AskMissingData = [](const std::string& text) { return ShowAlert(text, 6, true) == mrYes; };
  // Returns true to ask for a stop. abort_ is read after the events have run, so an Abort click
  // handled in that call already counts at this step.
  host.Progress = [this](int percent) {
    ProgressBar1->setValue(std::clamp(percent, 0, 100));
    // The Abort button is pressed between the steps.
    QApplication::processEvents();
    return abort_;
  };
  host.ShowProgress = [this](Boolean shown) {
    if (shown) {
      abort_ = false;
      ProgressBar1->setValue(0);
      ProgressPanel->raise();
    }
    ProgressPanel->setVisible(shown);
    if (shown) QApplication::processEvents();
  };
  host.RejectEntry = [this](ContourSetupField field) { RejectEntry(FieldWidget(field)); };
  host.LabelTextWidth = [this](const std::string& text) {
    return static_cast<Integer>(QFontMetrics(font()).horizontalAdvance(QStringFromCp1252(text)));
  };
  TPlotForm* plotForm = PlotForm();
  // Without a plot window the callbacks that make, drop, store and show plots stay unset.
  // RunContourSetup does not open the dialog in that case.
  if (!plotForm) return host;
  host.CreatePlot = [plotForm]() -> MultiplePlotRec* {
    MultiplePlotRec* rec = plotForm->CreateMPRPtr();
    CurrentPlotNo = plotForm->TabCount();
    return rec;
  };
  host.DisposePlot = [this, plotForm](Integer plotNo) {
    plotForm->DisposePlot(plotNo);
    // The plot shown before OK comes back to the front.
    const Integer held = State.HoldFrontPlot;
    // Tested after the removal, because the count may have dropped below the held number.
    // SelectTab counts from 0, so held 3 selects tab 2.
    if (held >= 1 && held <= plotForm->TabCount()) {
      CurrentPlotNo = held;
      plotForm->SelectTab(held - 1);
    }
    if (!plotForm->TabCount()) CurrentPlotNo = 0;
  };
  // The window's working copy is stored once, before this press changes any
  // record: afterwards the records are newer than the copy (a stored copy
  // would take back the title, description and legend of an update), and
  // ShowPlot loads the copy from them.
  host.StorePlot = [plotForm, stored = std::make_shared<Boolean>(false)](Integer plotNo) {
    // The flag is shared, so copies of this callback agree on it, and a new Host starts with it
    // unset. The first call uses it up even when its number is out of range.
    if (*stored) return;
    *stored = true;
    if (plotNo >= 1 && plotNo <= plotForm->TabCount()) plotForm->MPRFreshen(plotNo);
  };
  host.ShowPlot = [plotForm](Integer plotNo) {
    if (plotNo < 1 || plotNo > plotForm->TabCount() || plotNo > static_cast<Integer>(PlotList.size())) return;
    const MultiplePlotRec& rec = *PlotList[static_cast<std::size_t>(plotNo - 1)];
    if (auto* tabs = plotForm->findChild<QTabBar*>("PlotTabControl"))
      tabs->setTabText(static_cast<int>(plotNo - 1), QStringFromCp1252(rec.UserCaption.str()));
    CurrentPlotNo = plotNo;
    plotForm->SelectTab(plotNo - 1);
    plotForm->ShowInFront();
    plotForm->SInvalidate();
  };
  return host;
}

// Does not stop the engine itself: it sets the flag that the Progress callback returns at its next
// step.
void TContourSetup::AbortBtnClick() {
  setResult(0);
  PlaySoundNo(ActiveFormatInfo.Sounds[0]);
  abort_ = true;
  ProgressPanel->hide();
}

void TContourSetup::OKBtnClick() {
  // Progress lets events through, so a second OK could arrive while the first is still on the
  // stack; running_ turns it away.
  if (running_ || !OKBtn->isEnabled()) return;
  if (std::string name; !StorableFieldText(TitleEdit, "The plot name", name)) return;
  // The plot is made from the z variable, the colour column kept.
  ToZMode();
  abort_ = false;
  // The gridding lets events through for Abort: nothing else of the form
  // may change the state meanwhile.
  running_ = true;
  const ContourSetupControls controls = Controls();
  std::vector<QWidget*> held;
  // Direct children are enough, as disabling a widget disables what it contains. The progress
  // panel is left out so that Abort can be clicked. Widgets already disabled are not listed, so
  // they stay disabled when the others are restored.
  for (QWidget* w : findChildren<QWidget*>(QString(), Qt::FindDirectChildrenOnly))
    if (w != ProgressPanel && w->isEnabled()) {
      held.push_back(w);
      w->setEnabled(false);
    }
  QApplication::setOverrideCursor(Qt::WaitCursor);
  const ContourSetupOkResult r = ContourSetupOk(State, controls, Host());
  QApplication::restoreOverrideCursor();
  for (QWidget* w : held) w->setEnabled(true);
  running_ = false;
  ProgressPanel->hide();
  if (!r.Done) {
    setResult(0);
    // The form was disabled while the engine ran, and a disabled widget takes no focus, so the
    // field is marked again now.
    if (QWidget* field = FieldWidget(r.Focus)) RejectEntry(field);
    return;
  }
  made_ = r.PlotMade;
  accept();
}

// With the progress panel up, Esc and the close button count as Abort, because the dialog must not
// close while ContourSetupOk is still running inside OKBtnClick.
void TContourSetup::reject() {
  if (!ProgressPanel->isHidden()) {
    AbortBtnClick();
    return;
  }
  TDlgForm::reject();
}

// The answer is false without a plot window, after a cancel, and also after an accepted OK that
// made no plot.
Boolean RunContourSetup(QWidget* parent, TContourSetup::Mode mode, PlotInfoRec* updated, Boolean legend) {
  if (!PlotForm()) return false;
  TContourSetup dialog(parent, mode, updated, legend);
  const Boolean done = ModalDialogs().Execute(dialog) == QDialog::Accepted && dialog.PlotMade();
  // The update's copy takes the curve as it now is.
  if (done && updated && mode == TContourSetup::Update && dialog.State.MPRPtr)
    if (const PlotInfoRec* first = dialog.State.MPRPtr->PlotWInfo.FirstPlotInfo) {
      *updated = *first;
      // The copied record still points to the next curve of the plot's own chain; the caller's
      // copy must stand alone.
      updated->next = nullptr;
    }
  return done;
}
