#include "app/AutomationServer.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QLocalServer>
#include <QLocalSocket>
#include <QTextDocument>
#include <QTimer>
#include <cstdio>

#include "app/AutomationClient.h"
#include "app/TZOV_D.h"
#include "core/ErrorState.h"
#include "core/MessageTable.h"
#include "core/Messages.h"
#include "core/ServiceState.h"
#include "core/SystemFiles.h"
#include "core/TextUtils.h"
#include "documents/ModelDocument.h"
#include "platform/CodePage1252.h"
#include "platform/FileNames.h"
#include "platform/InstanceLock.h"
#include "shell/AutomationCommands.h"
#include "shell/InstanceCheck.h"
#include "shell/ShellState.h"
#include "solver/SolverState.h"
#include "windows/SolutionActions.h"
#include "windows/ui/TEquationForm.h"
#include "windows/ui/TOwnerDrawMemo.h"

namespace {

// The flags of an unattended command, for the length of one request only:
// no alert waits for a user, the compile and progress windows stay quiet.
class RequestScope {
 public:
  RequestScope() : macroStart_(MacroStart), ddeRunning_(DDERunning), quiet_(QuietMode) {
    MacroStart = true;
    DDERunning = true;
    QuietMode = true;
  }
  ~RequestScope() {
    MacroStart = macroStart_;
    DDERunning = ddeRunning_;
    QuietMode = quiet_;
  }
  RequestScope(const RequestScope&) = delete;
  RequestScope& operator=(const RequestScope&) = delete;

 private:
  Boolean macroStart_, ddeRunning_, quiet_;
};

// "Error" and the reason, as the reply line.
std::string ErrorReply(const std::string& reasonCp1252) {
  return reasonCp1252.empty() ? std::string("Error") : "Error " + Cp1252ToUtf8(reasonCp1252);
}

// Message 374 for a file that is not there. Nobody sees an alert while a
// request runs, so the text also goes to standard error and into the reply.
std::string FileNotFoundReply(const std::string& fileName) {
  ErrorArgs[1] = fileName;
  const std::string text = GetMessageText(FileNotFoundMessage);
  SetError(FileNotFoundMessage, {fileName});
  ShowAlert(text, 0, false);
  std::fprintf(stderr, "ZOV: %s\n", Cp1252ToUtf8(text).c_str());
  return ErrorReply(text);
}

// A name the engine's text cannot hold, shown as the client sent it.
std::string UnusableNameReply(const std::string& nameUtf8) {
  return "Error The file name " + QString::fromUtf8(nameUtf8).toStdString() +
         " holds characters outside code page 1252, which ZOV cannot use in file names.";
}

// The reader's message when a document was refused or damaged, naming it.
std::string ReadFailedReply(const std::string& name) {
  std::string text = ErrorNo > 0 ? TrimText(GetMessageText(ErrorNo)) : std::string();
  if (text.empty()) text = "The document " + name + " could not be read.";
  else if (text.find(name) == std::string::npos) text = name + ": " + text;
  std::fprintf(stderr, "ZOV: %s\n", Cp1252ToUtf8(text).c_str());
  return ErrorReply(text);
}

// The reply after a solve. A residual check that failed is only a message in
// the window, but a client must not take the values for a solution.
std::string SolvedReply() {
  if (ErrorNo <= 0 && ResidualCheckFailed)
    return ErrorReply(TrimText(GetMessageText(ConstrainedEquationError)));
  return AutomationReply(ErrorNo);
}

std::string BusyReply() {
  SetError(CancelledError);
  return AutomationReply(ErrorNo);
}

}  // namespace

TAutomationServer::TAutomationServer(TZOV_D& main)
    : QObject(&main), main_(main), server_(new QLocalServer(this)) {
  server_->setObjectName("AutomationServer");
  server_->setSocketOptions(QLocalServer::UserAccessOption);
  connect(server_, &QLocalServer::newConnection, this, &TAutomationServer::AcceptConnections);
}

