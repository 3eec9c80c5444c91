#include "app/ProgramStart.h"

#include <QAbstractEventDispatcher>
#include <QApplication>
#include <QIcon>
#include <QPainter>
#include <QPixmap>
#include <QSocketNotifier>
#include <QDir>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QTextCursor>
#include <QTimer>
#include <QToolBar>
#include <cstdio>
#include <cstring>
#include <functional>
#include <optional>

#include "app/MacroCommandHooks.h"
#include "analysis/TableSolve.h"
#include "app/AutomationServer.h"
#include "app/CompiledCodeQuestion.h"
#include "app/DistributableRun.h"
#include "app/OfficeClipboard.h"
#include "app/QtMacroHost.h"
#include "app/QtMacroPlotHost.h"
#include "app/QtUiHost.h"
#include "app/TAboutBox.h"
#include "app/TWarnMultCopy.h"
#include "app/TZOV_D.h"
#include "core/ErrorState.h"
#include "core/Folders.h"
#include "core/ModelLifecycle.h"
#include "core/Numeric.h"
#include "core/RunOutcome.h"
#include "core/ScopedValue.h"
#include "core/ServiceState.h"
#include "core/UiHost.h"
#include "core/Settings.h"
#include "core/Startup.h"
#include "documents/DefaultsFile.h"
#include "documents/ModelDocument.h"
#include "frontend/CompileDriver.h"
#include "core/MessageTable.h"
#include "core/Messages.h"
#include "core/SystemFiles.h"
#include "core/Ticks.h"
#include "macro/MacroFileCommands.h"
#include "macro/MacroInterpreter.h"
#include "uikit/ModalDialogs.h"
#include "platform/CodePage1252.h"
#include "platform/Process.h"
#include "platform/StopSignals.h"
#include "platform/FileIO.h"
#include "platform/FileNames.h"
#include "shell/CommandLine.h"
#include "shell/CommandLineUsage.h"
#include "shell/ShellState.h"
#include "solver/Progress.h"
#include "solver/ResidualCheck.h"
#include "solver/SolverState.h"
#include "solver/ui/TProgressDlg.h"
#include "uikit/QtConversions.h"
#include "uikit/ScreenFonts.h"
#include "uikit/TGForm.h"
#include "windows/ErrorReport.h"
#include "windows/ui/TEquationForm.h"
#include "windows/ui/TFuncInfoDlg.h"
#include "windows/ui/TOwnerDrawMemo.h"

