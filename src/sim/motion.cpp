// Body motion and tile collision: axis-aligned rectangles, one velocity
// integration per tick, positional correction instead of impulses. Mass only
// shares overlaps and sets fan lift and telekinesis strength.
#include <algorithm>
#include <cmath>

#include "core/util.h"
#include "sim/sim.h"

namespace vt {
namespace {

constexpr double kTile = 40;

// Column (or row) of a coordinate, kept within one cell beyond the map on
// either side: everything out there is solid anyway, and the bound keeps a
// wild value from turning into a huge scan.
int cellOf(double v, int count) {
  if (!(v >= 0)) return -1;  // also NaN
  if (v >= (count + 1) * kTile) return count;
  return static_cast<int>(std::floor(v / kTile));
}

struct Span {
  int c0, c1, r0, r1;
};
// Tiles under a rectangle: an edge that merely touches a tile does not
// cover it.
Span tilesUnder(const World& w, double left, double top, double right, double bottom) {
  return {cellOf(left, w.cols), cellOf(right - 0.01, w.cols), cellOf(top, w.rows), cellOf(bottom - 0.01, w.rows)};
}
Span tilesUnder(const World& w, const Body& b) { return tilesUnder(w, b.x, b.y, b.x + b.w, b.y + b.h); }

// First solid tile under the body, rows from the top, each row from the left.
std::optional<Cell> firstSolid(const World& w, const Body& b) {
  Span s = tilesUnder(w, b);
  for (int r = s.r0; r <= s.r1; ++r)
    for (int c = s.c0; c <= s.c1; ++c)
      if (solidAt(w, c, r)) return Cell{c, r};
  return std::nullopt;
}

bool solidAtPoint(const World& w, double x, double y) { return solidAt(w, cellOf(x, w.cols), cellOf(y, w.rows)); }

double overlapX(const Body& a, const Body& b) { return std::min(a.x + a.w, b.x + b.w) - std::max(a.x, b.x); }
double overlapY(const Body& a, const Body& b) { return std::min(a.y + a.h, b.y + b.h) - std::max(a.y, b.y); }

// Sample count for a ray of length d at one sample per `step` units; -1 for
// a ray that cannot be sampled (a point at infinity sees nothing).
int samplesFor(double d, double step) {
  if (!std::isfinite(d)) return -1;
  return static_cast<int>(std::min(std::ceil(d / step), 1e6));
}

// The Subject dies of a crush detected here; the caption goes with it,
// always translated.
void crush(Ctx& x, const char* cause, const char* text, double px, double py, double dx, double dy) {
  die(x, cause, px, py, dx, dy, Caption{text, true});
}

void wreckIfSentinel(Ctx& x, Body& b) {
  if (b.type == BodyType::Turret) wreckSentinel(x, b);
}

// One-way gates at the end of a move: `)` lets bodies through only while
// they move right, `(` only while they move left.
void oneWayGates(Ctx& x, Body& b) {
  World& w = x.w;
  for (const Gate& gate : w.gates) {
    double tx = gate.c * kTile, ty = gate.r * kTile;
    double ox = std::min(b.x + b.w, tx + kTile) - std::max(b.x, tx);
    double oy = std::min(b.y + b.h, ty + kTile) - std::max(b.y, ty);
    if (ox <= 0 || oy <= 0) continue;
    if ((b.cx() - (tx + 20)) * gate.dir <= 0 || b.vx * gate.dir >= 0) continue;
    b.x = gate.dir > 0 ? tx + kTile : tx - b.w;
    b.vx = 0;
    if (b.isPlayer() && w.t % 6 == 0) burst(w, gate.dir > 0 ? tx + kTile : tx, b.cy(), 1, colours::kCyan, 2);
  }
}

// Which bodies may touch which, for the pair loop. Each body is listed in
// every tile cell its rectangle reaches (the ring of cells just beyond the map
// takes everything out there), so two bodies that overlap share a cell and a
// body can only touch those listed in its own cells. The loop still meets its
// partners in index order and tests each overlap itself, so a crowded room
// resolves exactly as if every pair were compared, only without the square
// of the body count. Asked for every pair, it hands out each later body in
// turn: the plain loop the grid is checked against.
class PairGrid {
 public:
  PairGrid(const World& w, bool everyPair)
      : w_(w), n_(w.bodies.size()), every_(everyPair), cols_(w.cols + 2), rows_(w.rows + 2) {
    if (every_) return;
    listed_.resize(n_);
    at_.resize(n_);
    head_.assign(static_cast<std::size_t>(cols_) * static_cast<std::size_t>(rows_), -1);
    nodes_.reserve(4 * n_);
    for (std::size_t k = 0; k < n_; ++k) list(k, spanOf(k));
  }

