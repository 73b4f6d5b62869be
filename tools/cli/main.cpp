// vitrello-cli: the headless runner. Subcommands print worlds, replay
// solutions, render frames and check the built-in chambers.
#include <iostream>

#include "app/input_script.h"
#include "cli_common.h"
#include "core/util.h"
#include "sim/solution.h"

namespace vt::cli {
int cmdWorld(const Args& a);
// Each subcommand lives in its own file (cmd_<name>.cpp).
int cmd_replay(const Args& a);
int cmd_render(const Args& a);
int cmd_validate(const Args& a);
int cmd_sheet(const Args& a);
int cmd_code(const Args& a);
int cmd_archive(const Args& a);
int cmd_probe(const Args& a);
int cmd_icon(const Args& a);
}

namespace {
// Every command with its options, for `help`, `--help` and a word the tool
// does not know. Asked for, it goes to stdout; after a mistake, to stderr.
void usage(std::ostream& out) {
  out << "usage: vitrello-cli <command> [options]\n"
         "  world   (--campaign main|portals|lab --chamber N | --def FILE) [--ticks N] [--input FILE]\n"
         "          [--lang=xx] [--killdemo=CAUSE] [--deathframe=N] [--data-dir DIR]\n"
         "  replay  (--campaign C --chamber N | --def FILE --solution PLAN) [--ticks MAX]\n"
         "  render  (--campaign C --chamber N | --def FILE) [--ticks N] [--input FILE] --out PNG\n"
         "          [--size WxH] [--ratio R] [--killdemo=CAUSE --deathframe=N]\n"
         "          [--scene title|select|end [--intro-time S]] [--sheet pause|settings|legend]\n"
         "          [--deathsheet] [--gallery=fixtures|bodies|figure] [--editor=SCREEN]\n"
         "  sheet   [--campaign C] [--from N] [--to N] [--cols N] [--tile PX] [--ticks N] [--plain] --out PNG\n"
         "  validate [--campaign main|portals|lab] [--no-probe]\n"
         "  validate --stats [--campaign main|portals]\n"
         "  probe   (--campaign C --chamber N | --def FILE --chamber N [--solution PLAN]) [--spares] [--nodes N]\n"
         "  code    decode [--why] [--lang=xx]   a level code on stdin -> its chamber as JSON\n"
         "  code    encode                       a chamber as JSON on stdin -> its level code\n"
         "  archive export --out DIR             the archive's two documents\n"
         "  icon    --out PNG [--size WxH]       the game's icon\n"
         "  help                                 this list (also --help after any command)\n";
}
}  // namespace

namespace vt::cli {

int cmdWorld(const Args& a) {
  registerSolutionCommands();  // input files may hold closed-loop commands too
  Game g;
  if (!setUpGame(g, a)) return 2;
  Script script;
  if (!readInputOption(a, script)) return 2;
  int ticks = static_cast<int>(readInt(a.get("ticks", "0")));
  ScriptResult r = runScript(g, script, ticks);
  if (!r.ok) std::cerr << r.failure << "\n";
  if (!g.world) {
    std::cout << OrderedJson{{"scene", sceneName(g.scene)}, {"world", nullptr}}.dump(1) << "\n";
    return 0;
  }
  std::cout << worldToJson(*g.world).dump(1) << "\n";
  return 0;
}

}  // namespace vt::cli

int main(int argc, char** argv) {
  vt::cli::Args a = vt::cli::parseArgs(argc, argv);
  // Asking for help never runs a command: `validate --help` must not start a
  // ten-minute validation.
  if (a.command == "help" || a.command == "-h" || a.has("help")) {
    usage(std::cout);
    return 0;
  }
  if (!a.command.empty() && !vt::cli::checkNumberOptions(a)) return 2;
  if (a.command == "world") return vt::cli::cmdWorld(a);
  if (a.command == "replay") return vt::cli::cmd_replay(a);
  if (a.command == "render") return vt::cli::cmd_render(a);
  if (a.command == "validate") return vt::cli::cmd_validate(a);
  if (a.command == "sheet") return vt::cli::cmd_sheet(a);
  if (a.command == "code") return vt::cli::cmd_code(a);
  if (a.command == "archive") return vt::cli::cmd_archive(a);
  if (a.command == "probe") return vt::cli::cmd_probe(a);
  if (a.command == "icon") return vt::cli::cmd_icon(a);
  if (!a.command.empty()) std::cerr << "vitrello-cli: unknown command '" << a.command << "'\n";
  usage(std::cerr);
  return 2;
}
