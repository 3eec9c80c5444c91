// The main window's automation server: other programs (scripts, test
// harnesses) drive the program over a local socket, one request line and one
// reply line at a time. See shell/AutomationCommands.h for the commands.
#pragma once

#include <QElapsedTimer>
#include <QObject>
#include <QPointer>
#include <QString>
#include <cstdint>
#include <deque>
#include <map>
#include <string>

#include "core/Types.h"

struct AutomationCommand;
class QLocalServer;
class QLocalSocket;
class QTimer;
class TZOV_D;

// Longest request line accepted, line end excluded.
inline constexpr qsizetype MaxAutomationLine = 64 * 1024;
// Requests of one connection waiting at a time; further lines stay unread
// until these are answered.
inline constexpr int MaxQueuedRequests = 16;
// Replies a client leaves unread: beyond this its connection is dropped.
inline constexpr qint64 MaxUnreadReplyBytes = 1024 * 1024;
// Connections open at a time. One more closes the connection idle longest;
// when none is idle it is told so and closed.
inline constexpr std::size_t MaxAutomationConnections = 64;
// A request line begun must end within this time, else its connection is
// told so and closed.
inline constexpr int AutomationLineTimeoutMs = 10000;
// A connection that sends nothing and waits for no reply for this time is
// closed, so that idle clients cannot hold every place.
inline constexpr int AutomationIdleTimeoutMs = 30000;

class TAutomationServer : public QObject {
  Q_OBJECT
 public:
  // A child of the main window: it goes with the window.
  explicit TAutomationServer(TZOV_D& main);
  ~TAutomationServer() override;

  // Listens on the socket path. A socket file nobody answers on is stale and
  // replaced; false when another live server holds the path or it cannot be
  // made.
  bool Listen(const QString& path);
  // Why the last Listen failed, for the person reading standard error.
  QString ListenFailure() const { return listenFailure_; }
  // The last Listen found a live server on its path.
  bool AnotherAnswers() const { return anotherAnswers_; }
  QString ServerPath() const;

  // Runs one request line (UTF-8, line end removed) and gives the reply line
  // (UTF-8, no line end): "CalcsDone", or "Error", a blank and the message
  // the window would show. Requests from the socket are answered one at a
  // time, each from a pass of the event loop, and replies never wait for a
  // client to read them. ABORT is answered at once: it stops the
  // calculation that runs as Esc does.
  std::string Execute(const std::string& requestLine);
  // Execute for a request from the socket: SIGTERM, SIGINT or SIGHUP stops
  // it, answers "Error <what> was stopped by SIGTERM." and ends the program
  // once the replies are out, with exit code 128 and the signal's number.
  std::string ExecuteStoppable(const std::string& requestLine);

  // Reads the connections while a calculation holds the event loop (from the
  // abort poll, which lets no socket event through).
  void PollConnections();
  // Between two lines of the command-line macro, which holds the event loop
  // from start to end: reads the connections (an ABORT stops the run) and
  // answers a waiting request busy.
  void ServeWhileMacroRuns();
  // The start's /SOLVE or /SOLVETABLE runs, which nobody attends: an ABORT
  // stops it, as it stops a macro of the command line, and other requests
  // are answered busy.
  void ServeUnattendedSolve(bool on);
  // An ABORT came while the unattended solve ran.
  bool UnattendedSolveAborted() const { return solveAborted_; }

 private:
  void AcceptConnections();
  void ReadRequests(QLocalSocket* socket);
  void TakeRequests(QLocalSocket* socket);
  void RunQueue();
  void ScheduleQueue();
  void Reply(QLocalSocket* socket, const std::string& text);
  void KeepListening();
  void DropLateConnections();
  // Takes in what each connection has sent that the event loop has not yet
  // delivered, and sees which clients have gone.
  void TakeArrivedInput();
  // Makes room: frees the places of clients that have gone, else closes the
  // connection idle longest (nothing arrived unread, nothing queued, no reply
  // due, no line begun); false when every one is busy.
  bool DropIdlestConnection();
  void WatchAccepts();
  void UpdateWatch();
  bool IsAbortLine(const QByteArray& line) const;
  // A request that may run: served by its kind.
  std::string Served(const AutomationCommand& command);
  std::string Run(const std::string& fileName);
  std::string Solve();
  // "[line]" and PLAY: the interpreter, unattended; the reply from its error.
  std::string MacroLine(const std::string& line);
  std::string Play(const std::string& fileName);
  void QuitProgram();

 public:
  // A macro of the running request asked the program to end: it ends after
  // the reply. False when no request runs.
  bool QuitAfterRequest();

 private:

  struct Request {
    QPointer<QLocalSocket> Socket;
    std::string Line;
    bool TooLong = false;
    bool Answered = false;  // Answer is the reply; nothing is run
    std::string Answer;
  };
  struct Connection {
    QByteArray Input;     // received, not yet split into requests
    int Queued = 0;       // its requests waiting in queue_
    bool Skipping = false;  // inside a line that is too long, up to its end
    qint64 LineStart = -1;  // clock time of the first byte of an unended line
    qint64 LastActive = 0;  // clock time of its last input or reply
    std::uint64_t Turn = 0;  // the order of its last input or reply among all
  };
  TZOV_D& main_;
  QLocalServer* server_;
  QTimer* watch_;
  QString path_;  // the socket listened on, kept when the server stops
  QString listenFailure_;
  bool anotherAnswers_ = false;
  int stopSignal_ = 0;
  std::string stopSubject_ = "The request";  // what a stop of the running request stops  // the signal that stopped a request: the program ends with it
  QLocalSocket* runningSocket_ = nullptr;
  std::size_t refused_ = 0;  // refused connections not yet closed
  QElapsedTimer clock_;
  bool polling_ = false;
  std::map<QLocalSocket*, Connection> connections_;
  std::uint64_t turns_ = 0;
  std::deque<Request> queue_;
  bool running_ = false;
  bool scheduled_ = false;
  bool quitRequested_ = false;
  bool unattendedSolve_ = false;
  bool solveAborted_ = false;
};

// The server of the program's copy: on the socket of its copy number (taken
// from ApplicationTitle, which the instance check set). nullptr when it cannot
// listen; the program runs on without it.
TAutomationServer* StartAutomationServer(TZOV_D& main);

// QUIT from a macro a client's request runs: the program ends after the
// reply. False (nothing done) when no request of the program's server runs.
bool RequestAutomationQuit();
