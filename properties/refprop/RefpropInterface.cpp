/*
 * Answers one property request by loading the shared library, sending it a setup string of file
 * names, then a calculation, and rearranging its work array into the caller's outputs.
 * CallRefpropProcedure splits a folder off the fluid text or falls back on RefpropFolder, loads a
 * Library for the length of the call and hands over to RefpropCall. The setup call must come
 * before the calculation, and both go through Library::Call. The buffer s is shared: it brings the
 * fluid text in, carries the setup string to the library and takes any message back. A mode above
 * 0 ends the work at once.
 */
#include "properties/refprop/RefpropInterface.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <vector>

#include "core/CompiledCodeTrust.h"
#include "core/Messages.h"
#include "core/TextUtils.h"
#include "core/UiHost.h"
#include "platform/DynamicLibrary.h"
#include "platform/FileIO.h"
#include "platform/FileNames.h"

std::string RefpropFolder;

namespace {

using Refp32Entry = void (*)(char*, int32_t, int32_t*, int32_t*, double*, int32_t*, double*);

constexpr const char* LibraryName = "REFP32.DLL";
// Size of the work arrays, also told to the library as its output room. The highest index read
// back is 2k + 14 + n, which is 59 for five components.
constexpr std::size_t WorkValues = 200;
constexpr int MaxComponents = 5;
// The fractions of a binary mixture file start at byte 309 and take 10 bytes each, so 27 of them
// end at 579, still inside the 581-byte header. RefpropCall separately refuses more than
// MaxComponents.
constexpr int MaxMixtureFractions = 27;
bool NoteShown = false;

// Cuts the text to 255 characters plus the terminator, so s must have room for 256 bytes.
void Put(char* s, const std::string& text) { std::snprintf(s, 256, "%s", text.c_str()); }

std::string WithSlash(std::string folder) {
  if (!folder.empty() && folder.back() != '/') folder += '/';
  return folder;
}

// Takes the first candidate folder that really contains the library, so RPPREFIX wins over the
// home folder and the fixed places.
void FindRefpropLibrary() {
  std::vector<std::string> candidates;
  if (const char* prefix = std::getenv("RPPREFIX"); prefix != nullptr && *prefix != '\0') candidates.push_back(prefix);
  if (const char* home = std::getenv("HOME"); home != nullptr && *home != '\0')
    candidates.push_back(std::string(home) + "/REFPROP");
  candidates.push_back("/opt/refprop");
  candidates.push_back("/usr/local/REFPROP");
  for (const std::string& folder : candidates) {
    std::string found;
    if (FindFileIn(folder, LibraryName, found, FileKind::File)) {
      RefpropFolder = WithSlash(folder);
      return;
    }
  }
  // A cancelled selection leaves RefpropFolder empty, so the next request without a folder
  // searches and asks again.
  const std::string chosen = Ui().SelectFolder("Select the REFPROP folder (the folder of REFP32.DLL)");
  if (!chosen.empty()) RefpropFolder = WithSlash(chosen);
}

// A folder's entry of that name in any letter case, in its disk spelling;
// the name as given when there is none.
std::string DiskName(const std::string& folder, const std::string& name, FileKind kind) {
  std::string found;
  if (FindFileIn(folder, name, found, kind)) return ExtractFileName(found);
  return name;
}

struct Mixture {
  bool found = false;
  int count = 0;
  std::vector<double> fractions;
  std::vector<std::string> names;
};

// Cuts at the first ".FLD" in any letter case, because RefpropCall appends the extension itself
// when it looks for the fluid file.
std::string CutFld(std::string name) {
  const std::size_t at = AsciiUpperText(name).find(".FLD");
  if (at != std::string::npos) name.resize(at);
  return name;
}

// The binary layout: a 581-byte header (name at 1, count at 257, extended
// fractions at 309), then 32-byte names. Counts come from the file and are
// checked against it.
bool ReadBinaryMixture(const std::vector<Byte>& d, const std::string& wanted, Mixture& m) {
  // With the whole header present, even a name length of 255 ends at byte 256, so the name can be
  // read before any other check.
  if (d.size() < 581) return false;
  const unsigned length = d[1];
  const std::string name(reinterpret_cast<const char*>(&d[2]), length);
  if (AsciiUpperText(name) != wanted) return false;
  int16_t count;
  std::memcpy(&count, &d[257], 2);
  // Two components need 581 + 64 = 645 bytes. The mixture is filled in only after this test, so a
  // rejected file leaves it empty for the text reader.
  if (count < 1 || count > MaxMixtureFractions || d.size() < 581 + 32u * static_cast<unsigned>(count)) return false;
  m.count = count;
  for (int i = 0; i < count; ++i) {
    long double f = 0;
    // The fractions are 10-byte extended reals; this copy relies on long double having that same
    // layout in its first 10 bytes.
    std::memcpy(&f, &d[309 + 10 * i], 10);
    m.fractions.push_back(static_cast<double>(f));
    const Byte* entry = &d[581 + 32 * i];
    m.names.push_back(CutFld(std::string(reinterpret_cast<const char*>(entry + 1), std::min<unsigned>(entry[0], 31))));
  }
  return true;
}

// Expects the mixture name on the first line and the count on the third, then all component names,
// then all fractions. With a count of 2 the names are lines[3] and lines[4], the fractions
// lines[5] and lines[6], and at least 7 lines are needed. The second line is not used.
bool ReadTextMixture(const std::string& path, const std::string& wanted, Mixture& m) {
  std::vector<std::string> lines;
  Integer code = 0;
  if (!ReadNativeTextLines(path, 1 << 20, lines, code) || lines.size() < 3) return false;
  auto trim = [](std::string s) {
    while (!s.empty() && (s.back() == ' ' || s.back() == '\r' || s.back() == '\t')) s.pop_back();
    while (!s.empty() && (s.front() == ' ' || s.front() == '\t')) s.erase(0, 1);
    return s;
  };
  if (AsciiUpperText(trim(lines[0])) != wanted) return false;
  // A line that is no number reads as 0 and is rejected by the range test below.
  const int count = std::atoi(trim(lines[2]).c_str());
  if (count < 1 || count > MaxMixtureFractions || lines.size() < 3 + 2 * static_cast<std::size_t>(count)) return false;
  m.count = count;
  for (int i = 0; i < count; ++i) m.names.push_back(CutFld(trim(lines[3 + i]).substr(0, 31)));
  for (int i = 0; i < count; ++i) m.fractions.push_back(std::atof(trim(lines[3 + count + i]).c_str()));
  return true;
}

// Matches the name stored inside each file, not the file's own name, and returns the first match.
// Each file is tried as binary first, then as text.
Mixture FindMixture(const std::string& folder, const std::string& text) {
  Mixture m;
  std::string mixtures;
  if (!FindFileIn(folder, "MIXTURES", mixtures, FileKind::Folder)) return m;
  const std::string wanted = AsciiUpperText(text);
  for (const std::string& file : ListFolder(mixtures, "*.MIX")) {
    const std::string path = JoinFileName(mixtures, file);
    std::vector<Byte> data;
    Integer code = 0;
    Mixture candidate;
    const bool binary = ReadRegularFile(path, data, code, 1 << 20) && ReadBinaryMixture(data, wanted, candidate);
    if (binary || ReadTextMixture(path, wanted, candidate)) {
      candidate.found = true;
      return candidate;
    }
  }
  return m;
}

struct CodeRow {
  int code;
  double library;
  int extra;  // inputs beyond n
};
// The two-digit codes below 80 are listed with the smaller digit first; RefpropCall turns the
// reverse order into this one. Codes 13 and 14 share a library code because the second input of 14
// is inverted before the call.
constexpr CodeRow CodeTable[] = {{0, 18.01, 0},  {1, 12.01, 1},  {2, 13.01, 1},  {3, 14.01, 1}, {4, 15.01, 1},
                                 {12, 1.01, 2},  {13, 2.01, 2},  {14, 2.01, 2},  {17, 16.01, 2}, {25, 3.01, 2},
                                 {26, 4.01, 2},  {27, 17.01, 2}, {80, 10.01, 2}, {90, 9.01, 2}, {100, 8.01, 0}};

// Owns the loaded library and closes it on destruction. Pass it by reference: a copy would close
// the same handle a second time.
class Library {
 public:
  explicit Library(const std::string& folder) : folder_(folder) {}
  ~Library() { CloseSharedObject(handle_); }
  // Mode 0 when loaded and bound, else 99 with the message in s.
  int32_t Load(char* s, bool askTrust) {
    std::string path;
    if (!FindFileIn(folder_.empty() ? "." : folder_, LibraryName, path, FileKind::File)) path = folder_ + LibraryName;
    std::string reason;
    if (askTrust && !MayLoadCompiledCode(path, reason)) {
      Put(s, reason.empty() ? LibraryName + std::string(" was not loaded.") : reason);
      return 99;
    }
    handle_ = OpenSharedObject(path, reason);
    if (handle_ == nullptr) {
      Put(s, "Error " + reason + " while reading " + folder_ + LibraryName + ".");
      return 99;
    }
    entry_ = reinterpret_cast<Refp32Entry>(FindSharedFunction(handle_, "REFP32"));
    if (entry_ == nullptr) {
      Put(s, std::string("GetProcAddress failed while reading ") + folder_ + LibraryName + ".");
      return 99;
    }
    return 0;
  }
  // One call; a crash inside becomes mode 99.
  void Call(char* s, int32_t* mode, int32_t count, double* in, double* out) {
    // The library gets local copies of the counts, so whatever it writes there does not reach the
    // caller's nIn and nOut.
    int32_t nIn = count, nOut = static_cast<int32_t>(WorkValues);
    const int32_t len = static_cast<int32_t>(strnlen(s, 255));
    if (CallGuardedFn([&] { entry_(s, len, mode, &nIn, in, &nOut, out); }) != GuardedCallOutcome::Returned) {
      *mode = 99;
      Put(s, MessageTextWith(662, {"REFP32"}));
    }
  }

