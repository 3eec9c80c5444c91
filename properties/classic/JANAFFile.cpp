/*
 * Loads an ideal gas from a text file and evaluates its enthalpy and entropy integrals. The
 * constructor copies the record cached in the substance table, or reads the file and fills that
 * cache, and then sets up the reference state. A failed load is remembered, and the integrals
 * return 0 and raise its error again. While they run they use the cached record, or the object's
 * own copy once the cache has been cleared.
 */
#include "properties/classic/JANAFFile.h"

#include <cerrno>
#include <cmath>
#include <cstdlib>
#include <fstream>

#include "core/ErrorState.h"
#include "core/Handles.h"
#include "core/Messages.h"
#include "core/NumberFormat.h"
#include "core/PropertyTables.h"
#include "core/Settings.h"
#include "platform/FileIO.h"
#include "platform/FileNames.h"

namespace {

// Bounds on what is read of a file from outside.
constexpr std::size_t MaxLineLength = 4096;
// The title search reads up to 1001 lines, so a title after 1000 comment lines is still found.
constexpr int MaxCommentLines = 1000;
constexpr std::size_t MaxIdealGasFileBytes = 1 << 20;

// The numbers at the start of a line; the rest of the line is ignored.
int LeadingNumbers(const std::string& line, Extended* out, int wanted) {
  const char* p = line.c_str();
  int n = 0;
  while (n < wanted) {
    char* end = nullptr;
    const Extended v = std::strtold(p, &end);
    // No progress means no number: "28.97 kg" yields one value, and "1.5, 2" stops at the comma.
    // Infinite and NaN values also end the scan.
    if (end == p || !std::isfinite(static_cast<double>(v))) break;
    out[n++] = v;
    p = end;
  }
  return n;
}

bool IsRecordSubstance(Integer n) { return n >= 0 && n < static_cast<Integer>(SubstanceTable.size()); }

}  // namespace

bool JANAFFile::ReadIdealGasFile(const std::string& fileName, AirPropDataRec& r) {
  // Clears old contents first. After a failure r may be partly filled and must not be used.
  r = AirPropDataRec{};
  std::vector<std::string> lines;
  if (!ReadPropertyFileLines(fileName, MaxIdealGasFileBytes, lines)) return false;
  std::size_t next = 0;
  auto ReadLine = [&](std::string& line) {
    if (next >= lines.size()) return false;
    line = lines[next++].substr(0, MaxLineLength);
    return true;
  };
  std::string title, line;
  // Comment lines above the title, which the library scan skips for the
  // name, are skipped here too.
  bool haveTitle = false;
  for (int i = 0; i <= MaxCommentLines && ReadLine(line); ++i) {
    if (line.compare(0, 2, "//") == 0) continue;
    title = line;
    haveTitle = true;
    break;
  }
  int lineNo = 1;
  auto fail = [&]() {
    SetError(336, {haveTitle ? title : fileName, std::to_string(lineNo)});
    return false;
  };
  if (!haveTitle) return fail();
  auto value = [&](Extended& v) {
    // Counted before reading, so the error names the line that is missing or bad.
    ++lineNo;
    if (!ReadLine(line)) return false;
    return LeadingNumbers(line, &v, 1) == 1;
  };
  // Each value must also be what it stands for: a gas with a molar mass, a
  // cp range, a reference state (Tn 0 would divide the power form by zero).
  if (!value(r.MW) || !(r.MW > 0) || !value(r.Tn) || r.Tn == 0 || !value(r.TLower) || !(r.TLower >= 0) ||
      !value(r.TUpper) || !(r.TUpper > r.TLower))
    return fail();
  // All ten pairs must be present; unused terms need a coefficient of 0, which the integrals skip.
  for (int i = 0; i < 10; ++i) {
    ++lineNo;
    Extended pair[2];
    if (!ReadLine(line) || LeadingNumbers(line, pair, 2) != 2) return fail();
    r.CpC[i] = pair[0];
    r.CpP[i] = pair[1];
  }
  // The order of the tests is the order of the lines in the file: both form codes precede the
  // viscosity range.
  if (!value(r.Tref) || !(r.Tref > 0) || !value(r.PRef) || !(r.PRef > 0) || !value(r.hRef) || !value(r.sRef) || !value(r.V1[0]) ||
      !value(r.C1[0]) || !value(r.VTL) || !value(r.VTH))
    return fail();
  for (int i = 1; i <= 6; ++i)
    if (!value(r.V1[i])) return fail();
  r.V1[7] = 0;
  if (!value(r.CTL) || !value(r.CTH)) return fail();
  for (int i = 1; i <= 6; ++i)
    if (!value(r.C1[i])) return fail();
  r.C1[7] = 0;
  r.extra1 = r.extra2 = r.Tc = r.Pc = r.vc = 0;
  r.omega = -1;
  // The critical data: free-format numbers, read without an error check.
  std::string rest;
  // The added blank keeps numbers on neighbouring lines apart, so the four values may share a line
  // or be spread over several.
  for (int i = 0; i < 8 && ReadLine(line); ++i) rest += line + ' ';
  Extended crit[4] = {0, 0, 0, 0};
  const int n = LeadingNumbers(rest, crit, 4);
  if (n >= 1) r.Tc = crit[0];
  // Pc, vc and omega are taken together or not at all; with only "500 3000", Tc is 500, Pc stays 0
  // and omega -1.
  if (r.Tc > 0 && n == 4) {
    r.Pc = crit[1];
    r.vc = crit[2];
    r.omega = crit[3];
  }
  return true;
}

