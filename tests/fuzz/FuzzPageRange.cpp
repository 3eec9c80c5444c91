// The Print dialog's page range: the check before the job and the test of
// each page inside it agree. A range the check passes never fails inside the
// job; one it refuses names a character with error 376.
#include <string>
#include <vector>

#include "core/ErrorState.h"
#include "fuzz/FuzzCore.h"
#include "reports/records/PrintEngine.h"

namespace fuzz {

std::vector<std::string> PageRangeSeeds() {
  return {"1,3,6-9", "9-6", "3-", "-5", "3 - 5", "1-3-5", "1;2 3,,4", " 12 ", "x", "99999999999-1"};
}

Result PageRangeTarget(const std::string& bytes) {
  const std::string text = bytes.substr(0, 255);
  ClearErrorState();
  const Boolean ok = CheckPageRange(text);
  if (!ok) {
    const bool named = ErrorNo == 376 && ErrorText.str().rfind("Illegal character ", 0) == 0;
    ClearErrorState();
    return named ? Refused("376") : NonFinite("refused without error 376");
  }
  if (ErrorNo != 0) return NonFinite("passed with an error set");
  const Boolean all = PrintAllPages;
  const std::string held = PageRangeText;
  PrintAllPages = false;
  PageRangeText = text;
  Result r = Accepted();
  for (Integer page = 1; page <= 40 && r.What == Outcome::Accepted; ++page) {
    PageInPrintRange(page);
    if (ErrorNo != 0) r = NonFinite("page " + std::to_string(page) + " failed inside the job");
  }
  PrintAllPages = all;
  PageRangeText = held;
  ClearErrorState();
  return r;
}

}  // namespace fuzz
