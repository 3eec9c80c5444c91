// The report's editor. TOLEEdit is the rich-text control that holds pictures
// as image resources: it takes every format offered, has no context menu of
// its own, and a drop with Ctrl copies, else moves. TReportEdit keeps the
// live content of the report (reports/ReportMarks.h): live variables, live
// plots and links; none of it goes through the clipboard.
#pragma once

#include <QTextEdit>
#include <functional>
#include <string>
#include <vector>

#include "core/Types.h"
#include "reports/ReportMarks.h"

class QImage;
class QSyntaxHighlighter;

class TOLEEdit : public QTextEdit {
  Q_OBJECT
 public:
  explicit TOLEEdit(QWidget* parent = nullptr);
  // The text and every picture go.
  void Clear();
  // The selection is one picture.
  bool Objectselected() const;
  // The drop effect: Ctrl+Shift links, Ctrl copies, otherwise a move; the
  // choice replaces proposed only when possible allows it.
  // Inserts data at the caret as a paste or drop of it would.
  void InsertMimeData(const QMimeData* data) { insertFromMimeData(data); }
  static Qt::DropAction DropEffect(Qt::KeyboardModifiers keys, Qt::DropActions possible, Qt::DropAction proposed);

 protected:
  bool canInsertFromMimeData(const QMimeData* source) const override;
  void insertFromMimeData(const QMimeData* source) override;
  void contextMenuEvent(QContextMenuEvent* event) override;
  void dragMoveEvent(QDragMoveEvent* event) override;
  void dropEvent(QDropEvent* event) override;
};

class TReportEdit : public TOLEEdit {
  Q_OBJECT
 public:
  explicit TReportEdit(QWidget* parent = nullptr);

  // The window's answers: the plot tabs' captions and a picture of a tab
  // (0-based) at twice the screen size.
  std::function<std::vector<std::string>()> PlotCaptions;
  std::function<QImage(Integer tab)> PlotPicture;
  // A click on a link (the link's text); a right click (global position).
  std::function<void(const QString&)> OnURLClick;
  std::function<void(const QPoint&)> OnPopup;
  // Files dropped or pasted: the first local file (its native path).
  std::function<void(const QString&)> OnFileDrop;
  // Read only while the program runs distributed.
  Boolean ReadOnlyAfterUpdate = false;

  std::vector<ReportVarInfo> VarInfoList;

  void InsertVariableMark(Integer style, Integer varNo, Boolean blanks);
  // Refreshes the live plots and every live variable that shows old content.
  void UpdateReportContent();
  void RefreshLivePlots();
  void CreateVarInfoList();
  // newVarNo: old variable number -> new one.
  void UpdateafterPurge(const std::vector<SmallInt>& newVarNo);
  // Inserts a live plot of tab plotNo (1-based).
  void InsertLivePlot(Integer plotNo);
  void ShowHideHiddenText();
  Boolean HiddenTextShown() const { return showHidden_; }
  void HideSelectionText();
  void ToggleSubscript();
  void ToggleSuperscript();
  std::string VariableHintText(Integer position);

  // The stored form (RTF, marks as hidden text) and loading it.
  std::string ReportRtf() const;
  void LoadReportRtf(const std::string& rtf);
  // Runs redrawn by the last refresh (live variables, live plots).
  Integer RedrawnRuns = 0, RedrawnPlots = 0;
  // The editor itself is changing the text: a refresh, a renumbering after
  // a purge, hidden text shown or hidden, a load.
  Boolean Refreshing() const { return refreshing_ > 0; }

  // The link text at a document position: an anchor's target, else a
  // detected address, path or command; empty for none.
  QString LinkAt(int position) const;

 protected:
  void mousePressEvent(QMouseEvent* event) override;
  void keyPressEvent(QKeyEvent* event) override;
  void insertFromMimeData(const QMimeData* source) override;

 private:
  // Replaces [start, end) by the run of varNo in style; the run's new end.
  int RewriteRun(int start, int end, Integer style, Integer varNo);
  int InsertRun(class QTextCursor& cursor, Integer style, Integer varNo);
  bool InsertPlotPicture(class QTextCursor& cursor, const std::string& caption);
  Boolean showHidden_ = false;
  QSyntaxHighlighter* links_ = nullptr;
  Integer refreshing_ = 0;
};

// The link texts the report detects in plain text (web and file addresses,
// paths, "\\ZOV_" commands): [start, length) pairs.
std::vector<std::pair<int, int>> DetectLinks(const QString& text);
