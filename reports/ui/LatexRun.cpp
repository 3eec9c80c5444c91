/*
 * Runs a LaTeX program on a .tex file, watches it until it ends, is aborted or exceeds its time,
 * and judges the result by the exit code and the PDF found. A session-wide map of file stamps
 * tells PDFs made here from other files. RunLatexProgram removes the old PDF and does not touch
 * the map, so a caller asks PdfNeedsReplaceConsent before the run and calls NoteLatexPdf after a
 * success.
 */
#include "reports/ui/LatexRun.h"

#include <QDeadlineTimer>
#include <QFileInfo>
#include <QProcess>
#include <QStandardPaths>

#include <cerrno>
#include <filesystem>
#include <map>
#include <utility>

#include "platform/Process.h"

namespace {

namespace fs = std::filesystem;

std::string WithExt(const std::string& native, const char* ext) {
  return fs::path(native).replace_extension(ext).string();
}

using FileStamp = std::pair<std::uintmax_t, fs::file_time_type>;

// The PDFs the runs of this session made, as they were left.
std::map<std::string, FileStamp>& MadePdfs() {
  static std::map<std::string, FileStamp> made;
  return made;
}

// The stamp is size plus last write time. It fails for anything that is not a regular file, and
// stamp may then be partly filled.
bool StampOf(const std::string& native, FileStamp& stamp) {
  std::error_code ec;
  const fs::path p = fs::absolute(native, ec);
  if (ec || !fs::is_regular_file(p, ec)) return false;
  stamp.first = fs::file_size(p, ec);
  if (ec) return false;
  stamp.second = fs::last_write_time(p, ec);
  return !ec;
}

// The name the desktop knows for its PDF viewer; empty when it has none. Asked
// of xdg-mime; without it the opener itself has to tell.
bool DesktopHasPdfViewer() {
  const QString query = QStandardPaths::findExecutable("xdg-mime");
  if (query.isEmpty()) return true;
  QProcess p;
  p.setProcessChannelMode(QProcess::SeparateChannels);
  p.start(query, {"query", "default", "application/pdf"});
  // A query that does not start or answer in time counts as "there is a viewer", so that opening
  // is still tried.
  if (!p.waitForStarted(3000)) return true;
  if (!p.waitForFinished(3000)) {
    p.kill();
    p.waitForFinished(1000);
    return true;
  }
  return !p.readAllStandardOutput().trimmed().isEmpty();
}

}  // namespace

std::string LatexPdfName(const std::string& texNative) { return WithExt(texNative, ".pdf"); }

bool PdfNeedsReplaceConsent(const std::string& pdfNative) {
  std::error_code ec;
  // symlink_status does not follow links, so a link to a missing target still counts as something
  // standing under the name.
  if (!fs::exists(fs::symlink_status(pdfNative, ec))) return false;
  FileStamp now;
  if (!StampOf(pdfNative, now)) return true;
  const auto it = MadePdfs().find(fs::absolute(pdfNative, ec).string());
  // The map lasts only for the session: a PDF from an earlier session is unknown here and needs
  // consent, as does one whose size or time has changed.
  return it == MadePdfs().end() || it->second != now;
}

void NoteLatexPdf(const std::string& pdfNative) {
  FileStamp now;
  std::error_code ec;
  if (StampOf(pdfNative, now)) MadePdfs()[fs::absolute(pdfNative, ec).string()] = now;
}

int OpenPdfInViewer(const std::string& pdfNative) {
  if (!DesktopHasPdfViewer()) return ENOENT;
  return ShellOpenNative(pdfNative);
}

std::string FindLatexProgram(const std::string& program) {
  if (program.empty()) return {};
  if (program.find('/') == std::string::npos) {
    return QStandardPaths::findExecutable(QString::fromStdString(program)).toStdString();
  }
  const QFileInfo info(QString::fromStdString(program));
  if (!info.isFile() || !info.isExecutable()) return {};
  return info.absoluteFilePath().toStdString();
}

LatexRunResult RunLatexProgram(const std::string& programNative, const std::string& texNative, int timeLimitMs,
                               const std::function<bool()>& abortPoll) {
  LatexRunResult r;
  r.PdfNative = WithExt(texNative, ".pdf");
  r.LogNative = WithExt(texNative, ".log");
  std::error_code ec;
  // A PDF left from an earlier run must not pass for this run's.
  fs::remove(r.PdfNative, ec);
  // The error of the removal is not looked at; whether the file is still there decides.
  if (fs::exists(r.PdfNative, ec)) {
    r.Message = "The old PDF document " + r.PdfNative + " could not be removed; nothing was made.";
    return r;
  }

  QProcess process;
  process.setProgram(QString::fromStdString(programNative));
  process.setArguments({"-interaction=nonstopmode", "-halt-on-error",
                        QString::fromStdString(fs::path(texNative).filename().string())});
  // The program gets the bare file name and runs in its folder, so its output lands beside the
  // source: /tmp/a/report.tex runs as report.tex in /tmp/a.
  process.setWorkingDirectory(QString::fromStdString(fs::path(texNative).parent_path().string()));
  process.setStandardInputFile(QProcess::nullDevice());
  process.setProcessChannelMode(QProcess::MergedChannels);
  process.start();
  if (!process.waitForStarted(10000)) {
    r.Message = "The LaTeX program " + programNative + " could not be started.";
    return r;
  }
  r.Started = true;
  QDeadlineTimer deadline(timeLimitMs);
  while (!process.waitForFinished(100)) {
    process.readAll();  // the transcript goes to the .log; the pipe must not fill
    // waitForFinished also returns false for a process that has already ended; without this test
    // the loop would go on until the time limit.
    if (process.state() == QProcess::NotRunning) break;
    if (abortPoll && abortPoll()) {
      r.Aborted = true;
      break;
    }
    if (deadline.hasExpired()) {
      r.TimedOut = true;
      break;
    }
  }
  // Reached with a live process only after an abort or timeout; the wait lets the killed process
  // end before QProcess is destroyed.
  if (process.state() != QProcess::NotRunning) {
    process.kill();
    process.waitForFinished(5000);
  }
  // A crash, abort or timeout has no meaningful exit code, so ExitCode stays -1 for these.
  const bool ended = !r.Aborted && !r.TimedOut && process.exitStatus() == QProcess::NormalExit;
  r.ExitCode = ended ? process.exitCode() : -1;
  const bool log = fs::exists(r.LogNative, ec);
  const std::string see = log ? " See " + r.LogNative + "." : "";
  if (r.Aborted) {
    r.Message = "The LaTeX run was stopped; no PDF document was made." + see;
  } else if (r.TimedOut) {
    r.Message = "The LaTeX run did not end within " + std::to_string(timeLimitMs / 1000) +
                " seconds and was stopped; no PDF document was made." + see;
  } else if (!ended || r.ExitCode != 0) {
    r.Message = "The LaTeX run failed" + (ended ? " (exit code " + std::to_string(r.ExitCode) + ")" : std::string()) +
                "; no PDF document was made." + see;
  } else if (!fs::is_regular_file(r.PdfNative, ec)) {
    r.Message = "The LaTeX run made no PDF document." + see;
  } else {
    // Exit code 0 alone is not enough: this point also needs the PDF, which must be new since the
    // old one was removed above.
    r.Ok = true;
    fs::remove(WithExt(texNative, ".aux"), ec);
    fs::remove(r.LogNative, ec);
  }
  return r;
}
