#include "app/AutomationServer.h"

#include "reports/records/PrintEngine.h"

#include <cerrno>
#include <climits>
#include <cstring>

#include <QApplication>
#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QLocalServer>
#include <QLocalSocket>
#include <QTextDocument>
#include <QSocketNotifier>
#include <QTimer>
#include <algorithm>
#include <cstdio>
#include <poll.h>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

#include "app/AutomationClient.h"
#include "app/TZOV_D.h"
#include "core/AutomationPause.h"
#include "core/ErrorState.h"
#include "core/MessageTable.h"
#include "core/PersonAsked.h"
#include "core/Messages.h"
#include "core/RunOutcome.h"
#include "core/ServiceState.h"
#include "core/SystemFiles.h"
#include "core/Ticks.h"
#include "core/TextUtils.h"
#include "documents/ModelDocument.h"
#include "frontend/CompilePass.h"
#include "macro/MacroInterpreter.h"
#include "platform/CodePage1252.h"
#include "platform/FileNames.h"
#include "platform/InstanceLock.h"
#include "platform/StopSignals.h"
#include "platform/Process.h"
#include "shell/AutomationCommands.h"
#include "shell/CommandLine.h"
#include "shell/InstanceCheck.h"
#include "shell/ShellState.h"
#include "solver/ResidualCheck.h"
#include "solver/SolverState.h"
#include "windows/SolutionActions.h"

namespace {

// A request that runs: a run nobody attends, on the request's road (whose
// flags keep every alert and window from waiting). subject names the file
// the request works on.
class RequestScope {
 public:
  explicit RequestScope(const std::string& subject = {}) : run_(RunRoad::Request, subject) {
    RunOutcome().BeginStep();
  }
  // The request is over: an error it ended with fails it, and the reply is
  // the run's outcome's.
  std::string Reply() {
    RunOutcome().FailOnError();
    // What the request went on past fails it too.
    RunOutcome().EndStep();
    const std::string reply = RunOutcome().Reply();
    run_.End();
    return reply;
  }
  RequestScope(const RequestScope&) = delete;
  RequestScope& operator=(const RequestScope&) = delete;

 private:
  TRunScope run_;
};

// "Error" and the reason, as the reply line.
std::string ErrorReply(const std::string& reasonCp1252) { return TRunOutcome::Spelled(AutomationReply(1, reasonCp1252)); }

// A client's own text in a reply: one line, cut at a character boundary.
std::string ClientText(const std::string& utf8, std::size_t maxBytes) {
  std::string text;
  for (char c : utf8) text += static_cast<unsigned char>(c) < 0x20 || c == 0x7F ? ' ' : c;
  if (text.size() <= maxBytes) return text;
  std::size_t cut = maxBytes;
  while (cut > 0 && (static_cast<unsigned char>(text[cut]) & 0xC0) == 0x80) --cut;
  return text.substr(0, cut) + "...";
}

// A request refused before anything of it ran: a run of its own that the
// outcome refuses, whose reply it makes. A run that goes on meanwhile (a
// macro of the command line) keeps what it had, its error state too.
std::string RefusedReply(const std::string& why) {
  TRunScope run(RunRoad::Request, {});
  RunOutcome().Refuse(why);
  const std::string reply = RunOutcome().Reply();
  run.End();
  return reply;
}

// A request that came while another run goes on: refused as busy. Nothing
// was cancelled, so the reply must not say so.
std::string BusyReply() { return RefusedReply(AutomationBusyReason); }

// A person is in the middle of answering: a dialog or question box is open,
// or a menu. A request must not change what that answer will act on.
bool PersonAnswering() {
  return PersonBeingAsked() || QApplication::activeModalWidget() != nullptr ||
         QApplication::activePopupWidget() != nullptr;
}

// The reply with what the copies of the person's work kept meanwhile say.
std::string WithKeptWork(const std::string& reply, const std::string& note) {
  if (note.empty()) return reply;
  const std::string words = TRunOutcome::Spelled(AutomationReplyMessage(note));
  return reply + " " + words;
}

// The reply of a request that asked the program to end (QUIT, or a macro's):
// it ends without the save question, so the person's unsaved work is kept
// first, and a program whose work cannot be kept goes on.
std::string QuitReply(TZOV_D& main, bool& quitRequested, RequestScope& request) {
  if (main.KeepWorkARequestReplaces()) return AutomationReply(0);
  quitRequested = false;
  return request.Reply();
}

// Esc's abort, for a client.
void AbortCalculation() {
  SetError(CancelledError);
  AbortFlag = true;
}

// RUN writes no solution when nothing was calculated; a file under the name
// it writes to is then removed, so that an older solution cannot pass for this
// run's. Only a file RUN could have replaced: the user's own regular file,
// writable, not a link.
void RemoveSolutionFile(const std::string& textName) {
  std::string native;
  bool exists = false;
  if (!FindFileToWrite(textName, native, exists) || !exists) return;
  struct stat info {};
  if (lstat(native.c_str(), &info) != 0 || !S_ISREG(info.st_mode) || info.st_uid != geteuid() ||
      (info.st_mode & S_IWUSR) == 0)
    return;
  unlink(native.c_str());
}

// Why a listen failed, in words: the toolkit's own text may be a bare
// "Unknown error".
QString ListenFailureWords(QAbstractSocket::SocketError error, int errnoAfter) {
  switch (error) {
    case QAbstractSocket::SocketAccessError:
      return "permission denied";
    case QAbstractSocket::AddressInUseError:
      return "its name is taken";
    case QAbstractSocket::SocketResourceError:
      return "the system has no room for another socket";
    default:
      break;
  }
  if (errnoAfter != 0) return QString("the system refused it: ") + std::strerror(errnoAfter);
  return "the system refused it";
}

// The server that holds the abort-poll and alert hooks.
TAutomationServer* hookedServer = nullptr;

}  // namespace

