/*
 * Holds the preference and active copies of the settings and the routines that fill them. Defaults
 * flow one way: they are built in the preference copy, then assigned whole to the active copy. The
 * curve-fit and integration settings exist once and SetDefaultPreferences leaves both alone, so
 * CopyPreferencesToIntegralSettings must run afterwards for new step preferences to take effect.
 */
#include "core/Settings.h"

FormatInfoRec ActiveFormatInfo;
FormatInfoRec PrefFormatInfo;
UnitInfoRec ActiveUnitInfo;
UnitInfoRec PrefUnitInfo;
StopCriteriaRec ActiveStopCriteria;
StopCriteriaRec PrefStopCriteria;
DefaultVarArray ActiveDefaultVarInfo;
DefaultVarArray PrefDefaultVarInfo;
IntegralStepInfoRec IntegralStepInfo;
CurveFitInfoRec CurveFitInfo;

void SetRDConvFromTrig(UnitInfoRec& u) {
  // With degrees, 30 becomes 30 * pi / 180, about 0.5236 radians.
  u.RDConv = u.Trig == TrigType::Radians ? 1.0L : DegreesRDConv;
}

int DefaultVarInfoIndex(char firstChar) {
  // Both cases give the same entry: 'c' and 'C' yield 2.
  if (firstChar >= 'a' && firstChar <= 'z') return firstChar - 'a';
  if (firstChar >= 'A' && firstChar <= 'Z') return firstChar - 'A';
  return 0;
}

void SetDefaultPreferences() {
  // The record's initialisers are the built-in defaults; three fields keep the
  // values the defaults file gave them.
  FormatInfoRec f;
  // Carried into f first, as the assignment below overwrites the whole record.
  f.HiliteComments = PrefFormatInfo.HiliteComments;
  f.ReservedFlag = PrefFormatInfo.ReservedFlag;
  f.ReservedCount = PrefFormatInfo.ReservedCount;
  PrefFormatInfo = f;
  ActiveFormatInfo = PrefFormatInfo;

  PrefStopCriteria = StopCriteriaRec{};
  ActiveStopCriteria = PrefStopCriteria;

  // Set field by field, as a fresh record would zero ExtraU.
  PrefUnitInfo.Units = UnitType::SI;
  PrefUnitInfo.Specific = SpecificType::Mass;
  PrefUnitInfo.TUnits = TUnitType::CF;
  PrefUnitInfo.PUnits = PUnitType::kP;
  PrefUnitInfo.Trig = TrigType::Degrees;
  PrefUnitInfo.EUnits = EnergyType::kJoule;
  // The angle factor must follow Trig, else a file that chose radians would
  // leave degrees converted by 1.
  SetRDConvFromTrig(PrefUnitInfo);
  ActiveUnitInfo = PrefUnitInfo;
}

void SetFallbackDefaultVarInfo() {
  PrefDefaultVarInfo.fill(DefaultVarInfoRec{});
  ActiveDefaultVarInfo = PrefDefaultVarInfo;
}

void SetCurveFitDefaults() {
  // The fresh record nulls UserEqnHndl, so the owner must dispose of the compiled equation first
  // or lose this pointer to it.
  CurveFitInfo = CurveFitInfoRec{};
}

void CopyPreferencesToIntegralSettings() {
  const FormatInfoRec& f = PrefFormatInfo;
  // A preference of -1 (not set) is copied as it is and replaces the initial 5.
  IntegralStepInfo.IntegralCutEveryNSteps = f.IntegralCutEveryNSteps;
  IntegralStepInfo.IntegralMinStep = f.IntegralMinStep;
  IntegralStepInfo.IntegralMaxStep = f.IntegralMaxStep;
  IntegralStepInfo.IntegralHalve = f.IntegralHalve;
  IntegralStepInfo.IntegralDouble = f.IntegralDouble;
  IntegralStepInfo.IntegralFixedStep = f.IntegralFixedStep;
}

Boolean ProgramFolderWritable = true;
Boolean RunningDistributable = false;
Boolean DistributableReadFailed = false;
std::vector<Byte> DistributableSettingsImage;
std::string DistributableProgramFile;
SmallInt DistributableFileIndex = 1;
std::vector<std::string> PreferenceFolders(3);
std::vector<std::string> RecentFiles;
std::string UserName;
Integer HighlightColor = DefaultHighlightColor;
std::string DefaultVarInfoFileName;
SettingsFileServices SettingsServices;
