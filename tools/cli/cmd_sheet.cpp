#include <iostream>

#include "cli_common.h"

namespace vt::cli {
int cmd_sheet(const Args&) {
  std::cerr << "vitrello-cli sheet: not built yet\n";
  return 2;
}
}  // namespace vt::cli
