/*
 * Wraps a Sim behind a pointer to an Impl so the search can copy a chamber in play, step it one
 * tick at a time with a held direction and a jump tap, and read back the Subject, the other bodies
 * and one number for the mechanism's state. make builds the Sim with the campaign's rules and
 * refuses a chamber with no Subject. tick turns the wanted direction into key presses and releases
 * only when it changes, so `held` always matches what the Sim has down. Copy construction and copy
 * assignment copy the whole Impl, so each snapshot steps on its own.
 */
#include "sim/probe_sim.h"

#include "sim/run.h"

namespace vt {

// A snapshot is a Sim: the World and its play state are values, so copying
// one copies the chamber in play and nothing is shared with other snapshots.
struct ProbeSim::Impl {
  Sim sim;
  int held = 0;  // the key held: -1 Left, 1 Right, 0 none
};

ProbeSim::ProbeSim(std::unique_ptr<Impl> impl) : impl_(std::move(impl)) {}
ProbeSim::ProbeSim(const ProbeSim& o) : impl_(std::make_unique<Impl>(*o.impl_)) {}
ProbeSim& ProbeSim::operator=(const ProbeSim& o) {
  impl_ = std::make_unique<Impl>(*o.impl_);
  return *this;
}
ProbeSim::ProbeSim(ProbeSim&&) noexcept = default;
ProbeSim& ProbeSim::operator=(ProbeSim&&) noexcept = default;
ProbeSim::~ProbeSim() = default;

std::optional<ProbeSim> ProbeSim::make(const ChamberDef& def, const std::string& campaign, int number) {
  Sim s = Sim::start(def, Sim::rulesFor(campaign, number));
  // Without a Subject there is nothing to steer, and subject() dereferences the player, so such a
  // chamber gives no snapshot.
  if (!s.subject()) return std::nullopt;
  return ProbeSim(std::make_unique<Impl>(Impl{std::move(s), 0}));
}

void ProbeSim::tick(int horiz, bool jumpTap) {
  Sim& s = impl_->sim;
  int& h = impl_->held;
  // The old key is let go before the new one is pressed, so at most one of Left and Right is held;
  // a change from 1 to -1 sends Right up, then Left down.
  if (horiz != h) {
    if (h == 1) s.key(Key::Right, false);
    if (h == -1) s.key(Key::Left, false);
    if (horiz == 1) s.key(Key::Right, true);
    if (horiz == -1) s.key(Key::Left, true);
    h = horiz;
  }
  // Sim::key arms the jump on the press, so the tap still counts in this tick even though Space is
  // already up when the tick runs.
  if (jumpTap) {
    s.key(Key::Space, true);
    s.key(Key::Space, false);
  }
  s.tick();
  // Dust and sparks are only drawn; the search never draws, and copying
  // them would be most of the cost of a snapshot.
  s.world.parts.clear();
}
bool ProbeSim::won() const { return impl_->sim.won(); }
bool ProbeSim::dead() const { return impl_->sim.dead(); }
int ProbeSim::ticks() const { return impl_->sim.world.t; }
ProbeSim::Subject ProbeSim::subject() const {
  const Body& p = *impl_->sim.world.player();
  return {p.x, p.y, p.vx, p.vy, p.grounded};
}
std::vector<ProbeSim::Thing> ProbeSim::things() const {
  std::vector<Thing> out;
  for (const Body& b : impl_->sim.world.bodies) {
    if (b.isPlayer()) continue;
    Thing t;
    // The body id is also what place() looks up through w.body.
    t.index = b.id;
    t.kind = b.type == BodyType::Cube ? "cube" : b.type == BodyType::Heavy ? "heavy cube"
           : b.type == BodyType::Mirror ? "mirror" : b.type == BodyType::Turret ? "sentinel" : "platform";
    t.x = b.x;
    t.y = b.y;
    t.w = b.w;
    t.h = b.h;
    t.loose = !b.kin && !b.dead;
    out.push_back(t);
  }
  return out;
}
std::vector<std::pair<double, double>> ProbeSim::bodyPositions() const {
  std::vector<std::pair<double, double>> out;
  out.reserve(impl_->sim.world.bodies.size());
  for (const Body& b : impl_->sim.world.bodies)
    if (!b.isPlayer()) out.emplace_back(b.x, b.y);
  return out;
}

long long ProbeSim::mechanismKey() const {
  const World& w = impl_->sim.world;
  long long k = 0;
  // Each door adds a base-3 digit: 0 shut (open ≤ 0.05), 1 moving, 2 open (> 0.95). With two
  // doors, the first open and the second shut, k = (0·3 + 2)·3 + 0 = 6; the active slots then fold
  // in as base-131 digits.
  for (const auto& [id, d] : w.doors) k = k * 3 + (d.open > 0.95 ? 2 : d.open > 0.05 ? 1 : 0);
  for (int i = 0; i < 128; ++i)
    if (w.active[i]) k = k * 131 + i;
  // Adds the count of 'G' tiles, so breaking a pane changes the key.
  for (const auto& row : w.grid)
    for (char ch : row) k += ch == 'G';
  return k;
}
bool ProbeSim::place(int index, double x, double y) {
  World& w = impl_->sim.world;
  Body* b = w.body(index);
  if (!b) return false;
  // A copy at the new spot is tested against the walls with margin 0; on failure the real body is
  // left as it was.
  Body trial = *b;
  trial.x = x;
  trial.y = y;
  if (overlapsSolid(w, trial, 0)) return false;
  b->x = x;
  b->y = y;
  // Zeroing the velocity sets the body down at rest, so it does not keep the motion it had where
  // it was taken from.
  b->vx = b->vy = 0;
  return true;
}
std::pair<double, double> ProbeSim::exitCentre() const {
  const World& w = impl_->sim.world;
  if (w.exits.empty()) return {w.player()->cx(), w.player()->cy()};
  double x = 0, y = 0;
  for (const Cell& c : w.exits) {
    // Tiles are 40 units wide, so cell c = 3 gives x = 140, the middle of that tile; the result is
    // the mean over all exit cells.
    x += c.c * 40.0 + 20;
    y += c.r * 40.0 + 20;
  }
  return {x / static_cast<double>(w.exits.size()), y / static_cast<double>(w.exits.size())};
}

int ProbeSim::rows() const { return impl_->sim.world.rows; }
int ProbeSim::cols() const { return impl_->sim.world.cols; }
bool ProbeSim::solid(int c, int r) const { return solidAt(impl_->sim.world, c, r); }
bool ProbeSim::sees(double ax, double ay, double bx, double by) const {
  return lineOfSight(impl_->sim.world, {ax, ay}, {bx, by});
}

}  // namespace vt
