#include <iostream>

#include "cli_common.h"

namespace vt::cli {
int cmd_validate(const Args&) {
  std::cerr << "vitrello-cli validate: not built yet\n";
  return 2;
}
}  // namespace vt::cli
