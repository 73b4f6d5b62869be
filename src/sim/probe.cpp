#include "sim/probe.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <queue>
#include <memory>
#include <unordered_set>

#include "sim/probe_sim.h"

namespace vt {

// Every control taken out: doors rest shut (inverted ones open), and the
// hazards a plate or lever would switch off (fields, wall turrets, sweepers,
// inhibitors) stay on.
ChamberDef unwired(const ChamberDef& def) {
  ChamberDef d = def;
  for (auto* lists : {&d.doors, &d.fields, &d.turrets, &d.sweepers, &d.inhibitors})
    for (auto& [id, list] : *lists) list.clear();
  return d;
}

namespace {

// One thing a player does from where the Subject stands: walk a step, wait,
// or jump with a way of steering in the air. After its own ticks an action
// goes on, holding what it holds then, until the Subject lands, so that the
// search decides almost only on the ground: a walk off a ledge becomes a drop.
struct Action {
  bool jump;
  int dir1;      // -1 left, 0 neither, 1 right
  int switchAt;  // tick at which dir2 takes over (-1: never)
  int dir2;
  int minTicks;  // ticks before landing may end the action
};
constexpr Action kActions[] = {
    {false, 1, -1, 0, 6},  {false, -1, -1, 0, 6},  {false, 1, 6, 0, 6},   {false, -1, 6, 0, 6},
    {false, 0, -1, 0, 12}, {true, 1, -1, 0, 4},    {true, -1, -1, 0, 4},  {true, 0, -1, 0, 4},
    {true, 1, 8, 0, 4},    {true, -1, 8, 0, 4},    {true, 1, 16, 0, 4},   {true, -1, 16, 0, 4},
    {true, 0, 16, 1, 4},   {true, 0, 16, -1, 4},   {true, 1, 16, -1, 4},  {true, -1, 16, 1, 4},
};
constexpr int kActionCount = static_cast<int>(sizeof kActions / sizeof kActions[0]);
constexpr int kMaxActionTicks = 150;  // a long fall; beyond it the action just stops

// What the keys were at each tick of an action, for the plan.
struct KeyLog {
  std::string plan;
  int held = 0;
  void set(int tick, int dir) {
    if (dir == held) return;
    if (held == 1) line(tick, "up Right");
    if (held == -1) line(tick, "up Left");
    if (dir == 1) line(tick, "down Right");
    if (dir == -1) line(tick, "down Left");
    held = dir;
  }
  void jump(int tick) {
    line(tick, "down Space");
    line(tick, "up Space");
  }
  void line(int tick, const char* what) { plan += std::to_string(tick) + " key " + what + "\n"; }
};

// Plays one action; the log (when given) records its key events.
void play(ProbeSim& s, const Action& a, KeyLog* log) {
  for (int t = 0; t < kMaxActionTicks; ++t) {
    const int dir = a.switchAt >= 0 && t >= a.switchAt ? a.dir2 : a.dir1;
    const bool jump = a.jump && t == 0;
    if (log) {
      log->set(s.ticks(), dir);
      if (jump) log->jump(s.ticks());
    }
    s.tick(dir, jump);
    if (s.won() || s.dead()) return;
    if (t + 1 >= a.minTicks && (a.switchAt < 0 || t + 1 >= a.switchAt) && s.subject().grounded) return;
  }
}

// States that differ by less than a player could tell apart count as one:
// the Subject's position to a few units, its speed roughly, whether it
// stands, where every other body is and what the mechanisms show.
std::uint64_t stateKey(const ProbeSim& s) {
  const ProbeSim::Subject p = s.subject();
  auto mix = [](std::uint64_t h, std::int64_t v) {
    h ^= static_cast<std::uint64_t>(v) + 0x9e3779b97f4a7c15ull + (h << 6) + (h >> 2);
    return h;
  };
  std::uint64_t h = 1469598103934665603ull;
  h = mix(h, static_cast<std::int64_t>(std::floor(p.x / 4)));
  h = mix(h, static_cast<std::int64_t>(std::floor(p.y / 4)));
  h = mix(h, static_cast<std::int64_t>(std::lround(p.vx / 2)));
  h = mix(h, static_cast<std::int64_t>(std::lround(p.vy / 3)));
  h = mix(h, p.grounded ? 1 : 0);
  s.eachBodyAt([&](double x, double y) {
    h = mix(h, static_cast<std::int64_t>(std::floor(x / 20)));
    h = mix(h, static_cast<std::int64_t>(std::floor(y / 20)));
  });
  h = mix(h, s.mechanismKey());
  return h;
}

struct Node {
  int parent;  // index into the node list, -1 for the start
  int action;
  int ticks;   // the World's tick count after it
};

struct SearchOutcome {
  bool won = false;
  int wonTicks = 0;
  std::vector<int> route;                   // action indexes from the start
  std::vector<ProbeSim::Subject> standing;  // where the Subject stood on the way
  bool exhausted = true;
};

// Best first over actions: the state nearest the exit goes first, with a
// toll for every action taken, so that a route that exists is found early and
// the search still spreads out when the way is not straight.
SearchOutcome search(const ProbeSim& start, const ProbeOptions& o, int& budget, bool collectStanding) {
  SearchOutcome out;
  std::vector<Node> nodes;
  std::vector<ProbeSim> sims;  // the open states, by slot
  std::vector<int> freeSlots;
  struct Open {
    double priority;
    int node;  // -1 for the start
    int slot;
    int depth;
    bool operator<(const Open& b) const { return priority > b.priority; }
  };
  std::priority_queue<Open> open;
  std::unordered_set<std::uint64_t> seen;
  // Plain copies, not a structured binding: the sanitizer build's compiler
  // does not let a lambda capture one.
  const std::pair<double, double> exitAt = start.exitCentre();
  const double ex = exitAt.first, ey = exitAt.second;
  auto priority = [&](const ProbeSim& s, int depth) {
    const ProbeSim::Subject p = s.subject();
    return 0.1 * std::hypot(p.x + 12 - ex, p.y + 20 - ey) + 30.0 * depth;
  };
  seen.insert(stateKey(start));
  sims.push_back(start);
  open.push({priority(start, 0), -1, 0, 0});
  nodes.reserve(1024);
  while (!open.empty()) {
    if (budget <= 0) {
      out.exhausted = false;
      break;
    }
    --budget;
    const Open cur = open.top();
    open.pop();
    ProbeSim sim = std::move(sims[cur.slot]);
    freeSlots.push_back(cur.slot);
    if (sim.ticks() - start.ticks() >= o.maxTicks) {
      out.exhausted = false;
      continue;
    }
    for (int ai = 0; ai < kActionCount; ++ai) {
      ProbeSim next = sim;
      play(next, kActions[ai], nullptr);
      if (next.dead()) continue;
      nodes.push_back({cur.node, ai, next.ticks()});
      const int me = static_cast<int>(nodes.size()) - 1;
      if (next.won()) {
        out.won = true;
        out.wonTicks = next.ticks();
        for (int i = me; i >= 0; i = nodes[i].parent) out.route.push_back(nodes[i].action);
        std::reverse(out.route.begin(), out.route.end());
        return out;
      }
      if (!seen.insert(stateKey(next)).second) continue;
      if (collectStanding && next.subject().grounded) out.standing.push_back(next.subject());
      const double pr = priority(next, cur.depth + 1);
      int slot;
      if (!freeSlots.empty()) {
        slot = freeSlots.back();
        freeSlots.pop_back();
        sims[slot] = std::move(next);
      } else {
        slot = static_cast<int>(sims.size());
        sims.push_back(std::move(next));
      }
      open.push({pr, me, slot, cur.depth + 1});
    }
  }
  return out;
}

// The route as timed key events, delivered before the tick they name: the
// actions played again from the start, their keys written down.
std::string routePlan(const ProbeSim& start, const std::vector<int>& route) {
  ProbeSim s = start;
  KeyLog log;
  for (int a : route) play(s, kActions[a], &log);
  log.set(s.ticks(), 0);
  return log.plan;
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
    r.plan = "# found by the search: walking and jumping only\n" + routePlan(*start, walk.route);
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
      r.plan += routePlan(placed, step.route);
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
