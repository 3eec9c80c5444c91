// Property functions and table lookups as formatted items.
#include "reports/formatted/FormattedBuilder.h"

void TFormatBuilder::MakePropertyCall(Integer code) {
  (void)code;
  SetError(9);
}

void TFormatBuilder::MakeTableCall(Integer code) {
  (void)code;
  SetError(9);
}
