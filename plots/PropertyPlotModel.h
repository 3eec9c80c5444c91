// The property plot dialog without its widgets: the substance list, the kind
// of diagram, the two groups of isoline rows with their default values, the
// quality lines, the psychrometric range, the reference state, the settings
// remembered between openings, the reading of the typed fields and the
// PropPlot macro line. The view mirrors the fields and calls the actions.
#pragma once

#include <array>
#include <string>
#include <string_view>
#include <vector>

#include "core/PropertyObject.h"
#include "core/Types.h"

enum class PropertyPlotType : Integer { TS = 0, TV = 1, PV = 2, PH = 3, Psy = 4, HS = 5, TH = 6 };

// Settings kept from one opening to the next (the PROPPLOT macro command
// writes them too).
struct PropertyPlotMemory {
  PropertyPlotType LastType = PropertyPlotType::TS;
  Integer LastFluid = -1;                  // list index; -1: none yet
  std::array<std::string, 6> Texts1, Texts2;  // at most 30 characters each
  // 0..5 the group 1 boxes, 10..15 the group 2 boxes, 20 the h choice.
  std::array<Boolean, 21> Checks{};
  Boolean QualityLines = true;
  Boolean FluidByName = false;
  std::string FluidName;                   // at most 30 characters
};
extern PropertyPlotMemory PropPlotMemory;
// A change of the unit system: the next opening shows the defaults again.
void ForgetPropertyPlotFluid();

// The units of a quantity in the user's unit system with a leading blank and
// brackets: 1 temperature, 2 pressure, 3 enthalpy, 5 entropy, 6 specific
// volume with plot-text markup, -6 the same plain; 7, 13, 14 none.
std::string SUnits(Integer code);

// An isoline value rounded for display to about n significant digits; steps
// above 20 go by fives.
Extended NiceValue(Integer n, Extended x);

// The keyword of a kind in the macro line and the axis letters of its tab.
std::string_view PropertyPlotKeyword(PropertyPlotType type);

// The reference-state choices of a fluid that has them, by state number.
inline constexpr const char* PropertyPlotReferenceNames[4] = {"DFT", "NBP", "ASH", "IIR"};

// Typed fields of the dialog: 1..6 group 1, 11..16 group 2, and the chart's
// pressure and temperature range.
enum PropertyPlotField : Integer {
  PropPlotNoField = 0,
  PropPlotPressureField = 21,
  PropPlotTLowField = 22,
  PropPlotTHighField = 23
};

struct PropertyPlotRow {
  Boolean Checked = false;
  std::string Text;
};

struct PropertyPlotListItem {
  std::string Name;
  Integer SubstanceNo = 0;
  Integer Kind = 0;
};

// A field that was refused: the view focuses it with its text selected and
// the error sound; nothing was changed.
struct PropertyPlotRejection {
  Integer Field = PropPlotNoField;
  std::string Message;
  explicit operator bool() const { return Field != PropPlotNoField; }
};

// The values of the fields as the build reads them.
struct PropertyPlotValues {
  InfoArray Info;                 // group 1 by box 1..6; chart range in 8..10
  InfoArray InfoS;                // group 2 by box 1..6
  std::array<Boolean, 6> Ticked1{};
  Integer NS = 0;                 // group 2 values read, in box order
  std::array<Integer, 7> SIndex{};  // 1..NS: the box of each
};

class PropertyPlotModel {
 public:
  // lent: a substance object the model uses for every substance, not freed
  // by it; without one each substance's object is made by the factory and
  // freed after use.
  explicit PropertyPlotModel(PropertyObject* lent = nullptr);

  // ---- state the view shows ----
  std::vector<PropertyPlotListItem> Substances;  // sorted by name, no brines
  Integer SubstanceIndex = -1;
  Integer LastSubstanceIndex = -1;
  PropertyPlotType PlotType = PropertyPlotType::TS;
  Integer SubTypeID = 0;          // 1 ideal gas, 2 real fluid, 3 moist air
  Boolean TypeButtonsVisible = true;
  Boolean THEnabled = false;
  Boolean QualityVisible = false;
  Boolean QualityChecked = true;
  std::string QualityCaption = "Show lines of constant quality";
  Boolean VHVisible = false;      // isochores/isenthalps choice (isentropes on T-v)
  Boolean HChoice = false;        // the h button is taken
  std::string VCaption = "v";     // caption of the first of the two buttons
  Boolean ChartControlsVisible = false;  // pressure, temperature range, Mollier
  Boolean Mollier = false;
  std::string PressureText, TLowText, THighText;
  std::string PressureUnits, TempUnits;  // TempUnits without the leading blank
  Boolean ReferenceVisible = false;
  Integer Reference = 0;          // 0 DFT, 1 NBP, 2 ASH, 3 IIR
  Boolean Group2Visible = true;
  std::array<PropertyPlotRow, 6> Group1, Group2;
  std::string Caption1, Caption2;  // "P =", "T =", "s=", "wb=", ...
  std::string Units1, Units2;      // units label of every row of a group
  std::string Title1 = "[X] Include lines of ", Title2 = "[X] Include lines of ";
  Integer NTP = 0, NS = 0;
  InfoArray Info, InfoS;
  Integer UnitsCode1 = 2, UnitsCode2 = 6;
  Boolean SubstanceFailed = false;  // the last object could not be made

  // ---- actions ----
  // The list of substances (kind 102 left out), sorted by name.
  void FillSubstanceList();
  // Opening: the list, the remembered substance, kind and rows.
  void Activate();
  // The chosen substance set up with its default rows.
  void SelectSubstance(Integer index);
  // Sets up the dialog for the chosen substance and kind (ListBox1Click).
  void Refresh();
  void SetPlotType(PropertyPlotType type);
  void SetHChoice(Boolean h);
  void SetQualityLines(Boolean on);
  // A new reference state: the compiled model is discarded, the fluid's
  // remembered state forgotten and the defaults computed again.
  void SetReference(Integer state);
  // Typing into a field ticks its row; leaving it blank unticks it.
  void FieldEntered(Integer field);
  void FieldLeft(Integer field);
  // A click on a group's caption line turns its rows over.
  void GroupCaptionClicked(Integer group);

  // Reads the ticked fields; the first that does not convert (or a highest
  // temperature not above the lowest) is refused and nothing changes.
  PropertyPlotRejection ReadFields(PropertyPlotValues& out) const;
  // The PropPlot line for these values (with its trailing blank).
  std::string MacroLine(const PropertyPlotValues& v) const;
  // After a build: keeps the rows, the substance and the kind for the next
  // opening.
  void Remember();

  const PropertyPlotListItem* Selected() const;

 private:
  PropertyObject* Acquire(Integer substanceNo, Boolean& owned);
  void Release(PropertyObject* o, Boolean owned);
  void FixReference();
  PropertyObject* lent_ = nullptr;
};
