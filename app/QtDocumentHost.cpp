#include "app/QtDocumentHost.h"

#include <QAction>
#include <QApplication>
#include <QCursor>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>
#include <algorithm>

#include "reports/ui/TFormattedForm.h"
#include <cstdlib>

#include "core/Globals.h"
#include "core/ModelLifecycle.h"
#include "core/Settings.h"
#include "documents/RtfText.h"
#include "documents/StateSections.h"
#include "plots/PlotWindowState.h"
#include "plots/ui/TPlotForm.h"
#include "reports/ui/TFormattedForm.h"
#include "reports/ui/TReportForm.h"
#include "diagram/ui/TDiagramForm.h"
#include "documents/DistributableProgram.h"
#include "documents/PlotSection.h"
#include "shell/ShellState.h"
#include "tables/TableStore.h"
#include "uikit/QtConversions.h"
#include "uikit/TGForm.h"
#include "windows/ui/TEquationForm.h"
#include "windows/ui/TOwnerDrawMemo.h"

namespace {

// The frame and caption the stored coordinates count in front of the
// client area (what the reader takes off again).
constexpr int StoredFrameLeft = 4;
constexpr int StoredFrameTop = 42;

SmallInt ToSmallInt(int v) { return static_cast<SmallInt>(std::clamp(v, -32768, 32767)); }

// The window a reopen puts in front: a Report window saved active, a
// window saved maximised, else the Equations window.
Integer ReopenedFrontWindow() {
  const Integer front = ReopenedFrontWindowNo();
  const TGForm* form = WindowTable[front];
  return form != nullptr && form->IsVisible ? front : 1;
}

// Whether a save keeps a plot: a reopen shows the Plot window only then.
bool AnyPlotStored() {
  for (const auto& plot : PlotList)
    if (plot && PlotIsStored(*plot)) return true;
  return false;
}

// Whether window windowNo is stored shown, as a reopen shows it: the results
// windows stay closed until a solve, and the Plot window without a plot.
bool StoredShown(Integer windowNo, const TGForm& form) {
  if (windowNo == SolutionWindowNo || windowNo == ResidualsWindowNo || windowNo == 5) return false;
  if (windowNo == PlotWindowNo && !AnyPlotStored()) return false;
  return form.IsVisible;
}

// 1 for the window a reopen puts in front; the other shown windows from 2
// on, in their stacking order (the reader shows the highest number first).
SmallInt StoredWindowOrder(Integer windowNo) {
  const Integer front = ReopenedFrontWindow();
  if (windowNo == front) return 1;
  const TGForm* form = WindowTable[windowNo];
  QMdiArea* area = MainForm() != nullptr ? MainForm()->MdiArea() : nullptr;
  if (form == nullptr || area == nullptr || form->SubWindow() == nullptr) return 2;
  const QList<QMdiSubWindow*> stack = area->subWindowList(QMdiArea::StackingOrder);
  SmallInt order = 2;
  for (qsizetype i = stack.size() - 1; i >= 0; --i) {
    if (stack[i] == form->SubWindow()) return order;
    Integer other = 0;
    for (Integer n = 1; n <= DocumentWindowCount && other == 0; ++n)
      if (WindowTable[n] != nullptr && WindowTable[n]->SubWindow() == stack[i]) other = n;
    if (other == 0 || other == front || !stack[i]->isVisible() || !StoredShown(other, *WindowTable[other])) continue;
    ++order;
  }
  return 2;
}

}  // namespace

TQtDocumentHost::TQtDocumentHost(TZOV_D* mainWindow) : main_(mainWindow) {}

TQtDocumentHost::~TQtDocumentHost() {
  for (; busyDepth_ > 0; --busyDepth_) QApplication::restoreOverrideCursor();
}

TEquationForm* TQtDocumentHost::Equations() const { return main_ ? main_->EquationForm() : nullptr; }

// ---- Equations editor ----

void TQtDocumentHost::InsertEquationsText(std::string_view text) {
  TEquationForm* form = Equations();
  if (form == nullptr || form->Editor == nullptr) {
    TDocumentHost::InsertEquationsText(text);
    return;
  }
  // At the caret; a selection the user made stays in the text.
  TOwnerDrawMemo* editor = form->Editor;
  QTextCursor cursor = editor->textCursor();
  cursor.clearSelection();
  editor->setTextCursor(cursor);
  editor->ReplaceSelection(std::string(text));
}