namespace {

// The parameters after the program's own name, as engine text: a test's
// list (the program's own argv goes through EngineParameters(argc, argv)).
std::vector<std::string> EngineParameters(const QStringList& arguments) {
  std::vector<std::string> params;
  for (qsizetype i = 1; i < arguments.size(); ++i) params.push_back(NameFromQString(arguments[i]));
  return params;
}

// The program's own icon: a white "Z" on blue, drawn so that no toolkit
// default stands in for it.
QIcon ProgramIcon() {
  QIcon icon;
  for (int size : {16, 32, 64}) {
    QPixmap pixmap(size, size);
    pixmap.fill(Qt::transparent);
    QPainter painter(&pixmap);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setBrush(QColor(0x1F, 0x4E, 0x9A));
    painter.setPen(Qt::NoPen);
    painter.drawRoundedRect(QRectF(0, 0, size, size), size / 6.0, size / 6.0);
    QFont font = painter.font();
    font.setBold(true);
    font.setPixelSize(size * 3 / 4);
    painter.setFont(font);
    painter.setPen(Qt::white);
    painter.drawText(QRect(0, 0, size, size), Qt::AlignCenter, "Z");
    painter.end();
    icon.addPixmap(pixmap);
  }
  return icon;
}

void ShowEquationsWindow(TZOV_D& main) {
  TEquationForm* equations = main.EquationForm();
  if (equations == nullptr) return;
  equations->Show();
  if (equations->SubWindow() != nullptr) main.MdiArea()->setActiveSubWindow(equations->SubWindow());
  TOwnerDrawMemo* editor = equations->Editor;
  if (editor == nullptr) return;
  editor->show();
  editor->setFocus();
  QTextCursor cursor = editor->textCursor();
  cursor.setPosition(0);
  editor->setTextCursor(cursor);
  equations->raise();
  equations->update();
}

bool IsAbsoluteName(const std::string& name) {
  return (!name.empty() && IsPathSeparator(name[0])) || (name.size() > 1 && name[1] == ':');
}

// Ends a run nobody attends without the save question (unsaved edits stay
// in the automatic-save copy). The person's preferences and window placement
// stay as the person left them: the run's model may have changed the settings
// in force, and those are no choice of the person's.
void ExitWithoutQuestion(TZOV_D& main) {
  main.AutoSaveFileName.clear();
  const ScopedValue<Boolean> unattended(MacroStart, true);
  main.Exit1Click();
}

// Runs a step of the start: true when it succeeded. Where nobody can answer
// (a macro start, no display) no box of the step waits, and a step that
// fails fails the run: why is the error it showed last (what a person would
// have been shown), else the error it ended with, else what failure() says;
// unless the step was stopped from outside (stopped says so), which the
// caller reports. document: the document the step reads.
bool StartStep(const std::function<bool()>& step, const std::function<std::string()>& failure,
               const std::function<bool()>& stopped = {}, const std::string& document = {}) {
  RunOutcome().BeginStep();
  const bool done = step();
  std::string why;
  // A step that failed the run itself (a table whose runs failed) has said why.
  if (!done && !(stopped && stopped()) && (ErrorNo > 0 || !RunOutcome().Failed())) {
    why = RunOutcome().HeldError();
    if (why.empty()) why = TRunOutcome::PendingFailure();
    if (why.empty()) why = failure();
  }
  RunOutcome().EndStep(why);
  if (!why.empty()) RunOutcome().Fail(why, ErrorNo, document);
  return done;
}

// Reads the document named on the command line: true when it was read whole.
bool ReadCommandLineDocument(TZOV_D& main) {
  return StartStep([&main] { return main.ReadaFile(CommandLineDocument) && ErrorNo <= 0; },
                   [] { return "The document " + CommandLineDocument + " could not be read."; }, {},
                   CommandLineDocument);
}

// The copy's server while the command-line macro runs; the run's lines serve
// it, since no event loop does.
TAutomationServer* macroServer = nullptr;
Cardinal macroServedTick = 0;
// Between two looks at the socket: often enough for a client's ABORT, rare
// enough that a loop of quick statements does not slow down.
constexpr Cardinal MacroServeIntervalMs = 20;

void StopMacroOnSignal() {
  if (const int signo = CaughtStopSignal(); signo != 0) StopMacroRun(TRunOutcome::StopText("The macro", signo));
}

void PollCommandLineMacro() {
  StopMacroOnSignal();
  if (macroServer == nullptr) return;
  const Cardinal now = GetTickCount();
  if (TicksApart(macroServedTick, now) < MacroServeIntervalMs) return;
  macroServedTick = now;
  macroServer->ServeWhileMacroRuns();
}

// The /SOLVE or /SOLVETABLE of the command line: true when the model was
// compiled and solved, every run of the table too (a table whose runs failed
// has failed the run already). A stopped solve is not reported here.
bool SolveForStart(TZOV_D& main, const std::function<bool()>& stopped) {
  return StartStep(
      [&main] {
        if (StartSolveMode == 2) {
          main.SolveTable1Click();
          return ErrorNo <= 0 && !RunOutcome().Failed();
        }
        main.Solve1Click();
        return !SolveFailed() && ModelSolved && !SolutionFailed;
      },
      [] {
        return std::string(StartSolveMode == 2 ? "The table could not be solved." : "The model could not be solved.");
      },
      stopped);
}

// The /SOLVE or /SOLVETABLE of the command line, from the reading of its
// document to the end of the solve, stoppable as a macro of the command line
// is, in the run the start began. Its exit code is the run's outcome's.
// serve: the run listens on its copy's socket.
int RunStartSolve(TZOV_D& main, TRunScope& run, bool serve) {
  RunOutcome().SetSubject(CommandLineDocument);
  // Caught before the socket is there: a run a client can reach is one a
  // signal stops.
  CatchStopSignals();
  TAutomationServer* server = serve ? StartAutomationServer(main) : nullptr;
  if (server != nullptr) server->ServeUnattendedSolve(true);
  const auto stopped = [server] {
    return CaughtStopSignal() != 0 || (server != nullptr && server->UnattendedSolveAborted());
  };
  if (ReadCommandLineDocument(main)) {
    // A stop that came while the document was read.
    if (server != nullptr) server->PollConnections();
    // A document that could not be read is not replaced by a solve of
    // whatever model was there before.
    if (!stopped()) SolveForStart(main, stopped);
  }
  const bool wasStopped = stopped();
  if (server != nullptr) server->ServeUnattendedSolve(false);
  ReleaseStopSignals();
  if (wasStopped)
    RunOutcome().Fail(TRunOutcome::StopText(StartSolveMode == 2 ? "The table's solve" : "The solve", CaughtStopSignal()));
  return run.End();
}

// The macro file of the command line, unattended, in the run begun for it;
// its end ends the program. Its exit code is the run's outcome's. server:
// the copy's automation server, or nullptr.
int RunCommandLineMacro(TZOV_D& main, TAutomationServer* server) {
  TQtMacroHost* host = ProgramMacroHost();
  if (host != nullptr) host->ExitRequested = false;
  ClearErrorState();
  RunOutcome().SetSubject(CommandLineMacroFile);
  if (!FileExistsWithSearch(CommandLineMacroFile)) {
    RunOutcome().Fail(MessageTextWith(FileNotFoundMessage, {CommandLineMacroFile}));
  } else {
    // A signal stops the run between statements, or its calculation as Esc
    // does; the descriptor wakes a wait that lets events through (PAUSE).
    const int wake = CatchStopSignals();
    std::unique_ptr<QSocketNotifier> notifier;
    if (wake >= 0) {
      notifier = std::make_unique<QSocketNotifier>(wake, QSocketNotifier::Read);
      QObject::connect(notifier.get(), &QSocketNotifier::activated, notifier.get(), [] {
        DrainStopSignalWake();
        StopMacroOnSignal();
      });
    }
    macroServer = server;
    macroServedTick = GetTickCount();
    SetMacroLinePoll(&PollCommandLineMacro);
    RunMacro(CommandLineMacroFile);
    SetMacroLinePoll(nullptr);
    macroServer = nullptr;
    notifier.reset();
    ReleaseStopSignals();
    // A macro file that could not be read ran no line to fail.
    const bool quit = host != nullptr && host->ExitRequested;
    if (!quit) RunOutcome().FailOnError();
  }
  const int status = RunOutcome().End();
  if (host == nullptr || !host->ExitRequested) ExitWithoutQuestion(main);
  return status;
}

}  // namespace

