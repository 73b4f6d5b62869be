#include "cli_common.h"

#include <charconv>
#include <fstream>
#include <iostream>
#include <sstream>

#include "audio/game_audio.h"
#include "chambers/legend.h"
#include "core/store.h"
#include "core/util.h"
#include "ui/pad.h"

namespace vt::cli {

Args parseArgs(int argc, char** argv) {
  Args a;
  // Options that take the next word as their value when written without '='.
  static const char* valued[] = {"campaign", "chamber", "def", "ticks", "input", "solution", "out", "size", "ratio",
                                 "data-dir", "from", "to", "scene", "sheet", "intro-time", "nodes", "editor"};
  for (int i = 1; i < argc; ++i) {
    std::string s = argv[i];
    if (s.rfind("--", 0) == 0) {
      std::string body = s.substr(2);
      auto eq = body.find('=');
      if (eq != std::string::npos) {
        a.opts[body.substr(0, eq)] = body.substr(eq + 1);
        continue;
      }
      bool takes = false;
      for (const char* v : valued) takes = takes || body == v;
      if (takes && i + 1 < argc) a.opts[body] = argv[++i];
      else a.opts[body] = "1";
    } else if (a.command.empty()) {
      a.command = s;
    } else {
      a.positional.push_back(s);
    }
  }
  return a;
}

namespace {

// A whole decimal number, sign allowed, nothing else around it.
std::optional<long long> wholeNumber(const std::string& s) {
  long long v = 0;
  const char* end = s.data() + s.size();
  auto r = std::from_chars(s.data(), end, v);
  if (s.empty() || r.ec != std::errc() || r.ptr != end) return std::nullopt;
  return v;
}

bool wholeWithin(const std::string& s, long long lo, long long hi) {
  auto v = wholeNumber(s);
  return v && *v >= lo && *v <= hi;
}

}  // namespace

bool checkNumberOptions(const Args& a) {
  struct Rule {
    const char* name;
    long long lo, hi;
  };
  // Ticks: a hundred million is about nineteen days of play, far more than
  // any run the tool is asked for; chamber numbers are checked against the
  // chosen list later, this only keeps them from wrapping.
  static const Rule whole[] = {
      {"ticks", 0, 100000000}, {"chamber", 1, 1000}, {"from", 1, 1000}, {"to", 1, 1000}};
  for (const Rule& r : whole) {
    if (!a.has(r.name)) continue;
    if (!wholeWithin(a.get(r.name), r.lo, r.hi)) {
      std::cerr << "--" << r.name << " wants a whole number from " << r.lo << " to " << r.hi << ", not '"
                << a.get(r.name) << "'\n";
      return false;
    }
  }
  if (a.has("size")) {
    const std::string s = a.get("size");
    std::size_t x = s.find_first_of("xX");
    if (x == std::string::npos || !wholeWithin(s.substr(0, x), 1, 8192) || !wholeWithin(s.substr(x + 1), 1, 8192)) {
      std::cerr << "--size wants WIDTHxHEIGHT, each a whole number from 1 to 8192 (for instance 1280x720), not '"
                << s << "'\n";
      return false;
    }
  }
  if (a.has("ratio")) {
    double r = 0;
    // Six is the largest any picture of the tool is drawn at.
    if (!readNumber(a.get("ratio"), r) || !(r > 0) || r > 6) {
      std::cerr << "--ratio wants a number above 0 and at most 6, not '" << a.get("ratio") << "'\n";
      return false;
    }
  }
  return true;
}

bool readInputOption(const Args& a, Script& script) {
  script = Script{};
  if (!a.has("input")) return true;
  std::string text, err;
  if (!readFile(a.get("input"), text)) {
    std::cerr << "cannot read " << a.get("input") << "\n";
    return false;
  }
  auto s = parseScript(text, err);
  if (!s) {
    std::cerr << a.get("input") << ": " << err << "\n";
    return false;
  }
  script = *s;
  return true;
}

int writePng(cairo_surface_t* s, const std::string& out) {
  cairo_status_t st = cairo_surface_write_to_png(s, out.c_str());
  cairo_surface_destroy(s);
  if (st != CAIRO_STATUS_SUCCESS) {
    std::cerr << "cannot write " << out << ": " << cairo_status_to_string(st) << "\n";
    return 2;
  }
  return 0;
}

bool readFile(const std::string& path, std::string& out) {
  std::ifstream f(path, std::ios::binary);
  if (!f) return false;
  std::ostringstream ss;
  ss << f.rdbuf();
  out = ss.str();
  return true;
}

bool setUpGame(Game& g, const Args& a) {
  // The pad lines of --input scripts reach a pad input of its own, fresh
  // for each game the tool sets up.
  static ui::PadInput pad;
  pad = ui::PadInput{};
  pad.install(g);
  std::vector<std::string> startArgs;
  for (const char* k : {"lang", "deathframe", "killdemo", "portalfun"})
    if (a.has(k)) startArgs.push_back(std::string("--") + k + "=" + a.get(k));
  std::string campaign = a.get("campaign", "main");
  if (campaign == "lab") startArgs.push_back("--lab=1");
  else startArgs.push_back("--locallevels=1");
  startArgs.push_back("--nointro=1");
  Params params = parseParams(startArgs);
  StartOptions so;
  so.dataDir = a.get("data-dir");
  so.coarse = a.has("touch");
  so.systemLanguages = {"en"};
  // The game's own audio, on an output that never opens: silent, but with
  // the switches the store holds, so the settings sheet shows them as the
  // window would.
  so.openAudio = [] {
    static std::unique_ptr<GameAudio> silent;
    GameAudio::Deps d;
    d.output = std::make_unique<OfflineOutput>(44100, false);
    silent = std::make_unique<GameAudio>(std::move(d));
    setAudio(silent.get());
  };
  startUp(g, params, so);
  if (so.dataDir.empty()) closeStore();  // the tool never touches a player's progress
  // The campaign comes first: a chamber given by --def plays by its rules too
  // (with --campaign portals, in portal mode).
  if (campaign != "main" && campaign != "portals" && campaign != "lab") {
    std::cerr << "unknown campaign " << campaign << " (main, portals, lab)\n";
    return false;
  }
  if (campaign == "portals") useSet(g, "portals");
  if (a.has("def")) {
    std::string text;
    if (!readFile(a.get("def"), text)) {
      std::cerr << "cannot read " << a.get("def") << "\n";
      return false;
    }
    ChamberRead read = readChamberText(text, currentLang());
    if (!read.def) {
      std::cerr << a.get("def") << ": " << read.error << "\n";
      return false;
    }
    const ChamberDef* d = &*read.def;
    for (char ch : unknownTiles(*d))
      std::cerr << a.get("def") << ": warning: tile " << tileName(ch) << " is not in the legend; it is kept as empty air\n";
    // With --chamber too, the file plays at that place in the campaign: the
    // lift of heavy bodies grows with the chamber number.
    if (a.has("chamber")) {
      long long at = readInt(a.get("chamber"));
      if (at < 1 || at > 1000) {
        std::cerr << "chamber " << a.get("chamber") << " is not a chamber number (1..1000)\n";
        return false;
      }
      setChamber(g.progress, static_cast<int>(at - 1));
    }
    loadDef(g, *d);
    return true;
  }
  long long n = readInt(a.get("chamber", "1"));
  if (n < 1 || n > g.camps.count()) {
    std::cerr << "chamber " << a.get("chamber", "1") << " is not in the " << campaign << " list (1.."
              << g.camps.count() << ")\n";
    return false;
  }
  setChamber(g.progress, static_cast<int>(n - 1));
  g.scene = Scene::Play;
  loadLevel(g, g.progress.idx);
  return true;
}

}  // namespace vt::cli
