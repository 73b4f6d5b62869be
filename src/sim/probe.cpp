#include "sim/probe.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <deque>
#include <memory>
#include <unordered_set>

#include "sim/probe_sim.h"

namespace vt {

ChamberDef unwired(const ChamberDef& def) {
  ChamberDef d = def;
  for (auto& [id, list] : d.doors) list.clear();
  for (auto& [id, list] : d.fields) list.clear();
  return d;
}

namespace {

// One choice a player makes for the next few ticks: which way to hold, and
// whether to tap jump at the start.
struct Choice {
  int horiz;  // -1 left, 0 neither, 1 right
  bool jump;
};
constexpr Choice kChoices[] = {{1, false}, {-1, false}, {0, false}, {1, true}, {-1, true}, {0, true}};
constexpr int kChoiceCount = 6;

// States that differ by less than a player could tell apart count as one:
// the Subject's position to a few units, its speed roughly, whether it
// stands, and where every other body is.
std::uint64_t stateKey(const ProbeSim& s) {
  const ProbeSim::Subject p = s.subject();
  auto mix = [](std::uint64_t h, std::int64_t v) {
    h ^= static_cast<std::uint64_t>(v) + 0x9e3779b97f4a7c15ull + (h << 6) + (h >> 2);
    return h;
  };
  std::uint64_t h = 1469598103934665603ull;
  h = mix(h, static_cast<std::int64_t>(std::floor(p.x / 5)));
  h = mix(h, static_cast<std::int64_t>(std::floor(p.y / 5)));
  h = mix(h, static_cast<std::int64_t>(std::lround(p.vx / 1.5)));
  h = mix(h, static_cast<std::int64_t>(std::lround(p.vy / 3)));
  h = mix(h, p.grounded ? 1 : 0);
  for (const ProbeSim::Thing& b : s.things()) {
    h = mix(h, static_cast<std::int64_t>(std::floor(b.x / 8)));
    h = mix(h, static_cast<std::int64_t>(std::floor(b.y / 8)));
  }
  h = mix(h, s.mechanismKey());
  return h;
}

struct Node {
  int parent;  // index into the node list, -1 for the start
  Choice choice;
  int depth;
};

struct SearchOutcome {
  bool won = false;
  int wonTicks = 0;
  std::vector<Choice> route;
  std::vector<ProbeSim::Subject> standing;  // where the Subject stood (grounded) on the way
  bool exhausted = true;
};

// Breadth first over choices held for `macroTicks`: the first route found is
// among the shortest.
SearchOutcome search(const ProbeSim& start, const ProbeOptions& o, int& budget, bool collectStanding) {
  SearchOutcome out;
  std::vector<Node> nodes;
  std::deque<std::pair<int, ProbeSim>> open;
  std::unordered_set<std::uint64_t> seen;
  seen.insert(stateKey(start));
  open.emplace_back(-1, start);
  nodes.reserve(1024);
  const int maxDepth = std::max(1, o.maxTicks / o.macroTicks);
  while (!open.empty()) {
    if (budget <= 0) {
      out.exhausted = false;
      break;
    }
    --budget;
    auto [at, sim] = std::move(open.front());
    open.pop_front();
    const int depth = at < 0 ? 0 : nodes[at].depth;
    if (depth >= maxDepth) {
      out.exhausted = false;
      continue;
    }
    for (int ci = 0; ci < kChoiceCount; ++ci) {
      const Choice c = kChoices[ci];
      ProbeSim next = sim;
      bool ended = false;
      for (int t = 0; t < o.macroTicks && !ended; ++t) {
        next.tick(c.horiz, c.jump && t == 0);
        ended = next.won() || next.dead();
      }
      if (next.dead()) continue;
      nodes.push_back({at, c, depth + 1});
      const int me = static_cast<int>(nodes.size()) - 1;
      if (next.won()) {
        out.won = true;
        out.wonTicks = next.ticks();
        for (int i = me; i >= 0; i = nodes[i].parent) out.route.push_back(nodes[i].choice);
        std::reverse(out.route.begin(), out.route.end());
        return out;
      }
      if (!seen.insert(stateKey(next)).second) continue;
      if (collectStanding && next.subject().grounded) out.standing.push_back(next.subject());
      open.emplace_back(me, std::move(next));
    }
  }
  return out;
}

// The route as timed key events, delivered before the tick they name.
std::string routePlan(const std::vector<Choice>& route, int macroTicks, int firstTick) {
  std::string plan;
  int held = 0;
  int tick = firstTick;
  auto line = [&](const char* what) { plan += std::to_string(tick) + " key " + what + "\n"; };
  for (const Choice& c : route) {
    if (c.horiz != held) {
      if (held == 1) line("up Right");
      if (held == -1) line("up Left");
      if (c.horiz == 1) line("down Right");
      if (c.horiz == -1) line("down Left");
      held = c.horiz;
    }
    if (c.jump) {
      line("down Space");
      line("up Space");
    }
    tick += macroTicks;
  }
  if (held == 1) line("up Right");
  if (held == -1) line("up Left");
  return plan;
}

// Spots where a body could serve as a step: standing room at the foot of a
// rise (a solid cell beside it on the same row), flush against that rise.
struct Spot {
  double x, y;  // the body's top-left corner once set down
  int c, r;
};
std::vector<Spot> stepSpots(const ProbeSim& s, const ProbeSim::Thing& b) {
  std::vector<Spot> out;
  const int rows = s.rows(), cols = s.cols();
  for (int r = 1; r + 1 < rows; ++r)
    for (int c = 1; c + 1 < cols; ++c) {
      if (s.solid(c, r) || !s.solid(c, r + 1)) continue;
      const bool wallLeft = s.solid(c - 1, r), wallRight = s.solid(c + 1, r);
      if (!wallLeft && !wallRight) continue;
      const double y = (r + 1) * 40.0 - b.h;
      if (wallLeft) out.push_back({c * 40.0 + 0.5, y, c, r});
      if (wallRight) out.push_back({c * 40.0 + 40 - b.w - 0.5, y, c, r});
    }
  // On top of another loose body.
  for (const ProbeSim::Thing& o : s.things())
    if (o.index != b.index && o.loose) out.push_back({o.x + (o.w - b.w) / 2, o.y - b.h - 0.5, -1, -1});
  return out;
}

double dist(double ax, double ay, double bx, double by) { return std::hypot(ax - bx, ay - by); }

}  // namespace

ProbeReport probeChamber(const ChamberDef& def, const std::string& campaign, int number, const ProbeOptions& o) {
  ProbeReport rep;
  const ChamberDef frozen = unwired(def);
  std::optional<ProbeSim> start = ProbeSim::make(frozen, campaign, number);
  if (!start) return rep;
  int budget = o.maxNodes;

  SearchOutcome walk = search(*start, o, budget, o.carry);
  rep.exhausted = walk.exhausted;
  if (walk.won) {
    ProbeRoute r;
    r.stage = "movement";
    r.ticks = walk.wonTicks;
    r.summary = "walking and jumping reach the exit at tick " + std::to_string(r.ticks) + ", with every door shut";
    r.plan = "# found by the search: walking and jumping only\n" + routePlan(walk.route, o.macroTicks, start->ticks());
    rep.route = r;
    rep.nodes = o.maxNodes - budget;
    return rep;
  }
  if (!o.carry) {
    rep.nodes = o.maxNodes - budget;
    return rep;
  }

  // Where the Subject can stand, and so what it can reach from there.
  std::vector<ProbeSim::Subject> standing = walk.standing;
  standing.push_back(start->subject());
  auto reachable = [&](double x, double y, double radius, bool sight) {
    for (const ProbeSim::Subject& p : standing) {
      const double px = p.x + 12, py = p.y + 20;
      if (dist(px, py, x, y) <= radius && (!sight || start->sees(px, py, x, y))) return true;
    }
    return false;
  };

  for (const ProbeSim::Thing& b : start->things()) {
    if (!b.loose) continue;
    // The Subject must be able to take hold of it: in reach and in sight
    // from somewhere it can stand.
    if (!reachable(b.x + b.w / 2, b.y + b.h / 2, 300, true)) continue;
    for (const Spot& sp : stepSpots(*start, b)) {
      if (budget <= 0) break;
      if (!reachable(sp.x + b.w / 2, sp.y + b.h / 2, 280, false)) continue;
      ProbeSim placed = *start;
      if (!placed.place(b.index, sp.x, sp.y)) continue;
      SearchOutcome step = search(placed, o, budget, false);
      if (!step.exhausted) rep.exhausted = false;
      if (!step.won) continue;
      ProbeRoute r;
      r.stage = "carry";
      r.ticks = step.wonTicks;
      char where[160];
      std::snprintf(where, sizeof where, "the %s from (%.0f, %.0f) set down at (%.0f, %.0f)%s is a step to the exit",
                    b.kind.c_str(), b.x, b.y, sp.x, sp.y, sp.c < 0 ? " on another body" : "");
      r.summary = where;
      r.plan = "# found by the search: " + r.summary + ", every door shut\n";
      char carry[200];
      std::snprintf(carry, sizeof carry, "# carry it there first: grab %.0f %.0f, drag %.0f %.0f 4, release\n",
                    b.x + b.w / 2, b.y + b.h / 2, sp.x + b.w / 2, sp.y + b.h / 2);
      r.plan += carry;
      r.plan += routePlan(step.route, o.macroTicks, start->ticks());
      rep.route = r;
      rep.nodes = o.maxNodes - budget;
      return rep;
    }
  }
  rep.nodes = o.maxNodes - budget;
  return rep;
}

bool stepChamber(const ChamberDef& def, const std::string& campaign, int number, const std::string& plan) {
  return ProbeSim::planWins(unwired(def), campaign, number, plan);
}

std::vector<std::string> spareBodies(const ChamberDef& def, const std::string& campaign, int number,
                                     const std::string& plan) {
  std::vector<std::string> out;
  for (int r = 0; r < def.rows(); ++r)
    for (int c = 0; c < def.cols(); ++c) {
      const char ch = def.cell(c, r);
      const char* kind = ch == 'c' ? "cube" : ch == 'C' ? "heavy cube" : ch == 'm' ? "mirror" : ch == 'T' ? "sentinel" : nullptr;
      if (!kind) continue;
      ChamberDef without = def;
      without.map[r][c] = '.';
      if (ProbeSim::planWins(without, campaign, number, plan))
        out.push_back(std::string(kind) + " at column " + std::to_string(c) + ", row " + std::to_string(r));
    }
  return out;
}

}  // namespace vt
