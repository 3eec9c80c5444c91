// The main window's menu bar and tool bar as data: the object name, caption,
// shortcut and help context of every item, the subsystem that does its work, and whether its command is built. The Qt main window makes its
// actions from this table; the README's "not built yet" list follows it.
#pragma once

#include <vector>

#include "core/Types.h"

enum class MenuEntryKind : Byte {
  TopMenu,     // a menu of the menu bar
  Item,        // an item of the menu above it (Level 1) or of a submenu (Level 2)
  Submenu,     // an item that opens a submenu
  Separator,
  HiddenItem,  // an action with a shortcut but no visible item
  ToolButton   // a button of the tool bar, in order
};

struct MenuEntry {
  MenuEntryKind Kind = MenuEntryKind::Item;
  Byte Level = 0;               // 0 menu bar / tool bar, 1 item, 2 submenu item
  const char* ObjectName = "";  // the item's name, e.g. "Solve1"; "" for separators
  const char* Caption = "";     // as the program shows it ("&" marks the accelerator)
  const char* Shortcut = "";    // portable text for QKeySequence, e.g. "Ctrl+Alt+U"; "" none
  const char* Hint = "";        // tool-button hint
  const char* Handler = "";     // TZOV_D handler, e.g. "Solve1Click"
  Integer HelpContext = 0;      // 0 none
  Byte Subsystem = 10;          // the subsystem that does the command's work
  Boolean Built = false;        // the command does its work; else "not available yet"
  Boolean BusyTest = false;     // refused while busy (error 58) before anything else
};

// The whole menu bar (top menus each followed by their items) then the tool
// bar buttons, in display order.
const std::vector<MenuEntry>& MainMenuTable();
// The entry of an object name; nullptr when unknown.
const MenuEntry* FindMenuEntry(const char* objectName);