std::unique_ptr<TZOV_D> StartProgram(const QStringList& arguments, const ProgramStartOptions& options) {
  return StartProgramWith(EngineParameters(arguments), options);
}

std::vector<std::string> EngineParameters(int argc, char* argv[]) {
  std::vector<std::string> params;
  for (int i = 1; i < argc; ++i) params.push_back(NameFromNative(argv[i]));
  return params;
}

std::unique_ptr<TZOV_D> StartProgramWith(const std::vector<std::string>& params, const ProgramStartOptions& options) {
  ResetShellState();
  InitFolders();
  SetStartupFolders();
  if (!InitializeProgramState()) return nullptr;

  QApplication::setWindowIcon(ProgramIcon());
  // Nobody sees a caret blink offscreen: the idle program does not wake for it.
  if (!Ui().ShowsWindows()) QApplication::setCursorFlashTime(0);
  auto main = std::make_unique<TZOV_D>();
  main->FormCreate();
  // The macro commands reach the windows through MainForm(): installed once the window is there.
  InstallMacroCommandHooks();

  MacroStart = false;
  MacroRunning = false;
  StartHidden = false;
  CommandLineDocument.clear();
  ParseCommandLine(params);
  // A macro file, /SOLVE and /SOLVETABLE run unattended from the start:
  // nothing may wait for a person, not even a question about the document
  // opened first or about another copy running. The run lasts from the
  // reading of its document to the end of its macro or solve (a solve asked
  // beside a macro file is what runs). A distributable program starts as a
  // person's.
  std::optional<TRunScope> run;
  if (!RunningDistributable && (MacroStart || StartSolveMode != 0))
    run.emplace(StartSolveMode != 0 ? RunRoad::CommandLine : RunRoad::CommandLineMacro, CommandLineDocument);
  // A person's start (a distributable program's) ends on a signal as ever.
  if (!run) ReleaseStopSignals();

  if (options.CheckInstances) {
    if (!CheckOtherInstances(params)) return nullptr;
  } else {
    ApplicationTitle = "ZOV";
  }
  // A macro file named relative to the folder the program started in, before
  // the document moves the current folder.
  if (!CommandLineMacroFile.empty() && !IsAbsoluteName(CommandLineMacroFile))
    CommandLineMacroFile = JoinFileName(GetCurrentFolder(), CommandLineMacroFile);
  // "/SOLVE" and "/HIDE": the progress window stays hidden and waits for nobody.
  HideWindows = StartHidden;

  main->CreateChildWindows();

  if (MacroStart || StartHidden) {
    main->showMinimized();
  } else {
    main->RestorePlacement();  // shows the window where it was left
  }

  // The start box while the user libraries load.
  {
    TAboutBox box(main.get());
    if (main->Speedbar != nullptr && (ActiveFormatInfo.HideSpeedbar || RunningDistributable)) main->Speedbar->hide();
    const bool showBox = options.StartBox && !MacroStart && !StartHidden && Ui().ShowsWindows() && ShowStartBox;
    if (showBox) box.show();
    const Boolean distributable = RunningDistributable;
    RunningDistributable = false;
    box.ReadExternals();
    if (showBox) box.WaitEvent();
    box.close();
    box.FormDestroy();
    RunningDistributable = distributable;
  }
  // Made once, after the scan: it lists what the scan loaded.
  FuncInfoDlg(main.get());

  // The state of a new document is the state start-up made.
  main->SetHelpFile();
  if (TEquationForm* equations = main->EquationForm()) {
    equations->FormResize();
    if (equations->Editor != nullptr) equations->Editor->doClear();
  }
  if (!MacroStart) ShowEquationsWindow(*main);
  DocumentUnchanged = true;

  // /SOLVE and /SOLVETABLE without a document have nothing to solve, and
  // nobody to tell but standard error.
  if (StartSolveMode != 0 && CommandLineDocument.empty() && !RunningDistributable) {
    RunOutcome().Fail("/SOLVE and /SOLVETABLE need the document to solve.");
    DocumentUnchanged = true;
    ExitWithoutQuestion(*main);
    const int status = run->End();
    if (options.ExitStatus != nullptr) *options.ExitStatus = status;
    return nullptr;
  }
  // A document named beside the macro file is opened for it.
  if (CommandLineDocument.empty() || RunningDistributable) {
    if (!ProgramFileForRead("HELLO.TXT").empty()) main->ReadaFile(ProgramFolder + "\\HELLO.TXT");
  } else {
    // A relative name is taken from the folder the program started in,
    // before the current folder moves to the document's own.
    if (!IsAbsoluteName(CommandLineDocument))
      CommandLineDocument = JoinFileName(GetCurrentFolder(), CommandLineDocument);
    const std::string folder = ExtractFileDir(CommandLineDocument);
    if (folder.size() > 1) SetCurrentFolder(folder);
    const bool unattended = !Ui().PersonCanAnswer();
    if (StartSolveMode == 1 || StartSolveMode == 2) {
      // Solve or Solve Table, then end without the save question. A solve
      // that failed ends the program with its reason on standard error, as a
      // macro's does.
      const int status = RunStartSolve(*main, *run, options.CheckInstances);
      DocumentUnchanged = true;
      ExitWithoutQuestion(*main);
      if (options.ExitStatus != nullptr) *options.ExitStatus = status;
      return nullptr;
    }
    // A start nobody sees is a run of the command line until its document
    // is read and compiled.
    if (unattended && !run) run.emplace(RunRoad::CommandLine, CommandLineDocument);
    if (run) RunOutcome().SetSubject(CommandLineDocument);
    const bool read = ReadCommandLineDocument(*main);
    // A macro plays on the document it was given or not at all, and a start
    // nobody sees ends with its reason on standard error. A person who
    // started the program keeps it, with what the reader left: a document
    // too long for the editor leaves an untitled empty model.
    if (!read && unattended) {
      DocumentUnchanged = true;
      ExitWithoutQuestion(*main);
      const int status = run ? run->End() : 1;
      if (options.ExitStatus != nullptr) *options.ExitStatus = status;
      return nullptr;
    }
  }

  if (!IsCtrlKeyDown()) {
    ClearErrorState();
    // A macro reports the model's errors as its statements meet them; a
    // start that nobody sees and that has no macro ends on them.
    if (MacroStart || Ui().PersonCanAnswer()) {
      // A macro's run says what its statements meet, not what this compile
      // of its document met on the way.
      RunOutcome().BeginStep();
      CompileIfChanged(false);
      RunOutcome().DropStep();
    } else {
      if (!run) run.emplace(RunRoad::CommandLine, CommandLineDocument);
      if (!StartStep(
              [] {
                CompileIfChanged(false);
                return ErrorNo <= 0;
              },
              [] { return std::string("The model could not be compiled."); })) {
        DocumentUnchanged = true;
        ExitWithoutQuestion(*main);
        const int status = run->End();
        if (options.ExitStatus != nullptr) *options.ExitStatus = status;
        return nullptr;
      }
    }
  }
  // A start nobody sees that read and compiled its document goes on as the
  // program's: its run is over.
  if (run && RunOutcome().Road() == RunRoad::CommandLine) run.reset();
  if (ActiveChildWindow != nullptr && ActiveChildWindow == main->EquationForm() &&
      main->EquationForm()->Editor != nullptr) {
    main->EquationForm()->Editor->setFocus();
  }
  if (MacroStart && !RunningDistributable) {
    // The run listens as a copy started by a person does, so that a
    // client's ABORT can stop it.
    TAutomationServer* server = options.CheckInstances ? StartAutomationServer(*main) : nullptr;
    const int status = RunCommandLineMacro(*main, server);
    if (options.ExitStatus != nullptr) *options.ExitStatus = status;
    return nullptr;
  }
  if (RunningDistributable) {
    // A distributable program shows the appended document the option chooses.
    DistributableFileIndex = ParseFileIndexOption(params);
    main->AddDistributableFilesMenu();
    if (!StartHidden) ShowDistributableStartup(main.get());
    main->ReadaFile(DistributableProgramFile);
  }

  if (TEquationForm* equations = main->EquationForm()) equations->RestartUndo();
  // Other programs drive this copy through its socket; the copy number comes
  // from the instance check, so a start without one serves nobody.
  if (options.CheckInstances) StartAutomationServer(*main);
  return main;
}