JANAFFile::JANAFFile(Integer theSubstanceNo) : FiniteResults<IdealG>(Bare{}) {
  RefNo = theSubstanceNo;
  HelpContext = 0;
  PropDataHndl = nullptr;
  DipoleV = -99;
  DELTAH_Fusion = -999;
  sigma = -999;
  ek = -999;
  if (!IsRecordSubstance(theSubstanceNo)) {
    loadError_ = 29;
    Unloaded();
    return;
  }
  SubstanceRec& entry = SubstanceTable[theSubstanceNo];
  if (entry.Cache != nullptr) {
    own_ = *reinterpret_cast<AirPropDataRecHndl>(entry.Cache.Get())[0];
  } else {
    if (!ReadIdealGasFile(entry.FileName, own_)) {
      // Keep the error; without data there is no reference state to set up.
      loadError_ = ErrorNo;
      loadArgs_[0] = ErrorArgs[1].str();
      loadArgs_[1] = ErrorArgs[2].str();
      return;
    }
    AirPropDataRecHndl cache = AllocateTypedHandle<AirPropDataRec>();
    if (cache == nullptr) {
      loadError_ = ErrorNo;
      return;
    }
    **cache = own_;
    // The table entry takes over the handle; own_ stays a separate copy.
    entry.Cache.Reset(reinterpret_cast<Handle>(cache));
  }
  // Must precede SetupRefs, because the integrals return 0 while this is false.
  loaded_ = true;
  // The handle points into this object, so a bytewise or memberwise copy would still refer to the
  // source.
  PropDataHndl = &ownPtr_;
  MW = own_.MW;
  TRef = own_.Tref;
  PRef = own_.PRef;
  hRef = own_.hRef;
  sRef = own_.sRef;
  THigh = own_.TUpper;
  TLow = own_.TLower;
  R = 8.31434L;
  CpAvg = 30;
  SetupRefs();
}

bool JANAFFile::Unloaded() {
  if (loaded_) return false;
  // An error already pending is kept; the stored load error is set only when there is none.
  if (ErrorNo <= 0) {
    if (loadError_ == 29)
      SetError(29, {"?"});
    else
      SetError(loadError_ > 0 ? loadError_ : 355, {loadArgs_[0], loadArgs_[1]});
  }
  return true;
}

