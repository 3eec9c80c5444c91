/*
 * Decides which animation steps of a diagram movie are saved and names their files. Start sets the
 * counters to zero, each Step counts one shown step and returns a file name when a frame is due,
 * and Stop sets them to -1, after which Step returns an empty string until the next Start.
 */
#include "diagram/DiagramAnimation.h"

#include <algorithm>
#include <cstdio>

TDiagramAnimation DiagramAnimationState;

const char* MovieFrameExtension(MovieFrameKind kind) {
  switch (kind) {
    case MovieFrameKind::Svg: return ".svg";
    case MovieFrameKind::Bmp: return ".bmp";
    case MovieFrameKind::Jpg: break;
  }
  return ".jpg";
}

std::string MovieFrameFileName(const std::string& folder, Integer number, MovieFrameKind kind) {
  char digits[16];
  std::snprintf(digits, sizeof digits, "%05d", static_cast<int>(std::clamp<Integer>(number, 0, 99999)));
  std::string name = folder;
  if (!name.empty() && name.back() != '/') name += '/';
  return name + "Frame_" + digits + MovieFrameExtension(kind);
}

void TMovieRecorder::Start(const std::string& folder, Integer saveEvery, MovieFrameKind kind) {
  Folder = folder;
  SaveEvery = std::clamp<Integer>(saveEvery, 1, 999);
  Kind = kind;
  FrameNo = 0;
  LastFrameNo = 0;
  MovieFrameNumber = 0;
}

void TMovieRecorder::Stop() {
  FrameNo = -1;
  MovieFrameNumber = -1;
}

std::string TMovieRecorder::Step() {
  if (FrameNo < 0) return {};
  ++FrameNo;
  // With SaveEvery 3, steps 1 and 2 return nothing, step 3 writes frame 1 and step 6 frame 2.
  if (FrameNo - LastFrameNo < SaveEvery && LastFrameNo >= 0) return {};
  ++MovieFrameNumber;
  LastFrameNo = FrameNo;
  return MovieFrameFileName(Folder, MovieFrameNumber, Kind);
}
