// vitrello-cli code decode|encode: level codes from the command line.
//   decode: a code on stdin -> its payload as JSON on stdout; a text that is
//           not a code exits 1 with the player's message on stderr.
//   encode: a payload as JSON on stdin -> its code on stdout.
#include <iostream>
#include <iterator>
#include <sstream>

#include "cli_common.h"
#include "core/i18n.h"
#include "editor/json_read.h"
#include "editor/level_code.h"

namespace vt::cli {

namespace {
std::string readAll(std::istream& in) {
  std::ostringstream ss;
  ss << in.rdbuf();
  return ss.str();
}
}  // namespace

int cmd_code(const Args& a) {
  if (a.has("lang"))
    if (auto l = langFromCode(a.get("lang"))) setCurrentLang(*l);
  std::string verb = a.positional.empty() ? "" : a.positional[0];
  if (verb == "decode") {
    Decoded d = decode(readAll(std::cin));
    if (!d) {
      std::cerr << d.message << "\n";
      if (a.has("why")) std::cerr << "(" << codeFaultName(d.fault) << ")\n";
      return 1;
    }
    std::cout << dumpCompact(payloadJson(*d.payload)) << "\n";
    return 0;
  }
  if (verb == "encode") {
    std::optional<Json> j = parseBounded(readAll(std::cin));
    if (!j || !j->is_object()) {
      std::cerr << "vitrello-cli code encode: the input is not a JSON object\n";
      return 1;
    }
    std::optional<std::string> code = encode(payloadFromJson(*j));
    if (!code) {
      std::cerr << "vitrello-cli code encode: compression failed\n";
      return 1;
    }
    std::cout << *code << "\n";
    return 0;
  }
  std::cerr << "usage: vitrello-cli code decode|encode [--lang=xx] [--why]  (text on stdin)\n";
  return 2;
}

}  // namespace vt::cli
