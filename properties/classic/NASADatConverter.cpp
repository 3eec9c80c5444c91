/*
 * Turns the text of a card-format gas database into the records and the byte image of NASA.DAT.
 * ReadNASAThermoGases walks the cards species by species, with i on the species' first card, and
 * stops at the first bad number with its line in error. ConvertNASAThermoText runs that reader,
 * drops gases that the substance table already has as ideal gases, and renames clashing ones.
 * NASADatImage then joins the encoded records in vector order, so the order of the cards decides
 * the record numbers by which NASAGAS reads them.
 */
#include "properties/classic/NASADatConverter.h"

#include <cmath>
#include <cstdlib>
#include <map>
#include <set>

#include "core/PropertyObject.h"
#include "core/PropertyTables.h"
#include "platform/CodePage1252.h"
#include "platform/FileIO.h"
#include "properties/framework/PropertyFactory.h"

namespace {

// Columns from..from+width-1 (1-based) of a card; short cards give blanks.
std::string Field(std::string_view line, std::size_t from, std::size_t width) {
  if (line.size() < from) return {};
  return std::string(line.substr(from - 1, width));
}

// A Fortran number ("D" exponents); false when the field holds none.
bool Number(const std::string& field, double& v) {
  std::string s = field;
  for (char& c : s)
    if (c == 'D' || c == 'd') c = 'E';
  const char* p = s.c_str();
  char* end = nullptr;
  v = std::strtod(p, &end);
  if (end == p) return false;
  while (*end == ' ') ++end;
  return *end == '\0';
}

bool Blank(std::string_view l) { return l.find_first_not_of(' ') == std::string_view::npos; }

}  // namespace

bool ReadNASAThermoGases(std::string_view text, std::vector<NASARec>& records, std::string& error) {
  records.clear();
  const std::vector<std::string> lines = SplitTextLines(text);
  std::size_t i = 0;
  while (i < lines.size() && lines[i].substr(0, 6) != "thermo") ++i;
  // A missing card leaves i at size + 2 and a "thermo" card on the last line at size + 1, so the
  // one test below catches both. i equal to size is a database without species, which is accepted.
  i += 2;  // the "thermo" card and the card of the common temperature ranges
  if (i > lines.size()) {
    error = "no \"thermo\" card";
    return false;
  }

  auto fail = [&](std::size_t at, const std::string& what) {
    error = "line " + std::to_string(at + 1) + ": " + what;
    return false;
  };
  while (i < lines.size()) {
    const std::string_view card = lines[i];
    if (card.substr(0, 3) == "END" || card.empty() || card[0] == '!' || Blank(card)) {
      ++i;
      continue;
    }
    if (i + 1 >= lines.size()) return fail(i, "species card without its second card");
    const std::size_t nameEnd = card.find(' ');
    const std::string name(card.substr(0, nameEnd == std::string_view::npos ? card.size() : nameEnd));
    const std::string_view second = lines[i + 1];
    double value;
    if (!Number(Field(second, 1, 2), value)) return fail(i + 1, "number of ranges");
    const int nRanges = static_cast<int>(value);
    const bool gas = Field(second, 52, 1) == "0";
    if (nRanges == 0) {  // a reactant with an assigned enthalpy only
      // Such a species takes three cards: two as usual and one more.
      i += 3;
      continue;
    }
    if (nRanges < 0 || nRanges > 9) return fail(i + 1, "number of ranges");
    // The last card of the species is i + 1 + 3 * nRanges: with i = 10 and two ranges that is 17,
    // so 18 lines must exist. The indexing below relies on this.
    if (i + 1 + 3 * std::size_t(nRanges) >= lines.size()) return fail(i, "species cut short");
    if (!gas) {  // condensed phases may have more ranges than a record holds
      i += 2 + 3 * std::size_t(nRanges);
      continue;
    }
    if (nRanges > 3) return fail(i + 1, "a gas of more than three ranges");
    NASARec r;
    r.NRanges = nRanges;
    if (!Number(Field(second, 53, 13), r.MW) || !Number(Field(second, 66, 15), r.H0))
      return fail(i + 1, "molar mass or enthalpy of formation");
    for (int k = 0; k < nRanges; ++k) {
      const std::size_t at = i + 2 + 3 * k;
      const std::string_view range = lines[at], c1 = lines[at + 1], c2 = lines[at + 2];
      if (!Number(Field(range, 1, 11), r.TMin[k]) || !Number(Field(range, 12, 11), r.TMax[k]))
        return fail(at, "temperature range");
      for (int e = 0; e < 8; ++e)
        if (!Number(Field(range, 24 + 5 * e, 5), r.N[k][e])) return fail(at, "exponents");
      for (int c = 0; c < 5; ++c)
        if (!Number(Field(c1, 1 + 16 * c, 16), r.A[k][c])) return fail(at + 1, "coefficients");
      // Columns 33 to 48 are skipped: the two constants of integration start at 49.
      if (!Number(Field(c2, 1, 16), r.A[k][5]) || !Number(Field(c2, 17, 16), r.A[k][6]) ||
          !Number(Field(c2, 49, 16), r.B[k][0]) || !Number(Field(c2, 65, 16), r.B[k][1]))
        return fail(at + 2, "coefficients");
    }
    // The gas's overall upper end stays in the last slot, which is the
    // temperature the program shows as the top of the gas's range.
    for (int k = nRanges; k < 3; ++k) {
      // NASARecordFault tests all three slots and would reject an unused one left at zero;
      // repeated limits pass its order test.
      r.TMin[k] = r.TMin[nRanges - 1];
      r.TMax[k] = r.TMax[nRanges - 1];
    }
    if (const char* fault = NASARecordFault(r)) return fail(i, name + " " + fault);
    i += 2 + 3 * std::size_t(nRanges);
    r.Name = name;
    records.push_back(r);
  }
  return true;
}