std::string TQtDocumentHost::EquationsRtf() {
  TEquationForm* form = Equations();
  if (form == nullptr || form->Editor == nullptr) return {};
  TOwnerDrawMemo* editor = form->Editor;
  std::vector<TextHighlight> runs;
  for (QTextBlock block = editor->document()->begin(); block.isValid(); block = block.next())
    for (QTextBlock::iterator it = block.begin(); !it.atEnd(); ++it) {
      const QTextFragment fragment = it.fragment();
      if (!fragment.isValid()) continue;
      const QTextCharFormat format = fragment.charFormat();
      if (!format.hasProperty(QTextFormat::BackgroundBrush) || format.background().style() == Qt::NoBrush) continue;
      // Black and white are the editor's own backgrounds, not highlights.
      const Integer rgb = static_cast<Integer>(format.background().color().rgb() & 0xFFFFFF);
      if (rgb == 0 || rgb == 0xFFFFFF) continue;
      runs.push_back({fragment.position(), fragment.length(), rgb});
    }
  if (runs.empty()) return {};
  const QFont font = editor->font();
  const Integer halfPoints = font.pointSize() > 0 ? font.pointSize() * 2 : 20;
  return ComposeRtfText(editor->PlainText(), runs, font.family().toStdString(), halfPoints);
}

Boolean TQtDocumentHost::LoadEquationsRtf(std::string_view rtf) {
  TEquationForm* form = Equations();
  if (form == nullptr || form->Editor == nullptr) return false;
  const RtfTextContent content = ParseRtfText(rtf);
  TOwnerDrawMemo* editor = form->Editor;
  editor->SetPlainText(content.Text);
  QTextDocument* document = editor->document();
  const int end = document->characterCount() - 1;
  for (const TextHighlight& h : content.Highlights) {
    if (h.Start >= end) break;
    QTextCursor cursor(document);
    cursor.setPosition(h.Start);
    cursor.setPosition(std::min(end, h.Start + h.Length), QTextCursor::KeepAnchor);
    QTextCharFormat format;
    format.setBackground(QColor::fromRgb(static_cast<QRgb>(h.Color)));
    cursor.mergeCharFormat(format);
  }
  editor->setTextCursor(QTextCursor(document));
  return true;
}

Integer TQtDocumentHost::EditorCharacterLimit() { return TOwnerDrawMemo::TextLimit; }

void TQtDocumentHost::ShowEquationsWindow() {
  if (TEquationForm* form = Equations()) form->Show();
}

void TQtDocumentHost::HideEquationsWindow() {
  if (TEquationForm* form = Equations()) form->Hide();
}

// ---- protection ----

Boolean TQtDocumentHost::EquationsReadOnly() {
  TEquationForm* form = Equations();
  return form != nullptr ? form->isReadOnly : TDocumentHost::EquationsReadOnly();
}

std::string TQtDocumentHost::EquationsPassword() {
  TEquationForm* form = Equations();
  return form != nullptr ? form->Password.str() : TDocumentHost::EquationsPassword();
}

void TQtDocumentHost::ProtectEquations(std::string_view password) {
  TDocumentHost::ProtectEquations(password);
  TEquationForm* form = Equations();
  if (form == nullptr) return;
  form->Password = TDocumentHost::EquationsPassword();
  form->isReadOnly = true;
  form->MakeReadOnly();
}

void TQtDocumentHost::UnprotectEquations() {
  TDocumentHost::UnprotectEquations();
  TEquationForm* form = Equations();
  if (form == nullptr) return;
  form->Password = "";
  form->isReadOnly = false;
  form->MakeReadOnly();
}

// ---- main window ----

void TQtDocumentHost::SetDocumentCaption(std::string_view name) {
  if (!main_) return;
  main_->FileName.assign(name);
  ApplicationTitle = name.empty() ? std::string("ZOV (New)") : DocumentTitle(main_->FileName);
  main_->setCaption();
}

void TQtDocumentHost::SetSaveItemCaption(std::string_view caption) {
  if (!main_) return;
  if (QAction* save = main_->Action("Save1")) save->setText(QStringFromCp1252(std::string(caption)));
}

