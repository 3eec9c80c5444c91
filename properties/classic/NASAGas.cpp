/*
 * Packs gas records into fixed-size byte blocks, unpacks and checks them, and computes cp,
 * enthalpy and entropy from one such record. The NASAGAS constructor finds NASA.DAT, reads the
 * record with the given number and keeps any failure in loadError_ and its two arguments. Unloaded
 * raises that stored error again at later computations when no other error is pending, so a failed
 * object reports it instead of computing. Compute works per kmol; IntCpdt and IntCpDTdt divide its
 * results by MW when the user's basis is mass.
 */
#include "properties/classic/NASAGas.h"

#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <fstream>

#include "core/ErrorState.h"
#include "core/Folders.h"
#include "core/Settings.h"
#include "core/StringPool.h"
#include "platform/FileIO.h"
#include "platform/FileNames.h"

namespace {

constexpr Extended NASAGasConstant = 8.314L;

// memcpy, since offsets such as 25 are not aligned for a double; the bytes go out in the machine's
// own order.
void PutDouble(std::string& out, std::size_t at, double v) { std::memcpy(&out[at], &v, 8); }
double GetDouble(std::string_view in, std::size_t at) {
  double v;
  std::memcpy(&v, in.data() + at, 8);
  return v;
}

// "%4.0f": a temperature right-aligned in four places without decimals.
std::string Width4(Extended t) {
  char buf[64];
  std::snprintf(buf, sizeof buf, "%4.0f", static_cast<double>(t));
  return buf;
}

}  // namespace

std::string EncodeNASARecord(const NASARec& r) {
  std::string out(NASARecordSize, '\0');
  const std::size_t len = r.Name.size() > 20 ? 20 : r.Name.size();
  out[0] = static_cast<char>(len);
  std::memcpy(&out[1], r.Name.data(), len);
  const int32_t n = r.NRanges;
  std::memcpy(&out[21], &n, 4);
  PutDouble(out, 25, r.MW);
  PutDouble(out, 33, r.H0);
  for (int k = 0; k < 3; ++k) {
    PutDouble(out, 41 + 8 * k, r.TMin[k]);
    PutDouble(out, 65 + 8 * k, r.TMax[k]);
    // N[1][2], for example, lies at 89 + 64 + 16 = 169. DecodeNASARecord must use the same
    // numbers.
    for (int i = 0; i < 8; ++i) PutDouble(out, 89 + 64 * k + 8 * i, r.N[k][i]);
    for (int i = 0; i < 7; ++i) PutDouble(out, 281 + 56 * k + 8 * i, r.A[k][i]);
    for (int i = 0; i < 2; ++i) PutDouble(out, 449 + 16 * k + 8 * i, r.B[k][i]);
  }
  return out;
}

// The view must hold at least NASARecordSize bytes.
NASARec DecodeNASARecord(std::string_view in) {
  NASARec r;
  std::size_t len = static_cast<unsigned char>(in[0]);
  if (len > 20) len = 20;
  r.Name.assign(in.data() + 1, len);
  int32_t n;
  std::memcpy(&n, in.data() + 21, 4);
  // Compute uses NRanges - 1 as an index, so it has to stay within the three slots.
  r.NRanges = n < 1 ? 1 : (n > 3 ? 3 : n);
  r.MW = GetDouble(in, 25);
  r.H0 = GetDouble(in, 33);
  for (int k = 0; k < 3; ++k) {
    r.TMin[k] = GetDouble(in, 41 + 8 * k);
    r.TMax[k] = GetDouble(in, 65 + 8 * k);
    for (int i = 0; i < 8; ++i) r.N[k][i] = GetDouble(in, 89 + 64 * k + 8 * i);
    for (int i = 0; i < 7; ++i) r.A[k][i] = GetDouble(in, 281 + 56 * k + 8 * i);
    for (int i = 0; i < 2; ++i) r.B[k][i] = GetDouble(in, 449 + 16 * k + 8 * i);
  }
  return r;
}

