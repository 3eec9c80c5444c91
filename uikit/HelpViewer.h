// Help pages on Linux: a compiled-help name X.chm stands for the HTML folder
// X/ beside it, shown in our own non-modal viewer; web pages and documents go
// to the desktop through one opener, which tests replace.
#pragma once

#include <QTextBrowser>
#include <QUrl>
#include <functional>
#include <string>

#include "core/Types.h"

class QWidget;

class QToolButton;

// The viewer of help pages: http(s) links go to the browser. Back and
// Forward buttons (and Alt+Left / Alt+Right) walk its history; the title is
// always the page's.
class THelpViewer : public QTextBrowser {
  Q_OBJECT
 public:
  explicit THelpViewer(QWidget* parent = nullptr);
  void doSetSource(const QUrl& name, QTextDocument::ResourceType type) override;
  QToolButton* BackButton() const { return back_; }
  QToolButton* ForwardButton() const { return forward_; }

 protected:
  void resizeEvent(QResizeEvent* event) override;

 private:
  void ShowPageTitle();
  QToolButton* back_;
  QToolButton* forward_;
};

// Hands a document or address to the desktop; false when it could not.
using ExternalOpener = std::function<bool(const QUrl&)>;
void SetExternalOpener(ExternalOpener opener);  // empty: the desktop's own
bool OpenExternal(const QUrl& url);

// command 0: the default topic; 15: the topic with context number data.
// Shows the page in the viewer (the last viewer is closed first); without the
// HTML folder the file itself goes to the desktop. False when neither worked.
Boolean ShowHtmlHelp(QWidget* owner, const std::string& fileName, Integer command, Integer data);
// The viewer ShowHtmlHelp opened last (nullptr when none is open).
THelpViewer* LastHelpViewer();
// Opens a web page in the browser.
Boolean OpenInBrowser(const std::string& nativeFile);
// The program's own help: the folder "help" in the program folder.
std::string ProgramHelpFile();