const AirPropDataRec* JANAFFile::CachedRecord() const {
  if (!IsRecordSubstance(RefNo) || SubstanceTable[RefNo].Cache == nullptr) return &own_;
  return *reinterpret_cast<AirPropDataRecHndl>(SubstanceTable[RefNo].Cache.Get());
}

Extended JANAFFile::IntCpdt(Extended T) {
  if (Unloaded()) return 0;
  // Written as a negation so that NaN is rejected too.
  if (!(T > 0)) {  // the forms divide by T and take its logarithm
    if (ErrorNo <= 0) SetError(143);
    return 0;
  }
  const AirPropDataRec& r = *CachedRecord();
  if (T < r.TLower || (T > r.TUpper && ErrorNo <= 0 && !Checking)) {
    DecForm form;
    ChooseFixedFormat(form, 4, r.TUpper);
    const std::string name = IsRecordSubstance(RefNo) ? SubstanceTable[RefNo].Name.str() : std::string();
    Warn(name + GetMessageText(146) + FormatValue(form, r.TLower) + "<T<" + FormatValue(form, r.TUpper) + " K. " + " " +
         GetMessageText(626));
  }
  Extended h = 0;
  // Power form in T/Tn. With one term C = 30, p = 0, Tn = 100 and T = 300, the sum is 90 and times
  // Tn 9000, which is 30 * 300. An exponent of -1 integrates to a logarithm.
  if (r.Tn >= 0) {
    for (int i = 0; i < 10; ++i) {
      if (r.CpC[i] == 0) continue;
      const Extended p = r.CpP[i];
      h += p == -1 ? r.CpC[i] * std::log(T / r.Tn) : r.CpC[i] * std::pow(T / r.Tn, p + 1) / (p + 1);
    }
    h *= r.Tn;
  } else {
    const Extended* c = r.CpC;
    auto A = [c](Extended t) { return c[0] * t + c[1] * c[2] / std::tanh(c[2] / t) - c[3] * c[4] * std::tanh(c[4] / t); };
    // Zero at Tref; the 1000 scales the result to the unit of the power form.
    h = (A(T) - A(r.Tref)) / 1000;
  }
  if (ActiveUnitInfo.Specific != SpecificType::Molar) h /= MW;
  return h + h0;
}

Extended JANAFFile::IntCpDTdt(Extended T) {
  if (Unloaded()) return 0;
  if (!(T > 0)) {  // the forms divide by T and take its logarithm
    if (ErrorNo <= 0) SetError(143);
    return 0;
  }
  const AirPropDataRec& r = *CachedRecord();
  Extended s = 0;
  // Here p = 0 needs the logarithm, and no factor Tn remains because dT/T has no dimension.
  if (r.Tn >= 0) {
    for (int i = 0; i < 10; ++i) {
      if (r.CpC[i] == 0) continue;
      const Extended p = r.CpP[i];
      s += p == 0 ? r.CpC[i] * std::log(T / r.Tn) : r.CpC[i] * std::pow(T / r.Tn, p) / p;
    }
  } else {
    const Extended* c = r.CpC;
    auto Z = [c](Extended t) {
      const Extended x = c[2] / t, y = c[4] / t;
      return c[0] * std::log(t) + c[1] * (x / std::tanh(x) - std::log(std::sinh(x))) -
             c[3] * (y * std::tanh(y) - std::log(std::cosh(y)));
    };
    s = (Z(T) - Z(r.Tref)) / 1000;
  }
  if (ActiveUnitInfo.Specific != SpecificType::Molar) s /= MW;
  return s + s0;
}

void ClearIdealGasFileCache(Integer substanceNo) {
  if (!IsRecordSubstance(substanceNo)) return;
  // Live objects fall back on their own copy; the next one constructed reads the file again.
  SubstanceTable[substanceNo].Cache.Reset();
}
