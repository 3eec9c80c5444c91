// Settings records of the model and of the preferences.
//
// Each of FormatInfoRec, UnitInfoRec, StopCriteriaRec and the 26
// DefaultVarInfoRec exists twice: the preference copy (defaults and
// preferences files; a new model starts from it) and the active copy (the
// current model; saved in documents). Every other part of the program reads
// the active copies.
//
// The in-class initialisers of each record are its built-in defaults. The
// packed disk form (field by field, no padding) is in documents/SettingsIO.h.
// Array fields are 0-based here: the first entry of Sounds is Sounds[0].
#pragma once

#include <array>
#include <string>
#include <vector>

#include "core/Types.h"

// Display format of one number: 0 exponential, 1 fixed, 2 hidden (only in a
// DefaultVarInfoRec), 3 automatic, 4 string, 5 engineering, 6 time.
struct DecForm {
  Byte Style = 3;
  SmallInt Digits = 3;

  friend bool operator==(const DecForm&, const DecForm&) = default;
};

// ---- unit system ------------------------------------------------------------

enum class UnitType : Byte { SI = 0, Eng = 1 };
// Basis of specific properties.
enum class SpecificType : Byte { Mass = 0, Molar = 1 };
// CF: Celsius or Fahrenheit; KR: Kelvin or Rankine.
enum class TUnitType : Byte { CF = 0, KR = 1 };
// kP: kPa (psia in English units); baratm: bar (atm in English units).
enum class PUnitType : Byte { kP = 0, baratm = 1, Pa = 2, MPa = 3 };
enum class TrigType : Byte { Degrees = 0, Radians = 1 };
enum class EnergyType : Byte { Joule = 0, kJoule = 1 };

// pi for converting angles: the exact value, so that whole degrees give
// exact sines (sin 30 = 0.5) and the inverse functions whole degrees back.
// The model's own constant PI is the language's rounded one.
inline constexpr Extended AnglePi = 3.141592653589793238462643383279502884L;
// Factor from degrees to radians.
inline constexpr Extended DegreesRDConv = AnglePi / 180;

struct UnitInfoRec {  // 32 bytes on disk
  UnitType Units = UnitType::SI;
  SpecificType Specific = SpecificType::Mass;
  TUnitType TUnits = TUnitType::CF;
  PUnitType PUnits = PUnitType::kP;
  TrigType Trig = TrigType::Degrees;
  EnergyType EUnits = EnergyType::kJoule;
  // User's angle unit to radians: 1 for radians, DegreesRDConv for degrees.
  Extended RDConv = DegreesRDConv;
  std::array<SmallInt, 8> ExtraU{};  // spare

  friend bool operator==(const UnitInfoRec&, const UnitInfoRec&) = default;
};

// RDConv := 1 for radians, else DegreesRDConv.
void SetRDConvFromTrig(UnitInfoRec& u);

// ---- solver stop criteria -------------------------------------------------------

struct StopCriteriaRec {  // 28 bytes on disk
  Extended ResidTol = 1E-6L;      // largest relative residual
  Extended VarChangeTol = 1E-9L;  // largest relative change of the variables
  SmallInt Iterations = 250;
  SmallInt logMaxConditionNumber = 12;
  Integer Time = 3600;  // seconds

  friend bool operator==(const StopCriteriaRec&, const StopCriteriaRec&) = default;
};

// ---- default variable information by first letter ---------------------------------

// The initialisers are the compiled-in fallback used when no defaults file
// provides the 26 records.
struct DefaultVarInfoRec {  // 64 bytes on disk
  Extended Guess = 1;
  Extended Lower = -1E+3999L;
  Extended Upper = 1E+3999L;
  DecForm DisplayF{3, 3};  // style 2: new variables of the letter are hidden
  UnitString Units;

  friend bool operator==(const DefaultVarInfoRec&, const DefaultVarInfoRec&) = default;
};

inline constexpr int DefaultVarInfoCount = 26;  // "A" to "Z"
using DefaultVarArray = std::array<DefaultVarInfoRec, DefaultVarInfoCount>;

// Index into a DefaultVarArray for a name's first character: the letter's
// position, any other character (such as "@") gives that of "A".
int DefaultVarInfoIndex(char firstChar);

// ---- display, printing and option settings ----------------------------------------

