/*
 * Builds the head of a LaTeX report up to its title, and rewrites the same macro vocabulary into
 * plain commands for text pasted without that head. WriteLatexPreamble defines the macros from
 * LatexMacroDefinitions, while ExpandLaTeXMacros replaces them with symbols from its own table, so
 * a macro added to one side needs its counterpart on the other. The extra property macros feed
 * both sides from a single table. LatexFileBytes runs last on a finished report and depends on the
 * exact input-encoding line the preamble wrote.
 */
#include "reports/latex/LatexPreamble.h"

#include <algorithm>
#include <utility>

#include "core/NumberFormat.h"
#include "platform/CodePage1252.h"
#include "reports/latex/LatexText.h"
#include "reports/latex/LatexTextUtil.h"

namespace latex {

namespace {

void Line(std::string& out, std::string_view s) {
  out += s;
  out += '\n';
}

// Property functions the older macro set lacked; written upright like the rest.
const std::pair<const char*, const char*> kExtraPropertyMacros[] = {
    {"isidealgas", "isIdealGas"},
    {"dipole", "Dipole"},
    {"freezingpt", "FreezingPt"},
    {"electricalresistivity", "ElectricalResistivity"},
    {"linearexpcoef", "LinearExpCoef"},
    {"totalthermalexp", "TotalThermalExp"},
    {"youngsmodulus", "YoungsModulus"},
    {"poissonsratio", "PoissonsRatio"},
    {"ultimatestress", "UltimateStress"},
    {"yieldstress", "YieldStress"},
    {"emissivity", "Emissivity"},
    {"normalboilingpt", "NormalBoilingPt"},
    {"enthalpyvaporization", "Enthalpy\\_vaporization"},
    {"molarmasssoln", "MolarMass\\_soln"},
    {"isentropicexponent", "IsentropicExponent"},
};

// Clipboard symbols of the property macros. Text inside \mbox cannot hold a
// subscript, so subscripts stand outside the box.
const std::pair<const char*, std::string> kPropertySymbols[] = {
    {"temperature", "\\mbox{T}"},
    {"pressure", "\\mbox{P}"},
    {"volume", "\\mbox{v}"},
    {"density", "\\rho"},
    {"intenergy", "\\mbox{u}"},
    {"enthalpy", "\\mbox{h}"},
    {"entropy", "\\mbox{s}"},
    {"molarmass", "\\mbox{MW}"},
    {"quality", "\\mbox{x}"},
    {"viscosity", "\\mu"},
    {"conductivity", "\\mbox{k}"},
    {"cv", "\\mbox{c}_{v}"},
    {"cp", "\\mbox{c}_{p}"},
    {"specheat", "\\mbox{c}_{p}"},
    {"prandtl", "\\mbox{P}_{r}"},
    {"soundspeed", "\\mbox{c}"},
    {"wetbulb", "wb"},
    {"humrat", "\\omega"},
    {"relhum", "\\phi"},
    {"dewpoint", "\\mbox{DP}"},
    {"acentricfactor", "\\omega"},
    {"surfacetension", "\\gamma"},
    {"tcrit", "\\mbox{T}_{crit}"},
    {"pcrit", "\\mbox{P}_{crit}"},
    {"vcrit", "\\mbox{v}_{crit}"},
    {"tsat", "\\mbox{T}_{sat}"},
    {"psat", "\\mbox{P}_{sat}"},
    {"ttriple", "\\mbox{T}_{triple}"},
    {"fugacity", "\\mbox{fugacity}"},
    {"volexpcoef", "\\beta"},
    {"enthalpyfusion", "\\Delta h_{fusion}"},
    {"compressibilityfactor", "\\mbox{Z}"},
    {"eklj", "\\mbox{ek}_{LJ}"},
    {"sigmalj", "\\sigma_{LJ}"},
};

std::string FormatInches(Extended value) {
  DecForm form;
  form.Style = 3;
  form.Digits = 2;
  return FormatNumber(form, value);
}

// The index of the brace closing the group whose "{" is at open; escaped
// braces do not count. npos when the group is not closed.
size_t ClosingBrace(const std::string& s, size_t open) {
  // Depth starts at zero and the brace at open raises it to one, so open must point at the "{"
  // itself. For "\abs{a{b}c}" with open 4, depth goes 1, 2, 1, 0 and the result is 10.
  int depth = 0;
  for (size_t j = open; j < s.size(); ++j) {
    // Only the byte just before the brace is looked at, which lets "\{" and "\}" pass without
    // moving the depth.
    if (j > 0 && s[j - 1] == '\\' && (s[j] == '{' || s[j] == '}')) continue;
    if (s[j] == '{') ++depth;
    else if (s[j] == '}' && --depth == 0) return j;
  }
  return std::string::npos;
}

}  // namespace

// The list is built on the first call and kept for the life of the program, so the returned
// reference stays valid and the order is the same on each call.
const std::vector<std::string>& LatexMacroDefinitions() {
  static const std::vector<std::string> lines = [] {
    std::vector<std::string> v = {
        "\\newcommand{\\abs}[1]{\\left|#1\\right|}",
        "\\newcommand{\\F}[1]{\\mbox{$#1$}}",
        "\\newcommand{\\K}[1]{\\mbox{\\sf#1\\ \\ \\mit}}",
        "\\newcommand{\\KS}[1]{\\mbox{\\sf\\ \\ #1\\ \\ \\mit}}",
        "\\newcommand{\\SC}[1]{\\mbox{`#1'}\\  }",
        "\\newcommand{\\V}[1]{\\mbox{$ #1 $}}",
        "\\newcommand{\\I}{\\mbox{\\hspace{0.20in}}}",
        "\\newcommand{\\temperature}{\\mathrm{T}}",
        "\\newcommand{\\pressure}{\\mathrm{P}}",
        "\\newcommand{\\volume}{\\mathrm{v}}",
        "\\newcommand{\\density}{\\mathrm{\\rho}}",
        "\\newcommand{\\intenergy}{\\mathrm{u}}",
        "\\newcommand{\\enthalpy}{\\mathrm{h}}",
        "\\newcommand{\\entropy}{\\mathrm{s}}",
        "\\newcommand{\\molarmass}{\\mathrm{MW}}",
        "\\newcommand{\\enthalpyfusion}{\\mathrm{\\Delta h_{fusion}}}",
        "\\newcommand{\\quality}{\\mathrm{x}}",
        "\\newcommand{\\viscosity}{\\mathrm{\\mu}}",
        "\\newcommand{\\conductivity}{\\mathrm{k}}",
        "\\newcommand{\\prandtl}{\\mathrm{P_r}}",
        "\\newcommand{\\cp}{\\mathrm{c_p}}",
        "\\newcommand{\\cv}{\\mathrm{c_v}}",
        "\\newcommand{\\specheat}{\\mathrm{c_p}}",
        "\\newcommand{\\soundspeed}{\\mathrm{c}}",
        "\\newcommand{\\wetbulb}{\\mathrm{wb}}",
        "\\newcommand{\\humrat}{\\mathrm{\\omega}}",
        "\\newcommand{\\acentricfactor}{\\mathrm{\\omega}}",
        "\\newcommand{\\relhum}{\\mathrm{\\phi}}",
        "\\newcommand{\\dewpoint}{\\mathrm{DP}}",
        "\\newcommand{\\volexpcoef}{\\mathrm{\\beta}}",
        "\\newcommand{\\compressibilityfactor}{\\mathrm{Z}}",
        "\\newcommand{\\surfacetension}{\\mathrm{\\gamma}}",
        "\\newcommand{\\tcrit}{\\mathrm{T_{crit}}}",
        "\\newcommand{\\pcrit}{\\mathrm{P_{crit}}}",
        "\\newcommand{\\vcrit}{\\mathrm{v_{crit}}}",
        "\\newcommand{\\ttriple}{\\mathrm{T_{triple}}}",
        "\\newcommand{\\fugacity}{\\mathrm{fugacity}}",
        "\\newcommand{\\tsat}{\\mathrm{T_{sat}}}",
        "\\newcommand{\\psat}{\\mathrm{P_{sat}}}",
        "\\newcommand{\\eklj}{\\mathrm{ek_{LJ}}}",
        "\\newcommand{\\sigmalj}{\\mathrm{\\sigma_{LJ}}}",
    };
    // The pair "dipole", "Dipole" gives "\newcommand{\dipole}{\mathrm{Dipole}}". An underscore in
    // the shown name has to be escaped in the table already, since nothing here does it.
    for (const auto& [command, shown] : kExtraPropertyMacros)
      v.push_back(std::string("\\newcommand{\\") + command + "}{\\mathrm{" + shown + "}}");
    return v;
  }();
  return lines;
}

namespace {

// WriteLatexPreamble writes this constant and LatexFileBytes searches for it; both must use the
// same text or the switch to UTF-8 would leave the old declaration standing.
constexpr std::string_view Cp1252Input = "\\usepackage[ansinew]{inputenc}";
constexpr std::string_view Utf8Input = "\\usepackage[utf8]{inputenc}";

}  // namespace

std::string LatexFileBytes(std::string text) {
  std::string bytes = TextFileBytes(text);
  // Bytes equal to the text mean the first conversion had nothing to change, and the preamble's
  // declaration stays as written.
  if (bytes == text) return bytes;
  // The first occurrence is the preamble's own line, because the preamble opens the report. The
  // text is a by-value copy, so the caller's string keeps the old declaration.
  if (const std::size_t at = text.find(Cp1252Input); at != std::string::npos)
    text.replace(at, Cp1252Input.size(), Utf8Input);
  return TextFileBytes(text, true);
}

void WriteLatexPreamble(std::string& out, const LatexPageSettings& s) {
  Line(out, "%LaTeX reported generated by ZOV");
  // Sizes outside the range are pulled to its ends: 8 becomes 10 and 14 becomes 12.
  const std::string size = std::to_string(std::clamp<Integer>(s.FontSize, 10, 12));
  // The trailing blank is part of the value compared; any other text, "Left" without the blank
  // included, gives centred equations.
  if (s.Justification == "Left ") {
    Line(out, "\\documentclass[" + size + "pt,fleqn]{article}");
    // \mathindent exists only under the fleqn option, so this line has to stay in this branch.
    Line(out, "\\mathindent 0.0in");
  } else {
    Line(out, "\\documentclass[" + size + "pt]{article}");
  }
  if (s.Landscape) {
    Line(out, "\\usepackage{lscape}");
    // LatexReportText writes the matching \endlandscape under the same setting, just before the
    // document ends.
    Line(out, "\\landscape");
  }
  if (!s.NumberPages) Line(out, "\\pagestyle{empty}");
  Line(out, Cp1252Input);
  Line(out, "\\usepackage{times}");
  Line(out, "\\usepackage{graphicx}");
  Line(out, "\\usepackage{color}");
  for (const char* colour :
       {"\\definecolor{silver}{rgb}{0.75,0.75,0.75}", "\\definecolor{gray}{rgb}{0.5,0.5,0.5}",
        "\\definecolor{aqua}{rgb}{0.5,1,1}", "\\definecolor{navy}{rgb}{0.0,0.0,0.5}",
        "\\definecolor{orange}{rgb}{1.0,0.5,0.0}", "\\definecolor{teal}{rgb}{0.25,0.5,0.5}",
        "\\definecolor{olive}{rgb}{0.5,0.5,0.0}", "\\definecolor{purple}{rgb}{0.5,0.0,0.5}",
        "\\definecolor{brown}{rgb}{0.5,0.25,0.0}", "\\definecolor{fuchsia}{rgb}{1.0,0.5,1.0}",
        "\\definecolor{buff}{rgb}{1.0,0.94,0.80}", "\\definecolor{lime}{rgb}{0.5,1.0,0.0}"})
    Line(out, colour);
  // Reads one edit's text and hands the length on in inches; a centimetre text of "2.54" arrives
  // as 1.0. Text that does not parse, or is blank, writes nothing, and the document class keeps
  // its own length.
  auto length = [&](const std::string& text, auto&& write) {
    Extended value = 0;
    Integer errorPos = 0;
    ParseNumberText(text, value, errorPos);
    if (errorPos != 0 || text.find_first_not_of(' ') == std::string::npos) return;
    if (!s.Inches) value /= 2.54L;
    write(value);
  };
  auto set = [&out](const char* name, Extended inches) {
    Line(out, std::string("\\setlength{\\") + name + "}{" + FormatInches(inches) + "in}");
  };
  // LaTeX measures from a point one inch inside the paper edge, hence the subtracted 1.0. A top
  // margin of 1.0 in gives a headsep of -0.6.
  length(s.TopMargin, [&](Extended t) { set("headsep", t - 1.0L - 0.6L); });
  length(s.TextHeight, [&](Extended h) { set("textheight", h); });
  if (!s.Landscape) Line(out, "\\setlength{\\footskip}{1.0 in}");
  length(s.LeftMargin, [&](Extended l) {
    set("oddsidemargin", l - 1.0L - 0.2L);
    set("evensidemargin", l - 1.0L - 0.2L);
  });
  // The text is widened by 0.3 in, so 6.5 becomes 6.8.
  length(s.TextWidth, [&](Extended w) { set("textwidth", w + 0.3L); });
  Line(out, "\\usepackage{longtable}");
  for (const std::string& macro : LatexMacroDefinitions()) Line(out, macro);
  Line(out, "\\begin{document}");

  // Cut before escaping, so that the escapes and the closing brace survive.
  std::string title = s.Title;
  // For a title of blanks alone the search gives npos, the minimum turns that into the whole
  // length, and the emptied title writes no block.
  title.erase(0, std::min(title.size(), title.find_first_not_of(' ')));
  if (title.size() > 255) title.resize(255);
  if (!title.empty()) {
    std::string escaped;
    // One pass over the original characters, so the dollars and backslashes added by one escape
    // are not escaped again by another.
    for (char c : title) {
      switch (c) {
        case '$': escaped += "$\\$$"; break;
        case '\\': escaped += "$\\backslash$"; break;
        case '_': escaped += "$\\_$"; break;
        case '&': escaped += "$\\&$"; break;
        case '%': escaped += "$\\%$"; break;
        case '#': escaped += "$\\#$"; break;
        // These would open a group, a superscript or a tie of their own.
        case '{': escaped += "$\\{$"; break;
        case '}': escaped += "$\\}$"; break;
        // The empty group gives the accent something to sit on; without it the accent would land
        // on the next letter of the title.
        case '^': escaped += "\\^{}"; break;
        case '~': escaped += "\\~{}"; break;
        // The input encoding gives these as mathematics only (plus-minus,
        // squared, micro, times ...).
        case '\xAC': case '\xB1': case '\xB2': case '\xB3': case '\xB5': case '\xB9': case '\xD7': case '\xF7':
          escaped += '$';
          escaped += c;
          escaped += '$';
          break;
        default:
          // The cast matters where char is signed: accented letters would otherwise compare below
          // 32 and be dropped along with the control bytes.
          if (static_cast<unsigned char>(c) >= 32) escaped += c;
      }
    }
    Line(out, "\\begin{center}");
    // \bf is a switch without an argument; the end of the center environment is what stops it from
    // running on into the report.
    Line(out, "\\bf \\mbox{" + escaped + "}");
    Line(out, "\\vspace{0.2 in}");
    Line(out, "\\end{center}");
  }
}

void ExpandLaTeXMacros(std::string& line) {
  // \abs{x} -> \left|x\right|
  for (size_t p; (p = line.find("\\abs{")) != std::string::npos;) {
    // The group's end is replaced before its head, because changing the head first would shift the
    // position held in close. For "\abs{x}" p is 0 and close is 6. Nested calls are met on later
    // rounds, each round removing one head.
    const size_t close = ClosingBrace(line, p + 4);
    // Without a closing brace just the head is rewritten, which still removes the text searched
    // for and lets the loop end.
    if (close == std::string::npos) {
      line.replace(p, 5, "\\left|");
      continue;
    }
    line.replace(close, 1, "\\right|");
    line.replace(p, 5, "\\left|");
  }
  // Macro and replacement both end in one brace, so changing the head is enough.
  ReplaceAll(line, "\\F{", "\\mbox{");
  auto keyword = [&line](std::string_view head, std::string_view to) {
    for (size_t p; (p = line.find(head)) != std::string::npos;) {
      const size_t close = ClosingBrace(line, p + head.size() - 1);
      if (close != std::string::npos) line.insert(close, "\\ ");
      line.replace(p, head.size(), to);
    }
  };
  keyword("\\K{", "\\mbox{");
  keyword("\\KS{", "\\mbox{\\ ");
  for (size_t p; (p = line.find("\\SC{")) != std::string::npos;) {
    const size_t close = ClosingBrace(line, p + 3);
    if (close == std::string::npos) {
      line.replace(p, 4, "\\mbox{'");
      continue;
    }
    line.replace(close, 1, "'}\\ ");
    line.replace(p, 4, "\\mbox{'");
  }
  ReplaceAll(line, "\\V{", "\\mbox{\\it ");
  ReplaceAll(line, "\\I ", "\\mbox{\\hspace{0.20in}} ");
  // The blank after the name is part of the match. It keeps "\enthalpy " from matching the start
  // of "\enthalpyfusion ", and it is put back after the symbol.
  for (const auto& [macro, symbol] : kPropertySymbols)
    ReplaceAll(line, std::string("\\") + macro + " ", symbol + " ");
  for (const auto& [command, shown] : kExtraPropertyMacros)
    ReplaceAll(line, std::string("\\") + command + " ", std::string("\\mbox{") + shown + "} ");
  // Just the command and its argument go; a group around it stays, so "{\color{blue} x}" becomes
  // "{ x}". An argument that is not closed takes the rest of the line with it.
  for (size_t p; (p = line.find("\\color{")) != std::string::npos;) {
    const size_t close = line.find('}', p);
    line.erase(p, close == std::string::npos ? line.size() - p : close + 1 - p);
  }
  ReplaceAll(line, "\\!", "");
  // Comes last because the removals above can leave an empty superscript behind, as "^{\!}" does.
  ReplaceAll(line, "^{}", "");
}

std::string ExpandLaTeXForClipboard(std::string_view tex) {
  std::string result;
  size_t start = 0;
  while (start < tex.size()) {
    size_t end = tex.find('\n', start);
    if (end == std::string::npos) end = tex.size();
    std::string line(tex.substr(start, end - start));
    // Input lines may end in LF or CR LF. "a\nb" and "a\r\nb\r\n" both give two lines ended by CR
    // LF, and empty input gives an empty result. Expansion works line by line, so a group running
    // over a line end counts as not closed.
    if (!line.empty() && line.back() == '\r') line.pop_back();
    ExpandLaTeXMacros(line);
    result += line;
    result += "\r\n";
    start = end + 1;
  }
  return result;
}

std::string LatexClipboardText(std::string_view source, LatexEquationOptions options) {
  // Any "\color{...}" this brings into the text is taken out again by ExpandLaTeXMacros.
  options.Color = true;
  std::string tex;
  WriteEquations(tex, source, true, options);
  return ExpandLaTeXForClipboard(tex);
}

}  // namespace latex