bool ConvertNASAThermoText(std::string_view text, std::vector<NASARec>& records, std::string& error) {
  std::vector<NASARec> gases;
  records.clear();
  if (!ReadNASAThermoGases(text, gases, error)) return false;
  // The built-in ideal gases by name, with their molar masses: "air" is Air,
  // but "Co" (cobalt) is not CO.
  std::map<std::string, Extended> idealGases;
  std::set<std::string> takenNames;
  for (Integer n = 1; n <= NBuiltInSubstances && n < Integer(SubstanceTable.size()); ++n) {
    const std::string uc = Cp1252UpperCase(SubstanceTable[n].Name.view());
    takenNames.insert(uc);
    if (SubstanceTable[n].Kind != SubstanceIdealGas) continue;
    PropertyObject* gas = nullptr;
    CreatePropertyObject(n, gas);
    if (gas == nullptr) continue;
    idealGases[uc] = gas->MolarMass();
    gas->Done();
  }
  for (NASARec& r : gases) {
    const std::string uc = Cp1252UpperCase(r.Name);
    const auto same = idealGases.find(uc);
    // A gap under 1% of the molar mass counts as the same gas. Cobalt's 58.93 against 28.01 for CO
    // is 30.92 apart, beyond the limit of 0.59, so Co stays and becomes "Co(g)".
    if (same != idealGases.end() && std::fabs(same->second - r.MW) < 0.01L * r.MW) continue;
    const std::string name = r.Name;
    if (takenNames.count(uc)) r.Name = name + "(g)";
    const std::string ucFinal = Cp1252UpperCase(r.Name);
    // Twenty characters is what a record's name field holds, and the suffix counts: a clashing
    // name of 18 gives 21 and fails.
    if (r.Name.size() > 20 || takenNames.count(ucFinal)) {
      error = "the name " + name + " cannot be made unique";
      return false;
    }
    // With both forms taken, a third gas of one name gets the same "(g)" form as the second and is
    // refused above.
    takenNames.insert(uc);
    takenNames.insert(ucFinal);
    records.push_back(r);
  }
  if (records.size() > std::size_t(NASAMaxRecordNo)) {
    error = "more gases than the look-up reaches";
    return false;
  }
  return true;
}

std::string NASADatImage(const std::vector<NASARec>& records) {
  std::string out;
  out.reserve(records.size() * NASARecordSize);
  // There are no separators: record n starts at (n - 1) * NASARecordSize.
  for (const NASARec& r : records) out += EncodeNASARecord(r);
  return out;
}