  // The first body after i that may touch it; n when none does.
  std::size_t first(std::size_t i) {
    if (every_) return i + 1;
    gather(i, i);
    return take();
  }

  // The next one after j, once the pair (i, j) has been resolved. A body
  // moved by the pair is listed again where it now is, and when i itself
  // moved its partners are looked up anew from its new place.
  std::size_t next(std::size_t i, std::size_t j) { return every_ ? j + 1 : nextListed(i, j); }

 private:
  // Kept out of line, so the plain loop of a chamber with few bodies stays
  // as tight as it was.
  [[gnu::noinline]] std::size_t nextListed(std::size_t i, std::size_t j) {
    if (moved(j, at_[j])) {
      Span sj = spanOf(j);
      if (!same(sj, listed_[j])) {
        unlist(j);
        list(j, sj);
      } else {
        at_[j] = place(j);
      }
    }
    if (moved(i, gatheredAt_)) gather(i, j);
    return take();
  }

  // Where a body was when it was last placed: most pairs tested move
  // nothing, and comparing four numbers is cheaper than finding cells.
  struct Place {
    double x, y, w, h;
  };
  Place place(std::size_t k) const {
    const Body& b = w_.bodies[k];
    return {b.x, b.y, b.w, b.h};
  }
  bool moved(std::size_t k, const Place& p) const {
    const Body& b = w_.bodies[k];
    return !(b.x == p.x && b.y == p.y && b.w == p.w && b.h == p.h);
  }

  struct Node {
    std::size_t body;
    int next;  // the next node of the same cell, -1 at the end
  };

  // The cells under a body's rectangle. Edges count as inside here: an extra
  // partner costs one overlap test, a missing one would change the game.
  Span spanOf(std::size_t k) const {
    const Body& b = w_.bodies[k];
    return {cellOf(b.x, w_.cols) + 1, cellOf(b.x + b.w, w_.cols) + 1, cellOf(b.y, w_.rows) + 1,
            cellOf(b.y + b.h, w_.rows) + 1};
  }
  static bool same(const Span& a, const Span& b) {
    return a.c0 == b.c0 && a.c1 == b.c1 && a.r0 == b.r0 && a.r1 == b.r1;
  }
  int& head(int c, int r) { return head_[static_cast<std::size_t>(r * cols_ + c)]; }

  void list(std::size_t k, const Span& s) {
    listed_[k] = s;
    at_[k] = place(k);
    for (int r = s.r0; r <= s.r1; ++r)
      for (int c = s.c0; c <= s.c1; ++c) {
        nodes_.push_back({k, head(c, r)});
        head(c, r) = static_cast<int>(nodes_.size() - 1);
      }
  }
  void unlist(std::size_t k) {
    const Span& s = listed_[k];
    for (int r = s.r0; r <= s.r1; ++r)
      for (int c = s.c0; c <= s.c1; ++c)
        for (int* at = &head(c, r); *at >= 0; at = &nodes_[static_cast<std::size_t>(*at)].next)
          if (nodes_[static_cast<std::size_t>(*at)].body == k) {
            *at = nodes_[static_cast<std::size_t>(*at)].next;
            break;
          }
  }

  // Everyone listed in i's cells with an index above `after`, in index order.
  void gather(std::size_t i, std::size_t after) {
    from_ = spanOf(i);
    gatheredAt_ = place(i);
    found_.clear();
    next_ = 0;
    for (int r = from_.r0; r <= from_.r1; ++r)
      for (int c = from_.c0; c <= from_.c1; ++c)
        for (int k = head(c, r); k >= 0; k = nodes_[static_cast<std::size_t>(k)].next) {
          std::size_t b = nodes_[static_cast<std::size_t>(k)].body;
          if (b > after) found_.push_back(b);
        }
    std::sort(found_.begin(), found_.end());
    found_.erase(std::unique(found_.begin(), found_.end()), found_.end());
  }
  std::size_t take() { return next_ < found_.size() ? found_[next_++] : n_; }

