// The main window's placement file "ZOV.ini" (two lines: "1", then state,
// left, top, width and height in pixels), and the corner rule of child
// windows. The file lives in the program folder; being a file the program
// writes there, it is read from and written to the configuration copy.
#pragma once

#include <optional>
#include <string>

#include "core/Types.h"

inline constexpr const char* PlacementFileName = "ZOV.ini";

struct PlacementRec {
  Integer State = 0;  // 0 normal, 1 minimised, 2 maximised
  Integer Left = 0, Top = 0, Width = 0, Height = 0;
};

struct ScreenRect {
  Integer Left = 0, Top = 0, Width = 0, Height = 0;
};

// The placement of the file's text; nullopt when the second line is missing
// or unreadable, or width or height is not above 0.
std::optional<PlacementRec> ParsePlacementText(const std::string& text);
// The file's text for a placement ("1", CR LF, the five numbers, CR LF).
std::string PlacementText(const PlacementRec& placement);
// Reads the placement file; nullopt when there is none or it is ignored.
std::optional<PlacementRec> ReadPlacementFile();
// At exit: deletes an existing file, then writes placement unless it is
// nullopt (maximised, started hidden, unattended). Nothing when the program
// folder is not writable or MacroStart holds.
void UpdatePlacementFileAtExit(const std::optional<PlacementRec>& placement);

// Keeps a restored main window on its monitor: left and top inside the monitor, a
// window wider than the monitor gets left 0 and the monitor's width, a window
// taller gets top 0 and the monitor's height minus 80 (client height).
PlacementRec ClampPlacementToMonitor(const PlacementRec& placement, const ScreenRect& monitor);

// A shown child window's corner: top at most clientHeight - 72, left at most
// clientWidth - 96 (negative values stay).
void ClampChildCorner(Integer& left, Integer& top, Integer clientWidth, Integer clientHeight);

// The main window at the first start (no placement file): four fifths of the
// monitor's free area in each direction, centred on it; on a small monitor
// no smaller than the window's own size (minWidth, minHeight) as far as the
// free area holds it.
PlacementRec FirstStartPlacement(const ScreenRect& monitor, Integer minWidth = 0, Integer minHeight = 0);

// A child window shown for the first time joins a cascade: the index-th
// shown window sits index steps (a caption's height) right and down of the
// client's corner, so every caption stays in sight; the cascade starts over
// where the next corner would leave too little room. width and height are the
// window's own size (0 or less: two thirds of the client's); the result lies
// inside the client area.
ScreenRect CascadeChildRect(Integer index, Integer step, Integer width, Integer height, Integer clientWidth,
                            Integer clientHeight);