TAutomationServer::TAutomationServer(TZOV_D& main)
    : QObject(&main), main_(main), server_(new QLocalServer(this)), watch_(new QTimer(this)) {
  server_->setObjectName("AutomationServer");
  server_->setSocketOptions(QLocalServer::UserAccessOption);
  connect(server_, &QLocalServer::newConnection, this, &TAutomationServer::AcceptConnections);
  clock_.start();
  watch_->setInterval(1000);
  connect(watch_, &QTimer::timeout, this, [this] {
    KeepListening();
    DropLateConnections();
    UpdateWatch();
  });
  // The newest server takes the hook; a server that goes gives back only its own.
  hookedServer = this;
  SetAbortPollHook([] {
    if (hookedServer != nullptr) hookedServer->PollConnections();
  });
}

TAutomationServer::~TAutomationServer() {
  if (hookedServer == this) {
    hookedServer = nullptr;
    SetAbortPollHook({});
  }
  server_->close();
}

bool TAutomationServer::Listen(const QString& path) {
  listenFailure_.clear();
  anotherAnswers_ = false;
  if (path.isEmpty()) return false;
  // A listen puts its socket file in place by a rename, over whatever stands
  // there: a live copy's socket is never replaced.
  if (QFileInfo::exists(path)) {
    QLocalSocket probe;
    probe.connectToServer(path);
    if (probe.waitForConnected(1000)) {
      probe.disconnectFromServer();
      listenFailure_ = "another program answers on it";
      anotherAnswers_ = true;
      return false;
    }
    // Left over by a copy that ended without closing it.
    QLocalServer::removeServer(path);
  }
  errno = 0;
  if (!server_->listen(path)) {
    listenFailure_ = ListenFailureWords(server_->serverError(), errno);
    return false;
  }
  path_ = path;
  WatchAccepts();
  return true;
}

void TAutomationServer::WatchAccepts() {
  // A failed accept (no descriptor left) closes the server without a
  // signal: after each wake of its notifier the watch looks whether it still
  // listens.
  for (QSocketNotifier* notifier : server_->findChildren<QSocketNotifier*>())
    connect(notifier, &QSocketNotifier::activated, this, &TAutomationServer::UpdateWatch, Qt::UniqueConnection);
}

void TAutomationServer::UpdateWatch() {
  // The watch wakes the program only while it has something to watch: open
  // connections, or a server that stopped listening.
  const bool needed = !connections_.empty() || (!path_.isEmpty() && !server_->isListening());
  if (!needed)
    watch_->stop();
  else if (!watch_->isActive())
    watch_->start();
}

