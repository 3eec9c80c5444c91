// The equation-editor data: the LaTeX → MTEF encoder on arbitrary text and
// the decoder of the editor's text form. Neither may write past its
// 5,000-byte buffer; the decoder gives three numbers per four characters.
#include <string>
#include <vector>

#include "fuzz/FuzzCore.h"
#include "reports/latex/LatexMtef.h"

namespace fuzz {

std::vector<std::string> MtefSeeds() {
  return {std::string(22, ' ') + "x^{2}+\\frac{a}{b}-\\sqrt{c_{1}}",
          std::string(22, ' ') + "\\left( \\alpha \\cdot \\Delta \\right) \\leq \\int_{0}^{\\infty} x \\mbox{\\ d}x",
          std::string(22, ' ') + "{\\sum\\limits_{i=1}^{n} {\\dot m}} \\mbox{kg} \\sinh x \\right]",
          "% MathType 5.0\r\naBaa-aaa% bbbb\r\nzz", "aaaa"};
}

Result MtefTarget(const std::string& bytes) {
  MtefBuffer buffer;
  const bool fits = BuildMathTypeData(bytes, buffer);
  if (fits == buffer.Overflowed()) return NonFinite("overflow flag disagrees with the count");
  if (buffer.Count < MtefPreambleSize) return NonFinite("the preamble lost");
  const std::string decoded = DecodeMathTypeText(bytes);
  std::size_t numbers = 0;
  for (char c : decoded) numbers += c == ' ';
  if (numbers % 3 != 0 || numbers > MtefBuffer::Capacity) return NonFinite("decoded bytes not in threes within 5,000");
  return fits ? Accepted() : Refused("too long");
}

}  // namespace fuzz
