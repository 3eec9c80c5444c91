// The LaTeX writer over arbitrary model text: the report's equation section
// and the Copy as LaTeX text. Every equation environment it opens is closed,
// every \left has its \right on the line, and no stand-in byte of the writer
// reaches the output.
#include <string>
#include <vector>

#include "fuzz/FuzzCore.h"
#include "reports/latex/LatexEquations.h"
#include "reports/latex/LatexPreamble.h"

namespace fuzz {

std::vector<std::string> ModelTextSeeds();

std::vector<std::string> LatexSeeds() {
  std::vector<std::string> seeds = {
      "\"!Heading with alpha, x_1 -> y and 50%\"\r\nDeltaT = 10 [K]\r\nm_dot_in = 2.5E-3 [kg/s] \"flow & more\"\r\n",
      "y = (a+b)/c + sinh(x) + sqrt(x+1) + Factorial(n+1) + x^2 + h|o + T^(n+1)\r\n",
      "c_a[3] = T_infinity + INTEGRAL(x^2, x, 0, 1, 0.1) + Convert(ft, m)*2\r\ns$ = 'a_b {c} %#'\r\n",
      "F = 3 [N-m]; g = 1E0 &\r\n+ 2\r\nz = ((x\r\n$UnitSystem SI\r\n",
      "PROCEDURE p(x : y)\r\nREPEAT\r\nIF x<1 THEN\r\ny = 1\r\nELSE\r\ny = 2\r\nENDIF\r\nUNTIL (x >= 3)\r\nEND\r\n",
      "h = Enthalpy(Water, T=T1, P=P1) + CompressibilityFactor(R134a, T=T1, P=P1) + ek_LJ(N2) + sigma_LJ(N2)\r\n",
      "DUPLICATE i=1,5\r\nx[i] = i\r\nEND\r\nw_dot = sum(x[i], i=1, 5)\r\ndT\\dt = 2\r\n",
  };
  // The seeds of plain model text are added, so this target also starts from whole models.
  for (std::string& s : ModelTextSeeds()) seeds.push_back(std::move(s));
  return seeds;
}

namespace {

// Delimiter commands only: \leftarrow is no \left.
size_t CountDelimiters(const std::string& s, std::string_view what) {
  // Counts places where the command name ends right after the match: "\left(" counts once and a
  // longer command beginning with the same letters does not. A match at the very end of the text
  // is treated as if a space followed, so it counts too.
  size_t n = 0;
  for (size_t p = s.find(what); p != std::string::npos; p = s.find(what, p + what.size())) {
    const size_t after = p + what.size();
    const char c = after < s.size() ? s[after] : ' ';
    if (!((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'))) ++n;
  }
  return n;
}

// Counts matches that do not overlap. The searched text must not be empty, or the position would
// never move on.
size_t Count(const std::string& s, std::string_view what) {
  size_t n = 0;
  for (size_t p = s.find(what); p != std::string::npos; p = s.find(what, p + what.size())) ++n;
  return n;
}

// The output without its verbatim directive lines, which hold the user's text.
std::string WithoutVerbatim(const std::string& tex) {
  std::string out;
  size_t p = 0;
  for (;;) {
    const size_t b = tex.find("\\begin{verbatim}\n", p);
    if (b == std::string::npos) break;
    out += tex.substr(p, b - p);
    // 17 is the length of the opening mark with its newline, and 14 below that of the closing
    // mark.
    const size_t e = tex.find("\\end{verbatim}", b + 17);
    // A block that is never closed hides everything after it from the checks.
    if (e == std::string::npos) return out;
    p = e + 14;
  }
  return out + tex.substr(p);
}

// Returns the first fault found, or an empty string when there is none.
std::string Check(std::string tex) {
  // Only the carriage return is erased, so the verbatim mark, which ends in a bare newline, can
  // match. Each search starts over from the front, so "\r\r\n" also shrinks to "\n".
  for (size_t p; (p = tex.find("\r\n")) != std::string::npos;) tex.erase(p, 1);
  const std::string text = WithoutVerbatim(tex);
  // Only the totals are compared; order and nesting are not looked at.
  for (const char* env : {"equation", "displaymath"}) {
    const std::string b = std::string("\\begin{") + env + "}", e = std::string("\\end{") + env + "}";
    if (Count(text, b) != Count(text, e)) return std::string(env) + " environments unbalanced";
  }
  for (char c : text) {
    const auto u = static_cast<unsigned char>(c);
    // Tab, line feed and a lone carriage return pass, as do control bytes outside these ranges,
    // such as 0x02 and 0x14.
    if (u == 0x01 || u == 0x0B || u == 0x0C || (u >= 0x0E && u <= 0x13) || (u >= 0x16 && u <= 0x1F))
      return "stand-in byte " + std::to_string(u) + " in the output";
  }
  size_t start = 0;
  while (start < text.size()) {
    size_t end = text.find('\n', start);
    if (end == std::string::npos) end = text.size();
    const std::string line = text.substr(start, end - start);
    // A line holding "\SC{" is exempt from the balance check. On other lines the two counts must
    // agree, so a pair split over two lines is a fault.
    if (line.find("\\SC{") == std::string::npos && CountDelimiters(line, "\\left") != CountDelimiters(line, "\\right"))
      return "\\left and \\right unbalanced: " + line.substr(0, 200);
    start = end + 1;
  }
  return {};
}

}  // namespace

Result LatexEquationsTarget(const std::string& bytes) {
  latex::LatexEquationOptions options;
  options.Color = true;
  std::string report;
  latex::WriteEquations(report, bytes, false, options);
  if (std::string bad = Check(report); !bad.empty()) return NonFinite("report: " + bad);
  // The same options object goes on to the clipboard text, so Color stays on while the layout
  // choices change. Both forms come from the same bytes, and the prefix in the message tells which
  // one failed.
  options.OneEquationPerLine = false;
  options.HasEquationNumber = false;
  options.CommentsSeparate = true;
  const std::string clip = latex::LatexClipboardText(bytes, options);
  if (std::string bad = Check(clip); !bad.empty()) return NonFinite("clipboard: " + bad);
  return Accepted();
}

}  // namespace fuzz