struct FormatInfoRec {  // 254 bytes on disk
  Byte HiliteTable = 1;         // older form of the table styles
  Byte HiliteComments = 0;      // older form of the comment colours; kept by the defaults
  Byte BoldFunctions = 0;       // function names: 0 as typed, 1 lower case, 2 upper case
  Boolean SameCase = false;     // uniform case for variable names
  Byte PrintExactly = 4;        // 4 as in the Equations window; 3 with the print font below
  Boolean AllowEqual = true;    // "=" allowed in function/procedure equations
  Byte BoldKeywords = 0;        // keywords: 0 as typed, 1 lower case, 2 upper case
  Boolean HideSolution = true;  // hide the Solution window after a change
  SmallInt PFontNo = 1;         // print font number
  SmallInt PFontSizeNo = 2;     // print size index: 0 default, then 9, 10, 11, 12, 14, 16 pt
  SmallInt LineSpaceInd = 0;    // 0 single, 1 one and a half, 2 double
  Boolean UseArrayWindow = true;
  Boolean ShowLocal = true;
  Boolean ShowSum = false;
  Boolean ShowSubscripts = true;
  Boolean RichardsonExtrap = false;
  Boolean ShowWarnings = true;
  Boolean WordWrap = true;
  Boolean ShowLineBreaks = true;
  Boolean PrintIndentEquations = false;
  Boolean DoAutoSetUnits = true;
  Boolean DoThousandsSeparator = false;
  SmallInt SFontNo = 0;          // screen font number
  SmallInt SFontSizeNo = 0;      // 0 default (10 pt), 1 8, 2 10, 3 12, 4 14, 5 18, 6 24 pt
  Byte TabWidthUnit = 0;         // 1 cm, 2 inch, 0 by unit system
  Byte PlotWidthUnit = 0;        // 1 cm, 2 inch, 0 by unit system
  SmallInt NFileList = 8;        // recent files kept (0 = none)
  SmallInt PlotWidth = 535;
  SmallInt PlotHeight = 356;
  SmallInt PlotLeft = 120;
  SmallInt PlotTop = 50;
  std::array<SmallInt, 4> AxisColorNo{0, 0, 0, 0};
  std::array<SmallInt, 4> AxisStyleNo{0, 0, 0, 0};  // bold and italic coded together
  std::array<SmallInt, 4> AxisFontNo{0, 0, 0, 0};
  std::array<SmallInt, 4> AxisSizeNo{18, 18, 18, 18};
  SmallInt BorderColorNo = 0;
  Boolean BorderPenThick = false;
  SmallInt GridLineNo = -1;  // -1 none, 0 shown
  SmallInt GridLineColorNo = 9;
  SmallInt MajorTickSize = 5;
  SmallInt MinorTickSize = 3;
  Extended IntegralMinStep = 0.0005L;
  Extended IntegralMaxStep = 0.02L;
  Extended IntegralHalve = 0.001L;   // error above which the step is halved
  Extended IntegralDouble = 1E-5L;   // error below which the step is doubled
  std::array<SmallInt, 2> CommentColorNo{1, 2};  // ordinary comments, "!" comments
  std::array<SmallInt, 2> CommentStyleNo{0, 0};
  std::array<SmallInt, 2> PrintCommentStyleNo{2, 1};
  std::array<SmallInt, 2> HiliteTableColorNo{0, 1};  // entered, calculated values
  std::array<SmallInt, 2> HiliteTableStyleNo{0, 0};
  Boolean PrintColor = true;
  Boolean HideSpeedbar = false;
  Boolean doComplex = false;
  Boolean Usingj = true;          // imaginary unit j, else i
  Boolean ReservedFlag = false;   // kept by the defaults
  Boolean CopyPlotInColor = true;
  Byte doBitmapPlotCopy = 2;      // plot copies: 0 picture, 1 bitmap, 2 both
  Boolean doPlotCopyPrompt = false;
  Boolean AutoCheckUnits = true;
  Boolean DontEnhanceConvergence = false;
  std::array<SmallInt, 2> PrintHiliteTable{0, 2};  // 0 plain, 1 bold, 2 italic
  SmallInt PlotCopyRes = 0;       // 0..4
  SmallInt IntegralCutEveryNSteps = -1;  // -1 not set
  SmallInt AutoSaveMinutes = 0;   // 0 off
  SmallInt ExtraIF = 0;
  SmallInt ConditionNumberMaxExp = 12;
  SmallInt KeyVarColorNo = 5;
  SmallInt KeyVarStyleNo = 1;     // 0 plain, 1 italic, 2 bold
  SmallInt ReservedCount = 0;     // kept by the defaults
  Extended IntegralFixedStep = -0.004L;
  // Tab stops in hundredths of a screen pixel, 0 = unused.
  std::array<Integer, 5> TabWidth{1890, 28760, 0, 0, 0};
  // Sound numbers: error, warning, information, search failed, failure.
  std::array<SmallInt, 5> Sounds{9, 4, 11, 12, 3};
  std::array<Extended, 4> ExtraE{};

  friend bool operator==(const FormatInfoRec&, const FormatInfoRec&) = default;
};

// ---- integration step settings in force ---------------------------------------------

// Field names as the like-named fields of FormatInfoRec. The initial values are
// those the defaults file gives files of its older versions.
struct IntegralStepInfoRec {
  Integer IntegralCutEveryNSteps = 5;
  Extended IntegralMinStep = 0.0005L;
  Extended IntegralMaxStep = 0.02L;
  Extended IntegralHalve = 0.001L;
  Extended IntegralDouble = 1E-5L;
  Extended IntegralFixedStep = -0.004L;  // negative: a varying step
  Boolean RichardsonExtrap = false;

