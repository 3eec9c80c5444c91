// The Diagram window's animation state and its movie recording: which
// calculation the animation bar runs, its speed and loop, and the numbered
// frame files a recording writes. The window drives it; the rules here are
// the ones that decide, so they are testable without a window.
#pragma once

#include <string>

#include "core/Types.h"

// Frame file kinds of a recording (the frame dialog's last choice).
enum class MovieFrameKind : Integer { Svg = 0, Jpg = 1, Bmp = 2 };

// ".svg", ".jpg" or ".bmp".
const char* MovieFrameExtension(MovieFrameKind kind);
// folder/Frame_nnnnn.ext with n padded to 5 digits.
std::string MovieFrameFileName(const std::string& folder, Integer number, MovieFrameKind kind);

// A recording: every SaveEvery-th step becomes the next numbered frame.
struct TMovieRecorder {
  std::string Folder;            // frames are written here
  Integer SaveEvery = 1;         // 1..999
  MovieFrameKind Kind = MovieFrameKind::Jpg;
  Integer FrameNo = -1;          // steps shown since recording began, -1 not recording
  Integer LastFrameNo = 0;       // FrameNo of the last frame written
  Integer MovieFrameNumber = -1; // number of the last file written, -1 not recording

  Boolean Recording() const { return FrameNo >= 0; }
  // Starts a recording into folder (saveEvery clamped to 1..999).
  void Start(const std::string& folder, Integer saveEvery, MovieFrameKind kind);
  void Stop();
  // One step shown: the frame file to write now, empty when none.
  std::string Step();
};

// The animation bar's settings and the state of a running animation.
struct TDiagramAnimation {
  Boolean Running = false;
  Integer Action = 0;            // 0 solve the model, 1 a parametric table
  Integer TableID = 0;           // the table of action 1; 0 all of them
  Integer Interval = 8;          // speed 1..12
  Boolean Loop = false;
  Boolean Paused = false;
  Integer LoopCount = 0;
  TMovieRecorder Movie;
};

// The one animation of the program.
extern TDiagramAnimation DiagramAnimationState;