Boolean TQtDocumentHost::GetWindowRecord(Integer windowNo, DocumentWindowRec& rec) {
  DocumentWindowRec read;
  const Boolean wasRead = TDocumentHost::GetWindowRecord(windowNo, read);
  TGForm* form = windowNo >= 1 && windowNo <= DocumentWindowCount ? WindowTable[windowNo] : nullptr;
  if (!main_ || form == nullptr) {
    if (wasRead) rec = read;
    return wasRead;
  }
  QMdiArea* area = main_->MdiArea();
  QRect frame;
  if (form->SubWindow() != nullptr && !form->Floating()) {
    // A maximised window keeps the place it goes back to; the Active value
    // says it is maximised.
    frame = form->NormalFrameGeometry();
  } else {
    frame = form->frameGeometry();
    frame.moveTopLeft(frame.topLeft() - area->mapToGlobal(QPoint(0, 0)));
  }
  rec = DocumentWindowRec{};
  // What only the window's own subsystem knows stays as read.
  if (wasRead) {
    rec.Extra1 = read.Extra1;
    rec.Extra2 = read.Extra2;
    rec.Extra3 = read.Extra3;
  }
  rec.Left = ToSmallInt(frame.left() + StoredFrameLeft);
  rec.Top = ToSmallInt(frame.top() + StoredFrameTop);
  rec.Right = ToSmallInt(frame.left() + StoredFrameLeft + frame.width());
  rec.Bottom = ToSmallInt(frame.top() + StoredFrameTop + frame.height());
  // The reader sizes the Parametric and Lookup windows one pixel wider and
  // higher than their stored rectangle: stored one pixel smaller, a save and
  // a reopen keep their size.
  if (windowNo == ParametricWindowNo || windowNo == LookupWindowNo) {
    rec.Right = ToSmallInt(rec.Right - 1);
    rec.Bottom = ToSmallInt(rec.Bottom - 1);
  }
  // Stored as a reopen shows them; the Equations window comes up in front,
  // under a Report window saved active.
  rec.Shown = StoredShown(windowNo, *form);
  if (windowNo == PlotWindowNo) {
    const Integer stored = StoredPlotNumber(CurrentPlotNo);
    rec.Extra3 = static_cast<SmallInt>(stored > 0 ? stored : CurrentPlotNo);
  }
  if (auto* formatted = qobject_cast<TFormattedForm*>(form)) rec.Extra3 = formatted->DisplayFlagsWord();
  rec.Order = rec.Shown ? StoredWindowOrder(windowNo) : SmallInt{0};
  return true;
}

void TQtDocumentHost::SetBusyCursor(Boolean busy) {
  if (busy) {
    QApplication::setOverrideCursor(QCursor(Qt::WaitCursor));
    ++busyDepth_;
  } else if (busyDepth_ > 0) {
    QApplication::restoreOverrideCursor();
    --busyDepth_;
  }
}