void RunWhenIdle(void (*task)()) {
  QAbstractEventDispatcher* loop = QAbstractEventDispatcher::instance();
  if (loop == nullptr) {
    task();
    return;
  }
  QObject::connect(loop, &QAbstractEventDispatcher::aboutToBlock, loop, task, Qt::SingleShotConnection);
}

void RunWhenQuiet(void (*task)(), int quietMs) {
  static QTimer* timer = nullptr;
  // The wait for the loop to wait, once the quiet time has run out.
  static QMetaObject::Connection waitingForIdle;
  if (QCoreApplication::instance() == nullptr) {
    task();
    return;
  }
  if (timer == nullptr) {
    timer = new QTimer(QCoreApplication::instance());
    timer->setSingleShot(true);
  }
  // Posted again after the quiet time ran out but before the loop waited
  // (inside a calculation's pumps): the task waits its whole time again.
  QObject::disconnect(waitingForIdle);
  QObject::disconnect(timer, &QTimer::timeout, nullptr, nullptr);
  QObject::connect(timer, &QTimer::timeout, timer, [task] {
    QAbstractEventDispatcher* loop = QAbstractEventDispatcher::instance();
    if (loop == nullptr) {
      task();
      return;
    }
    waitingForIdle =
        QObject::connect(loop, &QAbstractEventDispatcher::aboutToBlock, loop, task, Qt::SingleShotConnection);
  });
  timer->start(quietMs);
}