const char* NASARecordFault(const NASARec& r) {
  auto finite = [](const double* v, int n) {
    for (int i = 0; i < n; ++i)
      if (!std::isfinite(v[i])) return false;
    return true;
  };
  // Written as !(x > 0) so that NaN fails too; the range test below relies on the same form.
  if (!(r.MW > 0) || !std::isfinite(r.MW) || r.MW > 1e5) return "has no valid molar mass";
  if (!std::isfinite(r.H0)) return "has no valid enthalpy of formation";
  for (int k = 0; k < 3; ++k) {
    if (!(r.TMin[k] > 0 && r.TMin[k] < r.TMax[k] && r.TMax[k] < 1e6))
      return "has no valid temperature range";
    // Equal neighbours are allowed, because the converter fills unused slots with the last range.
    if (k > 0 && (r.TMin[k] < r.TMin[k - 1] || r.TMax[k] < r.TMax[k - 1])) return "has no valid temperature range";
    // cp takes T to these powers: beyond a few tens they overflow.
    if (!finite(r.N[k], 8)) return "has no valid exponents";
    for (int i = 0; i < 8; ++i)
      if (std::fabs(r.N[k][i]) > 20) return "has no valid exponents";
    if (!finite(r.A[k], 7) || !finite(r.B[k], 2)) return "has no valid coefficients";
  }
  return nullptr;
}

std::string NASADatPath() {
  std::string native;
  if (!FindFile(JoinFileName(SystemLibFolder(), "NASA.DAT"), native, {}, FileKind::File)) return {};
  return native;
}

NASAGAS::NASAGAS(Integer NASAIDNumber) : FiniteResults<IdealG>(Bare{}) {
  RefNo = NASAIDNumber;
  const std::string path = NASADatPath();
  if (path.empty()) {
    loadError_ = 355;
    loadErrorArg1_ = std::to_string(IoFileNotFound);
    loadErrorArg2_ = "NASA.DAT";
  } else {
    // Cleared so that a code left by an earlier call is not taken for the reason the open failed.
    errno = 0;
    std::ifstream in(path, std::ios::binary);
    char bytes[NASARecordSize];
    if (!in.is_open()) {
      loadError_ = 355;
      loadErrorArg1_ = std::to_string(IOResultOfErrno(errno, IoFileNotFound));
      loadErrorArg2_ = "NASA.DAT";
    } else if (NASAIDNumber < 1 || !in.seekg(std::streamoff(NASAIDNumber - 1) * NASARecordSize) ||
               !in.read(bytes, NASARecordSize)) {
      // Record n starts at (n - 1) * NASARecordSize, so record 3 at 994. A number below 1 or a
      // record not wholly in the file ends here.
      loadError_ = 100;
    } else {
      theNASARec = DecodeNASARecord(std::string_view(bytes, NASARecordSize));
      // A record without a molar mass holds no gas; one whose numbers cannot
      // be coefficients is damaged.
      if (!(theNASARec.MW > 0 && std::isfinite(theNASARec.MW))) {
        loadError_ = 100;
      } else if (const char* fault = NASARecordFault(theNASARec)) {
        loadError_ = 100;
        loadErrorArg1_ = "Error while reading NASA.DAT: record " + std::to_string(NASAIDNumber) + " (" +
                         theNASARec.Name + ") " + fault;
      }
    }
  }
  TRef = 298.15L;
  PRef = 101.3L;
  hRef = 0;
  R = NASAGasConstant;
  DipoleV = -999;
  DELTAH_Fusion = -999;
  sigma = -999;
  ek = -999;
  // MW, sRef, CpAvg and the temperature limits below need a loaded record.
  if (Unloaded()) return;
  MW = theNASARec.MW;
  // MW must be set first: IntCpDTdt divides by it on a mass basis. Compute's cp stays molar, hence
  // the division of CpAvg below.
  sRef = IntCpDTdt(TRef);
  Extended cp, H, S;
  Compute(cp, H, S, 300);
  CpAvg = cp;
  if (ActiveUnitInfo.Specific != SpecificType::Molar) {
    R /= MW;
    CpAvg /= MW;
  }
  TLow = theNASARec.TMin[0];
  // Slot 2 holds the overall top even for a gas of one range, as the converter repeats the last
  // range in unused slots.
  THigh = theNASARec.TMax[2];
}