void TAutomationServer::TakeArrivedInput() {
  // What the system holds for a connection is not yet in its state: a line
  // that has arrived, or the end of a client that has gone.
  std::vector<pollfd> fds;
  std::vector<QPointer<QLocalSocket>> sockets;
  for (const auto& [socket, connection] : connections_) {
    if (socket->state() != QLocalSocket::ConnectedState || socket->socketDescriptor() < 0) continue;
    fds.push_back({int(socket->socketDescriptor()), POLLIN, 0});
    sockets.emplace_back(socket);
  }
  if (fds.empty() || ::poll(fds.data(), nfds_t(fds.size()), 0) <= 0) return;
  for (std::size_t i = 0; i < fds.size(); ++i) {
    const QPointer<QLocalSocket>& socket = sockets[i];
    if (fds[i].revents == 0 || socket.isNull() || socket->state() != QLocalSocket::ConnectedState) continue;
    // Reads into the socket, whose readyRead takes the lines, or sees it end.
    socket->waitForReadyRead(0);
    if (!socket.isNull()) ReadRequests(socket);
  }
}

bool TAutomationServer::DropIdlestConnection() {
  TakeArrivedInput();
  // Connections whose client has gone make room first, all of them.
  std::vector<QLocalSocket*> gone;
  for (const auto& [socket, connection] : connections_)
    if (socket->state() != QLocalSocket::ConnectedState && socket != runningSocket_) gone.push_back(socket);
  // Each goes once it is unconnected; one still closing sends its last reply.
  for (QLocalSocket* socket : gone) connections_.erase(socket);
  if (!gone.empty()) return true;
  QLocalSocket* idlest = nullptr;
  std::uint64_t since = 0;
  for (const auto& [socket, connection] : connections_) {
    // Waiting for a reply, or in the middle of a line: not idle.
    if (connection.Queued > 0 || socket == runningSocket_ || connection.Skipping || !connection.Input.isEmpty() ||
        socket->bytesAvailable() > 0)
      continue;
    if (idlest == nullptr || connection.Turn < since) {
      idlest = socket;
      since = connection.Turn;
    }
  }
  if (idlest == nullptr) return false;
  connections_.erase(idlest);
  idlest->abort();
  idlest->deleteLater();
  return true;
}

QString TAutomationServer::ServerPath() const { return server_->fullServerName(); }

void TAutomationServer::KeepListening() {
  // The server stops for good when an accept fails (no descriptor left, for
  // one): it listens again as soon as it can.
  if (path_.isEmpty() || server_->isListening()) return;
  const QString path = path_;
  if (Listen(path)) {
    std::fprintf(stderr, "ZOV: the automation server listens again on %s\n", path.toLocal8Bit().constData());
    return;
  }
  // The path taken meanwhile: by a live server it is no longer ours.
  if (anotherAnswers_) {
    std::fprintf(stderr, "ZOV: another server took %s; automation is off\n", path.toLocal8Bit().constData());
    path_.clear();
  }
}

void TAutomationServer::AcceptConnections() {
  while (QLocalSocket* socket = server_->nextPendingConnection()) {
    // At capacity the connection idle longest makes room; only when every
    // one waits for a reply is the new one refused.
    if (connections_.size() >= MaxAutomationConnections && !DropIdlestConnection()) {
      // Refused. The connection stays a moment, so that the client's request
      // goes through and the refusal is read as its reply; a flood of them
      // is closed at once.
      socket->write("Error Too many connections.\n");
      socket->flush();
      if (refused_ >= MaxAutomationConnections / 4) {
        socket->abort();
        socket->deleteLater();
        continue;
      }
      ++refused_;
      connect(socket, &QObject::destroyed, this, [this] { --refused_; });
      connect(socket, &QLocalSocket::disconnected, socket, &QObject::deleteLater);
      QTimer::singleShot(1000, socket, [socket] {
        socket->abort();
        socket->deleteLater();
      });
      continue;
    }
    Connection& added = connections_[socket];
    added.LastActive = clock_.elapsed();
    added.Turn = ++turns_;
    // Input beyond this stays with the system until the queue takes it: a
    // client that sends without end is held back instead of filling memory.
    socket->setReadBufferSize(MaxAutomationLine + 2);
    connect(socket, &QLocalSocket::readyRead, this, [this, socket] { ReadRequests(socket); });
    connect(socket, &QLocalSocket::disconnected, socket, &QObject::deleteLater);
    connect(socket, &QObject::destroyed, this, [this, socket] {
      connections_.erase(socket);
      UpdateWatch();
    });
  }
  UpdateWatch();
}

