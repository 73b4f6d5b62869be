#include "sim/probe_sim.h"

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

struct ProbeSim::Impl {
  std::shared_ptr<const Setup> setup;
  struct Event {
    int horiz = 0;
    bool jump = false;
    bool place = false;
    int index = 0;
    double x = 0, y = 0;
  };
  std::vector<Event> log;
  std::shared_ptr<Game> g;
  std::size_t gAt = 0;
  int held = 0;

  void apply(Game& game, const Event& e, int& h) {
    if (e.place) {
      for (auto& b : game.world->bodies)
        if (b->id == e.index) {
          b->x = e.x;
          b->y = e.y;
          b->vx = b->vy = 0;
        }
      return;
    }
    if (e.horiz != h) {
      if (h == 1) keyUp(game, Key::Right);
      if (h == -1) keyUp(game, Key::Left);
      if (e.horiz == 1) keyDown(game, Key::Right, false);
      if (e.horiz == -1) keyDown(game, Key::Left, false);
      h = e.horiz;
    }
    if (e.jump) {
      keyDown(game, Key::Space, false);
      keyUp(game, Key::Space);
    }
    step(game);
  }
  Game& game() {
    if (!g || gAt > log.size()) {
      g = freshGame(*setup);
      gAt = 0;
      held = 0;
    }
    while (gAt < log.size()) apply(*g, log[gAt++], held);
    return *g;
  }
};

ProbeSim::ProbeSim(std::unique_ptr<Impl> impl) : impl_(std::move(impl)) {}
ProbeSim::ProbeSim(const ProbeSim& o) : impl_(std::make_unique<Impl>(*o.impl_)) { impl_->g.reset(); }
ProbeSim& ProbeSim::operator=(const ProbeSim& o) {
  impl_ = std::make_unique<Impl>(*o.impl_);
  impl_->g.reset();
  return *this;
}
ProbeSim::ProbeSim(ProbeSim&&) noexcept = default;
ProbeSim& ProbeSim::operator=(ProbeSim&&) noexcept = default;
ProbeSim::~ProbeSim() = default;

std::optional<ProbeSim> ProbeSim::make(const ChamberDef& def, const std::string& campaign, int number) {
  auto impl = std::make_unique<Impl>();
  impl->setup = std::make_shared<Setup>(Setup{def, campaign, number});
  impl->g = freshGame(*impl->setup);
  if (!impl->g) return std::nullopt;
  return ProbeSim(std::move(impl));
}

bool ProbeSim::planWins(const ChamberDef& def, const std::string& campaign, int number, const std::string& plan) {
  auto g = freshGame(Setup{def, campaign, number});
  if (!g) return false;
  return replaySolution(*g, plan, 20000).won;
}

void ProbeSim::tick(int horiz, bool jumpTap) {
  Impl::Event e;
  e.horiz = horiz;
  e.jump = jumpTap;
  impl_->game();
  impl_->log.push_back(e);
}
bool ProbeSim::won() const { return impl_->game().world && impl_->game().world->winT > 0; }
bool ProbeSim::dead() const { return !impl_->game().world || impl_->game().world->dead; }
int ProbeSim::ticks() const { return impl_->game().world ? impl_->game().world->t : 0; }
ProbeSim::Subject ProbeSim::subject() const {
  const Body& p = *impl_->game().world->player;
  return {p.x, p.y, p.vx, p.vy, p.grounded};
}
std::vector<ProbeSim::Thing> ProbeSim::things() const {
  std::vector<Thing> out;
  for (const auto& b : impl_->game().world->bodies) {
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
long long ProbeSim::mechanismKey() const {
  const World& w = *impl_->game().world;
  long long k = 0;
  for (const auto& [id, d] : w.doors) k = k * 3 + (d.open > 0.95 ? 2 : d.open > 0.05 ? 1 : 0);
  for (int i = 0; i < 128; ++i)
    if (w.active[i]) k = k * 131 + i;
  for (const auto& row : w.grid)
    for (char ch : row) k += ch == 'G';
  return k;
}
bool ProbeSim::place(int index, double x, double y) {
  Impl::Event e;
  e.place = true;
  e.index = index;
  e.x = x;
  e.y = y;
  Game& g = impl_->game();
  for (auto& b : g.world->bodies)
    if (b->id == index) {
      Body trial = *b;
      trial.x = x;
      trial.y = y;
      if (overlapsSolid(*g.world, trial, 0)) return false;
    }
  impl_->log.push_back(e);
  return true;
}
int ProbeSim::rows() const { return impl_->game().world->rows; }
int ProbeSim::cols() const { return impl_->game().world->cols; }
bool ProbeSim::solid(int c, int r) const { return solidAt(*impl_->game().world, c, r); }
bool ProbeSim::sees(double ax, double ay, double bx, double by) const {
  return lineOfSight(*impl_->game().world, {ax, ay}, {bx, by});
}

}  // namespace vt