void TQtDocumentHost::ShowDocumentWindows() {
  if (!main_) return;
  std::vector<Integer> windows;
  for (Integer kind = 1; kind <= NTableKinds; ++kind) {
    main_->SyncTableWindows(kind, false);
    windows.push_back(TableKindToWindowType(kind));
  }
  // The Plot and Report windows come back where they were stored, shown or
  // not: a window left where the session put it saves another record.
  if (TPlotForm* plot = PlotForm()) {
    plot->RebuildTabs(DocumentWindows.CurrentPlot);
    windows.push_back(PlotWindowNo);
  }
  if (ReportForm() != nullptr) windows.push_back(ReportWindowNo);
  DiagramDocumentRead();
  TDiagramForm* diagram = MainDiagramForm();
  if (diagram != nullptr) windows.push_back(DiagramWindowNo);
  TFormattedForm* formatted = FormattedForm();
  if (formatted != nullptr) windows.push_back(5);
  // Its display flags are the document's, kept in its window record.
  if (formatted != nullptr && DocumentWindows.Read) formatted->SetDisplayFlagsWord(DocumentWindows.Records[5].Extra3);
  // Shown back to front as they were stored (1 the front window), so that
  // they stack as they did.
  std::stable_sort(windows.begin(), windows.end(),
                   [](Integer a, Integer b) { return DocumentWindows.OrderValue[a] > DocumentWindows.OrderValue[b]; });
  // The results windows stay closed, but come up where they were stored;
  // so does the Equations window, which the opening command shows.
  windows.push_back(SolutionWindowNo);
  windows.push_back(ResidualsWindowNo);
  constexpr Integer equationsWindowNo = 1;
  windows.push_back(equationsWindowNo);
  for (Integer n : windows) {
    TGForm* form = WindowTable[n];
    if (!form || !DocumentWindows.Read) continue;
    const DocumentWindowState::Placement& p = DocumentWindows.Placements[n];
    QWidget* frame = form->SubWindow() ? static_cast<QWidget*>(form->SubWindow()) : form;
    if (p.Width > 0 && p.Height > 0) frame->setGeometry(p.Left, p.Top, p.Width, p.Height);
    if (n == equationsWindowNo || DocumentWindows.OrderValue[n] <= 0) continue;
    if (n == PlotWindowNo && PlotList.empty()) continue;
    form->Show();
  }
  if (TReportForm* report = ReportForm()) {
    report->SyncFromDocument();
    // A Report window saved active comes back active.
    if (std::abs(DocumentWindows.Active) == ReportWindowNo && !RunningDistributable) main_->ShowChildOnTop(report);
  }
  // A window saved maximised in front comes back maximised in front.
  if (DocumentWindows.Read && DocumentWindows.Maximize) {
    TGForm* front = WindowTable[ReopenedFrontWindowNo()];
    if (front != nullptr && !front->Floating() && front->SubWindow() != nullptr) {
      main_->ShowChildOnTop(front);
      front->SubWindow()->showMaximized();
    }
  }
  // A distributable entry may keep the Formatted Equations window closed.
  if (formatted != nullptr && RunningDistributable &&
      CurrentDistributableSettings()
              .Entries[std::clamp<Integer>(DistributableFileIndex, 1, DistributableEntryCount)]
              .Flags[2] == 0)
    formatted->Hide();
  if (diagram == nullptr || !RunningDistributable) return;
  // A distributable program may open on its diagram, fitted and maximised.
  DistributableSettings settings = CurrentDistributableSettings();
  DistributableEntry& entry = settings.Entries[std::clamp<Integer>(DistributableFileIndex, 1, DistributableEntryCount)];
  if (entry.Flags[9] != 0) diagram->FitToDiagram();
  if (entry.DiagramFirst() != 0) main_->ShowChildOnTop(diagram);
  if (entry.MaximizeWindows() != 0) {
    QMdiSubWindow* front = main_->MdiArea() ? main_->MdiArea()->activeSubWindow() : nullptr;
    if (front != nullptr && front->isVisible()) front->showMaximized();
  }
}

void TQtDocumentHost::RefreshBeforeSave() {
  if (TReportForm* report = ReportForm()) report->SyncToDocument();
  // The window in front as a reopen brings it back: the Report window, or a
  // maximised one (stored negated); else the Equations window.
  Integer front = 0;
  for (Integer n = 1; n <= DocumentWindowCount; ++n)
    if (WindowTable[n] != nullptr && WindowTable[n] == ActiveChildWindow && WindowTable[n]->IsVisible) front = n;
  TGForm* form = front != 0 ? WindowTable[front] : nullptr;
  const bool maximised = form != nullptr && !form->Floating() && form->SubWindow() != nullptr && form->SubWindow()->isMaximized();
  // A maximised window a reopen keeps closed leaves the Equations window maximised.
  if (maximised && front != ReportWindowNo && !StoredShown(front, *form)) front = 1;
  if (!maximised && front != ReportWindowNo) front = 1;
  DocumentWindows.Maximize = maximised;
  DocumentWindows.Active = maximised ? -front : front;
  if (TPlotForm* plot = PlotForm(); plot && plot->TabCount() > 0) {
    // A reopen activates the shown Plot window, and its current plot takes
    // the screen's resolution: stored so at once.
    if (plot->IsVisible && PlotWork.Lists && PlotWork.PlotWindowNo == CurrentPlotNo) {
      PlotWork.PlotWInfo.XDotsinInch = static_cast<SmallInt>(plot->XDotsInInch);
      PlotWork.PlotWInfo.YDotsinInch = static_cast<SmallInt>(plot->YDotsInInch);
    }
    plot->MPRFreshen(CurrentPlotNo);
  }
  StoreDiagramChildSizes();
}
