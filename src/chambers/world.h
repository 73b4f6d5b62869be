#pragma once
#include <array>
#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "chambers/chamber_def.h"
#include "core/util.h"

namespace vt {

enum class BodyType { Player, Cube, Heavy, Mirror, Turret, Plat };
const char* bodyTypeName(BodyType t);  // "player", "cube", "heavy", "mirror", "turret", "plat"

struct Point {
  double x = 0, y = 0;
};
struct Cell {
  int c = 0, r = 0;
};

// A colour of the simulation (particles): red, green, blue, 0..255. The
// drawing adds the alpha.
struct Rgb {
  std::uint8_t r = 0, g = 0, b = 0;
  friend constexpr bool operator==(const Rgb&, const Rgb&) = default;
};

// An immutable value shared by the copies of a World (its definition):
// copying costs a reference count, and no copy can change what the others see.
template <class T>
class Shared {
 public:
  Shared() : p_(std::make_shared<const T>()) {}
  explicit Shared(T v) : p_(std::make_shared<const T>(std::move(v))) {}
  const T& operator*() const { return *p_; }
  const T* operator->() const { return p_.get(); }
  operator const T&() const { return *p_; }

 private:
  std::shared_ptr<const T> p_;
};

// Every movable or kinematic thing: the Subject, cubes, sentinels, platforms.
struct Body {
  BodyType type = BodyType::Cube;
  double x = 0, y = 0;    // top-left corner
  double w = 0, h = 0;
  double vx = 0, vy = 0;  // units per tick
  double mass = 1;
  bool grounded = false;
  bool held = false;      // held by telekinesis
  bool dead = false;      // a wrecked sentinel (the Subject's death is the World's)
  int id = 0;             // 0 for the Subject; unique for the whole run otherwise
  int burn = 0;           // ticks of laser exposure (sentinels)
  int stuck = 0;          // ticks a held body was blocked far from its target
  // platforms
  bool kin = false;
  double x0 = 0, y0 = 0, dx = 0, dy = 0, spd = 0, ph = 0;
  char tag = 0;
  // sentinels
  int dir = -1;
  int alert = 0, cool = 0, seen = 0;
  std::optional<Point> aim;
  // the Subject
  int coyote = 0;
  int face = 1;
  int squash = 0;
  // acquired during play (0 / none until set)
  int ride = -1;         // id of the platform ridden this tick (-1: none)
  double tilt = 0;       // drawn rotation, radians
  double anim = 0;       // walk-cycle phase of the Subject
  double lean = 0;       // drawn lean of the Subject (drawing side)

