/*
 * Saves and restores the main window's placement as text and computes positions that keep windows
 * within reach. ReadPlacementFile hands the file's text to ParsePlacementText, which rejects what
 * it cannot use; UpdatePlacementFileAtExit writes the form PlacementText builds. The remaining
 * functions are plain arithmetic on rectangles and touch neither files nor windows, so the caller
 * applies their results.
 */
#include "shell/WindowPlacement.h"

#include <algorithm>
#include <cstdio>
#include <sstream>
#include <vector>

#include "core/Folders.h"
#include "core/ServiceState.h"
#include "core/TextUtils.h"
#include "documents/DefaultsFile.h"
#include "platform/FileIO.h"

std::optional<PlacementRec> ParsePlacementText(const std::string& text) {
  const std::vector<std::string> lines = SplitTextLines(text);
  if (lines.size() < 2) return std::nullopt;
  std::istringstream in(lines[1]);
  long long v[5];
  for (long long& x : v) {
    if (!(in >> x)) return std::nullopt;
    // The limit is tested while the value is still long long, so the casts below lose nothing and
    // later sums such as Left + Width stay small.
    if (x < -1000000 || x > 1000000) return std::nullopt;
  }
  PlacementRec p;
  p.State = static_cast<Integer>(v[0]);
  p.Left = static_cast<Integer>(v[1]);
  p.Top = static_cast<Integer>(v[2]);
  p.Width = static_cast<Integer>(v[3]);
  p.Height = static_cast<Integer>(v[4]);
  if (p.Width <= 0 || p.Height <= 0) return std::nullopt;
  if (p.State < 0 || p.State > 2) p.State = 0;
  return p;
}

std::string PlacementText(const PlacementRec& p) {
  return "1\r\n" + std::to_string(p.State) + " " + std::to_string(p.Left) + " " + std::to_string(p.Top) + " " +
         std::to_string(p.Width) + " " + std::to_string(p.Height) + "\r\n";
}

std::optional<PlacementRec> ReadPlacementFile() {
  std::string native = ProgramFileForRead(PlacementFileName);
  if (native.empty()) return std::nullopt;
  std::vector<Byte> data;
  Integer code = 0;
  if (!ReadNativeFile(native, data, code)) return std::nullopt;
  return ParsePlacementText(std::string(data.begin(), data.end()));
}

void UpdatePlacementFileAtExit(const std::optional<PlacementRec>& placement) {
  if (!ProgramFolderWritable || MacroStart) return;
  // Errors are ignored: the placement is a convenience for the next start.
  std::string native = ProgramFileForRead(PlacementFileName);
  // After a removal the search may name another copy, which is then removed too. The loop ends
  // when no name is left, a removal fails or the same name comes back, so it cannot spin on one
  // file.
  while (!native.empty()) {
    if (std::remove(native.c_str()) != 0) break;
    std::string next = ProgramFileForRead(PlacementFileName);
    if (next == native) break;
    native = next;
  }
  if (!placement) return;
  std::string target = ProgramFileForWrite(PlacementFileName);
  if (target.empty()) return;
  WriteNativeFileReplacing(target, PlacementText(*placement));
}

PlacementRec ClampPlacementToMonitor(const PlacementRec& placement, const ScreenRect& monitor) {
  PlacementRec p = placement;
  // Measured against the monitor's own edges so that a window on a second
  // monitor stays there.
  const Integer right = monitor.Left + monitor.Width;
  const Integer bottom = monitor.Top + monitor.Height;
  if (p.Left < monitor.Left) p.Left = monitor.Left;
  if (p.Left > right) p.Left = monitor.Left;
  // Left is already corrected here. On a monitor with Left 1920 and Width 1920, a window at 3000
  // of width 1000 would end at 4000, past 3840, so it gets Left 1920 and Width 1920.
  if (p.Left + p.Width > right) {
    p.Left = monitor.Left;
    p.Width = monitor.Width;
  }
  // A title bar above the monitor could not be reached to move the window back.
  if (p.Top < monitor.Top) p.Top = monitor.Top;
  if (p.Top + p.Height > bottom) {
    p.Top = monitor.Top;
    p.Height = monitor.Height - 80;
  }
  return p;
}

void ClampChildCorner(Integer& left, Integer& top, Integer clientWidth, Integer clientHeight) {
  if (top > clientHeight - 72) top = clientHeight - 72;
  if (left > clientWidth - 96) left = clientWidth - 96;
}

PlacementRec FirstStartPlacement(const ScreenRect& monitor, Integer minWidth, Integer minHeight) {
  PlacementRec p;
  // A free width of 800 gives 640, but minWidth 700 raises it to 700, leaving 50 on each side. The
  // final 1 keeps the size above 0, as ParsePlacementText demands.
  p.Width = std::max<Integer>({monitor.Width * 4 / 5, std::min(minWidth, monitor.Width), 1});
  p.Height = std::max<Integer>({monitor.Height * 4 / 5, std::min(minHeight, monitor.Height), 1});
  p.Left = monitor.Left + (monitor.Width - p.Width) / 2;
  p.Top = monitor.Top + (monitor.Height - p.Height) / 2;
  return p;
}

ScreenRect CascadeChildRect(Integer index, Integer step, Integer width, Integer height, Integer clientWidth,
                            Integer clientHeight) {
  clientWidth = std::max<Integer>(clientWidth, 1);
  clientHeight = std::max<Integer>(clientHeight, 1);
  step = std::max<Integer>(step, 1);
  if (width <= 0) width = clientWidth * 2 / 3;
  if (height <= 0) height = clientHeight * 2 / 3;
  // Room for a window of at least a third of the client below and right of
  // the last corner.
  const Integer steps = std::max<Integer>(
      1, std::min((clientWidth - clientWidth / 3) / step, (clientHeight - clientHeight / 3) / step) + 1);
  // For a 900 by 600 client and step 30 the limits are 600 / 30 = 20 and 400 / 30 = 13, so steps
  // is 14: index 13 sits at 390 and index 14 starts again at 0.
  const Integer k = std::max<Integer>(index, 0) % steps;
  ScreenRect r;
  r.Left = r.Top = k * step;
  // The inner max keeps the upper bound from falling below 1, which std::clamp requires. In a
  // client 900 wide, a width of 600 at Left 390 is cut to 510.
  r.Width = std::clamp<Integer>(width, 1, std::max<Integer>(clientWidth - r.Left, 1));
  r.Height = std::clamp<Integer>(height, 1, std::max<Integer>(clientHeight - r.Top, 1));
  return r;
}