bool NASAGAS::Unloaded() {
  if (loadError_ == 0) return false;
  // An error already pending is kept.
  if (ErrorNo <= 0) {
    if (loadError_ == 100) {
      ErrorText = loadErrorArg1_.empty() ? std::string("Error while reading NASA.DAT") : loadErrorArg1_;
      SetError(100);
    } else {
      SetError(loadError_, {loadErrorArg1_, loadErrorArg2_});
    }
  }
  return true;
}

void NASAGAS::Compute(Extended& cp, Extended& H, Extended& S, Extended T) {
  cp = H = S = 0;
  if (Unloaded()) return;
  // The polynomials divide by T and take its logarithm.
  if (!(T > 0)) {
    if (ErrorNo <= 0) SetError(143);
    return;
  }
  const NASARec& r = theNASARec;
  // A temperature on a boundary belongs to the upper range. With one range up to 6000, T = 6500
  // first gives 3 and is then cut to 1.
  int range = T < r.TMax[0] ? 1 : (T < r.TMax[1] ? 2 : 3);
  if (range > r.NRanges) range = r.NRanges;
  const bool below = T < r.TMin[0];
  if (below || (T > r.TMax[range - 1] && !Checking)) {
    Warn("The data for " + r.Name + " are valid for temperatures between " + Width4(r.TMin[0]) + " and " +
         Width4(r.TMax[r.NRanges - 1]) + " K");
    // The nearest range answers: a value from the edge of the data, never an
    // undefined one.
    if (below) range = 1;
  }
  const double* a = r.A[range - 1];
  const double* p = r.N[range - 1];
  const double* b = r.B[range - 1];
  const Extended lnT = std::log(T);
  Extended sum = 0;
  // exp(p * ln T) is T to the power p. H and S below are integrals written out for the powers -2,
  // -1, 0, 1, 2, 3 and 4, with b[0] and b[1] as their constants.
  for (int i = 0; i < 7; ++i) sum += a[i] * std::exp(p[i] * lnT);
  cp = NASAGasConstant * sum;
  H = NASAGasConstant * T *
      (-a[0] / (T * T) + a[1] * lnT / T + a[2] + a[3] * T / 2 + a[4] * T * T / 3 + a[5] * T * T * T / 4 +
       a[6] * T * T * T * T / 5 + b[0] / T);
  S = NASAGasConstant * (-a[0] / (2 * T * T) - a[1] / T + a[2] * lnT + a[3] * T + a[4] * T * T / 2 +
                         a[5] * T * T * T / 3 + a[6] * T * T * T * T / 4 + b[1]);
  if (!std::isfinite(cp) || !std::isfinite(H) || !std::isfinite(S)) {
    cp = H = S = 0;
    if (ErrorNo <= 0) {
      ErrorText = "The NASA.DAT data of " + r.Name + " give no finite cp, h and s at T = " + Width4(T) + " K";
      SetError(100);
    }
  }
}

Extended NASAGAS::IntCpdt(Extended T) {
  Extended cp, H, S;
  Compute(cp, H, S, T);
  // Without a molar mass the molar value is returned rather than dividing by zero.
  return ActiveUnitInfo.Specific == SpecificType::Molar || MW == 0 ? H : H / MW;
}

Extended NASAGAS::IntCpDTdt(Extended T) {
  Extended cp, H, S;
  Compute(cp, H, S, T);
  return ActiveUnitInfo.Specific == SpecificType::Molar || MW == 0 ? S : S / MW;
}

Extended NASAGAS::Phase(const PropInfoItems&) { return InternString("ideal gas (NASA)"); }
