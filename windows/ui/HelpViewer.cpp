/*
 * Shows help pages in a window of the program's own and hands web, mail and file addresses to one
 * external opener. ShowHtmlHelp closes the previous viewer, then loads the page HtmlHelpPage names
 * into a new one, or opens the help file itself outside when there is no page. The pointer to the
 * last viewer clears itself once that window is deleted.
 */
#include "windows/ui/HelpViewer.h"

#include <QDesktopServices>
#include <QFileInfo>
#include <QPointer>

#include "app/QtUiHost.h"
#include "core/Folders.h"
#include "platform/FileNames.h"
#include "windows/HelpTopics.h"

namespace {

constexpr Integer ShowTopicCommand = 15;
ExternalOpener installedOpener;
QPointer<THelpViewer> lastViewer;

}  // namespace

THelpViewer::THelpViewer(QWidget* parent) : QTextBrowser(parent) {
  setWindowFlags(Qt::Window);
  setObjectName("HelpViewer");
  setOpenLinks(true);
  setOpenExternalLinks(false);
  setAttribute(Qt::WA_DeleteOnClose);
  resize(720, 560);
}

// Followed links arrive here too, so returning before the base call keeps the current page while
// the address opens outside.
void THelpViewer::doSetSource(const QUrl& name, QTextDocument::ResourceType type) {
  const QString scheme = name.scheme().toLower();
  if (scheme == "http" || scheme == "https" || scheme == "mailto") {
    OpenExternal(name);
    return;
  }
  QTextBrowser::doSetSource(name, type);
  setWindowTitle(documentTitle().isEmpty() ? QStringLiteral("Help") : documentTitle());
}

void SetExternalOpener(ExternalOpener opener) { installedOpener = std::move(opener); }

bool OpenExternal(const QUrl& url) {
  if (installedOpener) return installedOpener(url);
  return QDesktopServices::openUrl(url);
}

THelpViewer* LastHelpViewer() { return lastViewer.data(); }

Boolean ShowHtmlHelp(QWidget* owner, const std::string& fileName, Integer command, Integer data) {
  if (lastViewer) lastViewer->close();
  // Data counts as a topic only with ShowTopicCommand; with another command topic 0 is asked for.
  const std::string page = HtmlHelpPage(fileName, command == ShowTopicCommand ? data : 0);
  if (page.empty()) {
    const QString native = QString::fromUtf8(NativeSpelling(fileName).c_str());
    return QFileInfo(native).isFile() && OpenExternal(QUrl::fromLocalFile(native));
  }
  auto* viewer = new THelpViewer(owner);
  const QString native = QString::fromUtf8(page.c_str());
  // For "a.htm#t5" hash is 5: the path becomes "a.htm" and the fragment "t5". Left in the path,
  // the '#' would count as part of the file name.
  const int hash = native.indexOf('#');
  QUrl url = QUrl::fromLocalFile(hash < 0 ? native : native.left(hash));
  if (hash >= 0) url.setFragment(native.mid(hash + 1));
  viewer->setSource(url);
  viewer->showNormal();
  viewer->raise();
  lastViewer = viewer;
  return true;
}

Boolean OpenInBrowser(const std::string& nativeFile) {
  return OpenExternal(QUrl::fromLocalFile(QString::fromUtf8(nativeFile.c_str())));
}

std::string ProgramHelpFile() { return ProgramFolder + "\\help.chm"; }