namespace {

// A New between two RUNs of a script would otherwise give the heap back only
// for the next RUN to fault it in again.
constexpr int QuietBeforeTrimMs = 5000;

void PostTrim(void (*task)()) { RunWhenQuiet(task, QuietBeforeTrimMs); }

}  // namespace

namespace {

// The toolkit's platform list was ours: it ends in "offscreen".
bool DisplayFallbackSet = false;

}  // namespace

void CatchStopsOfUnattendedStart(int argc, char* argv[]) {
  if (ArgumentsRunUnattended(argc, argv)) CatchStopSignals();
}

void PrepareDisplay(int argc, char* argv[]) {
  // A platform named by whoever started the program is theirs to choose.
  if (!qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) return;
  for (int i = 1; i < argc; ++i)
    if (std::strcmp(argv[i], "-platform") == 0) return;
  // The toolkit's own order (Wayland first where a session says so, then
  // X), and offscreen where none of them opens: the toolkit would end the
  // process instead.
  QByteArray order;
  if (!qEnvironmentVariableIsEmpty("WAYLAND_DISPLAY") || qgetenv("XDG_SESSION_TYPE") == "wayland") order += "wayland;";
  if (!qEnvironmentVariableIsEmpty("DISPLAY")) order += "xcb;";
  order += "offscreen";
  qputenv("QT_QPA_PLATFORM", order);
  DisplayFallbackSet = true;
}

