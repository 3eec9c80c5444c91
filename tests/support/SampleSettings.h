// Settings records in which every field is away from its built-in value, so
// that a field a reader or writer drops, moves or mixes up shows. The values
// also stay clear of what the readers put in for older files (the change
// tolerance above 1E-9, a print rule below 3, a print size above 999, no
// display style 3, no sound 1), so that each conversion shows too.
#pragma once

#include <string>

#include "core/Settings.h"

inline UnitInfoRec SampleUnitInfo() {
  UnitInfoRec u;
  u.Units = UnitType::Eng;
  u.Specific = SpecificType::Molar;
  u.TUnits = TUnitType::KR;
  u.PUnits = PUnitType::MPa;
  u.Trig = TrigType::Radians;
  u.EUnits = EnergyType::Joule;
  u.RDConv = 1;
  u.ExtraU = {1, -2, 3, -4, 5, -6, 7, -8};
  return u;
}

inline StopCriteriaRec SampleStopCriteria() { return {1.5E-7L, 1E-6L, 32000, -7, 86400}; }

// The record of letter i (0 for "A").
inline DefaultVarInfoRec SampleDefaultVarInfo(int i) {
  static constexpr Byte styles[] = {0, 1, 2, 4, 5, 6};
  DefaultVarInfoRec d;
  d.Guess = 100.25L + i;
  d.Lower = -9.99E+3998L;
  d.Upper = 1E-300L * (i + 1);
  d.DisplayF = {styles[i % 6], static_cast<SmallInt>(i + 4)};
  d.Units = std::string("kJ/kg-K ") + static_cast<char>('A' + i);
  return d;
}

inline DefaultVarArray SampleDefaultVarArray() {
  DefaultVarArray a;
  for (int i = 0; i < DefaultVarInfoCount; ++i) a[i] = SampleDefaultVarInfo(i);
  return a;
}

inline FormatInfoRec SampleFormatInfo() {
  FormatInfoRec f;
  f.HiliteTable = 3;
  f.HiliteComments = 2;
  f.BoldFunctions = 2;
  f.SameCase = true;
  f.PrintExactly = 2;
  f.AllowEqual = false;
  f.BoldKeywords = 1;
  f.HideSolution = false;
  f.PFontNo = 7;
  f.PFontSizeNo = 2502;
  f.LineSpaceInd = 2;
  f.UseArrayWindow = false;
  f.ShowLocal = false;
  f.ShowSum = true;
  f.ShowSubscripts = false;
  f.RichardsonExtrap = true;
  f.ShowWarnings = false;
  f.WordWrap = false;
  f.ShowLineBreaks = false;
  f.PrintIndentEquations = true;
  f.DoAutoSetUnits = false;
  f.DoThousandsSeparator = true;
  f.SFontNo = 3;
  f.SFontSizeNo = 5;
  f.TabWidthUnit = 2;
  f.PlotWidthUnit = 1;
  f.NFileList = 4;
  f.PlotWidth = 640;
  f.PlotHeight = 400;
  f.PlotLeft = -10;
  f.PlotTop = 20;
  f.AxisColorNo = {1, 2, 3, 4};
  f.AxisStyleNo = {5, 6, 7, 8};
  f.AxisFontNo = {9, 10, 11, 12};
  f.AxisSizeNo = {20, 21, 22, 23};
  f.BorderColorNo = 4;
  f.BorderPenThick = true;
  f.GridLineNo = 0;
  f.GridLineColorNo = 15;
  f.MajorTickSize = 8;
  f.MinorTickSize = 4;
  f.IntegralMinStep = 0.001L;
  f.IntegralMaxStep = 0.5L;
  f.IntegralHalve = 0.01L;
  f.IntegralDouble = 1E-4L;
  f.CommentColorNo = {3, 4};
  f.CommentStyleNo = {2, 1};
  f.PrintCommentStyleNo = {0, 3};
  f.HiliteTableColorNo = {3, 4};
  f.HiliteTableStyleNo = {1, 2};
  f.PrintColor = false;
  f.HideSpeedbar = true;
  f.doComplex = true;
  f.Usingj = false;
  f.ReservedFlag = true;
  f.CopyPlotInColor = false;
  f.doBitmapPlotCopy = 3;
  f.doPlotCopyPrompt = true;
  f.AutoCheckUnits = false;
  f.DontEnhanceConvergence = true;
  f.PrintHiliteTable = {1, 1};
  f.PlotCopyRes = 4;
  f.IntegralCutEveryNSteps = 12;
  f.AutoSaveMinutes = 33;
  f.ExtraIF = -3;
  f.ConditionNumberMaxExp = 10;
  f.KeyVarColorNo = 7;
  f.KeyVarStyleNo = 2;
  f.ReservedCount = 99;
  f.IntegralFixedStep = 0.125L;
  f.TabWidth = {100000, -1, 3, 4, 70000};
  f.Sounds = {5, 6, 7, 8, 9};
  f.ExtraE = {1.5L, -2.5L, 9.99E+3998L, -1E-4000L};
  return f;
}