  const World& w_;
  std::size_t n_;
  bool every_;
  int cols_, rows_;          // the map and the ring around it
  std::vector<int> head_;    // per cell, its first node or -1
  std::vector<Node> nodes_;  // a body's place in one cell
  std::vector<Span> listed_; // per body, the cells it is listed in
  std::vector<Place> at_;    // per body, where it was when listed
  Span from_{};              // the cells the partners were gathered from
  Place gatheredAt_{};       // and where the body was then
  std::vector<std::size_t> found_;
  std::size_t next_ = 0;     // the next of found_ to hand out
};

}  // namespace

// --- tile queries -------------------------------------------------------------

bool solidAt(const World& w, int c, int r) {
  if (r < 0 || r >= w.rows || c < 0 || c >= w.cols) return true;
  char ch = w.tile(c, r);
  switch (ch) {
    case '#': case 'G': case 'w': case 'k':
    case '<': case '>': case '^': case 'v': case 'r': case 's': case 'O': case 'o': case 'Z': case 'z':
    case 'f': case 'b': case 'F': case 'x': case '@': case '{': case '}':
      return true;
    case 'A': case 'B': case 'D': case 'Q': case 'U': case 'W': case 'Y': {
      auto it = w.doors.find(ch);
      return it == w.doors.end() || it->second.open < 0.85;
    }
    default:
      return false;
  }
}

char tileAt(const World& w, int c, int r) { return w.tile(c, r); }

bool overlapsSolid(const World& w, const Body& b, double margin) {
  Span s = tilesUnder(w, b.x - margin, b.y - margin, b.x + b.w + margin, b.y + b.h + margin);
  for (int r = s.r0; r <= s.r1; ++r)
    for (int c = s.c0; c <= s.c1; ++c)
      if (solidAt(w, c, r)) return true;
  return false;
}

int conveyorDir(const World& w, const Body& b) {
  int r = cellOf(b.y + b.h + 1, w.rows);
  int c0 = cellOf(b.x + 4, w.cols);
  int c1 = std::max(c0, cellOf(b.x + b.w - 4 - 0.01, w.cols));
  int sum = 0;
  for (int c = c0; c <= c1; ++c) {
    char ch = w.tile(c, r);
    if (ch == '}') sum += 1;
    if (ch == '{') sum -= 1;
  }
  return (sum > 0) - (sum < 0);
}

bool lineOfSight(const World& w, Point from, Point to) {
  double dx = to.x - from.x, dy = to.y - from.y;
  int n = samplesFor(std::hypot(dx, dy), 8);
  if (n < 0) return false;
  for (int k = 1; k < n; ++k) {
    double f = static_cast<double>(k) / n;
    if (solidAtPoint(w, from.x + dx * f, from.y + dy * f)) return false;
  }
  return true;
}

bool canSeeBody(const World& w, Point from, const Body& b) {
  const Point pts[] = {{b.cx(), b.cy()},
                       {b.x + 3, b.y + 3},
                       {b.x + b.w - 3, b.y + 3},
                       {b.x + 3, b.y + b.h - 3},
                       {b.x + b.w - 3, b.y + b.h - 3}};
  for (const Point& p : pts)
    if (lineOfSight(w, from, p)) return true;
  return false;
}

bool clearShot(const World& w, Point from, Point to, const Body* excluded) {
  double dx = to.x - from.x, dy = to.y - from.y;
  int n = samplesFor(std::hypot(dx, dy), 6);
  if (n < 0) return false;
  for (int k = 1; k < n; ++k) {
    double f = static_cast<double>(k) / n;
    double x = from.x + dx * f, y = from.y + dy * f;
    if (solidAtPoint(w, x, y)) return false;
    for (const Body& b : w.bodies) {
      if (&b == excluded || b.isPlayer()) continue;
      if (x >= b.x && x <= b.x + b.w && y >= b.y && y <= b.y + b.h) return false;
    }
  }
  return true;
}

// --- moving one body ----------------------------------------------------------

void moveBody(Ctx& x, Body& b) {
  b.grounded = false;
  b.x += b.vx;
  collideTiles(x, b, true);
  b.y += b.vy;
  collideTiles(x, b, false);
  oneWayGates(x, b);
}

void collideTiles(Ctx& x, Body& b, bool alongX) {
  World& w = x.w;
  for (int pass = 0; pass < 4; ++pass) {
    std::optional<Cell> hit = firstSolid(w, b);
    if (!hit) return;
    const int c = hit->c, r = hit->r;
    const double v = alongX ? b.vx : b.vy;
    if (w.portals[0] && w.portals[1] && v != 0 && !b.kin && enterPortal(x, b, c, r, alongX, v)) return;
    // Only a thrown or falling body breaks glass: the Subject never does.
    if (w.tile(c, r) == 'G' && !b.isPlayer() && std::abs(v) > 7) {
      breakGlass(x, c, r);
      b.vx *= 0.7;
      b.vy *= 0.7;
      continue;
    }
    if (v == 0) {
      unstick(w, b);
      return;
    }
    if (alongX) {
      b.x = v > 0 ? c * kTile - b.w : (c + 1) * kTile;
      if (std::abs(v) > 7) wreckIfSentinel(x, b);
      b.vx = 0;
      continue;
    }
    if (v < 0) {
      b.y = (r + 1) * kTile;
      b.vy = 0;
      continue;
    }
    // Falling onto row r: trampolines under the body remember the landing.
    bool pad = false;
    int c0 = cellOf(b.x, w.cols), c1 = cellOf(b.x + b.w - 0.01, w.cols);
    for (int cc = c0; cc <= c1; ++cc) {
      if (w.tile(cc, r) != 'b') continue;
      w.padT[1000 * r + cc] = w.t;
      pad = true;
    }
    if (pad && v > 2.5) {
      b.y = r * kTile - b.h;
      b.vy = -15;  // whatever the landing speed
      b.grounded = false;
      x.sound("bounce");
      dustPuff(w, b.cx(), b.y + b.h, 4);
      if (b.isPlayer()) b.squash = 6;
      return;
    }
    b.y = r * kTile - b.h;
    b.grounded = true;
    if (b.isPlayer()) {
      if (v > 6) {
        b.squash = 8;
        dustPuff(w, b.cx(), b.y + b.h, 6);
        x.sound("land", v);
      }
    } else if (v > 5) {
      dustPuff(w, b.cx(), b.y + b.h, 5);
      x.sound("thud", b.mass, v);
      if (v > 7) wreckIfSentinel(x, b);
    }
    b.vy = 0;
  }
}

void breakGlass(Ctx& x, int c, int r) {
  World& w = x.w;
  if (w.tile(c, r) != 'G') return;
  w.grid[static_cast<std::size_t>(r)][static_cast<std::size_t>(c)] = '.';
  x.play.addShake(4);
  x.sound("glass");
  Event broken = Event::of(EventKind::GlassBroken);
  broken.c = c;
  broken.r = r;
  x.out.push_back(broken);
  for (int i = 0; i < 14; ++i) {
    Particle p;
    p.x = kTile * c + kTile * w.random();
    p.y = kTile * r + kTile * w.random();
    p.vx = 8 * (w.random() - 0.5);
    p.vy = 8 * (w.random() - 0.8);
    p.life = 40 + 30 * w.random();
    p.col = colours::kShard;
    p.s = 2 + 4 * w.random();
    w.parts.push_back(std::move(p));
  }
}

void unstick(World& w, Body& b) {
  for (int pass = 0; pass < 4; ++pass) {
    std::optional<Cell> hit = firstSolid(w, b);
    if (!hit) return;
    double tx = hit->c * kTile, ty = hit->r * kTile;
    double ox = std::min(b.x + b.w, tx + kTile) - std::max(b.x, tx);
    double oy = std::min(b.y + b.h, ty + kTile) - std::max(b.y, ty);
    if (ox < oy) {
      b.x += b.cx() < tx + 20 ? -ox : ox;
    } else {
      b.y += b.cy() < ty + 20 ? -oy : oy;
      if (b.y + b.h <= ty) b.grounded = true;
    }
  }
}

void wreckSentinel(Ctx& x, Body& b) {
  if (b.type != BodyType::Turret || b.dead) return;
  World& w = x.w;
  b.dead = true;
  x.play.addShake(3);
  x.sound("crunch");
  double cx = b.cx(), bottom = b.y + b.h;
  b.w = 44;
  b.h = 30;
  b.x = cx - 22;
  b.y = bottom - 30;
  b.alert = 0;
  b.aim.reset();
  unstick(w, b);
  burst(w, b.cx(), b.y + b.h - 20, 12, colours::kEmber, 7);
}

// --- body against body --------------------------------------------------------

void pairs(Ctx& x, bool everyPair) {
  World& w = x.w;
  const std::size_t n = w.bodies.size();
  // With few bodies comparing every pair costs less than listing them.
  constexpr std::size_t kFewBodies = 24;
  PairGrid grid(w, everyPair || n < kFewBodies);
  for (std::size_t i = 0; i < n; ++i) {
    for (std::size_t j = grid.first(i); j < n && j < w.bodies.size(); j = grid.next(i, j)) {
      Body& a = w.bodies[i];
      Body& b = w.bodies[j];
      // A held body passes through the Subject, and the Subject cannot stand
      // on what it holds.
      if ((a.held && b.isPlayer()) || (b.held && a.isPlayer())) continue;
      if (w.dead && (a.isPlayer() || b.isPlayer())) continue;
      double ox = overlapX(a, b), oy = overlapY(a, b);
      if (!(ox > 0 && oy > 0)) continue;

      if (a.kin || b.kin) {
        if (a.kin && b.kin) continue;
        Body& p = a.kin ? a : b;
        Body& q = a.kin ? b : a;
        bool vertical = oy < ox + 6;
        if (vertical && q.cy() < p.cy()) {
          q.y = p.y - q.h;
          q.vy = std::min(q.vy, p.vy);
          if (!q.held) q.grounded = true;
          q.ride = p.id;
        } else if (vertical) {
          q.y = p.y + p.h;
          q.vy = std::max(q.vy, p.vy);
        } else {
          q.x = q.cx() < p.cx() ? p.x - q.w : p.x + p.w;
          if (!q.held && std::abs(q.vx) < std::abs(p.vx)) q.vx = p.vx;
        }
        unstick(w, q);
        if (q.isPlayer() && overlapsSolid(w, q, -2)) {
          const char* text = "Schiacciato da una piattaforma in movimento.";
          if (vertical) {
            crush(x, "platform", text, q.cx(), q.cy() < p.cy() ? q.y + q.h : q.y, 0, 1);
          } else if (q.cx() < p.cx()) {
            crush(x, "platform", text, q.x + q.w, q.cy(), -1, 0);
          } else {
            crush(x, "platform", text, q.x, q.cy(), 1, 0);
          }
        }
        continue;
      }

      if (oy < ox) {
        // Stacking: u on top of l.
        Body& u = a.y < b.y ? a : b;
        Body& l = a.y < b.y ? b : a;
        double rel = u.vy - l.vy;
        if (rel > 7) {
          wreckIfSentinel(x, u);
          wreckIfSentinel(x, l);
          x.sound("thud", u.mass, rel);
        }
        bool flattened = false;
        if (l.isPlayer() && !u.held && u.vy > 10 && rel > 10) {
          bool was = w.dead;
          crush(x, "object", "Schiacciato da un oggetto in caduta.", l.cx(), l.y, 0, 1);
          flattened = !was && w.dead;
        }
        if (flattened) {
          // It comes to rest on the flattened Subject.
          u.y = l.y + l.h - 4 - u.h;
          u.vy = 0;
        } else {
          u.y = l.y - u.h;
          u.vy = std::min(u.vy, l.vy);
        }
        if (!u.held) u.grounded = true;
        unstick(w, u);
        continue;
      }

      // Side by side: e on the left, f on the right.
      Body& e = a.x < b.x ? a : b;
      Body& f = a.x < b.x ? b : a;
      double rel = e.vx - f.vx;
      if (std::abs(rel) > 6) {
        wreckIfSentinel(x, e);
        wreckIfSentinel(x, f);
        x.sound("thud", 1, std::abs(rel));
      }
      double ie = e.held ? 0 : 1 / e.mass, jf = f.held ? 0 : 1 / f.mass;
      if (ie + jf == 0) continue;
      e.x -= ox * ie / (ie + jf);
      f.x += ox * jf / (ie + jf);
      double m = (e.vx * e.mass + f.vx * f.mass) / (e.mass + f.mass);
      // Only closing speeds are reduced.
      if (!e.held && e.vx > m) e.vx = m;
      if (!f.held && f.vx < m) f.vx = m;
      unstick(w, e);
      unstick(w, f);
    }
  }
}

// --- tick phases ----------------------------------------------------------------

void tiltsAndSmoke(Ctx& x) {
  World& w = x.w;
  for (Body& b : w.bodies) {
    if (b.isPlayer() || b.kin) continue;
    if (b.type == BodyType::Turret) {
      if (b.dead && w.t % 14 == 0) smokePuff(w, b.cx() + 6, b.y + 4);
      continue;
    }
    double target = 0;
    if (b.held) target = 0.08 * std::sin(w.t / 9.0 + b.id);
    else if (!b.grounded) target = clamp(0.035 * b.vx, -0.4, 0.4);
    b.tilt += (target - b.tilt) * 0.15;
  }
}

void movePlatforms(Ctx& x) {
  World& w = x.w;
  for (Body& b : w.bodies) {
    if (!b.kin) continue;
    double len = std::hypot(b.dx, b.dy);
    if (len == 0) {
      b.vx = 0;
      b.vy = 0;
      continue;
    }
    double a = w.t * b.spd / (2 * len) + b.ph;
    a -= std::floor(a);
    double q = a < 0.5 ? 2 * a : 2 - 2 * a;
    double e = q * q * (3 - 2 * q);  // slows to a stop at both ends
    double nx = b.x0 + b.dx * e, ny = b.y0 + b.dy * e;
    b.vx = nx - b.x;
    b.vy = ny - b.y;
    b.x = nx;
    b.y = ny;
  }
}

void fanLift(Ctx& x) {
  World& w = x.w;
  for (Fan& fan : w.fans) {
    int row = fan.r - 1;
    while (row > 0 && !solidAt(w, fan.c, row)) --row;
    fan.top = row + 1;
    double top = fan.top * kTile, face = fan.r * kTile;
    double bandL = fan.c * kTile + 3, bandR = fan.c * kTile + 37;
    for (Body& b : w.bodies) {
      if (b.held || b.kin) continue;
      double overlap = std::min(b.x + b.w, bandR) - std::max(b.x, bandL);
      double bottom = b.y + b.h;
      if (overlap < 10 || bottom < top || bottom > face + 2) continue;
      b.vy += (-6.5 / std::sqrt(b.mass) - b.vy) * 0.3;
      if (b.isPlayer() && w.t % 3 == 0) x.sound("fan");
      if (w.t % 4 == 0) {
        Particle p;
        p.x = fan.c * kTile + 6 + 28 * w.random();
        p.y = bottom - 2;
        p.vx = 0.6 * (w.random() - 0.5);
        p.vy = -3 - 2 * w.random();
        p.life = 14 + 10 * w.random();
        p.fade = 24;
        p.col = colours::kFanAir;
        p.s = 1.5 + 1.5 * w.random();
        p.g = 0;
        p.round = true;
        w.parts.push_back(std::move(p));
      }
    }
  }
}

void gravityConveyorFriction(Ctx& x) {
  World& w = x.w;
  for (Body& b : w.bodies) {
    if (b.held || b.kin) continue;
    b.vy = std::min(b.vy + 0.5, 18.0);
    if (b.isPlayer()) continue;  // walking sets the Subject's vx
    int d = b.grounded ? conveyorDir(w, b) : 0;
    if (d != 0) {
      b.vx += (2.0 * d - b.vx) * 0.3;  // belts carry at 2 units per tick
    } else if (b.grounded) {
      b.vx *= 0.8;
      if (std::abs(b.vx) < 0.05) b.vx = 0;
    } else {
      b.vx *= 0.995;
    }
  }
}

// A move never adds or removes a body, so the reference stays good.
void moveBodies(Ctx& x) {
  World& w = x.w;
  for (std::size_t i = 0; i < w.bodies.size(); ++i) {
    Body& b = w.bodies[i];
    if (!b.kin) moveBody(x, b);
  }
}

void pairsPhase(Ctx& x) {
  pairs(x);
  pairs(x);
}

void ridingPhase(Ctx& x) {
  World& w = x.w;
  for (std::size_t i = 0; i < w.bodies.size(); ++i) {
    Body& b = w.bodies[i];
    if (b.ride < 0) continue;
    const Body* plat = w.body(b.ride);
    b.ride = -1;
    if (!plat || b.held || std::abs(plat->vx) <= 0.001) continue;
    b.x += plat->vx;
    collideTiles(x, b, true);
  }
}

}  // namespace vt
