/*
 * Downloads one small web file and waits for it in a local event loop, giving up when it takes too
 * long or grows too large.
 */
#include "app/VersionFetch.h"

#include <QEventLoop>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QTimer>
#include <QUrl>

FetchResult FetchSmallFile(const QString& address, int timeoutMs, qint64 maxBytes) {
  FetchResult result;
  const QUrl url = QUrl::fromUserInput(address);
  const QString scheme = url.scheme().toLower();
  // fromUserInput() can also yield other schemes, such as file, which are refused here before any
  // request.
  if (!url.isValid() || (scheme != "http" && scheme != "https") || timeoutMs <= 0) return result;

  QNetworkAccessManager manager;
  QNetworkRequest request(url);
  request.setTransferTimeout(timeoutMs);
  request.setAttribute(QNetworkRequest::CacheLoadControlAttribute, QNetworkRequest::AlwaysNetwork);
  QNetworkReply* reply = manager.get(request);
  QEventLoop loop;
  bool tooLong = false;
  QObject::connect(reply, &QNetworkReply::finished, &loop, &QEventLoop::quit);
  QObject::connect(reply, &QNetworkReply::downloadProgress, &loop, [&](qint64 received, qint64 total) {
    // The total is -1 while the length is unknown, so the received count is tested too.
    if (received > maxBytes || total > maxBytes) {
      tooLong = true;
      reply->abort();
    }
  });
  // The transfer time-out restarts with every byte; this one does not.
  QTimer guard;
  guard.setSingleShot(true);
  QObject::connect(&guard, &QTimer::timeout, reply, &QNetworkReply::abort);
  guard.start(timeoutMs);
  // Clicks and keys are held back during the wait.
  if (!reply->isFinished()) loop.exec(QEventLoop::ExcludeUserInputEvents);
  guard.stop();
  const int status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
  if (reply->error() == QNetworkReply::NoError && status == 200 && !tooLong) {
    // One byte beyond the limit is requested, so an oversized body shows itself.
    result.Body = reply->read(maxBytes + 1);
    result.Ok = result.Body.size() <= maxBytes;
    if (!result.Ok) result.Body.clear();
  }
  delete reply;
  return result;
}
