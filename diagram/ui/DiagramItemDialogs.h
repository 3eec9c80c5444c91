// The item dialogs of the diagram windows, as the windows and the tool bar
// call them: text items, graphic objects, groups, check boxes, radio groups,
// hot areas, the palette, the grid and zoom dialogs, the animation bar and
// the movie frames. Each returns true when the diagram changed (OK or
// Delete); a cancelled dialog leaves the diagram as it was and nothing to
// undo.
#pragma once

#include <string>

#include "core/Types.h"
#include "diagram/records/DiagramItems.h"

class QWidget;
class TDiagramForm;

// The text item dialog on item (nullptr: a new item in the window; several
// selected text items of the window: edited together).
Boolean EditDiagramTextItem(TDiagramForm& form, DiagramTextRec* item);
// The line, box or polyline dialog on the window's object; the plot dialog
// on a picture that shows a plot.
Boolean EditDiagramObject(TDiagramForm& form, PlotObjectRec& object);
// The group dialog (name, hide, locked) on a group object.
Boolean EditDiagramGroup(TDiagramForm& form, PlotObjectRec& group);
// A new check box (box nullptr: made at OK) or an existing one.
Boolean EditCheckBox(TDiagramForm& form, TmyCheckBox* box);
// A new radio group (nullptr) or an existing one.
Boolean EditRadioGroup(TDiagramForm& form, TmyRadioGroup* group);
// The hot area dialog on entry (1-based); Delete removes the child window.
Boolean EditHotArea(TDiagramForm& form, Integer entry);
// A picture from the user library's palette folder: its file; false when
// cancelled or there is none.
Boolean ChoosePaletteFigure(QWidget* parent, std::string& fileName);
// The window's grid spacing and colour.
Boolean EditDiagramGrid(TDiagramForm& form);
// The zoom choice: 50..200 or the typed percentage, -100 for "Fit to Window".
Boolean ChooseDiagramZoom(QWidget* parent, Integer& scaleFactor);
// The animation bar's action, table and place; false when cancelled.
// deleted: Delete was pressed (the caller removes the bar).
Boolean EditAnimationBar(TDiagramForm& form, Boolean& deleted);
// Where and how the animation's frames are saved.
struct MovieFrameChoice {
  std::string Folder;
  Integer EveryN = 1;      // 1..999
  Integer FileType = 0;    // 0 ".SVG", 1 ".JPG", 2 ".BMP"
};
Boolean ChooseMovieFrames(QWidget* parent, MovieFrameChoice& choice);
