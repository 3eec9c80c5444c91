// The Diagram window's items as the engine sees them: text items (static
// texts, inputs, outputs), buttons, check boxes, radio groups, groups of
// graphic objects and hot areas, with the fields the model front end reads
// when it turns the diagram's inputs into statements. The Diagram window
// keeps these records in step with its controls; headless they are filled
// directly (documents, tests). Item pointers stay valid while the item is in
// its list.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "core/DisplayNames.h"
#include "core/Types.h"
#include "diagram/records/PlotObjects.h"

// Kinds of buttons.
enum TButtonType : Byte {
  PlotBButton = 0,
  LinkBButton = 1,
  PrintBButton = 2,
  MovieBButton = 3,
  CalcBButton = 4,
  HelpBButton = 5,
  SaveBButton = 6,
  LoadBButton = 7
};

// Kinds of text items (diagram texts use the first three).
enum DiagTextType : Byte {
  justtext = 0,
  inputvar = 1,
  outputvar = 2,
  CalcButton = 3,
  PlotButton = 4,
  SaveButton = 5,
  HelpButton = 6,
  LinkButton = 7,
  LoadButton = 8,
  PrintButton = 9,
  MovieButton = 10,
  ToolbarButton = 11
};

// The drop-down list of an input: its entries and the selected one.
struct TDropDown {
  std::vector<std::string> Items;
  Integer ItemIndex = -1;        // -1 = none selected
};

// One text item.
struct DiagramTextRec {
  DiagTextType TextType = justtext;
  SmallInt VarNo = 0;            // input or output: the variable (main block)
  SmallInt DropDownIndex = 0;
  std::unique_ptr<TDropDown> DropDown;  // nil = a plain edit field
  Extended Value = 0;            // last value taken from or given to the variable
  SmallRect theRect;             // Left, Top used; Right, Bottom recomputed when drawn
  SmallInt VarNo_Left = 0;       // variables moving the item, 0 = none
  SmallInt VarNo_Top = 0;
  SmallInt ColorVarNo = 0;
  SmallInt SizeNo = 0;
  SmallInt FontNo = 0;
  SmallInt StyleNo = 0;
  SmallInt Justification = 0;
  Boolean Opaque = false;
  Boolean Box = false;
  Boolean SliderShowValue = false;
  Boolean WithUnits = false;
  Boolean ShowVar = false;
  Byte Orientation = 0;          // 0 horizontal, 1 vertical, 2 inclined
  SmallInt VarNameWidth = 0;
  SmallInt UnitsWidth = 0;
  SmallInt Angle = 0;
  SmallInt WindowNo = 0;         // 0 = the main Diagram window, n = child window n
  SmallInt AlignID = 0;
  Boolean Hidden = false;        // hidden in run mode
  Boolean Selected = false;
  SmallInt FileNo = 0;           // > 0: string-pool index of the drop-down list's file
  SmallInt HideVarNo = 0;        // hide property variable
  String255 theText;             // the text of the input (or of a static text)
  TColor TextColor = 0;
  TColor FillColor = 0xFFFFFF;
  Boolean HasSlider = false;     // a slider in place of the edit field
  Boolean IntegersOnly = false;  // the slider takes integers only
  Integer SliderWidth = 100;
  Integer SliderPosition = 0;    // -100..100
  PlotObjectRec* inGroup = nullptr;
  Boolean Locked = false;
  Boolean HoldHidden = false;
  Boolean HoldLocked = false;
};

// One button.
struct TPlotButton {
  TButtonType ButtonType = PlotBButton;
  std::string Caption;
  Integer LinkButtonNo = 0;      // by kind; the file-name variable of load and save buttons
  String255 LinkButtonFileName;  // by kind; the last file loaded or saved
  Integer WindowNo = 0;
  Boolean Hidden = false;
  Integer HideVarNo = 0;
  Integer Tag = 0;               // by kind (plot number, calculate image, print kind)
  Integer Left = 0, Top = 0, Width = 0, Height = 0;
  Boolean Visible = true;
  Boolean HasGlyph = false;      // shows a built-in image
  Integer LinkBitmapNo = 0;
  Boolean WithSound = false;     // movie buttons
  Boolean AutoRepeat = false;
  Boolean LockAspect = false;
  Boolean ShowButtons = false;
  SmallInt NativeW = 0, NativeH = 0;
  SmallInt VarNo[4] = {0, 0, 0, 0};
  Integer HoldLeft = 0, HoldTop = 0;
  Boolean SkipCalcButtonConfirms = false;
  Integer CalcButtonTableID = 0;
  Byte GlyphInd = 0;
  String255 GlyphFileName;       // a picture file shown on the button
  Boolean Selected = false;      // selected in development mode
  PlotObjectRec* inGroup = nullptr;
  Boolean Locked = false;
  Boolean HoldHidden = false;
  Boolean HoldLocked = false;
};

// Font style bits of check boxes and radio groups.
inline constexpr Byte FontStyleBold = 1, FontStyleItalic = 2, FontStyleUnderline = 4,
                      FontStyleStrikeOut = 8;

