/*
 * Composes a whole LaTeX report and writes it to disk with its pictures. LatexReport settles the
 * target path and folder, LatexReportText appends the sections to one string in document order,
 * and the string is written at the end. Pictures are produced by callbacks while the text is being
 * composed, and their paths are collected in the result so that a failed write can remove them.
 * The helpers convert model text either to running text or to mathematics, and use placeholder
 * bytes for characters that must pass through the escaping steps.
 */
#include "reports/latex/LatexReport.h"

#include <algorithm>
#include <cmath>
#include <filesystem>

#include "core/NumberFormat.h"
#include "platform/FileIO.h"
#include "platform/FileNames.h"
#include "reports/ReportMarks.h"
#include "reports/latex/LatexEquations.h"
#include "reports/latex/LatexPreamble.h"
#include "reports/latex/LatexText.h"

namespace latex {

namespace {

// Compared exactly with an entry's Value; WriteVariablesTable then shows the entry's HoldValue in
// place of this number.
constexpr Extended UnknownMarker = -9999;

void Line(std::string& out, std::string_view text) {
  out += text;
  out += '\n';
}

void ReplaceAll(std::string& s, std::string_view from, std::string_view to) {
  if (from.empty()) return;
  // The search resumes behind the inserted text, so a replacement may contain what it replaces, as
  // "_" to "\_" does, without looping.
  for (std::size_t at = s.find(from); at != std::string::npos; at = s.find(from, at + to.size()))
    s.replace(at, from.size(), to);
}

char LowerAscii(char c) { return c >= 'A' && c <= 'Z' ? char(c - 'A' + 'a') : c; }

// Compares with ASCII case folded and copies unmatched bytes as they are, so "kOhm" with "ohm" to
// "\Omega" gives "k\Omega".
void ReplaceAllNoCase(std::string& s, std::string_view from, std::string_view to) {
  if (from.empty()) return;
  std::string out;
  for (std::size_t i = 0; i < s.size();) {
    bool match = i + from.size() <= s.size();
    for (std::size_t k = 0; match && k < from.size(); ++k) match = LowerAscii(s[i + k]) == LowerAscii(from[k]);
    if (match) {
      out += to;
      i += from.size();
    } else {
      out += s[i++];
    }
  }
  s = std::move(out);
}

// Bytes the input encoding gives as mathematics only (plus-minus, squared,
// micro, times ...): in running text they go into "$...$".
void MathBytesInText(std::string& s) {
  std::string out;
  for (char c : s) {
    // Without the cast a signed char holding one of these bytes would be negative and match none
    // of the labels.
    switch (static_cast<unsigned char>(c)) {
      case 0xAC: case 0xB1: case 0xB2: case 0xB3: case 0xB5: case 0xB9: case 0xD7: case 0xF7:
        out += '$';
        out += c;
        out += '$';
        break;
      default: out += c;
    }
  }
  s = std::move(out);
}

// Runs the escaping in both of its modes, in this order. ReportTextToLaTeX does most of its
// escaping itself and calls the second mode alone.
void Protect(std::string& s) {
  ProtectLaTeXSpecials(s, true);
  ProtectLaTeXSpecials(s, false);
}

// A table or plot name for a heading: as a name (subscripts, Greek) when it
// is one, else as plain text.
std::string CaptionName(const std::string& name, bool leadingBlank);

// Text of the model (descriptions, strings) for running text: the specials
// escaped, a backslash shown as one, underscores kept when asked.
std::string PlainText(std::string s, bool underscores = true) {
  // The text's own backslashes are parked as a marker byte first; otherwise they could not be told
  // from those the escaping adds. "a\b" ends as "a$\backslash$b".
  std::replace(s.begin(), s.end(), '\\', MarkBackslash);
  Protect(s);
  // WriteKeyVariables turns this off because it reads a bare underscore as the start of a
  // subscript.
  if (underscores) ReplaceAll(s, "_", "\\_");
  std::string out;
  for (char c : s) {
    if (c == MarkBackslash) out += "$\\backslash$";
    else if (c == '~') out += "\\~{}";
    else if (c == '^') out += "\\^{}";
    else out += c;
  }
  // Runs after the escaping, so that the dollars it adds are still delimiters and not text.
  MathBytesInText(out);
  return out;
}

// The packed display code: hilite style (units), background (tens), text colour (hundreds).
struct ShowCode {
  Integer H = 1, BC = 0, FC = 0;
};
ShowCode DecodeShow(Integer show) {
  // The sign is dropped and digits above the hundreds are ignored: 342 gives style 2, background 4
  // and text colour 3.
  show = std::abs(show);
  return {show % 10, (show / 10) % 10, (show / 100) % 10};
}

// Accepts finite values above zero, with blanks around them allowed. "0", "-2" and blank text
// fail, which makes PictureWidth fall back to its fixed width.
Boolean IsNumber(std::string_view text) {
  std::string t(text);
  t.erase(0, std::min(t.size(), t.find_first_not_of(' ')));
  TrimTrailingBlanks(t);
  std::replace(t.begin(), t.end(), ',', '.');
  Extended v = 0;
  return !t.empty() && TryParsePointNumber(t, v) && std::isfinite(double(v)) && v > 0;
}

// Text that the name and unit rewrites would not turn into valid mathematics.
bool NeedsPlainText(std::string_view text, std::string_view specials = "$%#&{}\\~^<>|\"") {
  // Control bytes and bytes from 0x7F up count whatever set is passed. The default set leaves out
  // the underscore, so names with subscripts still go to the name rewrites; callers pass a smaller
  // set where a character such as "^" is wanted as mathematics.
  return std::any_of(text.begin(), text.end(), [&](char c) {
    const unsigned char u = static_cast<unsigned char>(c);
    return specials.find(c) != std::string_view::npos || u < 0x20 || u >= 0x7F;
  });
}

std::string CaptionName(const std::string& name, bool leadingBlank) {
  // A caption such as "Case 50%" takes this way because of the percent sign, while "T_in" goes on
  // to the name rewrites below.
  if (NeedsPlainText(name)) return (leadingBlank ? " " : "") + PlainText(name);
  std::string n = leadingBlank ? " " + name : name;
  // The name gets a blank on one side in either case: in front for plots, behind for tables.
  if (!leadingBlank && !n.empty()) n += " ";
  if (!n.empty()) ShortNameToLaTeX(n, 255);
  TextSubscriptsInName(n, 255);
  return n;
}

// ---- the common frame of a variables table -----------------------------------------------------

void BeginLongtable(std::string& out, std::string_view columns) {
  // longtable centres itself by default; a zero left skip puts the table at the left margin. The
  // caller has to write the matching "\end{longtable}".
  Line(out, "\\setlength\\LTleft{0pt}");
  Line(out, "\\setlength\\LTright{0pt}");
  Line(out, "\\begin{longtable}" + std::string(columns));
}

// 3 gives "{lll}"; zero or less still gives one column, as a table without columns would not be
// valid.
std::string ColumnSpec(Integer n) { return "{" + std::string(std::size_t(std::max<Integer>(n, 1)), 'l') + "}"; }

// space is a \vspace command; the callers pass negative ones, which draw the table up towards its
// heading.
void Heading(std::string& out, std::string_view heading, std::string_view space) {
  Line(out, "\\subsubsection*{" + std::string(heading) + "}");
  Line(out, space);
}

// Writes the items that pass keep, N to a row; the separator after an entry
// depends on its place in the whole list, written or not.
template <class Keep, class Text>
void WriteEntries(std::string& out, const std::vector<LatexReportEntry>& items, Integer n, Keep keep, Text text) {
  // With three entries, all kept, and n of 2 the output is the first entry, " & ", the second, "
  // \\", and the third with just a line end. n must be at least 1, which the callers ensure by
  // clamping.
  Integer inRow = 0;
  for (std::size_t i = 0; i < items.size(); ++i) {
    if (!keep(items[i])) continue;
    out += text(items[i]);
    ++inRow;
    const bool last = i + 1 == items.size();
    if (inRow >= n && !last) {
      Line(out, " \\\\");
      inRow = 0;
    } else if (!last) {
      Line(out, " & ");
    } else {
      Line(out, "");
    }
  }
}

std::string FormattedValue(const LatexReportEntry& e, Extended value) {
  return e.IsString ? e.StringValue : FormatNumber(e.DisplayF, value);
}

// Works on a copy, so the entries of the caller's table keep their stored value.
LatexReportEntry WithValue(LatexReportEntry e, Extended value) {
  e.Value = value;
  return e;
}

std::string Cut(std::string s, std::size_t n) {
  if (s.size() > n) s.resize(n);
  return s;
}

void WriteKeyVariables(std::string& out, const LatexVariablesTable& t, Boolean color) {
  Heading(out, "Key Variables", "\\vspace{-0.18 in}");
  BeginLongtable(out, "{ll}");
  for (const LatexReportEntry& e : t.Items) {
    // Entries with a zero display code and names beginning with "@" get no row.
    if (e.Show == 0 || e.Name.starts_with("@")) continue;
    out += VariableEntryText(WithValue(e, e.Value), color);
    Line(out, " & ");
    const std::string d = PlainText(e.KeyDescription, false);
    bool subscript = false;
    for (char c : d) {
      // An underscore opens mathematics and the next blank closes it, so "T_1 in" becomes "T$_1$
      // in".
      if (c == '_') {
        out += "$_";
        subscript = true;
      } else if (c == ' ' && subscript) {
        out += "$ ";
        // A bar in the description starts a new row with an empty first cell. An open subscript is
        // closed first, since mathematics cannot run across a cell boundary.
        subscript = false;
      } else if (c == '|') {
        if (subscript) out += "$";
        subscript = false;
        out += "\\\\ & ";
      } else {
        out += c;
      }
    }
    // A subscript running to the end of the description is closed.
    if (subscript) out += "$";
    Line(out, " \\\\");
  }
  Line(out, "\\end{longtable}");
}

void WriteUncertaintyResults(std::string& out, const LatexVariablesTable& t, Boolean color) {
  Heading(out, "Uncertainty Analysis", "\\vspace{-0.2in}");
  BeginLongtable(out, "{lll}");
  Line(out, "Variable+Uncertainty & \\hspace{0.5in} Partial Derivative & \\hspace{0.5in} \\% of Uncertainty \\\\");
  // Each result takes a row of its own, followed by one row per term with the variable, the
  // partial derivative and its share of the uncertainty.
  for (const LatexUncertaintyResult& y : t.Uncertainty) {
    out += VariableEntryText(y.Y, color);
    Line(out, " \\\\");
    std::string yName = y.Y.Name;
    VariableNameToLaTeX(yName);
    for (const LatexUncertaintyTerm& term : y.Terms) {
      out += VariableEntryText(term.X, color);
      Line(out, " & ");
      Line(out, "\\hspace{0.5in}");
      std::string xName = term.X.Name;
      VariableNameToLaTeX(xName);
      std::string d = FormatNumber(term.X.DisplayF, term.Partial);
      ExponentToLaTeX(d, false);
      out += "${{\\partial} " + yName + " / {\\partial }" + xName + " = " + d + " \\rm}$ & ";
      Extended ux = term.X.UncertaintyValue;
      // A relative uncertainty is a fraction of the value: 0.05 at a value of 200 makes 10. Both
      // kinds are absolute from here on.
      if (term.X.RelativeUncertainty) ux *= term.X.Value;
      const Extended uy = y.Y.UncertaintyValue;
      Extended share = 0;
      // The share is the squared contribution over the squared total. A partial of 2, ux of 0.3
      // and uy of 1 give 100 * 0.36 / 1 = 36 percent. A zero or non-finite total leaves the share
      // at 0 instead of dividing.
      if (std::fabs(uy) > 0 && std::isfinite(double(uy))) share = 100 * (term.Partial * ux) * (term.Partial * ux) / (uy * uy);
      if (!std::isfinite(double(share))) share = 0;
      Line(out, "\\hspace{0.5in}");
      out += FormatNumber(DecForm{1, 2}, share) + " \\%";
      Line(out, " \\\\");
    }
  }
  Line(out, "\\end{longtable}");
}

}  // namespace

// ---- entries ------------------------------------------------------------------------------------

std::string EntryUnitsText(const std::string& units, Boolean color) {
  // The steps depend on their order: exponents are found while "-" and "*" are still single
  // characters, and both are rewritten to commands afterwards.
  std::string u = units;
  Protect(u);
  // Exponents get braces.
  std::string braced;
  for (std::size_t i = 0; i < u.size(); ++i) {
    braced += u[i];
    // A caret with nothing behind it is copied as it is.
    if (u[i] != '^' || i + 1 >= u.size()) continue;
    std::size_t end = i + 1;
    // A negative exponent takes the sign and the digits or points after it, a parenthesis runs
    // through its closing one, and anything else stops at "/", "-", "*" or a blank. So "m^2/s"
    // becomes "m^{2}/s" and "s^-1" becomes "s^{-1}".
    if (u[end] == '-') {
      ++end;
      while (end < u.size() && ((u[end] >= '0' && u[end] <= '9') || u[end] == '.')) ++end;
    } else if (u[end] == '(') {
      const std::size_t close = u.find(')', end);
      end = close == std::string::npos ? u.size() : close + 1;
    } else {
      while (end < u.size() && u[end] != '/' && u[end] != '-' && u[end] != ' ' && u[end] != '*') ++end;
    }
    braced += "{" + u.substr(i + 1, end - i - 1) + "}";
    // The loop's own increment then lands on the first character after the exponent.
    i = end - 1;
  }
  u = std::move(braced);
  std::string dotted;
  // TeX ignores blanks in mathematics but puts space around \cdot; the two "\!" take some of it
  // away again.
  for (char c : u) dotted += c == '*' || c == '\xB7' ? std::string(" \\! \\cdot \\!") : std::string(1, c);
  u = std::move(dotted);
  // Without units the brackets are left out and the result is empty.
  if (!u.empty()) {
    u = "\\left[" + u + "\\right]";
    if (color) u = "\\ {\\color{blue} " + u + "}";
  }
  ReplaceAllNoCase(u, "ohm", "\\Omega");
  // In mathematics a bare hyphen would be set as a minus sign with its spacing; the box keeps it a
  // hyphen.
  ReplaceAll(u, "-", " \\mbox{-} ");
  return u;
}

std::string VariableEntryText(const LatexReportEntry& e, Boolean color) {
  std::string n = e.Name;
  // A backslash left in the name would begin a LaTeX command.
  std::replace(n.begin(), n.end(), '\\', '/');
  VariableNameToLaTeX(n);

  std::string v = FormattedValue(e, e.Value) + e.Uncertainty;
  // A string value is shown quoted through \SC, and the uncertainty text is not added to it.
  if (e.IsString) {
    v = "\\SC{" + PlainText(e.StringValue) + "}";
  } else if (v.find("//") != std::string::npos) {
    // Blanks vanish in mathematics, so they are made explicit before the conversion.
    ReplaceAll(v, " ", "\\ ");
    VariableNameToLaTeX(v);
  } else {
    Protect(v);
    ExponentToLaTeX(v, false);
  }
  // The placeholder braces become real ones here, once the escaping and exponent steps on the
  // value are over.
  std::replace(v.begin(), v.end(), MarkKeepOpen, '{');
  std::replace(v.begin(), v.end(), MarkKeepClose, '}');
  ShowCode show = DecodeShow(e.Show);
  // The text colour covers the value alone; name and units stay outside the group.
  if (color && show.FC != 0) v = std::string("{\\color{") + LaTeXColourName16(show.FC) + "}" + v + "}";

  const std::string u = EntryUnitsText(e.Units, color);

  // Without colour the background is dropped, but the style digit still applies, so underline,
  // bold and frame survive.
  if (!color) show.BC = 0;
  std::string prefix, suffix;
  // Each prefix needs its own suffix, because the two together open and close the mathematics and
  // the boxes. In the framed styles the dollars sit inside \fbox, whose content is set as text.
  if (show.BC != 0) {
    const std::string c = LaTeXColourName9(show.BC);
    switch (show.H) {
      case 2: prefix = "\\colorbox{" + c + "}{$\\underline{", suffix = "}$}"; break;
      case 3: prefix = "\\colorbox{" + c + "}{$\\bf{", suffix = "}$}"; break;
      case 4: prefix = "\\colorbox{" + c + "}{\\fbox{$", suffix = "$}}"; break;
      default: prefix = "\\colorbox{" + c + "}{${", suffix = "}$}"; break;
    }
  } else {
    switch (show.H) {
      case 2: prefix = "$\\underline{", suffix = "}$"; break;
      case 3: prefix = "$\\bf{", suffix = "}$"; break;
      case 4: prefix = "\\fbox{$", suffix = "$}"; break;
      default: prefix = "${", suffix = "}$"; break;
    }
  }
  // A name T, a value text 25 and units C, uncoloured and in the default style, give "${T=25
  // \rm\left[C\right]}$". \rm needs no blank after it, as the units are either empty or begin with
  // a backslash.
  return prefix + n + "=" + v + " \\rm" + u + suffix;
}

// ---- the Solution section -----------------------------------------------------------------------

void WriteVariablesTable(std::string& out, const LatexVariablesTable& t, const LatexSolution& solution,
                         const LatexSettings& s) {
  const Boolean color = s.Color;
  // At least one column is needed for WriteEntries to end its rows properly; more than 8 are cut
  // to 8.
  const Integer n = std::clamp<Integer>(s.SolutionCols, 1, 8);
  // Used for the main and subprogram tables. Module and function tables use asStored and show the
  // value as it is, the marker included.
  auto entry = [color](const LatexReportEntry& e) {
    return VariableEntryText(WithValue(e, e.Value == UnknownMarker ? e.HoldValue : e.Value), color);
  };
  auto asStored = [color](const LatexReportEntry& e) { return VariableEntryText(e, color); };
  // A module's or a subprogram's variables: a heading and every entry.
  auto WriteBlockTable = [&](std::string heading) {
    Protect(heading);
    ReplaceAll(heading, "_", "\\_");
    Heading(out, heading, "\\vspace{-0.2in}");
    BeginLongtable(out, ColumnSpec(n));
    WriteEntries(out, t.Items, n, [](const LatexReportEntry&) { return true; }, asStored);
    Line(out, "\\end{longtable}");
  };
  switch (t.Kind) {
    case LatexVariablesKind::Block: {
      std::string heading;
      // The fixed words take 24 characters, which leaves 30 for the subprogram's name.
      if (!t.BlockName.empty()) heading = Cut("Variables in Subprogram " + t.BlockName, 54);
      else if (solution.ShowLocal) heading = "Variables in Main program";
      // The heading serves to tell several tables apart, so with a single tab it is left out.
      if (solution.TabCount >= 2 && !heading.empty()) Heading(out, heading, "\\vspace{-0.18 in}");
      BeginLongtable(out, ColumnSpec(n));
      WriteEntries(out, t.Items, n,
                   [&](const LatexReportEntry& e) {
                     // With the array window in use, names containing "[" are skipped here.
                     return e.Show != 0 && !e.Name.starts_with("@") &&
                            !(solution.UseArrayWindow && e.Name.find('[') != std::string::npos);
                   },
                   entry);
      Line(out, "\\end{longtable}");
      break;
    }
    case LatexVariablesKind::KeyVariables: WriteKeyVariables(out, t, color); break;
    case LatexVariablesKind::Uncertainty: WriteUncertaintyResults(out, t, color); break;
    case LatexVariablesKind::Module: {
      // The name is cut before the instance number is added, so a long name cannot push the number
      // out.
      std::string heading = Cut("Variables in Module " + t.BlockName, 50) + ":" + std::to_string(t.Instance);
      if (!t.CallStatement.empty()) heading += "  (" + t.CallStatement + ")";
      WriteBlockTable(heading);
      break;
    }
    case LatexVariablesKind::Function:
      WriteBlockTable(std::string("Variables in ") + (t.Procedure ? "Procedure " : "Function ") + t.BlockName);
      break;
  }
}

void WriteSolutionSection(std::string& out, const LatexSolution& solution, const LatexSettings& s) {
  Line(out, "\\subsection*{Solution}");
  for (const LatexVariablesTable& t : solution.Tables) WriteVariablesTable(out, t, solution, s);
}

// ---- tables ---------------------------------------------------------------------------------------

namespace {

std::string ColumnTitleText(const std::string& title) {
  // A title holds the name, then a CR, then the units; without a CR all of it is the name.
  // ColumnUnitsText reads the other half.
  std::string t = title.substr(0, title.find('\r'));
  // Backslash and "^" are missing from this set on purpose of the code below, which converts both
  // as mathematics.
  if (NeedsPlainText(t, "$%#&{}~<>|\"")) return "$\\mbox{" + PlainText(t) + "}$";
  ReplaceAll(t, "\\", "\\backslash ");
  std::replace(t.begin(), t.end(), '`', '\'');
  Protect(t);
  PrimesToLaTeX(t);
  // The accents are handled before the subscripts, because a "_dot" still present then would be
  // read as a subscript.
  for (const auto& [suffix, accent] : {std::pair{"_dot", "\\dot "}, std::pair{"_ddot", "\\ddot "},
                                       std::pair{"_bar", "\\bar "}, std::pair{"_hat", "\\hat "},
                                       std::pair{"_tilde", "\\tilde "}})
    AccentToLaTeX(t, suffix, accent, true);
  SubscriptsToLaTeX(t, true);
  ArrayIndexToLaTeX(t);
  SuperscriptToLaTeX(t, true, true);
  GreekToLaTeX(t, true);
  WrapMultiLetterNames(t);
  // The marker bytes have come through the conversions and are now replaced by what they print as.
  std::string out;
  for (char c : t) {
    if (c == MarkListSep) out += ",";
    else if (c == MarkInfinity) out += "\\infty";
    else out += c;
  }
  return "$" + out + "$";
}

std::string ColumnUnitsText(const LatexTable& table, const LatexTableColumn& c) {
  std::string u;
  // The units come from one of three places: the variable's units for kind 1, AutoUnits for kind 3
  // when there are some, and otherwise the part of the title behind the CR. Blank units in kind 1
  // give an empty text without brackets.
  if (table.Kind == 1) {
    std::string units = c.VarUnits;
    units.erase(0, std::min(units.size(), units.find_first_not_of(' ')));
    TrimTrailingBlanks(units);
    if (!units.empty()) u = "{\\color{blue} \\left[" + units + "\\right] }";
  } else if (table.Kind == 3 && !c.AutoUnits.empty()) {
    // The opening takes 22 characters, leaving 30 for the units. The closing part is added after
    // the cut, so the bracket and group are closed at any length.
    u = Cut("{\\color{purple} \\left[" + c.AutoUnits, 52) + "\\right] }";
  } else {
    const auto cr = c.Title.find('\r');
    // A title without a CR yields a single blank, which is shown between empty brackets.
    std::string text = cr == std::string::npos ? std::string(" ") : c.Title.substr(cr + 1);
    if (text.starts_with("\n")) text.erase(0, 1);
    // Brackets already written in the title are taken off, since a pair is added below: "[m]"
    // becomes "m".
    if (text.size() >= 2 && text.front() == '[' && text.back() == ']') text = text.substr(1, text.size() - 2);
    // Units that are no mathematics are shown as written.
    if (NeedsPlainText(text, "$%#&{}\\~<>|\""))
      return "{\\color{blue} \\left[\\mbox{" + PlainText(text) + "}\\right] }";
    u = "{\\color{blue} \\left[" + text + "\\right] }";
  }
  ReplaceAll(u, "%", "\\%");
  ReplaceAll(u, "$", "\\$");
  ReplaceAllNoCase(u, "ohm", "\\Omega");
  if (u.find_first_not_of(' ') != std::string::npos) ReplaceAll(u, "-", " \\mbox{-} ");
  return u;
}

// Writes columns first..last (1-based) as one longtable.
void WriteTableColumns(std::string& out, const LatexTable& table, const LatexReportContent& content,
                       Boolean color, Integer first, Integer last) {
  // Counts the data columns; the table has one more in front for the row label. Two data columns
  // give "{|ccc}" and a rule across columns 1 to 2 + 1.
  const Integer m = last - first + 1;
  BeginLongtable(out, "{|c" + std::string(std::size_t(m), 'c') + "}");
  auto column = [&](Integer j) -> const LatexTableColumn& { return table.Columns[std::size_t(j - 1)]; };

  out += table.Kind == 1 ? "Run & " : "Row & ";
  for (Integer j = first; j <= last; ++j) {
    out += ColumnTitleText(column(j).Title);
    out += j == last ? " \\\\\n" : " & ";
  }
  out += " & ";
  for (Integer j = first; j <= last; ++j) {
    out += "$\\rm " + ColumnUnitsText(table, column(j)) + "$";
    out += j == last ? " \\\\\n" : " & ";
  }
  Line(out, "\\cline{1-" + std::to_string(m + 1) + "}");

  // The sum row of a parametric table reads its cells from the index just behind the last run.
  const Integer rows = table.Rows + (table.Kind == 1 && table.SumRow ? 1 : 0);
  for (Integer i = 1; i <= rows; ++i) {
    if (i > table.Rows) out += "Sum &";
    else out += std::to_string(table.Kind == 3 ? i - 1 + table.FirstRowNumber : i) + " & ";
    for (Integer j = first; j <= last; ++j) {
      const LatexTableColumn& c = column(j);
      // Columns may hold fewer cells than the table has rows; the gap is filled with a blank.
      std::string text = std::size_t(i - 1) < c.Cells.size() ? c.Cells[std::size_t(i - 1)] : std::string(" ");
      if (text.empty()) text = " ";
      // A string cell is text; a number (with its uncertainty) is mathematics.
      const bool withUncertainty = text.starts_with("${") && text.find("\\pm ") != std::string::npos;
      if (!withUncertainty && NeedsPlainText(text, "$#&{}\\~^<>|\"")) {
        text = PlainText(text);
      } else {
        ReplaceAll(text, "%", "\\%");
        ReplaceAll(text, "_", "\\_");
        ExponentToLaTeX(text, true);
      }
      // The sum row gets neither style nor text colour. Index 0 of the settings is for entered
      // cells and 1 for the others; a cell beyond the end of Entered counts as not entered.
      if (table.Kind == 1 && i <= table.Rows) {
        const bool entered = std::size_t(i - 1) < c.Entered.size() && c.Entered[std::size_t(i - 1)];
        const Integer style = content.PrintHiliteTable[entered ? 0 : 1];
        if (style == 1) text = "\\bf " + text + " \\rm";
        else if (style == 2) text = "\\it " + text + " \\rm";
        if (color)
          text = std::string("{\\color{") + LaTeXColourName16(content.HiliteTableColorNo[entered ? 0 : 1]) + "} " +
                 text + "}";
      }
      if (color) {
        Integer back = std::size_t(i - 1) < table.RowColours.size() ? table.RowColours[std::size_t(i - 1)] : 0;
        // A row's colour wins over its column's, and zero or less in both means no box. The box is
        // added last and so encloses the style and text colour.
        if (back <= 0) back = c.BackColour;
        if (back > 0) text = std::string("\\colorbox{") + LaTeXColourName7(back) + "}{" + text + "}";
      }
      out += text;
      if (j < last) out += " & ";
    }
    // The separator is left off after the last row.
    if (i < rows) Line(out, " \\\\");
  }
  Line(out, "");
  Line(out, "\\end{longtable}");
}

const char* TableKindName(Integer kind) {
  switch (kind) {
    case 1: return "Parametric Table";
    case 2: return "Lookup Table";
    case 3: return "Arrays Table";
    default: return "Integral Table";
  }
}

Integer ColumnsOfKind(const LatexSettings& s, Integer kind) {
  switch (kind) {
    case 1: return s.ParametricCols;
    case 2: return s.LookupCols;
    case 3: return s.ArrayCols;
    default: return s.IntegralCols;
  }
}

}  // namespace

void WriteTable(std::string& out, const LatexTable& table, const LatexReportContent& content,
                const LatexSettings& s) {
  const std::string name = CaptionName(table.Name, false);
  Line(out, std::string("\\subsection*{") + TableKindName(table.Kind) + ":" + name + "}");
  if (!table.Description.empty()) {
    Line(out, PlainText(table.Description));
    Line(out, "\\newline");
  }
  const Integer nc = Integer(table.Columns.size());
  // The lower bound keeps the loop below advancing, whatever the settings hold.
  const Integer n = std::clamp<Integer>(ColumnsOfKind(s, table.Kind), 1, 20);
  // A wide table is split into several longtables: 7 columns at 3 each give 1 to 3, 4 to 6, and 7.
  // A table without columns leaves just its heading and description.
  for (Integer first = 1; first <= nc; first += n)
    WriteTableColumns(out, table, content, s.Color, first, std::min(first + n - 1, nc));
}

// ---- pictures and report text -------------------------------------------------------------------

std::string PictureFileName(std::string_view texName, std::string_view suffix) {
  std::string base = ExtractFileName(texName);
  // Takes off four characters, the length of ".tex", without comparing them; a shorter name leaves
  // an empty base.
  base.resize(base.size() >= 4 ? base.size() - 4 : 0);
  // Dots are replaced in the base alone, so the suffix keeps the one before its extension.
  // "my.heat-1.tex" with "_D.jpg" gives "my_heat1_D.jpg".
  std::replace(base.begin(), base.end(), '.', '_');
  std::string name = base + std::string(suffix);
  std::erase_if(name, [](char c) { return c == '-' || c == ' ' || c == '#'; });
  return name;
}

std::string PictureWidth(const std::string& width, const std::string& units) {
  // A valid width keeps its spelling and gets the units added: "5" and "in" make "5in".
  return IsNumber(width) ? width + units : std::string("6in");
}

std::string ReportTextToLaTeX(std::string_view text) {
  std::string out;
  for (char c : text) {
    // The LF after the CR is copied as it is and ends the command name; without it the next word
    // would run into "\newline".
    if (c == '\r') out += "\\newline";
    // A backslash of the text is not a command.
    else if (c == '\\') out += MarkBackslash;
    else out += c;
  }
  // Dollars go first, because the replacements that follow add dollars of their own.
  ReplaceAll(out, "$", "$\\$$");
  ReplaceAll(out, "}", "$\\}$");
  ReplaceAll(out, "{", "$\\{$");
  ReplaceAll(out, "&", "$\\&$");
  ReplaceAll(out, "#", "$\\#$");
  ReplaceAll(out, "%", "$\\%$");
  SuperscriptToLaTeX(out, false, false);
  SuperscriptToLaTeX(out, false, true);
  PrimesToLaTeX(out);
  GreekToLaTeX(out, false);
  for (const auto& [suffix, accent] : {std::pair{"_dot", "\\dot"}, std::pair{"_ddot", "\\ddot"},
                                       std::pair{"_bar", "\\bar"}, std::pair{"_hat", "\\hat"},
                                       std::pair{"_tilde", "\\tilde"}})
    AccentToLaTeX(out, suffix, accent, false);
  // The longest arrow comes first; otherwise "->" would match the tail of "<->" and leave a stray
  // "<".
  ReplaceAll(out, "<->", "$\\leftrightarrow$");
  ReplaceAll(out, "->", "$\\rightarrow$");
  ReplaceAll(out, "<-", "$\\leftarrow$");
  // The arrows' own "<" and ">" are inside "$...$" by now; the rest are text.
  std::string angles;
  // Done in one pass into a new string, so "a<b" becomes "a$<$b".
  for (std::size_t i = 0; i < out.size(); ++i) {
    const char c = out[i];
    if (c == '<') angles += "$<$";
    else if (c == '>') angles += "$>$";
    else angles += c;
  }
  out = std::move(angles);
  ProtectLaTeXSpecials(out, false);
  SubscriptsToLaTeX(out, false);
  std::string result;
  // The markers are resolved after the conversions, so the backslashes they bring in are not
  // touched by those steps.
  for (char c : out) {
    switch (c) {
      case MarkBackslash: result += "$\\backslash$"; break;
      case MarkListSep: result += ","; break;
      case MarkQuote: result += "'"; break;
      case MarkInfinity: result += "\\infty"; break;
      case '\t': result += "\\hspace{0.20in}"; break;
      case '\xB1': result += "$\\pm$"; break;
      default:
        // Other control bytes have no place in the document.
        if (static_cast<unsigned char>(c) >= 0x20 || c == '\n') result += c;
        break;
    }
  }
  AringToLaTeX(result, false);
  // A line break cannot begin a paragraph.
  if (result.starts_with("\\newline")) result = "\\mbox{}" + result;
  return result;
}

// ---- the driver -----------------------------------------------------------------------------------

std::string LatexReportText(const LatexReportOptions& options, const LatexReportContent& content,
                            const std::string& pictureFolder, LatexReportResult& result) {
  const LatexSettings& s = options.Settings;
  std::string out;
  LatexPageSettings page;
  page.FontSize = s.FontSize;
  // "Left " must match the comparison in WriteLatexPreamble down to its blank; any other text
  // would do for the second value.
  page.Justification = s.LeftJustify ? "Left " : "Center";
  page.Landscape = s.Landscape;
  page.NumberPages = s.PageNumbers;
  page.TopMargin = s.TopMargin;
  page.TextHeight = s.TextHeight;
  page.LeftMargin = s.LeftMargin;
  page.TextWidth = s.TextWidth;
  // Any unit other than "cm" is treated as inches.
  page.Inches = s.PageUnits != "cm";
  page.Title = s.Title;
  WriteLatexPreamble(out, page);

  // The callbacks get the full path, but the document names the bare file, so the pictures have to
  // lie in the same folder as the report.
  auto picturePath = [&](const std::string& name) {
    return (std::filesystem::path(pictureFolder) / NativeSpelling(name)).string();
  };

  if (options.Diagram && content.HasDiagram && content.WriteDiagram) {
    const std::string file = PictureFileName(s.TexFileName, "_D.jpg");
    const std::string native = picturePath(file);
    // The picture is included and recorded only after its writer reports success; otherwise the
    // report simply goes on without it.
    if (content.WriteDiagram(native, s.JpgQuality, s.Color)) {
      result.Pictures.push_back(native);
      result.DiagramPicture = native;
      Line(out, "\\begin{center}");
      Line(out, "{\\includegraphics[width=" + PictureWidth(s.DiagramWidth, s.DiagramUnits) + ",keepaspectratio]{" +
                    file + "}}");
      Line(out, "\\end{center}");
    }
  }

  if (options.Equations) {
    LatexEquationOptions eq;
    eq.OneEquationPerLine = s.OneEquationPerLine;
    eq.HasEquationNumber = s.LineNumbers;
    eq.CommentsSeparate = s.CommentsSeparate;
    eq.Color = s.Color;
    // The comment colours come from the program-wide format settings, not from the options passed
    // in.
    eq.CommentColour = ActiveFormatInfo.CommentColorNo[0];
    eq.BoldCommentColour = ActiveFormatInfo.CommentColorNo[1];
    WriteEquations(out, content.Equations, false, eq);
  }

  if (options.Solution && content.HasSolution) WriteSolutionSection(out, content.Solution, s);

  for (const LatexTable& t : content.Tables) WriteTable(out, t, content, s);

  for (const LatexPlot& plot : content.Plots) {
    const std::string file = PictureFileName(s.TexFileName, "_P" + std::to_string(plot.Number) + ".jpg");
    const std::string native = picturePath(file);
    // A plot whose picture could not be written loses its heading and description too.
    if (!content.WritePlot || !content.WritePlot(plot.Number, native, s.JpgQuality, s.Color)) continue;
    result.Pictures.push_back(native);
    const std::string caption = CaptionName(plot.Caption, true);
    Line(out, "\\subsection*{Plot Window " + std::to_string(plot.Number) + ":" + caption + "}");
    if (!plot.Description.empty()) {
      std::string d = PlainText(plot.Description);
      // Comes after PlainText, which would otherwise turn the command's backslash into a printed
      // one.
      ReplaceAll(d, "\r\n", " \\newline ");
      Line(out, d);
      Line(out, "\\newline");
    }
    Line(out, "{\\centerline{\\includegraphics[width=" + PictureWidth(s.PlotWidth, s.PlotUnits) +
                  ",keepaspectratio]{" + file + "}}}");
  }

  // A text of a single character counts as empty.
  if (options.Report && content.ReportText.size() > 1) {
    std::string text = StripReportMarks(content.ReportText);
    std::string joined;
    for (const std::string& l : SplitTextLines(text)) {
      // While joined is still empty no separator is added, so leading empty lines disappear and
      // later ones stay: "", "a", "", "b" gives "a", an empty line and "b". If nothing remains,
      // the section is left out.
      if (!joined.empty()) joined += "\r\n";
      joined += l;
    }
    if (!joined.empty()) {
      Line(out, "\\subsection*{Report}");
      Line(out, ReportTextToLaTeX(joined));
      Line(out, "");
    }
  }

  if (s.Landscape) Line(out, "\\endlandscape");
  Line(out, "\\end{document}");
  return out;
}

LatexReportResult LatexReport(const LatexReportOptions& options, const LatexReportContent& content) {
  LatexReportResult result;
  const std::string heldFolder = CurrentFolderNative();
  std::string native = NativeSpelling(options.Settings.TexFileName);
  // A relative name is resolved against the program's current folder, before any callback can
  // change that folder.
  if (!native.empty() && native.front() != '/') native = (std::filesystem::path(heldFolder) / native).string();
  result.TexNative = native;
  const std::filesystem::path folder = std::filesystem::path(native).parent_path();
  std::error_code ec;
  if (options.Settings.TexFileName.empty() || folder.empty()) {
    result.IoCode = IoPathNotFound;
    return result;
  }
  // Creates one level at most; a missing parent makes it fail. The error code keeps this from
  // throwing, and the second test decides whether the folder is really there.
  if (!std::filesystem::is_directory(folder, ec)) std::filesystem::create_directory(folder, ec);
  if (!std::filesystem::is_directory(folder, ec)) {
    result.IoCode = IoPathNotFound;
    return result;
  }
  // The process folder is held separately from the program's own current folder, and both are put
  // back after the text is composed.
  const std::filesystem::path heldProcessFolder = std::filesystem::current_path(ec);
  const std::string text = LatexReportText(options, content, folder.string(), result);
  // Picture writers may have moved the current folder.
  SetCurrentFolderNative(heldFolder);
  // An empty path means it could not be read above, and there is nothing to return to.
  if (!heldProcessFolder.empty()) std::filesystem::current_path(heldProcessFolder, ec);
  // The text was composed in full beforehand, so the file is written in a single step. Zero means
  // success.
  result.IoCode = WriteNativeFileReplacing(native, LatexFileBytes(text));
  if (result.IoCode != 0) {
    // No report: no pictures of it either.
    for (const std::string& p : result.Pictures) std::filesystem::remove(p, ec);
    result.Pictures.clear();
    result.DiagramPicture.clear();
  }
  return result;
}

}  // namespace latex
