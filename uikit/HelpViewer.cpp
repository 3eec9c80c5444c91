/*
 * Shows help pages in a window of their own and passes the rest to the desktop. ShowHtmlHelp
 * closes the previous viewer, looks up the page, then creates, loads, places and shows a new
 * THelpViewer, which it remembers in lastViewer. Web and mail links followed in the viewer arrive
 * in doSetSource, which hands them to OpenExternal; an opener installed with SetExternalOpener
 * takes the desktop's place there.
 */
#include "uikit/HelpViewer.h"

#include <QApplication>
#include <QDesktopServices>
#include <QFileInfo>
#include <QPointer>
#include <QScreen>
#include <QToolButton>

#include "core/Folders.h"
#include "platform/FileNames.h"
#include "uikit/QtConversions.h"
#include "windows/HelpTopics.h"

namespace {

constexpr Integer ShowTopicCommand = 15;
ExternalOpener installedOpener;
// Viewers delete themselves on closing; the QPointer then turns null instead of dangling.
QPointer<THelpViewer> lastViewer;

// Over the middle of the window it belongs to, wholly on that window's screen.
void PlaceViewer(THelpViewer* viewer, QWidget* owner) {
  QWidget* anchor = owner != nullptr ? owner->window() : nullptr;
  QScreen* screen = anchor != nullptr ? anchor->screen() : QGuiApplication::primaryScreen();
  if (screen == nullptr) return;
  const QRect area = screen->availableGeometry();
  // Room for the frame the window manager adds.
  constexpr int FrameAllowance = 40;
  // On a 700 by 500 screen the default 720 by 560 shrinks to 660 by 460; on a large screen it
  // stays.
  QSize size = viewer->size().boundedTo(area.size() - QSize(FrameAllowance, FrameAllowance));
  viewer->resize(size);
  QPoint centre = anchor != nullptr && anchor->isVisible() ? anchor->frameGeometry().center() : area.center();
  QRect wanted(QPoint(0, 0), size + QSize(0, FrameAllowance / 2));
  wanted.moveCenter(centre);
  // On a screen spanning 0 to 1919, a 720 wide viewer centred near 1800 is pushed back to start at
  // 1200. Left and top are checked last, so they win if both sides cannot fit.
  if (wanted.right() > area.right()) wanted.moveRight(area.right());
  if (wanted.bottom() > area.bottom()) wanted.moveBottom(area.bottom());
  if (wanted.left() < area.left()) wanted.moveLeft(area.left());
  if (wanted.top() < area.top()) wanted.moveTop(area.top());
  viewer->move(wanted.topLeft());
}

}  // namespace

THelpViewer::THelpViewer(QWidget* parent) : QTextBrowser(parent) {
  setWindowFlags(Qt::Window);
  setObjectName("HelpViewer");
  setOpenLinks(true);
  // With this off, QTextBrowser does not launch web links itself but sets them as the source,
  // where doSetSource catches them.
  setOpenExternalLinks(false);
  setAttribute(Qt::WA_DeleteOnClose);
  // The buttons sit in a strip above the page, outside the scrolled text.
  back_ = new QToolButton(this);
  back_->setObjectName("HelpBack");
  back_->setText(QStringLiteral("< Back"));
  back_->setToolTip(QStringLiteral("Back (Alt+Left)"));
  forward_ = new QToolButton(this);
  forward_->setObjectName("HelpForward");
  forward_->setText(QStringLiteral("Forward >"));
  forward_->setToolTip(QStringLiteral("Forward (Alt+Right)"));
  for (QToolButton* b : {back_, forward_}) {
    b->setToolButtonStyle(Qt::ToolButtonTextOnly);
    b->setEnabled(false);
    // A click on a button leaves the keyboard with the page, so the scrolling keys go on working.
    b->setFocusPolicy(Qt::NoFocus);
  }
  // The 4 pixels are the gaps of 2 above and below the buttons that resizeEvent counts on: a
  // button 24 high gives a strip of 28.
  const int strip = back_->sizeHint().height() + 4;
  setViewportMargins(0, strip, 0, 0);
  connect(back_, &QToolButton::clicked, this, &QTextBrowser::backward);
  connect(forward_, &QToolButton::clicked, this, &QTextBrowser::forward);
  connect(this, &QTextBrowser::backwardAvailable, back_, &QToolButton::setEnabled);
  connect(this, &QTextBrowser::forwardAvailable, forward_, &QToolButton::setEnabled);
  connect(this, &QTextBrowser::sourceChanged, this, [this] { ShowPageTitle(); });
  resize(720, 560);
}

void THelpViewer::ShowPageTitle() {
  setWindowTitle(documentTitle().isEmpty() ? QStringLiteral("Help") : documentTitle());
}

void THelpViewer::resizeEvent(QResizeEvent* event) {
  QTextBrowser::resizeEvent(event);
  const QRect frame = contentsRect();
  const int strip = viewportMargins().top();
  back_->setGeometry(frame.left() + 2, frame.top() + 2, back_->sizeHint().width(), strip - 4);
  forward_->setGeometry(back_->geometry().right() + 4, frame.top() + 2, forward_->sizeHint().width(), strip - 4);
}

void THelpViewer::doSetSource(const QUrl& name, QTextDocument::ResourceType type) {
  const QString scheme = name.scheme().toLower();
  if (scheme == "http" || scheme == "https" || scheme == "mailto") {
    OpenExternal(name);
    // The base class is not called, so the page shown and the history stay as they were.
    return;
  }
  QTextBrowser::doSetSource(name, type);
  ShowPageTitle();
}

void SetExternalOpener(ExternalOpener opener) { installedOpener = std::move(opener); }

bool OpenExternal(const QUrl& url) {
  if (installedOpener) return installedOpener(url);
  return QDesktopServices::openUrl(url);
}

THelpViewer* LastHelpViewer() { return lastViewer.data(); }

Boolean ShowHtmlHelp(QWidget* owner, const std::string& fileName, Integer command, Integer data) {
  if (lastViewer) lastViewer->close();
  // The data counts as a topic number for this one command; any other command asks with 0.
  const std::string page = HtmlHelpPage(fileName, command == ShowTopicCommand ? data : 0);
  if (page.empty()) {
    const QString native = QString::fromUtf8(NativeSpelling(fileName).c_str());
    // With no page to show, the file itself is opened if it exists; otherwise the result is false.
    return QFileInfo(native).isFile() && OpenExternal(QUrl::fromLocalFile(native));
  }
  // Help asked for from a modal dialog belongs to that dialog: any other
  // window would be blocked by it until it closes.
  if (QWidget* modal = QApplication::activeModalWidget()) owner = modal;
  auto* viewer = new THelpViewer(owner);
  const QString native = QString::fromUtf8(page.c_str());
  // Split by hand, because fromLocalFile would take the # as part of the file name: page.htm#part
  // loads page.htm and goes to part.
  const int hash = native.indexOf('#');
  QUrl url = QUrl::fromLocalFile(hash < 0 ? native : native.left(hash));
  if (hash >= 0) url.setFragment(native.mid(hash + 1));
  viewer->setSource(url);
  PlaceViewer(viewer, owner);
  viewer->showNormal();
  viewer->raise();
  viewer->activateWindow();
  lastViewer = viewer;
  return true;
}

Boolean OpenInBrowser(const std::string& nativeFile) {
  return OpenExternal(QUrl::fromLocalFile(QString::fromUtf8(nativeFile.c_str())));
}

std::string ProgramHelpFile() { return ProgramFolder + "\\help.chm"; }
