#include "app/AutomationServer.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QLocalServer>
#include <QLocalSocket>
#include <QTextDocument>
#include <QTimer>
#include <cstdio>

#include "app/AutomationClient.h"
#include "app/TZOV_D.h"
#include "core/ErrorState.h"
#include "core/Messages.h"
#include "core/ServiceState.h"
#include "core/SystemFiles.h"
#include "documents/ModelDocument.h"
#include "platform/CodePage1252.h"
#include "platform/FileNames.h"
#include "shell/AutomationCommands.h"
#include "shell/InstanceCheck.h"
#include "shell/ShellState.h"
#include "windows/SolutionActions.h"
#include "windows/ui/TEquationForm.h"
#include "windows/ui/TOwnerDrawMemo.h"

namespace {

constexpr Integer FileNotFoundMessage = 374;
constexpr Integer BusyError = 58;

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

std::string BusyReply() {
  SetError(BusyError);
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
    buffers_[socket];
    connect(socket, &QLocalSocket::readyRead, this, [this, socket] { ReadRequests(socket); });
    connect(socket, &QLocalSocket::disconnected, socket, &QObject::deleteLater);
    connect(socket, &QObject::destroyed, this, [this, socket] { buffers_.erase(socket); });
  }
}

void TAutomationServer::ReadRequests(QLocalSocket* socket) {
  auto found = buffers_.find(socket);
  if (found == buffers_.end()) return;
  QByteArray& buffer = found->second;
  buffer += socket->readAll();
  for (;;) {
    const qsizetype end = buffer.indexOf('\n');
    if (end < 0) break;
    QByteArray line = buffer.left(end);
    buffer.remove(0, end + 1);
    if (line.endsWith('\r')) line.chop(1);
    if (line.size() > MaxAutomationLine) {
      queue_.push_back({socket, std::string(), true});
      continue;
    }
    queue_.push_back({socket, line.toStdString()});
  }
  if (buffer.size() > MaxAutomationLine) {
    // No line end within the limit: the conversation cannot go on.
    buffer.clear();
    Reply(socket, "Error The request line is too long.");
    socket->disconnectFromServer();
    return;
  }
  RunQueue();
}

void TAutomationServer::RunQueue() {
  // Requests arriving while one runs (from a nested event loop) wait for it.
  if (running_) return;
  running_ = true;
  while (!queue_.empty() && !quitRequested_) {
    Request request = std::move(queue_.front());
    queue_.pop_front();
    if (request.Socket.isNull()) continue;
    const std::string reply = request.TooLong ? std::string("Error The request line is too long.") : Execute(request.Line);
    if (!request.Socket.isNull()) Reply(request.Socket, reply);
  }
  running_ = false;
  if (quitRequested_) QTimer::singleShot(0, this, &TAutomationServer::QuitProgram);
}

void TAutomationServer::Reply(QLocalSocket* socket, const std::string& text) {
  socket->write(QByteArray::fromStdString(text + "\n"));
  socket->flush();
  if (socket->bytesToWrite() > 0) socket->waitForBytesWritten(2000);
}

std::string TAutomationServer::Execute(const std::string& requestLine) {
  const AutomationCommand command = ParseAutomationRequest(Utf8ToCp1252(requestLine));
  ClearErrorState();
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
  main_.Solve1Click();
  return AutomationReply(ErrorNo);
}

std::string TAutomationServer::Run(const std::string& fileName) {
  RequestScope scope;
  std::string native;
  if (!FileExistsOnPath(fileName, &native)) return FileNotFoundReply(fileName);
  if (RefuseWhenBusy()) return AutomationReply(ErrorNo);

  // The document is replaced without a question, as clients expect; its
  // unsaved edits are kept in the automatic-save copy beside it, and that
  // copy is no longer the open document's to delete.
  TEquationForm* equations = main_.EquationForm();
  const bool edited = equations != nullptr && equations->Editor != nullptr &&
                      equations->Editor->document()->isModified();
  if (edited && !main_.FileName.empty()) {
    SaveModelDocument(ExtractFilePath(main_.FileName) + "~" + ExtractFileName(main_.FileName), true);
    ClearErrorState();
  }
  main_.AutoSaveFileName.clear();

  if (!main_.ReadaFile(native)) {
    // The reader's message, when it gave one, says why.
    if (ErrorNo > 0) return ErrorReply(GetMessageText(ErrorNo));
    SetError(FileNotFoundMessage, {fileName});
    return ErrorReply("The document " + fileName + " could not be read.");
  }
  main_.Solve1Click();
  const Integer solveError = ErrorNo;
  const std::string textName = AutomationTextFileName(native);
  const Boolean saved = SaveSolution(textName, false);
  if (!saved) return ErrorReply("The solution could not be written to " + textName + ".");
  return AutomationReply(solveError);
}

void TAutomationServer::QuitProgram() {
  // Ends without the save question; unsaved edits stay in the
  // automatic-save copy.
  main_.AutoSaveFileName.clear();
  MacroStart = true;
  main_.Exit1Click();
  QCoreApplication::quit();
}

TAutomationServer* StartAutomationServer(TZOV_D& main) {
  const QString path = AutomationSocketPath(InstanceNumber);
  auto* server = new TAutomationServer(main);
  if (server->Listen(path)) return server;
  std::fprintf(stderr, "ZOV: the automation server cannot listen on %s\n", path.toLocal8Bit().constData());
  delete server;
  return nullptr;
}
