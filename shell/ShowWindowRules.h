// Which tab or child window a SHOWWINDOW request of the model selects when a
// calculation ends. The main window shows the windows; these rules only
// match names, so they work without any window.
#pragma once

#include <string>
#include <vector>

#include "core/Types.h"

// The name given for window windowNo (1..14) in the form it is matched in: a
// name ending in "$" that names a string variable of the main block becomes
// that variable's string; then upper case without quote marks (unmatched
// quote marks leave error 343 and the name without them). The table entry
// takes the result.
std::string ResolveShowWindowName(Integer windowNo);

// First tab whose upper-cased caption begins with name; -1 for none.
Integer MatchTabByPrefix(const std::vector<std::string>& captions, const std::string& name);
// A plot tab: by caption prefix, or the tab whose number (1 for the first)
// written in decimal equals name; -1 for none.
Integer MatchPlotTab(const std::vector<std::string>& captions, const std::string& name);
// The last child window whose upper-cased caption equals name; -1 for none.
Integer MatchChildCaption(const std::vector<std::string>& captions, const std::string& name);
