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

#include "core/Types.h"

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

// Kinds of graphic objects.
enum PlotObjecttype : Byte {
  PLine = 0, PBox = 1, PCircle = 2, PMeta = 3, TextSeparator = 4, PRTF = 5,
  pNULL = 6, PCheckBox = 7, PRadioGroup = 8, PPolyLine = 9, PPolyBox = 10, PGroup = 11
};

// A graphic object; for the inputs only a group's hide variable matters.
struct PlotObjectRec {
  PlotObjecttype ObjectType = PLine;
  SmallInt HideVarNo = 0;        // hide property variable
  Boolean Hide = false;          // hidden in run mode
  SmallInt WindowNo = 0;
  PlotObjectRec* InGroup = nullptr;  // the group holding it, nil = none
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
  SmallInt WindowNo = 0;         // 0 = the main Diagram window, n = child window n
  Boolean Hidden = false;        // hidden in run mode
  SmallInt HideVarNo = 0;        // hide property variable
  String255 theText;             // the text of the input (or of a static text)
  PlotObjectRec* inGroup = nullptr;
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
  PlotObjectRec* inGroup = nullptr;
};

// One check box.
struct TmyCheckBox {
  VariableString Name;
  Boolean Checked = false;       // its state
  std::vector<std::string> DoWhenChecked;     // model lines while it is checked
  std::vector<std::string> DowhenNotChecked;  // model lines while it is not
  Boolean Hidden = false;
  Integer HideVarNo = 0;
  Boolean ExecuteonChange = false;  // its lines join the recalculation a click starts
  Integer WindowNo = 0;
  PlotObjectRec* inGroup = nullptr;
};

// One radio group (2 to 8 buttons).
struct TmyRadioGroup {
  VariableString Name;
  std::vector<std::string> Items;                     // button captions
  Integer ItemIndex = -1;                             // checked button, -1 = none
  std::vector<std::vector<std::string>> DowhenChecked;  // per button, the model lines
  Boolean Hidden = false;
  Integer HideVarNo = 0;
  Boolean ExecuteonChange = false;
  Integer WindowNo = 0;
  PlotObjectRec* inGroup = nullptr;
};

// One hot area: a rectangle that opens a child window of that name.
struct HotAreaRec {
  String255 Name;
  Integer inWindowNo = 0;
};

// The lists of the main Diagram window (child windows keep none of their own).
struct TDiagramLists {
  std::vector<std::unique_ptr<PlotObjectRec>> ObjectList;
  std::vector<std::unique_ptr<DiagramTextRec>> TextList;
  std::vector<std::unique_ptr<TPlotButton>> ButtonList;
  std::vector<std::unique_ptr<TmyCheckBox>> CheckButtonList;
  std::vector<std::unique_ptr<TmyRadioGroup>> RadioGroupList;
  std::vector<std::unique_ptr<HotAreaRec>> HotAreaList;  // child window n = entry n (1-based)
  // Empties every list.
  void Clear();
};

extern TDiagramLists DiagramLists;

// ---- state of the Diagram window that a compile reads ----

// The Diagram window is shown.
extern Boolean DiagramVisible;
// Set by the Solve, Check, Min/Max and diagram-update commands: the inputs
// of the diagram take part in the compile.
extern Boolean DiagramInputsRequested;
// Set while the window updates its inputs after a change (only the controls
// with ExecuteonChange count then).
extern Boolean DiagramUpdateRunning;
// Set while the animation runs. (Whether the next solve is to animate is
// DiagramAnimation, solver/SolverState.h.)
extern Boolean DiagramAnimating;
// The solve was started by a calculate button of the diagram.
extern Boolean DiagramCalcButtonRun;
