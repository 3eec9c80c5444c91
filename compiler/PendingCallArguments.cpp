// Until the call-argument machinery is built, a range argument cannot be
// expanded into its elements. The definition moves to that file when it is built.
#include "compiler/Names.h"
#include "core/ErrorState.h"

void NextArgument(std::vector<std::string>& list, std::string& name, Integer maxLength,
                  Integer& key, std::string& text) {
  name.clear();
  key = 0;
  SetError(14);
  ErrorHelpContext = 4;
}