int RunProgram(QApplication& app, const std::vector<std::string>& params) {
  const QString platform = QGuiApplication::platformName();
  // A command line that cannot run as given is refused before anything
  // starts, with or without a display: nothing given is dropped unsaid.
  if (const std::string refusal = CommandLineRefusal(params); !refusal.empty()) {
    TRunScope refused(RunRoad::CommandLine, {});
    RunOutcome().Refuse(refusal);
    TRunOutcome::SayOnStandardError("zov --help lists the options.");
    return refused.End();
  }
  if (DisplayFallbackSet) {
    // Programs this one starts choose for themselves.
    qunsetenv("QT_QPA_PLATFORM");
    // No display opened. A run nobody attends goes on without one; a start
    // that is to show a window cannot.
    if (platform == "offscreen" && !CommandLineRunsUnattended(params)) {
      const QByteArray display = qgetenv("DISPLAY"), wayland = qgetenv("WAYLAND_DISPLAY");
      const std::string reason = display.isEmpty() && wayland.isEmpty()
                                     ? "no display is set (DISPLAY, WAYLAND_DISPLAY)"
                                     : "the display " + NameFromNative((display.isEmpty() ? wayland : display).toStdString()) +
                                           " cannot be opened";
      TRunScope start(RunRoad::CommandLine, {});
      RunOutcome().Fail("No window can be opened: " + reason +
                        "; a macro file, /SOLVE or /SOLVETABLE runs without one.");
      return start.End();
    }
  }
  SetIdleTaskPoster(&PostTrim);
  LayHeapOutForModels();
  QtUiHost uiHost;
  // Offscreen nobody sees a box: whatever would wait in one takes its
  // unattended answer and is said on standard error instead.
  uiHost.SetShowsWindows(platform != "offscreen" && platform != "minimal");
  SetUiHost(&uiHost);
  SetCompiledCodeAsker(&AskAboutCompiledCode);
  SetProgressViewFactory(&TProgressDlg::Create);
  TQtMacroHost macroHost;
  SetMacroHost(&macroHost);
  SetProgramMacroHost(&macroHost);
  TQtMacroPlotHost plotHost;
  SetMacroPlotHost(&plotHost);
  InstallOfficeClipboard();
  MacroSaveFileDialog = [](const std::string& title, const std::string& ext, const std::string& filter,
                           Integer filterIndex) {
    const QString chosen = ModalDialogs().SaveFileName(MainForm(), QStringFromCp1252(title), QString(), QString(),
                                                       QStringFromCp1252(filter), QStringFromCp1252(ext), filterIndex);
    return chosen.isEmpty() ? std::string() : NameFromNative(chosen.toStdString());
  };
  int result = 0;
  {
    ProgramStartOptions options;
    options.ExitStatus = &result;
    std::unique_ptr<TZOV_D> main = StartProgramWith(params, options);
    if (main != nullptr) result = app.exec();
  }
  RemoveOfficeClipboard();
  MacroSaveFileDialog = nullptr;
  RemoveMacroCommandHooks();
  SetProgramMacroHost(nullptr);
  SetMacroPlotHost(nullptr);
  SetMacroHost(nullptr);
  ReleaseProgressWindow();
  TProgressDlg::DiscardKept();
  SetProgressViewFactory(nullptr);
  SetCompiledCodeAsker(nullptr);
  SetUiHost(nullptr);
  ReleaseScreenFonts();
  SetIdleTaskPoster(nullptr);
  return result;
}