 private:
  std::string folder_;
  void* handle_ = nullptr;
  Refp32Entry entry_ = nullptr;
};

void RefpropCall(Library& lib, const std::string& folder, char* s, int32_t* mode, int32_t* nIn, double* in,
                 int32_t* nOut, double* out) {
  // The fluid text is copied first because s is overwritten with the setup string further down.
  std::string text(s, strnlen(s, 255));
  const std::string first = text.substr(0, text.find('+'));
  std::string fluids;
  const bool hasFluids = FindFileIn(folder.empty() ? "." : folder, "FLUIDS", fluids, FileKind::Folder);
  Mixture mix;
  std::string fluidFile;
  // Only the first component decides: when it has no fluid file, the whole text is looked up as a
  // mixture name, and a match replaces the text by its components joined with "+".
  if (!hasFluids || !FindFileIn(fluids, first + ".FLD", fluidFile, FileKind::File)) {
    *mode = 0;
    mix = FindMixture(folder.empty() ? "." : folder, text);
    if (mix.found) {
      text.clear();
      for (std::size_t i = 0; i < mix.names.size(); ++i) text += (i ? "+" : "") + mix.names[i];
    }
  }
  const std::string fluidsName = hasFluids ? ExtractFileName(fluids) : std::string("FLUIDS");
  std::string library = folder + fluidsName + "/|" + DiskName(fluids, "HMX.BNC", FileKind::File) + "|";
  int n = 0;
  for (const std::string& name : SplitAtSeparator(text, '+')) {
    ++n;
    std::string found;
    if (!hasFluids || !FindFileIn(fluids, name + ".FLD", found, FileKind::File)) {
      *mode = 5;
      Put(s, name + " is not a recognized fluid name.");
      return;
    }
    library += ExtractFileName(found) + "|";
  }
  // For R32+R125 the string is the folder followed by FLUIDS/|HMX.BNC|R32.FLD|R125.FLD|, with
  // names as spelled on disk.
  Put(s, library);
  *mode = -1;
  // Marks every output as not computed; failures from here on leave these values in place.
  for (int32_t i = 0; i < *nOut; ++i) out[i] = -999;
  if (n < 1 || n > MaxComponents) {
    *mode = 3;
    Put(s, "ZOVREFP6 expects 1 to 5 components to be specified in the first calling parameter.");
    return;
  }
  std::vector<double> inW(WorkValues, 0.0), outW(WorkValues, 0.0);
  inW[0] = n;
  inW[1] = 3;
  inW[2] = 1;
  lib.Call(s, mode, 3, inW.data(), outW.data());
  if (*mode > 0) return;

  *mode = 0;
  int code = static_cast<int>(std::lround(in[0]));
  const int d1 = code % 10, d10 = (code / 10) % 10;
  // Accepts the two properties in either order: code 21 becomes 12 with in[1] and in[2] exchanged.
  // Codes such as 80 end in 0 and are left alone.
  if (d1 > 0 && d1 < d10) {
    std::swap(in[1], in[2]);
    code = 10 * d1 + d10;
  }
  const CodeRow* row = nullptr;
  for (const CodeRow& r : CodeTable)
    if (r.code == code) row = &r;
  if (row == nullptr) {
    *mode = 99;
    Put(s, "ZOVREFP6 does not recognize a calculation code of " + std::to_string(code) + ".");
    return;
  }
  in[0] = row->library;
  // Must follow the exchange above, so that in[2] holds the property meant by the digit 4 for code
  // 41 as well.
  if (code == 14) in[2] = 1 / in[2];
  const int mFull = n + row->extra;
  int m = mFull;
  // The user of a named mixture gives no fractions. With three components and code 12, mFull is 5
  // but only 3 inputs are expected: the code and two properties.
  if (mix.found && m > 1) m = m + 1 - mix.count;
  if (*nIn != m) {
    *mode = 1;
    Put(s, "ZOVREFP6 expects " + std::to_string(m) + " inputs.");
    return;
  }
  double sum = 0;
  int32_t count;
  if (mix.found) {
    for (int i = 0; i < n - 1; ++i) {
      // Fractions go right after the user's inputs, at in[3] and in[4] in the three-component
      // case, so the caller's array needs room beyond nIn.
      in[mFull - n + 1 + i] = mix.fractions[static_cast<std::size_t>(i)];
      sum += mix.fractions[static_cast<std::size_t>(i)];
    }
    count = *nIn + n;
  } else {
    // The user gives n - 1 fractions as the last inputs. For two components and code 12, nIn is 4
    // and in[3] is the fraction summed.
    for (int i = *nIn - (n - 1); i < *nIn; ++i) sum += in[i];
    count = *nIn + 1;
    if (sum > 1 || sum < 0) {
      *mode = 2;
      Put(s, "Mole fractions must be greater than 0 and sum to unity.");
      return;
    }
  }
  // The last fraction is always the remainder to 1, also for a mixture file; a single fluid gets
  // exactly 1.
  in[count - 1] = 1 - sum;
  *mode = 0;
  lib.Call(s, mode, count, in, outW.data());
  if (*mode > 0) return;

  // The calculation's outputs; the molar-mass calls below reuse the work array.
  const std::vector<double> r = outW;
  const int k = n + 15;
  auto at = [&r](int i) { return r[static_cast<std::size_t>(i)]; };
  std::vector<double> values;
  auto composition = [&](int base) {
    for (int i = 1; i <= n; ++i) values.push_back(at(base + 14 + i));
  };
  std::size_t limit = 0;
  bool mixedPhase = false;
  switch (code) {
    case 0: values = {at(0)}; break;
    case 1: case 2:
      values = {at(k + 1), at(k + 2), at(2 * k + 1), at(2 * k + 2)};
      composition(code == 1 ? 2 * k : k);
      break;
    case 3: case 4:
      values = {at(k), at(k + 2), at(2 * k), at(2 * k + 2)};
      composition(code == 3 ? 2 * k : k);
      break;
    case 80: values.assign(r.begin(), r.begin() + n); break;
    case 90: values = {at(0), at(1)}; break;
    case 100: values = {at(0), at(1), at(2)}; break;
    default:
      mixedPhase = true;
      // The quality at(10) appears twice: values[6] keeps the library's figure, while values[10]
      // is converted to the mass basis below.
      values = {at(0), at(1), at(2), at(3), at(5), at(6), at(10), at(7), at(8), at(9), at(10)};
      composition(k);
      composition(2 * k);
      break;
  }
  limit = code >= 1 && code <= 4 ? static_cast<std::size_t>(2 * n + 4) : values.size();
  // Code 0 is exempt from the limit; its surplus outputs keep -999.
  if (code != 0 && static_cast<std::size_t>(*nOut) > limit) {
    *mode = 4;
    Put(s, "ZOVREFP6 expects to return" + std::to_string(limit) + " (or fewer) outputs.");
    return;
  }
  if (mixedPhase) {
    // The quality on the mass basis from the molar masses of the two phases.
    const double x = at(10);
    // Outside 0 to 1 there is no two-phase split to convert, and the value is passed on unchanged.
    if (x >= 0 && x <= 1) {
      double molar[2] = {0, 0};
      for (int phase = 0; phase < 2; ++phase) {
        inW.assign(WorkValues, 0.0);
        inW[0] = 19.01;
        for (int i = 1; i <= n; ++i) inW[static_cast<std::size_t>(i)] = at((phase == 0 ? k : 2 * k) + 14 + i);
        lib.Call(s, mode, n + 1, inW.data(), outW.data());
        if (*mode > 0) return;
        molar[phase] = outW[static_cast<std::size_t>(n)];
      }
      const double denominator = x * molar[1] + (1 - x) * molar[0];
      // With x = 0.5 and molar masses 100 for phase 0 and 50 for phase 1, the result is 25 / 75 =
      // 0.333.
      values[10] = denominator != 0 ? x * molar[1] / denominator : x;
    }
  }
  for (std::size_t i = 0; i < values.size() && i < static_cast<std::size_t>(*nOut); ++i) out[i] = values[i];
}

}  // namespace