TAutomationServer::~TAutomationServer() { server_->close(); }

bool TAutomationServer::Listen(const QString& path) {
  if (path.isEmpty()) return false;
  if (server_->listen(path)) return true;
  if (server_->serverError() != QAbstractSocket::AddressInUseError) return false;
  // Somebody's socket file: in use when a server answers, else left over by
  // a copy that ended without closing it.
  {
    QLocalSocket probe;
    probe.connectToServer(path);
    if (probe.waitForConnected(1000)) {
      probe.disconnectFromServer();
      return false;
    }
  }
  QLocalServer::removeServer(path);
  return server_->listen(path);
}

QString TAutomationServer::ServerPath() const { return server_->fullServerName(); }

void TAutomationServer::AcceptConnections() {
  while (QLocalSocket* socket = server_->nextPendingConnection()) {
    connections_[socket];
    // Input beyond this stays with the system until the queue takes it: a
    // client that sends without end is held back instead of filling memory.
    socket->setReadBufferSize(MaxAutomationLine + 2);
    connect(socket, &QLocalSocket::readyRead, this, [this, socket] { ReadRequests(socket); });
    connect(socket, &QLocalSocket::disconnected, socket, &QObject::deleteLater);
    connect(socket, &QObject::destroyed, this, [this, socket] { connections_.erase(socket); });
  }
}

void TAutomationServer::ReadRequests(QLocalSocket* socket) {
  TakeRequests(socket);
  ScheduleQueue();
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
      if (connection.Input.indexOf('\n') < 0 && connection.Input.size() > MaxAutomationLine) {
        // The rest of this line is dropped as it comes; its end gets the reply.
        connection.Skipping = true;
        connection.Input.clear();
      }
      continue;
    }
    QByteArray line = connection.Input.left(end);
    connection.Input.remove(0, end + 1);
    ++connection.Queued;
    if (connection.Skipping) {
      connection.Skipping = false;
      queue_.push_back({socket, std::string(), true});
      continue;
    }
    if (line.endsWith('\r')) line.chop(1);
    queue_.push_back({socket, line.toStdString()});
  }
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
  // Requests arriving while one runs (from a nested event loop) wait for it.
  if (running_ || quitRequested_) return;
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
    running_ = true;
    const std::string reply =
        request.TooLong ? std::string("Error The request line is too long.") : Execute(request.Line);
    running_ = false;
    if (!request.Socket.isNull()) {
      Reply(request.Socket, reply);
      if (!request.Socket.isNull()) TakeRequests(request.Socket);
    }
    break;
  }
  if (quitRequested_) {
    QTimer::singleShot(0, this, &TAutomationServer::QuitProgram);
    return;
  }
  ScheduleQueue();
}

void TAutomationServer::Reply(QLocalSocket* socket, const std::string& text) {
  if (socket->state() != QLocalSocket::ConnectedState) return;
  socket->write(QByteArray::fromStdString(text + "\n"));
  // Sends what the system takes now; the rest goes out from the event loop.
  socket->flush();
  if (socket->bytesToWrite() > MaxUnreadReplyBytes) {
    std::fprintf(stderr, "ZOV: an automation client left %lld bytes of replies unread and was disconnected\n",
                 static_cast<long long>(socket->bytesToWrite()));
    socket->abort();
  }
}

