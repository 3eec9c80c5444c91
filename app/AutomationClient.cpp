#include "app/AutomationClient.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QLocalSocket>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "platform/InstanceLock.h"
#include "shell/InstanceCheck.h"

QString AutomationSocketPath(Integer copyNo) {
  const std::string folder = InstanceLockFolder();
  if (folder.empty()) return QString();
  return QString::fromStdString(folder + "/" + InstanceTitle(copyNo) + ".dde");
}

int SendAutomationRequest(const QString& socketPath, const std::string& line, int timeoutMs,
                          std::string& reply) {
  reply.clear();
  if (socketPath.isEmpty()) return AutomationNoAnswer;
  QLocalSocket socket;
  socket.connectToServer(socketPath);
  if (!socket.waitForConnected(5000)) return AutomationNoAnswer;
  std::string request = line;
  // One request is one line: a line end inside it would start a second one.
  for (char& c : request)
    if (c == '\n' || c == '\r') c = ' ';
  socket.write(QByteArray::fromStdString(request + "\n"));
  if (!socket.waitForBytesWritten(5000)) return AutomationNoAnswer;

  // The program's replies are short lines: endless text is no reply.
  socket.setReadBufferSize(MaxAutomationReplyBytes);
  QByteArray received;
  QElapsedTimer clock;
  clock.start();
  while (received.indexOf('\n') < 0) {
    if (received.size() > MaxAutomationReplyBytes) return AutomationNoAnswer;
    const qint64 left = qint64(timeoutMs) - clock.elapsed();
    if (left <= 0) return AutomationNoAnswer;
    if (!socket.waitForReadyRead(int(left))) {
      received += socket.readAll();
      if (received.indexOf('\n') >= 0) break;
      if (socket.state() != QLocalSocket::ConnectedState || clock.elapsed() >= timeoutMs)
        return AutomationNoAnswer;
      continue;
    }
    received += socket.readAll();
  }
  QByteArray first = received.left(received.indexOf('\n'));
  if (first.endsWith('\r')) first.chop(1);
  reply = first.toStdString();
  socket.disconnectFromServer();
  const bool done = reply == "CalcsDone" || reply.rfind("CalcsDone ", 0) == 0;
  return done ? AutomationCalcsDone : AutomationError;
}

bool IsAutomationClientCall(int argc, char* argv[]) {
  for (int i = 1; i < argc; ++i)
    if (std::strcmp(argv[i], "--send") == 0) return true;
  return false;
}

int RunAutomationClient(int argc, char* argv[]) {
  QCoreApplication app(argc, argv);
  std::string line;
  bool haveLine = false;
  long copyNo = 1;
  long seconds = 600;  // calculations can be long
  bool usage = false;
  for (int i = 1; i < argc; ++i) {
    const char* arg = argv[i];
    const bool hasValue = i + 1 < argc;
    char* end = nullptr;
    if (std::strcmp(arg, "--send") == 0 && hasValue) {
      line = argv[++i];
      haveLine = true;
    } else if (std::strcmp(arg, "--copy") == 0 && hasValue) {
      copyNo = std::strtol(argv[++i], &end, 10);
      if (*end != 0 || copyNo < 1 || copyNo > 10) usage = true;
    } else if (std::strcmp(arg, "--timeout") == 0 && hasValue) {
      seconds = std::strtol(argv[++i], &end, 10);
      if (*end != 0 || seconds < 1 || seconds > 24L * 3600) usage = true;
    } else {
      usage = true;
    }
  }
  if (usage || !haveLine) {
    std::fprintf(stderr, "usage: zov --send \"<request line>\" [--copy n] [--timeout seconds]\n");
    return AutomationNoAnswer;
  }
  std::string reply;
  const QString path = AutomationSocketPath(Integer(copyNo));
  if (path.isEmpty()) {
    std::string refusal;
    InstanceLockFolder(&refusal);
    std::fprintf(stderr, "zov: no private folder for the automation socket%s%s\n", refusal.empty() ? "" : ": ",
                 refusal.c_str());
    return AutomationNoAnswer;
  }
  const int code = SendAutomationRequest(path, line, int(seconds * 1000), reply);
  if (code == AutomationNoAnswer) {
    std::fprintf(stderr, "zov: no answer from copy %ld\n", copyNo);
    return code;
  }
  std::printf("%s\n", reply.c_str());
  std::fflush(stdout);
  return code;
}