void TAutomationServer::PollConnections() {
  if (polling_) return;
  polling_ = true;
  std::vector<pollfd> fds;
  std::vector<QPointer<QLocalSocket>> sockets;
  const bool listening = server_->isListening() && server_->socketDescriptor() >= 0;
  if (listening) fds.push_back({int(server_->socketDescriptor()), POLLIN, 0});
  for (const auto& [socket, connection] : connections_) {
    if (socket->state() != QLocalSocket::ConnectedState || socket->socketDescriptor() < 0) continue;
    fds.push_back({int(socket->socketDescriptor()), POLLIN, 0});
    sockets.emplace_back(socket);
  }
  if (!fds.empty() && ::poll(fds.data(), nfds_t(fds.size()), 0) > 0) {
    std::size_t at = 0;
    if (listening && fds[at++].revents != 0) server_->waitForNewConnection(0);
    for (const QPointer<QLocalSocket>& socket : sockets) {
      const short events = fds[at++].revents;
      if (events != 0 && !socket.isNull() && socket->state() == QLocalSocket::ConnectedState)
        socket->waitForReadyRead(0);
    }
  }
  KeepListening();
  // A signal to a copy serving a request stops it as a client's ABORT does.
  if (const int signo = running_ ? CaughtStopSignal() : 0; signo != 0 && RunStopReason.empty())
    RunStopReason = TRunOutcome::StopText(stopSubject_, signo);
  polling_ = false;
}

void TAutomationServer::ServeWhileMacroRuns() {
  PollConnections();
  RunQueue();
}

void TAutomationServer::ServeUnattendedSolve(bool on) {
  unattendedSolve_ = on;
  if (on) solveAborted_ = false;
}

void TAutomationServer::ReadRequests(QLocalSocket* socket) {
  TakeRequests(socket);
  ScheduleQueue();
}

bool TAutomationServer::IsAbortLine(const QByteArray& line) const {
  if (line.size() > 64) return false;
  return ParseAutomationRequest(line.toStdString()).Kind == AutomationCommandKind::Abort;
}

void TAutomationServer::TakeRequests(QLocalSocket* socket) {
  auto found = connections_.find(socket);
  if (found == connections_.end()) return;
  Connection& connection = found->second;
  while (connection.Queued < MaxQueuedRequests) {
    const qsizetype end = connection.Input.indexOf('\n');
    if (end < 0) {
      if (connection.Skipping) connection.Input.clear();
      const qint64 room = MaxAutomationLine + 1 - connection.Input.size();
      if (socket->bytesAvailable() <= 0) break;
      connection.Input += socket->read(room > 0 ? room : 1);
      connection.LastActive = clock_.elapsed();
      connection.Turn = ++turns_;
      if (connection.Input.indexOf('\n') < 0 && connection.Input.size() > MaxAutomationLine) {
        // The rest of this line is dropped as it comes; its end gets the reply.
        connection.Skipping = true;
        connection.Input.clear();
      }
      continue;
    }
    QByteArray line = connection.Input.left(end);
    connection.Input.remove(0, end + 1);
    connection.LineStart = -1;
    if (connection.Skipping) {
      connection.Skipping = false;
      ++connection.Queued;
      queue_.push_back({socket, std::string(), true});
      continue;
    }
    if (line.endsWith('\r')) line.chop(1);
    // A macro nobody watches: a played file, or the command line's, which
    // runs with no request.
    const bool unattendedMacro = MacroRunActive() && !MacroRunning;
    if (IsAbortLine(line) && (running_ || ShellBusy() || unattendedMacro || unattendedSolve_)) {
      // Served while the calculation runs; the reply keeps its place among
      // the connection's replies. The macro's run ends too, whatever its
      // ONERROR says.
      AbortCalculation();
      if (running_ && RunStopReason.empty()) RunStopReason = TRunOutcome::StopText(stopSubject_, 0);
      if (unattendedSolve_) solveAborted_ = true;
      if (unattendedMacro && running_) RequestMacroStop();
      else if (unattendedMacro) StopMacroRun(TRunOutcome::StopText("The macro", 0));
      if (connection.Queued == 0 && socket != runningSocket_) {
        Reply(socket, "CalcsDone");
        if (socket->state() != QLocalSocket::ConnectedState) return;
      } else {
        ++connection.Queued;
        queue_.push_back({socket, std::string(), false, true, "CalcsDone"});
      }
      continue;
    }
    ++connection.Queued;
    queue_.push_back({socket, line.toStdString()});
  }
  // Time runs on a line begun only while the connection waits for nothing.
  const bool unended = connection.Skipping || !connection.Input.isEmpty();
  if (!unended || connection.Queued > 0 || socket == runningSocket_)
    connection.LineStart = -1;
  else if (connection.LineStart < 0)
    connection.LineStart = clock_.elapsed();
}

