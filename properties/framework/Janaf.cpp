/*
 * Finds a substance in a binary file of fixed-size records and evaluates cp, h and s from
 * seven-coefficient polynomials. The last four bytes of the file give the offset of the first
 * record; JanafLookup scans from there, checks the matching record and the temperature, then
 * computes. JanafProcedure wraps it with argument checks and uses one buffer for both the name and
 * the message.
 */
#include "properties/framework/Janaf.h"

#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <fstream>

#include "core/TextUtils.h"
#include "platform/FileNames.h"

namespace {

// One length byte, 20 name bytes, two temperature limits at 21 and 29, then 14 coefficients from
// 37: 37 + 14 * 8 = 149.
constexpr int RecordSize = 149;
constexpr double R = 8.314;

std::string Plain(double v) {
  char buf[40];
  std::snprintf(buf, sizeof buf, "%.15g", v);
  return buf;
}

// Copied bytewise because the numbers sit at unaligned offsets such as 21.
double DoubleAt(const char* p) {
  double v;
  std::memcpy(&v, p, sizeof v);
  return v;
}

}  // namespace

std::string JanafLookup(const std::string& nativeFolder, const std::string& name, double T, double& cp, double& h,
                        double& s) {
  const std::string unreadable = "JANAF.DLP was not found or unreadable. ";
  const std::string readError = "Error while reading JANAF.DAT";
  std::string path;
  if (!FindFileIn(nativeFolder, "JANAF.DLP", path, FileKind::File)) return unreadable;
  std::ifstream in(path, std::ios::binary);
  if (!in) return unreadable;
  in.seekg(0, std::ios::end);
  const std::streamoff size = in.tellg();
  if (size < 4) return unreadable;
  in.seekg(size - 4);
  unsigned char trailer[4];
  if (!in.read(reinterpret_cast<char*>(trailer), 4)) return unreadable;
  // Lowest byte first: the bytes 16, 1, 0, 0 give 16 + 256 = 272.
  const int32_t offset = static_cast<int32_t>(trailer[0] | trailer[1] << 8 | trailer[2] << 16 |
                                              static_cast<uint32_t>(trailer[3]) << 24);
  // The offset comes from the file: it must point inside it.
  if (offset < 0 || offset > size - 4) return readError;
  in.seekg(offset);
  const std::string wanted = AsciiUpperText(name);
  char record[RecordSize];
  // Only whole records are read, so the four trailer bytes end the scan.
  for (std::streamoff at = offset; at + RecordSize <= size; at += RecordSize) {
    if (!in.read(record, RecordSize)) return readError;
    const unsigned length = static_cast<unsigned char>(record[0]);
    // A longer name would run into the temperature limits at byte 21.
    if (length > 20) return readError;
    const std::string recordName(record + 1, length);
    if (AsciiUpperText(recordName) != wanted) continue;
    const double low = DoubleAt(record + 21), high = DoubleAt(record + 29);
    // The record's numbers come from the file: a range that is no range, or a
    // coefficient that is no number, is a damaged record.
    bool sound = low > 0 && low < high && high < 1e6;
    for (int i = 0; i < 14 && sound; ++i) sound = std::isfinite(DoubleAt(record + 37 + 8 * i));
    if (!sound)
      return readError + " (record " + std::to_string((at - offset) / RecordSize + 1) + ", " + recordName + ")";
    // Written as a negation so that a T that is not a number is refused too.
    if (!(T >= low && T <= high))
      return "The data for " + recordName + " are valid for temperatures between " + Plain(low) + " and " +
             Plain(high) + " K";
    // The set at 37 serves 1000 K and above, the one at 93 = 37 + 7 * 8 lower temperatures.
    const char* set = record + (T >= 1000 ? 37 : 93);
    double a[7];
    for (int i = 0; i < 7; ++i) a[i] = DoubleAt(set + 8 * i);
    cp = R * (a[0] + a[1] * T + a[2] * T * T + a[3] * T * T * T + a[4] * T * T * T * T);
    // The integral of cp over T; a[5] / T times R * T leaves the integration constant R * a[5].
    // The entropy below integrates cp / T, with a[6] as its constant.
    h = R * T * (a[0] + a[1] * T / 2 + a[2] * T * T / 3 + a[3] * T * T * T / 4 + a[4] * T * T * T * T / 5 + a[5] / T);
    s = R * (a[0] * std::log(T) + a[1] * T + a[2] * T * T / 2 + a[3] * T * T * T / 3 + a[4] * T * T * T * T / 4 +
             a[6]);
    if (!std::isfinite(cp) || !std::isfinite(h) || !std::isfinite(s)) {
      cp = h = s = -999;
      return "The JANAF data of " + recordName + " give no finite cp, h and s at T = " + Plain(T) + " K";
    }
    return std::string();
  }
  return name + " was not found in the database.";
}

void JanafProcedure(const std::string& nativeFolder, char* text, int mode, const double* inputs, int nIns,
                    double* outputs, int nOuts) {
  auto put = [text](const std::string& message) {
    std::snprintf(text, 256, "%s", message.c_str());
  };
  if (mode == -1) return put("CALL JANAF('Substance',T:CP,H,S)");
  if (nIns != 1) return put("Wrong number of inputs for JANAF.");
  if (nOuts != 3) return put("Wrong number of outputs for JANAF.");
  // The name must be copied before the buffer is cleared, since the message goes into the same
  // one. A name without a terminator is cut at 255 characters.
  const std::string name(text, strnlen(text, 255));
  text[0] = '\0';
  // These values reach the outputs when the lookup fails before computing.
  double cp = -999, h = -999, s = -999;
  const std::string message = JanafLookup(nativeFolder, name, inputs[0], cp, h, s);
  outputs[0] = cp;
  outputs[1] = h;
  outputs[2] = s;
  put(message);
}
