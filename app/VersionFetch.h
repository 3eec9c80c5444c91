// The one network request of the program: an HTTP(S) GET of a small text file,
// bounded in time and size, on the GUI thread. The wait lets paint and timer
// events run but takes no user input.
#pragma once

#include <QByteArray>
#include <QString>

struct FetchResult {
  bool Ok = false;
  QByteArray Body;  // at most maxBytes
};

// Fails on any network error, an HTTP status other than 200, a body longer
// than maxBytes, or when timeoutMs pass first.
FetchResult FetchSmallFile(const QString& address, int timeoutMs, qint64 maxBytes = 4096);