  friend bool operator==(const IntegralStepInfoRec&, const IntegralStepInfoRec&) = default;
};

// ---- curve-fit settings -----------------------------------------------------------

struct EquationRec;
using EquationRecHndl = EquationRec*;

struct CurveFitInfoRec {
  Integer Button = 1;     // 1 polynomial, 2 exponential, 3 power, 4 logarithmic, 5 user equation
  Integer PolyOrder = 1;
  Boolean doLegend = true;
  Boolean CopyToClip = false;
  std::string UserEqn;    // the user's fit equation
  Integer MaxIt = 100;
  Integer Iters = 0;
  Extended Tol = 1E-4L;
  EquationRecHndl UserEqnHndl = nullptr;  // compiled UserEqn, owned by the curve fit
  Integer Extra1 = 0;
  Integer Extra2 = 0;

  friend bool operator==(const CurveFitInfoRec&, const CurveFitInfoRec&) = default;
};

// ---- the copies -------------------------------------------------------------------

extern FormatInfoRec ActiveFormatInfo;
extern FormatInfoRec PrefFormatInfo;
extern UnitInfoRec ActiveUnitInfo;
extern UnitInfoRec PrefUnitInfo;
extern StopCriteriaRec ActiveStopCriteria;
extern StopCriteriaRec PrefStopCriteria;
extern DefaultVarArray ActiveDefaultVarInfo;
extern DefaultVarArray PrefDefaultVarInfo;
extern IntegralStepInfoRec IntegralStepInfo;
extern CurveFitInfoRec CurveFitInfo;

// Built-in defaults into PrefFormatInfo (HiliteComments, ReservedFlag and
// ReservedCount kept), PrefStopCriteria and PrefUnitInfo (ExtraU kept), each
// then copied whole into its active copy.
void SetDefaultPreferences();

// The compiled-in default variable information (guess 1, bounds -1E+3999 and
// 1E+3999, automatic style with 3 digits, no units) for all 26 letters, in the
// preference copy and then the active copy. Used when no defaults file is read.
void SetFallbackDefaultVarInfo();

// Curve-fit settings of the start-up: button 1, order 1, legend on, no copy,
// no equation, limit 100, tolerance 1E-4. Does not dispose of a compiled
// equation; its owner does that.
void SetCurveFitDefaults();

// The integration step settings in force from the like-named fields of
// PrefFormatInfo (the Richardson choice is left as it is).
void CopyPreferencesToIntegralSettings();

// Colour value (blue-green-red) of yellow: the Equations window's highlight.
inline constexpr Integer DefaultHighlightColor = 0xFFFF;

// ---- state kept with the settings files (documents/DefaultsFile reads and writes it) ----

// Files of the program folder can be written (there: the configuration folder
// that stands for it). Set by ReadDefaultsFile; the start box may clear it.
extern Boolean ProgramFolderWritable;
// The program runs as a distributable program (its own file carries the
// settings record); set by ReadDefaultsFile.
extern Boolean RunningDistributable;
// The distributable program's settings record could not be read; the
// document reset reads it (the program closes after start).
extern Boolean DistributableReadFailed;
// The raw settings record of a distributable program (empty otherwise); its
// fields are interpreted by the distributable-program part of the documents.
extern std::vector<Byte> DistributableSettingsImage;
// The program file that record came from (engine name); its documents are read from it.
extern std::string DistributableProgramFile;
// Which appended document a distributable program shows (1..100).
extern SmallInt DistributableFileIndex;

// The preference folders: 0 the default file folder, 1 the user library
// folder, 2 the macro folder (at least three entries, at most 15 are kept).
extern std::vector<std::string> PreferenceFolders;
// The recent files of the File menu, oldest first.
extern std::vector<std::string> RecentFiles;
// The user's network name (at most 128 characters), stamped into preferences
// files and documents.
extern std::string UserName;
// The highlight colour of the Equations window (a colour value).
extern Integer HighlightColor;
// The default variable-information file last read, stored or loaded (at most
// 128 characters); the default variable-information dialog starts from it.
extern std::string DefaultVarInfoFileName;

// Services of other subsystems that the readers call; each is left out while
// its owner has not installed it (tests, headless runs).
struct SettingsFileServices {
  // Deletes and creates the six screen fonts from ActiveFormatInfo and
  // measures the character sizes.
  void (*CreateScreenFonts)() = nullptr;
  // Reload the constants table and the units list from a folder.
  void (*LoadConstantsTable)(const std::string& folder) = nullptr;
  void (*LoadUnitsFile)(const std::string& folder) = nullptr;
};
extern SettingsFileServices SettingsServices;
