#include <iostream>

#include "cli_common.h"

namespace vt::cli {
int cmd_render(const Args&) {
  std::cerr << "vitrello-cli render: not built yet\n";
  return 2;
}
}  // namespace vt::cli
