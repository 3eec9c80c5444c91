// The print preview: shows each finished page of a preview job and waits,
// in its own event loop, until the user chooses Next, Back or Cancel; and
// the print-progress window with its Abort button.
//
// Not the platform's print-preview dialog: that one lays out all pages
// itself and cannot step Back into a re-run, skip to a page, or turn Cancel
// into "Done" on the last page.
#pragma once

#include <QDialog>
#include <QEventLoop>
#include <functional>

#include "core/Types.h"

class QLabel;
class QPushButton;
class QScrollArea;
class TPreviewPrintTarget;

class TPreviewDlg : public QDialog {
 public:
  explicit TPreviewDlg(QWidget* parent = nullptr);
  ~TPreviewDlg() override;

  QPushButton* NextBtn = nullptr;
  QPushButton* BackBtn = nullptr;
  QPushButton* CancelBtn = nullptr;
  QPushButton* ZoomBtn = nullptr;
  QScrollArea* ScrollBox = nullptr;
  QLabel* PageImage = nullptr;
  Boolean Zoom = false;

  // Shows the page and waits until PreviewCommand is set (called at each
  // page end of the job).
  void WaitEvent(TPreviewPrintTarget& target);
  // The job is at its last page: Next off, Cancel reads "Done".
  void SetLastPage();
  // A fresh run (after Back): Next on, Cancel reads "Cancel".
  void StartRun();
  void SetSize();
  void Draw();

  void NextBtnClick();
  void BackBtnClick();
  void CancelBtnClick();
  void ZoomBtnClick();
  // Told when Cancel (or Done) ends the job.
  std::function<void()> OnCancel;
  // Tests act on the shown page here instead of a user; the wait then runs
  // only while no choice was made.
  static std::function<void(TPreviewDlg&)> ScriptedWait;

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;
  void closeEvent(QCloseEvent* event) override;
  void reject() override;

 private:
  void Choose(Integer command);
  QEventLoop loop_;
  QImage page_;
  Boolean waiting_ = false;
};

class TPrintProgressDlg : public QDialog {
 public:
  explicit TPrintProgressDlg(QWidget* parent = nullptr);
  QPushButton* OKBtn = nullptr;
  // Polls once for an abort request: a key pressed while the window has the
  // focus, or a click on Abort.
  Boolean Aborted();
  // Tests: the request an abort poll finds.
  void RequestAbort() { abort_ = true; }
  // A new job: no abort requested yet.
  void Reset() { abort_ = false; }

 protected:
  void keyPressEvent(QKeyEvent* event) override;

 private:
  Boolean abort_ = false;
};
