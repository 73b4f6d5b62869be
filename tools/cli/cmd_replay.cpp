#include <iostream>

#include "cli_common.h"

namespace vt::cli {
int cmd_replay(const Args&) {
  std::cerr << "vitrello-cli replay: not built yet\n";
  return 2;
}
}  // namespace vt::cli