void TAutomationServer::DropLateConnections() {
  const qint64 now = clock_.elapsed();
  std::vector<QPointer<QLocalSocket>> late, idle;
  for (auto& [socket, connection] : connections_) {
    // Waiting for its reply (queued or running) is not idling.
    if (connection.Queued > 0 || socket == runningSocket_) continue;
    if (connection.LineStart >= 0) {
      if (now - connection.LineStart > AutomationLineTimeoutMs) late.emplace_back(socket);
    } else if (now - connection.LastActive > AutomationIdleTimeoutMs) {
      idle.emplace_back(socket);
    }
  }
  for (const QPointer<QLocalSocket>& socket : late) {
    if (socket.isNull()) continue;
    Reply(socket, "Error The request line did not end in time.");
    if (!socket.isNull()) socket->disconnectFromServer();
    if (!socket.isNull()) {
      auto found = connections_.find(socket.data());
      if (found != connections_.end()) found->second.LineStart = -1;
    }
  }
  // No request, so no reply: the client sees the connection end. Replies it
  // left unread for so long go with it.
  for (const QPointer<QLocalSocket>& socket : idle)
    if (!socket.isNull()) socket->abort();
}

void TAutomationServer::ScheduleQueue() {
  if (scheduled_ || queue_.empty()) return;
  scheduled_ = true;
  QTimer::singleShot(0, this, [this] {
    scheduled_ = false;
    RunQueue();
  });
}

void TAutomationServer::RunQueue() {
  // Requests arriving while one runs (from a nested event loop or the abort
  // poll) wait for it.
  if (running_ || quitRequested_) return;
  // A print job (a preview waiting for the user) reads the model: requests
  // wait until it ends.
  if (IsPrinting && !queue_.empty()) {
    QTimer::singleShot(50, this, [this] { ScheduleQueue(); });
    return;
  }
  // One request a pass: between two, the event loop serves the window and
  // the other clients.
  while (!queue_.empty()) {
    Request request = std::move(queue_.front());
    queue_.pop_front();
    QLocalSocket* socket = request.Socket.data();
    if (socket == nullptr) continue;
    auto found = connections_.find(socket);
    if (found != connections_.end()) --found->second.Queued;
    if (socket->state() != QLocalSocket::ConnectedState) continue;
    std::string reply;
    if (request.Answered) {
      reply = request.Answer;
    } else if (request.TooLong) {
      reply = RefusedReply("The request line is too long.");
    } else if (ShellBusy() || MacroRunning || MacroRunActive() || unattendedSolve_ || PersonAnswering()) {
      // A calculation of the window's own runs, the Macro window plays, or
      // a person answers a dialog: nothing may start inside it.
      reply = BusyReply();
    } else {
      running_ = true;
      runningSocket_ = socket;
      // A script's requests come one after another: the heap is trimmed only
      // once they stop, counting from the end of the last.
      NoteProgramBusy();
      NoteMessagesPumped();
      AutomationRequestRunning = true;
      reply = ExecuteStoppable(request.Line);
      AutomationRequestRunning = false;
      NoteProgramBusy();
      LastAutomationRequestTick = std::max<Cardinal>(GetTickCount(), 1);
      runningSocket_ = nullptr;
      running_ = false;
    }
    if (!request.Socket.isNull()) {
      Reply(request.Socket, reply);
      if (!request.Socket.isNull()) TakeRequests(request.Socket);
    }
    if (!request.Answered) break;
  }
  if (quitRequested_) {
    QTimer::singleShot(0, this, &TAutomationServer::QuitProgram);
    return;
  }
  ScheduleQueue();
}

void TAutomationServer::Reply(QLocalSocket* socket, const std::string& text) {
  if (socket->state() != QLocalSocket::ConnectedState) return;
  if (auto found = connections_.find(socket); found != connections_.end()) {
    found->second.LastActive = clock_.elapsed();
    found->second.Turn = ++turns_;
  }
  socket->write(QByteArray::fromStdString(text + "\n"));
  // Sends what the system takes now; the rest goes out from the event loop.
  socket->flush();
  if (socket->bytesToWrite() > MaxUnreadReplyBytes) {
    std::fprintf(stderr, "ZOV: an automation client left %lld bytes of replies unread and was disconnected\n",
                 static_cast<long long>(socket->bytesToWrite()));
    socket->abort();
  }
}