void CallRefpropProcedure(char* s, int32_t len, int32_t* mode, int32_t* nIn, double* in, int32_t* nOut,
                          double* out) {
  if (*mode == -1) {
    Put(s, "Call ZOVREFP6('fluid1+fluid2+...' or 'mixture',Code,V1,V2 : T,P,rho,v,h,s,Q,Cv,Cp,w)  "
           "{Press Info to see other calling options.}");
    return;
  }
  std::string text(s, strnlen(s, 255));
  std::string folder;
  const std::size_t slash = text.find_last_of("/\\");
  if (slash != std::string::npos) {
    std::string found;
    const std::string given = text.substr(0, slash + 1);
    folder = FindFile(given, found, {}, FileKind::Folder) ? WithSlash(found) : NativeSpelling(given);
    text.erase(0, slash + 1);
    // Leaves only the fluid text in s, which is what RefpropCall reads.
    Put(s, text);
  } else {
    if (RefpropFolder.empty()) FindRefpropLibrary();
    folder = RefpropFolder;
  }
  Library lib(folder);
  // A folder named by the model is the document's choice, not the user's:
  // its library runs only when the folder is trusted or the user agrees.
  *mode = lib.Load(s, slash != std::string::npos);
  if (*mode != 0) return;
  // Shown once per run, and only after a library has loaded.
  if (!NoteShown) {
    NoteShown = true;
    ShowAlert("ZOVREFP6 has been revised.  The new interface is ZOV_REFPROP and it is compatible with the latest "
              "version of REFPROP.  Contact Brevant Software for the update.",
              4, false);
  }
  RefpropCall(lib, folder, s, mode, nIn, in, nOut, out);
}
