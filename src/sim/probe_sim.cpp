#include "sim/probe_sim.h"

#include <unordered_map>

#include "app/game.h"
#include "chambers/campaigns.h"
#include "sim/sim.h"
#include "sim/solution.h"

namespace vt {

namespace {
struct Setup {
  ChamberDef def;
  std::string campaign;
  int number = 1;
};

std::unique_ptr<Game> freshGame(const Setup& s) {
  auto g = std::make_unique<Game>();
  g->camps = Campaigns{};
  g->camps.lab = s.campaign == "lab";
  g->camps.local = true;
  chooseStartLists(g->camps, builtIns(), Lang::En);
  if (s.campaign == "portals") g->camps.levelSet = "portals";
  g->intro = false;
  g->levelsReady = true;
  g->settings.tutStep = 3;
  g->progress.idx = s.number - 1;
  g->scene = Scene::Play;
  loadDef(*g, s.def);
  if (!g->world) return nullptr;
  return g;
}
}  // namespace

// A snapshot is the World and the play state; one Game per search lends them
// its other fields while a tick runs. Copying deep-copies the bodies and
// points every reference (the hold, the hover, a ridden platform, a
// dispenser's last cube) at the copies.
struct ProbeSim::Impl {
  std::shared_ptr<Game> work;
  std::unique_ptr<World> world;
  PlayState play;
  int held = 0;

  Impl() = default;
  Impl(const Impl& o) : work(o.work), play(o.play), held(o.held) {
    if (!o.world) return;
    world = std::make_unique<World>(*o.world);
    std::unordered_map<const Body*, BodyPtr> remap;
    for (BodyPtr& b : world->bodies) {
      BodyPtr copy = std::make_shared<Body>(*b);
      remap[b.get()] = copy;
      b = copy;
    }
    auto fix = [&](BodyPtr& p) {
      if (!p) return;
      auto it = remap.find(p.get());
      p = it == remap.end() ? std::make_shared<Body>(*p) : it->second;
    };
    fix(world->player);
    for (Dispenser& d : world->dispensers) fix(d.cube);
    for (BodyPtr& b : world->bodies)
      if (b->ride) {
        auto it = remap.find(b->ride);
        b->ride = it == remap.end() ? nullptr : it->second.get();
      }
    if (play.grab) fix(play.grab->body);
    if (play.hover) fix(play.hover->body);
    if (play.outOfRange) fix(play.outOfRange->body);
  }

  // Runs `f` on the shared Game with this snapshot's World and play state.
  template <class F>
  void lend(F&& f) {
    std::swap(work->world, world);
    std::swap(work->play, play);
    f(*work);
    std::swap(work->world, world);
    std::swap(work->play, play);
  }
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
  auto impl = std::make_unique<Impl>();
  std::unique_ptr<Game> g = freshGame(Setup{def, campaign, number});
  if (!g) return std::nullopt;
  impl->work = std::shared_ptr<Game>(std::move(g));
  std::swap(impl->world, impl->work->world);
  std::swap(impl->play, impl->work->play);
  return ProbeSim(std::move(impl));
}

bool ProbeSim::planWins(const ChamberDef& def, const std::string& campaign, int number, const std::string& plan) {
  auto g = freshGame(Setup{def, campaign, number});
  if (!g) return false;
  return replaySolution(*g, plan, 20000).won;
}

void ProbeSim::tick(int horiz, bool jumpTap) {
  if (!impl_->world) return;
  impl_->lend([&](Game& g) {
    int& h = impl_->held;
    if (horiz != h) {
      if (h == 1) keyUp(g, Key::Right);
      if (h == -1) keyUp(g, Key::Left);
      if (horiz == 1) keyDown(g, Key::Right, false);
      if (horiz == -1) keyDown(g, Key::Left, false);
      h = horiz;
    }
    if (jumpTap) {
      keyDown(g, Key::Space, false);
      keyUp(g, Key::Space);
    }
    step(g);
    // Dust and sparks are only drawn; the search never draws, and copying
    // them would be most of the cost of a snapshot.
    g.world->parts.clear();
  });
}
bool ProbeSim::won() const { return impl_->world && impl_->world->winT > 0; }
bool ProbeSim::dead() const { return !impl_->world || impl_->world->dead; }
int ProbeSim::ticks() const { return impl_->world ? impl_->world->t : 0; }
ProbeSim::Subject ProbeSim::subject() const {
  const Body& p = *impl_->world->player;
  return {p.x, p.y, p.vx, p.vy, p.grounded};
}
std::vector<ProbeSim::Thing> ProbeSim::things() const {
  std::vector<Thing> out;
  for (const auto& b : impl_->world->bodies) {
    if (b->isPlayer()) continue;
    Thing t;
    t.index = b->id;
    t.kind = b->type == BodyType::Cube ? "cube" : b->type == BodyType::Heavy ? "heavy cube"
           : b->type == BodyType::Mirror ? "mirror" : b->type == BodyType::Turret ? "sentinel" : "platform";
    t.x = b->x;
    t.y = b->y;
    t.w = b->w;
    t.h = b->h;
    t.loose = !b->kin && !b->dead;
    out.push_back(t);
  }
  return out;
}
std::vector<std::pair<double, double>> ProbeSim::bodyPositions() const {
  std::vector<std::pair<double, double>> out;
  out.reserve(impl_->world->bodies.size());
  for (const auto& b : impl_->world->bodies)
    if (!b->isPlayer()) out.emplace_back(b->x, b->y);
  return out;
}

long long ProbeSim::mechanismKey() const {
  const World& w = *impl_->world;
  long long k = 0;
  for (const auto& [id, d] : w.doors) k = k * 3 + (d.open > 0.95 ? 2 : d.open > 0.05 ? 1 : 0);
  for (int i = 0; i < 128; ++i)
    if (w.active[i]) k = k * 131 + i;
  for (const auto& row : w.grid)
    for (char ch : row) k += ch == 'G';
  return k;
}
bool ProbeSim::place(int index, double x, double y) {
  for (auto& b : impl_->world->bodies)
    if (b->id == index) {
      Body trial = *b;
      trial.x = x;
      trial.y = y;
      if (overlapsSolid(*impl_->world, trial, 0)) return false;
      b->x = x;
      b->y = y;
      b->vx = b->vy = 0;
      return true;
    }
  return false;
}
std::pair<double, double> ProbeSim::exitCentre() const {
  const World& w = *impl_->world;
  if (w.exits.empty()) return {w.player->cx(), w.player->cy()};
  double x = 0, y = 0;
  for (const Cell& c : w.exits) {
    x += c.c * 40.0 + 20;
    y += c.r * 40.0 + 20;
  }
  return {x / static_cast<double>(w.exits.size()), y / static_cast<double>(w.exits.size())};
}

int ProbeSim::rows() const { return impl_->world->rows; }
int ProbeSim::cols() const { return impl_->world->cols; }
bool ProbeSim::solid(int c, int r) const { return solidAt(*impl_->world, c, r); }
bool ProbeSim::sees(double ax, double ay, double bx, double by) const {
  return lineOfSight(*impl_->world, {ax, ay}, {bx, by});
}

}  // namespace vt