  double cx() const { return x + w / 2; }
  double cy() const { return y + h / 2; }
  bool isPlayer() const { return type == BodyType::Player; }
};

struct Plate {
  char id = '1';
  int c = 0, r = 0;
  bool heavy = false;
  double timed = 0;  // hold ticks, 0 = plain
  double timer = 0;
  bool on = false;
  double amt = 0;    // load fraction 0..1
};
struct Door {
  char id = 'A';
  std::vector<Cell> tiles;
  TriggerList trig;
  bool inv = false;
  double open = 0;   // 0 shut .. 1 open
};
struct Fan {
  int c = 0, r = 0, top = 0;
};
struct Fragile {
  int c = 0, r = 0, crk = 0;
};
struct Emitter {
  int c = 0, r = 0, dx = 0, dy = 0;
};
struct Receiver {
  int c = 0, r = 0;
  char id = 'r';
  bool on = false;
};
struct Field {
  int c = 0, r = 0;
  char ch = '|';
  TriggerList trig;
  bool on = true;
};
struct WallTurret {
  int c = 0, r = 0;
  char id = 'Z';
  int dir = -1;
  TriggerList trig;
  bool on = true;
  int alert = 0, cool = 0, seen = 0;
  int shotT = -1000;
  std::optional<Point> aim;
};
struct Sweeper {
  int c = 0, r = 0;
  char id = 'O';
  int dir = -1;
  TriggerList trig;
  bool on = true;
  double ang = 0;
};
struct Lever {
  int c = 0, r = 0;
  char id = 'L';
  bool on = false;
  int flipT = -1000;
  bool touch = false;
  int cool = 0;
};
struct Gate {
  int c = 0, r = 0, dir = -1;
};
struct Dispenser {
  int c = 0, r = 0;
  char id = '@';
  TriggerList trig;
  bool on = false;
  int cube = -1;    // id of the cube it last dropped, while it exists (-1: none)
  double charge = 0;
  int dropT = -1000;
};
struct Inhibitor {
  char id = 'n';
  TriggerList trig;
  bool on = true;
};
struct Panel {
  char id = 'k';
  TriggerList trig;
  bool on = false;
};
struct Grill {
  int c = 0, r = 0;
  TriggerList trig;
  bool on = true;
};
struct Tube {
  int c = 0, r = 0;
  char id = '[';
  char out = ']';
  int lastT = -1000;
};
struct Bullet {
  double x = 0, y = 0, vx = 0, vy = 0;
  double life = 0;
  bool wall = false;  // fired by a wall turret
};
struct Particle {
  double x = 0, y = 0, vx = 0, vy = 0;
  double life = 0;
  double fade = 60;
  Rgb col;
  double s = 0;
  std::optional<double> g;   // own gravity; none = 0.3 and no drag
  bool round = false;
};
struct BeamSeg {
  double x1 = 0, y1 = 0, x2 = 0, y2 = 0;
};
struct Portal {
  int color = 0;
  int c = 0, r = 0;
  int nx = 0, ny = 0;
  int bornT = 0;
  double x0 = 0, x1 = 0, y0 = 0, y1 = 0;
  double cx = 0, cy = 0;
  int flashT = -1000;
  bool covers(int col, int row) const {
    if (nx != 0) return col == c && (row == r || row == r + 1);
    return row == r && (col == c || col == c + 1);
  }
};
struct ShotTrace {
  double x1 = 0, y1 = 0, x2 = 0, y2 = 0;
  int color = 0;
  bool ok = false;
  int t = 0;
};
struct DeathFx {
  std::string cause;  // beam sweep spikes acid shot turret door platform object
  double x = 0, y = 0, dx = 0, dy = 0;
};
struct Rect {
  double x = 0, y = 0, w = 0, h = 0;
};
// What a death remembers from its moment for its animation: the
// door that closed on the Subject (its cells and its opening then), or the
// body that fell on it (its left and right edges).
struct CapturedDoor {
  std::vector<Cell> tiles;
  double open = 0;
};
struct Crusher {
  double left = 0, right = 0;
};
struct DeathMemory {
  DeathFx fx;  // the death it was taken at
  std::optional<CapturedDoor> door;
  std::optional<Crusher> crusher;
};

// What a new World takes from the program: the next body id (ids are unique
// for the whole run) and the state of the effects generator.
struct WorldSeed {
  int nextId = 1;
  FxRandom fx;
};

// The live state of one chamber. Fields follow the order in which the World
// is described and printed. A World is a value: a copy steps exactly as the
// original does, and nothing in one copy reaches into another (bodies are
// held by value and referred to by id; the definition is shared, immutable).
struct World {
  Shared<ChamberDef> L;
  int rows = 0, cols = 0;
  std::vector<std::string> grid;
  std::vector<Body> bodies;  // map scan order, the Subject last
  std::vector<Plate> plates;
  std::map<char, Door> doors;
  std::vector<Field> fields;
  std::vector<Emitter> emitters;
  std::vector<Receiver> receivers;
  std::vector<Cell> exits;
  std::vector<Cell> acid;
  std::vector<Bullet> bullets;
  std::vector<Particle> parts;
  std::vector<BeamSeg> beams;
  std::array<bool, 128> active{};  // trigger ids active this tick, by character
  std::vector<Fan> fans;
  std::vector<Fragile> frag;
  std::vector<WallTurret> turrets;
  std::vector<Sweeper> sweepers;
  std::vector<Lever> levers;
  std::vector<Gate> gates;
  std::vector<Dispenser> dispensers;
  std::vector<Tube> tubes;
  std::map<char, Cell> tubeExits;
  std::map<char, char> tubeMap;
  std::map<char, Inhibitor> inhibitors;
  std::map<int, int> padT;  // row * 1000 + column of a trampoline -> tick of last bounce
  int t = 0;
  bool dead = false;
  int deadT = 0;
  int winT = 0;
  double startX = 0;
  std::array<std::optional<Portal>, 2> portals;
  std::map<char, Panel> panels;
  std::vector<Grill> grills;
  std::optional<ShotTrace> shot;
  bool portalSet = false;
  bool wallsTakePortals = false;
  std::optional<Rect> exit;

  // Added during play.
  bool first = false;
  std::string deathCause;  // the death's caption, set by whoever shows it
  std::optional<DeathFx> deathFx;
  std::optional<DeathMemory> deathMemory;
  bool hintClosed = false;
  int cardTapT = -1;
  std::optional<Point> hand;  // the Subject's hand, computed by the figure drawing

  // The World's own counters: the next body id and the effects generator
  // (particles only). The game hands them on from World to World.
  int nextId = 1;
  FxRandom fx;

  // The Subject: the last body when it is one, else none.
  Body* player() { return !bodies.empty() && bodies.back().isPlayer() ? &bodies.back() : nullptr; }
  const Body* player() const { return !bodies.empty() && bodies.back().isPlayer() ? &bodies.back() : nullptr; }
  // The body with an id, while it is in the World.
  Body* body(int id) {
    for (Body& b : bodies)
      if (b.id == id) return &b;
    return nullptr;
  }
  const Body* body(int id) const {
    for (const Body& b : bodies)
      if (b.id == id) return &b;
    return nullptr;
  }
  double random() { return fx.next(); }

  char tile(int c, int r) const {
    if (r < 0 || r >= rows || c < 0 || c >= static_cast<int>(grid[r].size())) return '\0';
    return grid[r][c];
  }
  bool isActive(const std::string& id) const {
    return id.size() == 1 && static_cast<unsigned char>(id[0]) < 128 && active[static_cast<unsigned char>(id[0])];
  }
  // A trigger list is satisfied when it is non-empty and all its ids are active.
  bool satisfied(const TriggerList& list) const {
    if (list.empty()) return false;
    for (const auto& id : list)
      if (!isActive(id)) return false;
    return true;
  }
};

// Makes one body of a map character's kind at a cell (types cube, heavy,
// mirror, turret; dir only for a sentinel), with the World's next body id.
Body mk(World& w, BodyType type, int c, int r, int dir = -1);

// Builds a World from a played-form definition, its body ids counting from
// the seed's and its effects generator continuing the seed's. Does not touch
// any play state; the game's loader does that (see app/game.h).
World buildWorld(const ChamberDef& def, const WorldSeed& seed = {});
// What the next World takes from this one.
inline WorldSeed seedAfter(const World& w) { return WorldSeed{w.nextId, w.fx}; }

// The chamber behind the title menu.
const ChamberDef& sandboxDef();

OrderedJson bodyToJson(const Body& b);
// The whole World as JSON, for the headless tool and tests.
OrderedJson worldToJson(const World& w);

}  // namespace vt
