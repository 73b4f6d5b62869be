#include "sim/portals.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "core/util.h"

namespace vt {
namespace {

constexpr Rgb kViolet = colours::kViolet;

// The seven colours the player picks the two portal colours from.
constexpr Rgb kPalette[7] = {{95, 211, 232}, {46, 144, 255},  {255, 204, 92}, {244, 114, 208},
                             {87, 227, 176}, {242, 240, 234}, {92, 84, 240}};

int sgn(double v) { return v > 0 ? 1 : (v < 0 ? -1 : 0); }

bool isWallFace(const Portal& p) { return p.nx != 0; }

// The two tiles a portal anchored at (c, r) covers on a face with this normal.
void coveredTiles(int c, int r, int nx, Cell out[2]) {
  out[0] = {c, r};
  out[1] = nx != 0 ? Cell{c, r + 1} : Cell{c + 1, r};
}

// A portal can stand on (c, r) facing (nx, ny): the tile takes portals and
// there is air in front of it.
bool footing(const World& w, int c, int r, int nx, int ny) {
  return takesPortal(w, c, r) && !solidAt(w, c + nx, r + ny);
}

bool joystickFree(const Ctx& x) { return !x.play.joy.has_value(); }

// Left half of the world strip, where a touch steers. Without a view the
// World itself is the strip.
bool leftHalf(const Ctx& x, double sx) {
  double left = 0, wdt = 0;
  x.strip(left, wdt);
  return sx - left < 0.5 * wdt;
}

void startJoystick(Ctx& x, int id, double sx, double sy) { x.play.joy = Joy{id, sx, sy, sx, sy}; }

// Reports a step of the portal tutorial (the caller advances it when it is
// running and stands exactly at `step`).
void portalTutorialEvent(Ctx& x, int step) { x.emit(EventKind::PortalTutorial, step); }

// A press hits a portal within 20 + tol of its face line and within its span
// widened by tol.
bool pressHitsPortal(const Portal& p, Point at, double tol) {
  if (isWallFace(p))
    return std::fabs(at.x - p.x0) <= 20 + tol && at.y >= p.y0 - tol && at.y <= p.y1 + tol;
  return std::fabs(at.y - p.y0) <= 20 + tol && at.x >= p.x0 - tol && at.x <= p.x1 + tol;
}

}  // namespace

// --- surfaces ----------------------------------------------------------------

bool takesPortal(const World& w, int c, int r) {
  switch (w.tile(c, r)) {
    case 'w': return true;
    case '#': return w.wallsTakePortals;
    case 'k': {
      auto it = w.panels.find('k');
      return it != w.panels.end() && it->second.on;
    }
    default: return false;
  }
}

bool aimableSurface(const World& w, char tile) {
  switch (tile) {
    case 'w':
    case 'k': return true;
    case '#': return w.wallsTakePortals;
    default: return false;
  }
}

bool aimableSurface(const World& w, int c, int r) { return aimableSurface(w, w.tile(c, r)); }

bool grillBlocks(const World& w, int c, int r) {
  if (w.tile(c, r) != '%') return false;
  for (const Grill& gr : w.grills)
    if (gr.c == c && gr.r == r) return gr.on;
  return false;
}

// --- the shot ------------------------------------------------------------------

std::optional<ShotHit> castShot(const World& w, Point from, double x, double y) {
  double ux = x - from.x, uy = y - from.y;
  double len = std::hypot(ux, uy);
  if (len < 1) return std::nullopt;
  ux /= len;
  uy /= len;
  const double inf = std::numeric_limits<double>::infinity();
  int c = static_cast<int>(std::floor(from.x / 40)), r = static_cast<int>(std::floor(from.y / 40));
  int stepX = sgn(ux), stepY = sgn(uy);
  // Ray length to the next vertical (x) and horizontal (y) tile boundary.
  double tMaxX = stepX > 0 ? (40.0 * (c + 1) - from.x) / ux : (stepX < 0 ? (40.0 * c - from.x) / ux : inf);
  double tMaxY = stepY > 0 ? (40.0 * (r + 1) - from.y) / uy : (stepY < 0 ? (40.0 * r - from.y) / uy : inf);
  double tDeltaX = stepX != 0 ? 40.0 / std::fabs(ux) : inf;
  double tDeltaY = stepY != 0 ? 40.0 / std::fabs(uy) : inf;
  ShotHit h;
  h.c = c;
  h.r = r;
  while (h.dist < kShotRange) {
    // On a tie the vertical axis wins: a corner is entered through its
    // top or bottom face.
    if (tMaxX < tMaxY) {
      h.c += stepX;
      h.dist = tMaxX;
      tMaxX += tDeltaX;
      h.nx = -stepX;
      h.ny = 0;
    } else {
      h.r += stepY;
      h.dist = tMaxY;
      tMaxY += tDeltaY;
      h.nx = 0;
      h.ny = -stepY;
    }
    if (grillBlocks(w, h.c, h.r)) {
      h.blocked = true;
      return h;
    }
    if (solidAt(w, h.c, h.r)) {
      h.landed = true;
      return h;
    }
  }
  h.dist = std::min(h.dist, kShotRange);
  return h;
}

Point portalMuzzle(const World& w) {
  if (!w.player()) return {};
  const Body& p = *w.player();
  return {p.cx() + 4.0 * p.face, p.cy() - 6};
}

std::optional<Point> portalAim(const World& w, double x, double y, double tol, Point M) {
  int tc = static_cast<int>(std::floor(x / 40)), tr = static_cast<int>(std::floor(y / 40));
  if (!aimableSurface(w, tc, tr)) {
    // A press just beside a surface still aims at it.
    std::optional<Cell> best;
    double bestD = 0;
    for (int r = tr - 1; r <= tr + 1; ++r)
      for (int c = tc - 1; c <= tc + 1; ++c) {
        if (!aimableSurface(w, c, r)) continue;
        double px = clamp(x, 40.0 * c, 40.0 * c + 40), py = clamp(y, 40.0 * r, 40.0 * r + 40);
        double d = std::hypot(x - px, y - py);
        if (d > tol) continue;
        if (!best || d < bestD) {
          best = Cell{c, r};
          bestD = d;
        }
      }
    if (!best) return std::nullopt;
    tc = best->c;
    tr = best->r;
  }
  // Faces in the order right, left, bottom, top.
  static constexpr int kFaces[4][2] = {{1, 0}, {-1, 0}, {0, 1}, {0, -1}};
  std::optional<Point> out;
  double bestScore = 0;
  for (const auto& f : kFaces) {
    int nx = f[0], ny = f[1];
    if (solidAt(w, tc + nx, tr + ny)) continue;
    Point q;
    if (nx != 0) {
      double line = nx > 0 ? 40.0 * (tc + 1) : 40.0 * tc;
      if (!((M.x - line) * nx > 0)) continue;
      q = {line - 0.5 * nx, clamp(y, 40.0 * tr + 1, 40.0 * tr + 39)};
    } else {
      double line = ny > 0 ? 40.0 * (tr + 1) : 40.0 * tr;
      if (!((M.y - line) * ny > 0)) continue;
      q = {clamp(x, 40.0 * tc + 1, 40.0 * tc + 39), line - 0.5 * ny};
    }
    double dx = M.x - q.x, dy = M.y - q.y, dl = std::hypot(dx, dy);
    double facing = dl > 0 ? (dx * nx + dy * ny) / dl : 0;
    auto s = castShot(w, M, q.x, q.y);
    bool lands = s && s->landed && s->c == tc && s->r == tr && s->nx == nx && s->ny == ny;
    double score = std::hypot(x - q.x, y - q.y) - 3 * facing + (lands ? 0 : 1e6);
    if (!out || score < bestScore) {
      out = q;
      bestScore = score;
    }
  }
  return out;
}

// --- placing and closing ---------------------------------------------------------

Portal mkPortal(int colour, int c, int r, int nx, int ny, int tick) {
  Portal p;
  p.color = colour;
  p.c = c;
  p.r = r;
  p.nx = nx;
  p.ny = ny;
  p.bornT = tick;
  if (nx != 0) {
    p.x0 = p.x1 = nx > 0 ? 40.0 * (c + 1) : 40.0 * c;
    p.y0 = 40.0 * r;
    p.y1 = 40.0 * (r + 2);
  } else {
    p.y0 = p.y1 = ny > 0 ? 40.0 * (r + 1) : 40.0 * r;
    p.x0 = 40.0 * c;
    p.x1 = 40.0 * (c + 2);
  }
  p.cx = (p.x0 + p.x1) / 2;
  p.cy = (p.y0 + p.y1) / 2;
  p.flashT = -1000;
  return p;
}

Rgb portalPaletteRgb(int index) { return kPalette[clamp(index, 0, 6)]; }

void burstPortal(Ctx& x, const Portal& p, int count, double speed) {
  burst(x.w, p.cx, p.cy, count, x.rules.portalRgb[p.color == 0 ? 0 : 1], speed);
}

void closePortal(Ctx& x, int colour) {
  if (colour < 0 || colour > 1) return;
  auto& slot = x.w.portals[static_cast<std::size_t>(colour)];
  if (!slot) return;
  Portal p = *slot;
  slot.reset();
  burstPortal(x, p, 12, 4);
  x.sound("fizzle");
}

void switchPortalColour(Ctx& x) {
  x.play.portalColor = 1 - x.play.portalColor;
  Point m = portalMuzzle(x.w);
  burst(x.w, m.x, m.y, 8, x.rules.portalRgb[x.play.portalColor == 0 ? 0 : 1], 3);
  x.sound("grab", 1);
  portalTutorialEvent(x, 1);
}

bool firePortal(Ctx& cx, double x, double y) {
  World& w = cx.w;
  if (!w.player()) return false;
  Point M = portalMuzzle(w);
  auto s = castShot(w, M, x, y);
  if (!s) return false;
  double len = std::hypot(x - M.x, y - M.y);
  Point H{M.x + (x - M.x) / len * s->dist, M.y + (y - M.y) / len * s->dist};
  int m = cx.play.portalColor;
  auto& own = w.portals[static_cast<std::size_t>(m)];
  auto trace = [&](bool ok) { w.shot = ShotTrace{M.x, M.y, H.x, H.y, m, ok, w.t}; };
  // Shooting one's own portal closes it.
  if (s->landed && own && own->nx == s->nx && own->ny == s->ny && own->covers(s->c, s->r)) {
    trace(true);
    closePortal(cx, m);
    return false;
  }
  auto fizzle = [&] {
    trace(false);
    burst(w, H.x, H.y, 8, s->blocked ? kViolet : cx.rules.portalRgb[m == 0 ? 0 : 1], 3);
    cx.sound("fizzle");
    return false;
  };
  if (!s->landed || !footing(w, s->c, s->r, s->nx, s->ny)) return fizzle();

  // The portal spans two tiles: the hit one and the neighbour on the side
  // of the tile the hit lies nearer to (the first 48% count as the near half).
  bool wall = s->nx != 0;
  int A = wall ? s->r : s->c;
  double h = (wall ? H.y : H.x) / 40;
  int tries[2] = {A, A - 1};
  if (h - 0.5 < A - 0.02) std::swap(tries[0], tries[1]);
  const auto& other = w.portals[static_cast<std::size_t>(1 - m)];
  for (int a : tries) {
    int c = wall ? s->c : a, r = wall ? a : s->r;
    Cell tiles[2];
    coveredTiles(c, r, s->nx, tiles);
    bool ok = true;
    for (const Cell& t : tiles) {
      if (!footing(w, t.c, t.r, s->nx, s->ny)) ok = false;
      if (other && other->nx == s->nx && other->ny == s->ny && other->covers(t.c, t.r)) ok = false;
    }
    if (!ok) continue;
    own = mkPortal(m, c, r, s->nx, s->ny, w.t);
    trace(true);
    burstPortal(cx, *own, 14, 5);
    cx.sound("portalShot", m == 1 ? 1 : 0);
    portalTutorialEvent(cx, 0);
    if (other) portalTutorialEvent(cx, 2);
    cx.play.portalColor = 1 - m;
    portalTutorialEvent(cx, 1);
    return true;
  }
  return fizzle();
}

// --- presses and taps ----------------------------------------------------------------

bool portalPress(Ctx& x, int id, double sx, double sy, Point p, bool touch) {
  World& w = x.w;
  if (!w.player()) return false;
  double tol = touch ? 10 : 2;
  bool steer = touch && joystickFree(x) && leftHalf(x, sx);
  int active = x.play.portalColor;
  const auto& own = w.portals[static_cast<std::size_t>(active)];
  if (own && pressHitsPortal(*own, p, tol)) {
    if (steer) {
      startJoystick(x, id, sx, sy);
      x.play.portalTap = PortalTap{id, sx, sy, w.t, std::nullopt, active};
    } else {
      closePortal(x, active);
    }
    return true;
  }
  if (auto q = portalAim(w, p.x, p.y, tol, portalMuzzle(w))) {
    if (steer) {
      startJoystick(x, id, sx, sy);
      x.play.portalTap = PortalTap{id, sx, sy, w.t, p, std::nullopt};
    } else {
      firePortal(x, q->x, q->y);
    }
    return true;
  }
  const Body& s = *w.player();
  double grow = touch ? 14 : 2;
  if (p.x >= s.x - grow && p.x <= s.x + s.w + grow && p.y >= s.y - grow && p.y <= s.y + s.h + grow) {
    x.play.portalTap = PortalTap{id, sx, sy, w.t, std::nullopt, std::nullopt};
    if (touch && joystickFree(x)) startJoystick(x, id, sx, sy);
    return true;
  }
  return false;
}

void resolvePortalTap(Ctx& x) {
  if (!x.play.portalTap) return;
  PortalTap tap = *x.play.portalTap;
  x.play.portalTap.reset();
  World& w = x.w;
  if (!w.player()) return;
  if (w.t - tap.t > kTapWindow || w.dead || w.winT > 0) return;
  if (tap.close) {
    closePortal(x, *tap.close);
  } else if (!tap.at) {
    switchPortalColour(x);
  } else if (auto q = portalAim(w, tap.at->x, tap.at->y, 10, portalMuzzle(w))) {
    firePortal(x, q->x, q->y);
  }
}

// --- passage -------------------------------------------------------------------------

bool enterPortal(Ctx& x, Body& b, int c, int r, bool alongX, double v) {
  if (v == 0 || b.kin) return false;
  World& w = x.w;
  if (!w.portals[0] || !w.portals[1]) return false;
  // The face of the tile that faces the moving body.
  int nx = alongX ? -sgn(v) : 0, ny = alongX ? 0 : -sgn(v);
  double edge = alongX ? (v > 0 ? 40.0 * c : 40.0 * c + 40) : (v > 0 ? 40.0 * r : 40.0 * r + 40);
  for (int i = 0; i < 2; ++i) {
    const Portal& p = *w.portals[static_cast<std::size_t>(i)];
    if (p.nx != nx || p.ny != ny) continue;
    double line = alongX ? p.x0 : p.y0;
    if (std::fabs(line - edge) > 0.5) continue;
    double mid = alongX ? b.cy() : b.cx();
    double lo = alongX ? p.y0 : p.x0, hi = alongX ? p.y1 : p.x1;
    if (!(mid > lo && mid < hi)) continue;
    Portal entry = p, exit = *w.portals[static_cast<std::size_t>(1 - i)];
    return teleport(x, b, entry, exit);
  }
  return false;
}

bool teleport(Ctx& x, Body& b, const Portal& P, const Portal& Q) {
  World& w = x.w;
  // Speed into the entry, and what moves along its face.
  double s = -(b.vx * P.nx + b.vy * P.ny);
  double vtx = b.vx + s * P.nx, vty = b.vy + s * P.ny;
  double ox = b.cx() - P.cx, oy = b.cy() - P.cy;
  double along = ox * P.nx + oy * P.ny;
  ox -= along * P.nx;
  oy -= along * P.ny;
  // Between a wall face and a floor or ceiling face the tangential parts turn
  // a quarter with the portal; between like faces they carry over unchanged.
  if (isWallFace(P) != isWallFace(Q)) {
    int cs = -P.nx * Q.nx - P.ny * Q.ny;  // cosine of the angle from -nP to nQ
    int sn = -P.nx * Q.ny + P.ny * Q.nx;  // its sine
    double tx = vtx * cs - vty * sn, ty = vtx * sn + vty * cs;
    vtx = tx;
    vty = ty;
    tx = ox * cs - oy * sn;
    ty = ox * sn + oy * cs;
    ox = tx;
    oy = ty;
  }
  const double oldX = b.x, oldY = b.y;
  auto goBack = [&] {
    b.x = oldX;
    b.y = oldY;
    return false;
  };
  if (isWallFace(Q)) {
    b.x = Q.nx > 0 ? Q.x0 + 1 : Q.x0 - 1 - b.w;
    b.y = clamp(Q.cy + oy - b.h / 2, Q.y0, Q.y1 - b.h);
  } else {
    b.y = Q.ny < 0 ? Q.y0 - 1 - b.h : Q.y0 + 1;
    b.x = clamp(Q.cx + ox - b.w / 2, Q.x0, Q.x1 - b.w);
  }
  if (overlapsSolid(w, b, 0)) return goBack();

  // Leaving a floor too slowly to clear the mouth: the body needs a free side
  // to step off to, or it stays where it was.
  int side = 0;
  if (Q.ny < 0 && s < 5) {
    int pref;
    double e = b.cx() - Q.cx;
    if (std::fabs(vtx) > 0.1) pref = sgn(vtx);
    else if (std::fabs(e) > 1) pref = sgn(e);
    else pref = 1;
    auto freeSide = [&](int d) { return !solidAt(w, d > 0 ? Q.c + 2 : Q.c - 1, Q.r - 1); };
    if (freeSide(pref)) side = pref;
    else if (freeSide(-pref)) side = -pref;
    else return goBack();
  }
  b.vx = vtx + s * Q.nx;
  b.vy = vty + s * Q.ny;
  if (side != 0) {
    b.vy = -5;
    double e = b.cx() - Q.cx;
    double rest = e * side > 0 ? std::max(0.0, 40 + 4 - std::fabs(e)) : 40 + 4 + std::fabs(e);
    double push = b.isPlayer() ? std::sqrt(0.8 * rest) + 0.5 : rest / 20 + 0.3;
    if (b.vx * side < push) b.vx = side * push;
  }
  b.grounded = false;
  b.ride = -1;
  b.tilt = 0;
  if (b.held) release(x);
  if (b.isPlayer()) {
    // The view jumps with the Subject and keeps its lag.
    x.play.camX += b.x - oldX;
    x.play.camY += b.y - oldY;
    portalTutorialEvent(x, 3);
  }
  for (auto& slot : w.portals) {
    if (!slot) continue;
    slot->flashT = w.t;
    burstPortal(x, *slot, 8, 4);
  }
  x.sound("portalEnter");
  return true;
}

// --- upkeep ----------------------------------------------------------------------------

void portalUpkeep(Ctx& x) {
  World& w = x.w;
  // A portal whose wall stops taking it, or whose mouth is walled up, goes.
  for (int i = 0; i < 2; ++i) {
    const auto& p = w.portals[static_cast<std::size_t>(i)];
    if (!p) continue;
    Cell tiles[2];
    coveredTiles(p->c, p->r, p->nx, tiles);
    if (!footing(w, tiles[0].c, tiles[0].r, p->nx, p->ny) || !footing(w, tiles[1].c, tiles[1].r, p->nx, p->ny))
      closePortal(x, i);
  }
  // Crossing a grill that is on wipes both portals.
  if (!w.player() || (!w.portals[0] && !w.portals[1])) return;
  const Body& s = *w.player();
  for (const Grill& gr : w.grills) {
    if (!gr.on) continue;
    double x0 = 40.0 * gr.c + 14, x1 = 40.0 * gr.c + 26, y0 = 40.0 * gr.r, y1 = y0 + 40;
    if (!(s.x < x1 && s.x + s.w > x0 && s.y < y1 && s.y + s.h > y0)) continue;
    for (auto& slot : w.portals) {
      if (!slot) continue;
      burstPortal(x, *slot, 12, 4);
      slot.reset();
    }
    burst(w, s.cx(), s.cy(), 10, kViolet, 4);
    x.sound("fizzle");
    return;
  }
}

}  // namespace vt
