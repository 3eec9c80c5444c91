// The LaTeX program run that turns the report's .tex file into a PDF.
#pragma once

#include <functional>
#include <string>

#include "core/Types.h"

inline constexpr int LatexRunTimeLimitMs = 120000;

struct LatexRunResult {
  Boolean Ok = false;
  Boolean Started = false;
  Boolean TimedOut = false;
  Boolean Aborted = false;
  Integer ExitCode = -1;
  std::string PdfNative;  // the PDF made (native path)
  std::string LogNative;  // the run's .log, kept after a failure
  // Why the run failed, naming the .log when there is one; empty on success.
  std::string Message;
};

// The native path of the LaTeX program: a bare name is looked for on PATH, a
// name with a folder must be an executable file. Empty when there is none.
std::string FindLatexProgram(const std::string& program);

// Runs the program on the .tex file (native path) in the file's folder,
// without a shell, with no input (a run asking for input ends instead of
// waiting) and at most timeLimitMs; abortPoll (when set) is asked about every
// 100 ms and true stops the run. The old PDF of the .tex name is removed
// first, so that success means exit code 0 and a new PDF. After a success the
// .aux and .log files are removed; after a failure they are kept.
// The PDF a run of the .tex file (native path) makes.
std::string LatexPdfName(const std::string& texNative);

// True when the PDF a run would replace is somebody else's: a file stands
// under the name that no LaTeX run of this program made (or one changed
// since). NoteLatexPdf remembers a PDF a run made.
bool PdfNeedsReplaceConsent(const std::string& pdfNative);
void NoteLatexPdf(const std::string& pdfNative);

// Hands the PDF to the desktop's viewer: 0 when it was handed over, an errno
// value when there is no program to show PDF documents or none could start.
int OpenPdfInViewer(const std::string& pdfNative);

LatexRunResult RunLatexProgram(const std::string& programNative, const std::string& texNative,
                               int timeLimitMs = LatexRunTimeLimitMs, const std::function<bool()>& abortPoll = {});
