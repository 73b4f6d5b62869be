#include <iostream>

#include "cli_common.h"

namespace vt::cli {
int cmd_code(const Args&) {
  std::cerr << "vitrello-cli code: not built yet\n";
  return 2;
}
}  // namespace vt::cli
