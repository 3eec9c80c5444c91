/*
 * Translates between colour numbers and macro names through one list in which a name's position is
 * its number; 0, black, also answers for whatever is not recognised.
 */
#include "plots/MacroColors.h"

#include <array>

#include "core/NumberFormat.h"
#include "core/TextUtils.h"

namespace {

constexpr std::array<std::string_view, 17> Names = {"Black",  "Blue", "Red",     "Green", "Purple", "Maroon",
                                                    "Yellow", "Lime", "Olive",   "Aqua",  "Gray",   "Fuchsia",
                                                    "Navy",   "Teal", "Silver", "ltGray", "White"};

}  // namespace

std::string ColorNumberToName(Integer colorNo) {
  return std::string(colorNo >= 1 && colorNo <= 16 ? Names[static_cast<std::size_t>(colorNo)] : Names[0]);
}

Integer ColorNameToNumber(std::string_view text) {
  // A leading digit settles it as a number, which is returned without a range check: "99" gives
  // 99.
  if (!text.empty() && text[0] >= '0' && text[0] <= '9') {
    Integer n = 0;
    return TryShortStrToInt(TrimText(text), n) ? n : 0;
  }
  const std::string upper = AsciiUpperText(std::string(text));
  for (std::size_t i = 1; i < Names.size(); ++i)
    if (upper == AsciiUpperText(std::string(Names[i]))) return static_cast<Integer>(i);
  return 0;
}
