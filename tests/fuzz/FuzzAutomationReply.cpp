// The automation client's reply reader: whatever the bytes and however they
// are cut into reads, it ends as the plain reading of the first line says.
#include <algorithm>
#include <string>
#include <vector>

#include "fuzz/FuzzCore.h"
#include "platform/AutomationLink.h"

namespace fuzz {

std::vector<std::string> AutomationReplySeeds() {
  return {"CalcsDone\n", "CalcsDone\r\n", "Error There is a syntax error in this equation.\r\n",
          "CalcsDone 3\nError\n", "\n", "no line end", "Error \xe9\xff\0x\n", std::string(70, 'x') + "\n",
          std::string(63, 'y') + "\r\n"};
}

Result AutomationReplyTarget(const std::string& bytes) {
  // A small bound, so that lines over it are common.
  constexpr std::size_t bound = 64;
  const std::size_t end = bytes.find('\n');
  TAutomationReplyReader::State want = TAutomationReplyReader::State::More;
  std::string line;
  if (end == std::string::npos) {
    // Waiting still while a "\r" one over the bound may be followed by "\n".
    const std::size_t n = bytes.size();
    if (n > bound + 1 || (n == bound + 1 && bytes.back() != '\r')) want = TAutomationReplyReader::State::TooLong;
  } else {
    line = bytes.substr(0, end);
    if (!line.empty() && line.back() == '\r') line.pop_back();
    want = line.size() > bound ? TAutomationReplyReader::State::TooLong : TAutomationReplyReader::State::Done;
    if (want != TAutomationReplyReader::State::Done) line.clear();
  }
  // Once whole, once in reads of sizes the bytes themselves choose.
  TAutomationReplyReader whole(bound), pieces(bound);
  whole.Feed(bytes.data(), bytes.size());
  for (std::size_t at = 0; at < bytes.size();) {
    const unsigned char chooser = static_cast<unsigned char>(bytes[at]);
    const std::size_t n = std::min<std::size_t>(bytes.size() - at, 1 + chooser % 23);
    if (chooser % 7 == 0) pieces.Feed(bytes.data() + at, 0);  // a read of nothing
    pieces.Feed(bytes.data() + at, n);
    at += n;
  }
  for (const TAutomationReplyReader* reader : {&whole, &pieces}) {
    if (reader->Current() != want) return NonFinite("ended in another state than the first line says");
    if (reader->Line() != line) return NonFinite("a line other than the first");
  }
  return want == TAutomationReplyReader::State::Done ? Accepted() : Refused("no line within the bound");
}

}  // namespace fuzz
