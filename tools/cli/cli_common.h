#pragma once
// Shared pieces of the headless tool's subcommands.
#include <cairo.h>

#include <map>
#include <optional>
#include <string>
#include <vector>

#include "app/game.h"
#include "app/input_script.h"

namespace vt::cli {

// Options of the form --name value or --name=value; bare --flag = "1".
struct Args {
  std::string command;
  std::map<std::string, std::string> opts;
  std::vector<std::string> positional;
  bool has(const std::string& k) const { return opts.count(k) != 0; }
  std::string get(const std::string& k, const std::string& def = "") const {
    auto it = opts.find(k);
    return it == opts.end() ? def : it->second;
  }
};
Args parseArgs(int argc, char** argv);

// The numeric options every subcommand shares (--ticks, --chamber, --from,
// --to, --size, --ratio) must be whole numbers (a positive number for
// --ratio) within their ranges. Prints why on stderr and returns false on
// the first that is not, so no command runs on a value read as 0 or wrapped.
bool checkNumberOptions(const Args& a);

bool readFile(const std::string& path, std::string& out);

// Writes the surface as a PNG and destroys it; 0, or 2 after saying on
// stderr why the file could not be written.
int writePng(cairo_surface_t* s, const std::string& out);

// Sets up a game the way the program starts, with the start-up parameters
// found among the options, a throwaway store unless --data-dir is given,
// and the chamber chosen by --campaign/--chamber or --def loaded. A --def
// chamber plays by the rules of --campaign (portals: in portal mode).
// On a fault prints why on stderr and returns false.
bool setUpGame(Game& g, const Args& a);

// The input script named by --input (an empty script without one). On a
// fault prints why on stderr and returns false.
bool readInputOption(const Args& a, Script& script);

}  // namespace vt::cli