std::string TAutomationServer::ExecuteStoppable(const std::string& requestLine) {
  // A signal stops the request and then ends the program, as it ends a run
  // of the command line; the client hears which signal.
  // Named as the command line names what it stops.
  switch (ParseAutomationRequest(NameFromUtf8(requestLine)).Kind) {
    case AutomationCommandKind::Play:
    case AutomationCommandKind::MacroLine:
      stopSubject_ = "The macro";
      break;
    case AutomationCommandKind::Solve:
    case AutomationCommandKind::Run:
      stopSubject_ = "The solve";
      break;
    default:
      stopSubject_ = "The request";
  }
  RunStopReason.clear();
  CatchStopSignals();
  std::string reply = Execute(requestLine);
  const int signo = CaughtStopSignal();
  ReleaseStopSignals();
  RunStopReason.clear();
  if (signo == 0) return reply;
  const std::string stop = TRunOutcome::StopText(stopSubject_, signo);
  const std::string stopReply = ErrorReply(stop);
  // Ended before it looked: the stop is said here.
  if (reply != stopReply) TRunOutcome::SayOnStandardError(stop);
  stopSignal_ = signo;
  quitRequested_ = true;
  return stopReply;
}

std::string TAutomationServer::Execute(const std::string& requestLine) {
  // The one crossing from the client's UTF-8 into the engine's text; the
  // file names in it keep every character.
  const std::string line = NameFromUtf8(requestLine);
  const AutomationCommand command = ParseAutomationRequest(line);
  if (command.Kind == AutomationCommandKind::Abort) {
    // A running calculation takes ABORT as it arrives; here it can only be
    // one of the window's own, met from a nested loop.
    if (!ShellBusy()) return "Error No calculation is running.";
    AbortCalculation();
    return AutomationReply(0);
  }
  // The Macro window plays (a request arrives from one of its pauses), or a
  // person answers a dialog, question or menu: that is the person's, and
  // nothing may run into it.
  if (MacroRunning || MacroRunActive() || PersonAnswering()) return BusyReply();
  ClearErrorState();
  // An abort meant for an earlier request (one that ended before it looked,
  // or a macro's STOP) must not cancel this one at its first poll.
  if (!ShellBusy()) AbortFlag = false;
  main_.NoteRequestBegins();
  const std::string reply = Served(command);
  return WithKeptWork(reply, main_.TakeKeptWorkNote());
}

std::string TAutomationServer::Served(const AutomationCommand& command) {
  switch (command.Kind) {
    case AutomationCommandKind::Unknown:
      return RefusedReply(command.Word.empty()
                              ? std::string("Empty request.")
                              : "Unknown command " + NameFromUtf8(ClientText(PersonText(command.Word), 200)) + ".");
    case AutomationCommandKind::Malformed:
      return RefusedReply("A bracketed macro line must end with \"]\".");
    case AutomationCommandKind::MacroLine:
      return MacroLine(command.Argument);
    case AutomationCommandKind::Play:
      return Play(command.Argument);
    case AutomationCommandKind::Solve:
      return Solve();
    case AutomationCommandKind::Run:
      return Run(command.Argument);
    case AutomationCommandKind::Quit: {
      if (ShellBusy()) return BusyReply();
      RequestScope request;
      quitRequested_ = true;
      return QuitReply(main_, quitRequested_, request);
    }
    case AutomationCommandKind::Abort:
      break;
  }
  return ErrorReply("");
}

std::string TAutomationServer::Solve() {
  RequestScope request;
  main_.Solve1Click();
  SolveFailed();
  return request.Reply();
}