// One check box.
struct TmyCheckBox {
  VariableString Name;
  std::string Caption;
  Boolean Checked = false;       // its state
  std::vector<std::string> DoWhenChecked;     // model lines while it is checked
  std::vector<std::string> DowhenNotChecked;  // model lines while it is not
  Boolean Hidden = false;
  Integer HideVarNo = 0;
  Boolean ExecuteonChange = false;  // its lines join the recalculation a click starts
  Integer WindowNo = 0;
  Integer VarNo[4] = {0, 0, 0, 0};
  Integer HoldLeft = 0, HoldTop = 0, Width = 0, Height = 0;
  TColor FontColor = 0;
  Integer FontSize = 0;
  Byte FontStyle = 0;
  TColor Color = 0;
  Boolean Selected = false;      // selected in development mode
  PlotObjectRec* inGroup = nullptr;
  Boolean Locked = false;
  Boolean HoldHidden = false;
  Boolean HoldLocked = false;
};

// One radio group (2 to 8 buttons).
inline constexpr Integer MaxRadioGroupButtons = 8;
struct TmyRadioGroup {
  VariableString Name;
  std::string Caption;
  std::vector<std::string> Items;                     // button captions
  Integer ItemIndex = -1;                             // checked button, -1 = none
  std::vector<std::vector<std::string>> DowhenChecked;  // per button, the model lines
  Boolean Hidden = false;
  Integer HideVarNo = 0;
  Boolean ExecuteonChange = false;
  Integer WindowNo = 0;
  Integer VarNo[4] = {0, 0, 0, 0};
  Integer HoldLeft = 0, HoldTop = 0, Width = 0, Height = 0;
  Integer Columns = 1;
  TColor FontColor = 0;
  Integer FontSize = 0;
  Byte FontStyle = 0;
  TColor NativeColor = 0;
  Integer FillColorVarNo = 0;
  Boolean Selected = false;      // selected in development mode
  PlotObjectRec* inGroup = nullptr;
  Boolean Locked = false;
  Boolean HoldHidden = false;
  Boolean HoldLocked = false;
};

// A background picture of a diagram window as stored (a metafile's bits).
struct DiagramPicture {
  Integer mm = 0, xExt = 0, yExt = 0;
  SmallInt Reserved = 0;
  std::vector<Byte> Bits;
};

// Settings of one diagram window kept with the document.
struct DiagramWindowSettings {
  Integer GridSpacingX = 10, GridSpacingY = 10;
  Integer DiagramGridColorNo = 0;
  Boolean DrawGrid = false;
  Integer ToolBarLeft = 15, ToolBarTop = 15, ToolBarWidth = 0, ToolBarHeight = 0;
  Boolean ToolBarVisible = true;
  SmallPoint DiagramOffset;
  std::unique_ptr<DiagramPicture> Picture;  // nil = no background picture
};

// One hot area: a rectangle that opens a child window of that name.
struct HotAreaRec {
  String255 Name;
  Integer inWindowNo = 0;
  SmallRect theRect;
  Integer VarNo[4] = {0, 0, 0, 0};
  Boolean Enabled = true;
  // The child window it opens (shared by hot areas of the same name:
  // WindowNo is the number of the first of them).
  Integer WindowNo = 0;
  Integer Left = 0, Top = 0, Width = 0, Height = 0;
  DiagramWindowSettings Window;
  Boolean GotoVisible = true;
  SmallRect GotoDRect, UpaLevelRect;  // the navigation buttons' bounds
  std::string GotoCaption, UpaLevelCaption;
};

// Diagram-wide settings of the main window and its animation.
struct DiagramMainSettings {
  DiagramWindowSettings Window;
  Integer AnimationBarLeft = 0, AnimationBarTop = 0;
  Boolean AnimationBarVisible = false;
  Integer AnimationInterval = 8;
  Boolean AnimationLoop = false;
  Integer AnimationAction = 0;
  Integer AnimationTableNo = 0;
};

// The lists of the main Diagram window (child windows keep none of their own).
struct TDiagramLists {
  std::vector<std::unique_ptr<PlotObjectRec>> ObjectList;
  std::vector<std::unique_ptr<DiagramTextRec>> TextList;
  std::vector<std::unique_ptr<TPlotButton>> ButtonList;
  std::vector<std::unique_ptr<TmyCheckBox>> CheckButtonList;
  std::vector<std::unique_ptr<TmyRadioGroup>> RadioGroupList;
  std::vector<std::unique_ptr<HotAreaRec>> HotAreaList;  // child window n = entry n (1-based)
  DiagramMainSettings Main;
  std::string ReportRtf;         // the Report window's text
  // Empties every list.
  void Clear();
};

extern TDiagramLists DiagramLists;

// Told of each button about to leave DiagramLists for good (the movie player
// holds the button it plays).
using ButtonLeavingHook = void (*)(const TPlotButton*);
void SetButtonLeavingHook(ButtonLeavingHook hook);
void ButtonLeaving(const TPlotButton* button);

// ---- state of the Diagram window that a compile reads ----

// The Diagram window is shown.
extern Boolean DiagramVisible;
// Set by the Solve, Check, Min/Max and diagram-update commands: the inputs
// of the diagram take part in the compile.
extern Boolean DiagramInputsRequested;
// Set while the window updates its inputs after a change (only the controls
// with ExecuteonChange count then).
extern Boolean DiagramUpdateRunning;
// Set while the window's UpdateInputs runs the drop-down change handlers: an
// OPENLOOKUP whose file name begins with "?" then asks for no file.
extern Boolean UpdatingInputs;
// Set while the animation runs. (Whether the next solve is to animate is
// DiagramAnimation, solver/SolverState.h.)
extern Boolean DiagramAnimating;
// The solve was started by a calculate button of the diagram.
extern Boolean DiagramCalcButtonRun;
