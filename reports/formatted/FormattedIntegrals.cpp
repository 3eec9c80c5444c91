// Integrals, sums and products as formatted items.
#include "reports/formatted/FormattedBuilder.h"

void TFormatBuilder::MakeIntegral() { SetError(331); }

void TFormatBuilder::MakeSumProduct(Integer code) {
  (void)code;
  SetError(9);
}

bool TFormatBuilder::IntegralNeedsInlineDivision(std::string_view equationText) {
  (void)equationText;
  return false;
}