std::string TAutomationServer::Run(const std::string& fileName) {
  RequestScope request(fileName);
  std::string native;
  if (!FileExistsOnPath(fileName, &native)) {
    RunOutcome().Fail(FileNotFoundText(fileName));
    return request.Reply();
  }
  if (RefuseWhenBusy()) return request.Reply();
  // The engine's name of the file found, which may lie in a library folder;
  // a folder the engine cannot spell cannot be opened by name.
  const std::string name = NameFromNative(native);
  if (NativeSpelling(name) != native) {
    RunOutcome().Fail(BackslashNameRefusal(NameFromNative(ClientText(native, PATH_MAX))));
    return request.Reply();
  }
  RunOutcome().SetSubject(name);

  // The document is replaced without a question, as clients expect; a
  // person's unsaved work is kept in a copy first, or nothing is replaced.
  if (!main_.KeepWorkARequestReplaces()) return request.Reply();
  // Earlier requests' assignments name the old model's variables by number:
  // the document read starts without them, a refused one keeps them.
  std::vector<MacroSetVariable> assigned;
  assigned.swap(MacroSetVariables);
  const Boolean read = main_.ReadaFile(name);
  if (LastReadKeptModel) assigned.swap(MacroSetVariables);
  if (!read || ErrorNo > 0) {
    if (!RunOutcome().FailOnError(name)) {
      const std::string why = RunOutcome().HeldError();
      RunOutcome().Fail(why.empty() ? "The document " + name + " could not be read." : why, 0, name);
    }
    return request.Reply();
  }
  main_.Solve1Click();
  // A client must not take the values of a failed solve for a solution.
  if (SolveFailed()) RunOutcome().FailOnError();
  const std::string textName = AutomationTextFileName(name);
  // The solution is written also after a failed solve: its last values; but a
  // model that did not compile, or was not solved at all, has none.
  if (ErrorNo > 0 && !ValuesComputed) {
    RemoveSolutionFile(textName);
    return request.Reply();
  }
  if (!WriteSolutionFile(textName, false)) RunOutcome().Fail("The solution could not be written to " + textName + ".");
  return request.Reply();
}

std::string TAutomationServer::MacroLine(const std::string& line) {
  // As written, and unattended: an alert must not wait for the client.
  RequestScope request;
  if (RefuseWhenBusy()) return request.Reply();
  RunMacroLine(line, false);
  // QUIT stops the run on purpose: the client is told it was done.
  if (quitRequested_) return QuitReply(main_, quitRequested_, request);
  return request.Reply();
}

std::string TAutomationServer::Play(const std::string& fileName) {
  RequestScope request(fileName);
  if (RefuseWhenBusy()) return request.Reply();
  if (!FileExistsWithSearch(fileName)) {
    RunOutcome().Fail(FileNotFoundText(fileName));
    return request.Reply();
  }
  RunMacro(fileName);
  if (quitRequested_) return QuitReply(main_, quitRequested_, request);
  return request.Reply();
}

bool TAutomationServer::QuitAfterRequest() {
  if (!running_) return false;
  quitRequested_ = true;
  return true;
}

bool RequestAutomationQuit() { return hookedServer != nullptr && hookedServer->QuitAfterRequest(); }

void TAutomationServer::QuitProgram() {
  // The last replies go out before the program ends, within a second for
  // all clients together.
  QElapsedTimer clock;
  clock.start();
  for (auto& [socket, connection] : connections_) {
    if (socket->state() != QLocalSocket::ConnectedState) continue;
    socket->flush();
    const qint64 left = 1000 - clock.elapsed();
    if (socket->bytesToWrite() > 0 && left > 0) socket->waitForBytesWritten(int(left));
  }
  // Ends without the save question: the request kept the person's unsaved
  // work in a copy, and the automatic-save copy stays too.
  main_.AutoSaveFileName.clear();
  MacroStart = true;
  main_.Exit1Click();
  QCoreApplication::exit(stopSignal_ != 0 ? 128 + stopSignal_ : 0);
}

TAutomationServer* StartAutomationServer(TZOV_D& main) {
  std::string refusal;
  const std::vector<std::string> paths = AutomationSocketFiles(InstanceNumber, &refusal);
  if (paths.empty()) {
    std::fprintf(stderr, "ZOV: no private folder for the automation socket%s%s; automation is off\n",
                 refusal.empty() ? "" : ": ", refusal.c_str());
    return nullptr;
  }
  auto* server = new TAutomationServer(main);
  std::string failures;
  for (const std::string& file : paths) {
    const QString path = QString::fromStdString(file);
    if (server->Listen(path)) return server;
    if (!failures.empty()) failures += ", nor ";
    failures += "cannot listen on " + file + " (" + server->ListenFailure().toStdString() + ")";
    // Another program's socket is not taken over by one elsewhere: a client
    // would reach that program first.
    if (server->AnotherAnswers()) break;
  }
  std::fprintf(stderr, "ZOV: the automation server %s; automation is off\n", failures.c_str());
  delete server;
  return nullptr;
}
