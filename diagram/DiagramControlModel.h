// The engine side of the diagram's controls: the development-mode click and
// drag rules every control shares, the slider's mapping onto its variable,
// the drop-down entries' "//" commands, strings files and the recalculation
// a run-mode change starts. No widgets: the window's controls call these.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "core/Globals.h"
#include "core/Types.h"
#include "diagram/records/DiagramItems.h"
#include "diagram/records/DiagramState.h"

// ---- the recalculation a run-mode change starts ----

// The main window registers its diagram update (compile with the diagram's
// inputs and solve).
void SetDiagramUpdater(std::function<void()> update);
// Runs it with DiagramUpdateRunning set, so that only ExecuteonChange
// controls add their lines; cleared on every path. False: none registered.
Boolean DiagramUpdateFromControl();

// ---- selection and dragging ----

// One control of the lists.
struct TControlRef {
  enum Kind : Byte { None, Button, CheckBox, RadioGroup, Slider } kind = None;
  void* rec = nullptr;  // TPlotButton*, TmyCheckBox*, TmyRadioGroup* or DiagramTextRec*
  static TControlRef Of(TPlotButton* b) { return {Button, b}; }
  static TControlRef Of(TmyCheckBox* b) { return {CheckBox, b}; }
  static TControlRef Of(TmyRadioGroup* g) { return {RadioGroup, g}; }
  static TControlRef OfSlider(DiagramTextRec* t) { return {Slider, t}; }
  bool operator==(const TControlRef&) const = default;
};

Boolean ControlSelected(const TControlRef& c);
Boolean ControlLocked(const TControlRef& c);
PlotObjectRec* ControlGroup(const TControlRef& c);
Integer ControlWindow(const TControlRef& c);

// A development-mode left press on a control: Ctrl toggles it alone; Shift
// or an already selected control adds it; otherwise everything else is
// unselected first. Buttons and check boxes select their group; a radio
// group selects its group whatever the keys. A slider selects only its item.
void SelectControlOnPress(TDiagramLists& lists, TDiagramView& view, const TControlRef& c, Boolean ctrl, Boolean shift);

// Everything selected in the window (text items, graphic objects, buttons,
// check boxes, radio groups), counted.
Integer SelectedItemsInWindow(const TDiagramLists& lists, TDiagramView& view, Integer windowNo);

// A drag step of d from the leading control lead: lead's HoldLeft/HoldTop
// move by d (or, for a radio group being sized, its Width/Height), and every
// other selected item of the same window moves by d: text items (kept at 0
// or more unless grouped), graphic objects (not groups, not locked; polyline
// points too), controls (a button leading: locked buttons stay, places kept
// at 0 or more unless grouped). Positions stay in 16 bits. view.MinMax
// grows. Nothing moves when lead is locked. False when nothing moved.
Boolean DragSelectedControls(TDiagramLists& lists, TDiagramView& view, const TControlRef& lead, Integer dx,
                             Integer dy, Boolean resizeWidth = false, Boolean resizeHeight = false);

// The status bar's kind text of a control (" Check box ", " Radio button
// group ", or " Group " and the group's name), then its object name.
std::string ControlStatusText(const TDiagramLists& lists, const TControlRef& c);

// The background of radio group g: in run mode its colour variable's value
// when it has one, else its own colour. False for a system colour (high
// byte set): the control's usual face.
Boolean RadioGroupBackColor(const TmyRadioGroup& g, Boolean runMode, TColor& color);

// ---- the slider ----

inline constexpr Integer SliderMin = -100, SliderMax = 100;
// The value of position between lower and upper (halves to even when
// integersOnly). False, value untouched, without bounds (not finite, or the
// default bounds that stand for none) or for a result that is not finite.
Boolean SliderValue(Integer position, Extended lower, Extended upper, Boolean integersOnly, Extended& value);
// The position that shows value (clamped to -100..100); 0 without finite bounds.
Integer SliderPositionOf(Extended value, Extended lower, Extended upper);
// The slider of item moved to position: its variable's bounds follow their
// bound variables, then the variable (value and guess, as a typed input)
// takes SliderValue and the document is changed. False (the variable left
// as it was) for an item without a variable or without finite bounds.
Boolean ApplySliderPosition(DiagramTextRec& item, Integer position);
// The text the slider shows for its variable (display format), empty none.
std::string SliderValueText(const DiagramTextRec& item);

// ---- the drop-down list ----

// The entry without its commands (the text before the first "//").
std::string DropDownEntryText(const std::string& entry);
// The names of "name=?" commands after the first "//" (blanks removed),
// separated by the number format's argument separator (";", or ":" with a
// decimal comma), upper-cased.
std::vector<std::string> DropDownInputCommands(const std::string& entry);

struct TDropDownChange {
  Boolean Recalculate = false;  // either entry held "//": the model is solved again
  Boolean StringSet = false;    // no commands: the item's string variable took the text
  std::vector<DiagramTextRec*> Switched;  // items switched between input and output
};
// A choice of the drop-down of item: entry `chosen` replaces the previous
// choice (item.theText). The previous entry's "=?" items become outputs,
// the new one's outputs become inputs (first item of the window per name);
// the item's text and Value take the entry; without commands the item's
// string variable takes the entry's text.
TDropDownChange ApplyDropDownChoice(TDiagramLists& lists, DiagramTextRec& item, const std::string& chosen);

// The entries of a strings file's text: every non-empty line, a line of
// more than one character between single quotes without them. At most
// maxEntries (the rest ignored); CR LF or LF lines.
std::vector<std::string> ParseStringsFileText(const std::string& text, std::size_t maxEntries = 10000);
// Reads a strings file (a regular file, at most 1 MB). False with a
// message when it cannot be read; entries untouched then.
Boolean ReadStringsFile(const std::string& path, std::vector<std::string>& entries, std::string& message);

// ---- new buttons ----

// A new calculate button of the window: "Calculate" with its glyph, the
// given width, 25 high, at (25, 25) or 10 right of and below the window's
// last calculate button; a top below the client height comes up to
// clientHeight - 25.
TPlotButton& AddCalcButton(TDiagramLists& lists, Integer windowNo, Integer width, Integer clientHeight);
// A new print button: the caption (30 characters at most) and place of the
// window's last print button, kept 25 inside the right edge and 15 inside
// the bottom, else "Print" at (10, 10). widthOf sizes the caption.
TPlotButton& AddPrintButton(TDiagramLists& lists, Integer windowNo,
                            const std::function<Integer(const std::string&)>& widthOf, Integer clientWidth,
                            Integer clientHeight);