std::string TAutomationServer::Execute(const std::string& requestLine) {
  // The one crossing from the client's UTF-8 into the engine's text.
  const std::string line = Utf8ToCp1252(requestLine);
  const AutomationCommand command = ParseAutomationRequest(line);
  ClearErrorState();
  const bool fileCommand =
      command.Kind == AutomationCommandKind::Run || command.Kind == AutomationCommandKind::Play;
  if (fileCommand && Cp1252ToUtf8(line) != requestLine)
    return UnusableNameReply(ParseAutomationRequest(requestLine).Argument);
  switch (command.Kind) {
    case AutomationCommandKind::Unknown:
      return ErrorReply(command.Word.empty() ? "Empty request." : "Unknown command " + command.Word + ".");
    case AutomationCommandKind::Malformed:
      return ErrorReply("A bracketed macro line must end with \"]\".");
    case AutomationCommandKind::MacroLine:
      return ErrorReply(NotAvailableYetText("Macro commands"));
    case AutomationCommandKind::Play: {
      RequestScope scope;
      if (!FileExistsOnPath(command.Argument)) return FileNotFoundReply(command.Argument);
      return ErrorReply(NotAvailableYetText("Playing macros"));
    }
    case AutomationCommandKind::Solve:
      return Solve();
    case AutomationCommandKind::Run:
      return Run(command.Argument);
    case AutomationCommandKind::Quit:
      if (ShellBusy()) return BusyReply();
      quitRequested_ = true;
      return AutomationReply(0);
  }
  return ErrorReply("");
}

std::string TAutomationServer::Solve() {
  RequestScope scope;
  ResidualCheckFailed = false;
  main_.Solve1Click();
  return SolvedReply();
}

std::string TAutomationServer::Run(const std::string& fileName) {
  RequestScope scope;
  std::string native;
  if (!FileExistsOnPath(fileName, &native)) return FileNotFoundReply(fileName);
  if (RefuseWhenBusy()) return AutomationReply(ErrorNo);
  // The engine's name of the file found, which may lie in a library folder;
  // a folder the engine's text cannot spell cannot be opened by name.
  const std::string name = NameFromNative(native);
  if (NativeSpelling(name) != native) return UnusableNameReply(native);

  // The document is replaced without a question, as clients expect; its
  // unsaved edits are kept in the automatic-save copy beside it, and that
  // copy is no longer the open document's to delete. An unedited document
  // needs no copy.
  TEquationForm* equations = main_.EquationForm();
  const bool edited = equations != nullptr && equations->Editor != nullptr &&
                      equations->Editor->document()->isModified();
  if (edited && !main_.FileName.empty())
    SaveModelDocument(ExtractFilePath(main_.FileName) + "~" + ExtractFileName(main_.FileName), true);
  const std::string autoSaved = main_.AutoSaveFileName;
  main_.AutoSaveFileName.clear();
  ClearErrorState();

  if (!main_.ReadaFile(name)) {
    // Refused before anything changed: the open document keeps its copy.
    main_.AutoSaveFileName = autoSaved;
    return ReadFailedReply(name);
  }
  if (ErrorNo > 0) return ReadFailedReply(name);
  ResidualCheckFailed = false;
  main_.Solve1Click();
  const std::string reply = SolvedReply();
  // The solution is written also after a failed solve: its last values.
  const std::string textName = AutomationTextFileName(name);
  if (!WriteSolutionFile(textName, false))
    return ErrorReply("The solution could not be written to " + textName + ".");
  return reply;
}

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
  // Ends without the save question; unsaved edits stay in the
  // automatic-save copy.
  main_.AutoSaveFileName.clear();
  MacroStart = true;
  main_.Exit1Click();
  QCoreApplication::quit();
}

TAutomationServer* StartAutomationServer(TZOV_D& main) {
  const QString path = AutomationSocketPath(InstanceNumber);
  if (path.isEmpty()) {
    std::string refusal;
    InstanceLockFolder(&refusal);
    std::fprintf(stderr, "ZOV: no private folder for the automation socket%s%s; automation is off\n",
                 refusal.empty() ? "" : ": ", refusal.c_str());
    return nullptr;
  }
  auto* server = new TAutomationServer(main);
  if (server->Listen(path)) return server;
  std::fprintf(stderr, "ZOV: the automation server cannot listen on %s\n", path.toLocal8Bit().constData());
  delete server;
  return nullptr;
}
