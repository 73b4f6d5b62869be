/*
 * Turns a chamber definition's character map into a live World, and prints a World as JSON.
 * buildWorld scans the grid row by row, left to right, making a body, plate, door tile, hazard or
 * device from each character it knows; movable things (bodies, platforms) are replaced by '.' in
 * the World's grid copy, while plates, doors and devices stay in it. Bodies take ids from the
 * World's counter, which starts from the seed, and the Subject is appended after the scan so it
 * ends up last, where World::player() looks for it. bodyToJson and worldToJson print the state for
 * the headless tool and tests.
 */
#include "chambers/world.h"

#include <algorithm>

#include "chambers/legend.h"

namespace vt {

// The "?" after the switch is reached only by a value outside the enum, such as one cast from an
// int; each named type has its own case.
const char* bodyTypeName(BodyType t) {
  switch (t) {
    case BodyType::Player: return "player";
    case BodyType::Cube: return "cube";
    case BodyType::Heavy: return "heavy";
    case BodyType::Mirror: return "mirror";
    case BodyType::Turret: return "turret";
    case BodyType::Plat: return "plat";
  }
  return "?";
}

namespace {
// Returns a copy of the definition's trigger list for key k, or an empty list when it has none;
// World::satisfied treats an empty list as never satisfied.
TriggerList listOf(const std::map<char, TriggerList>& m, char k) {
  auto it = m.find(k);
  return it == m.end() ? TriggerList{} : it->second;
}
bool contains(const std::vector<char>& v, char c) { return std::find(v.begin(), v.end(), c) != v.end(); }
}  // namespace

// Cells are 40 units. A sentinel is 30 by 44, shifted 5 right and 4 up, so its bottom meets the
// cell's floor (r*40 - 4 + 44). Every other type is 36 square, inset 2 and 4, so a cube at cell
// (3,2) spans x 122..158 and y 84..120, also resting on the floor. Mass is 3 for heavy, 2 for a
// sentinel, 1 otherwise.
Body mk(World& w, BodyType type, int c, int r, int dir) {
  Body b;
  b.type = type;
  if (type == BodyType::Turret) {
    b.x = c * 40 + 5;
    b.y = r * 40 - 4;
    b.w = 30;
    b.h = 44;
    b.mass = 2;
    b.dir = dir;
  } else {
    b.x = c * 40 + 2;
    b.y = r * 40 + 4;
    b.w = 36;
    b.h = 36;
    b.mass = type == BodyType::Heavy ? 3 : 1;
  }
  // The id comes from the World's counter, which buildWorld seeds from WorldSeed, so ids stay
  // unique across Worlds handed on with seedAfter.
  b.id = w.nextId++;
  return b;
}

World buildWorld(const ChamberDef& def, const WorldSeed& seed) {
  World w;
  w.nextId = seed.nextId;
  w.fx = seed.fx;
  w.L = Shared<ChamberDef>(def);
  w.rows = def.rows();
  w.cols = def.cols();
  w.grid = def.map;
  // With no tube table in the definition, '[' is the only tube entry and ']' its exit.
  w.tubeMap = def.tubes ? *def.tubes : std::map<char, char>{{'[', ']'}};
  std::map<char, char> tubeExitChars;  // exit char -> present
  // Inverting the entry-to-exit table lets the scan recognise an exit character by key; if two
  // entries share an exit, only one entry survives as the value, but only the key's presence is
  // used below.
  for (const auto& [k, v] : w.tubeMap) tubeExitChars[v] = k;

  // The Subject is held aside and pushed after the scan, so it is the last body, which
  // World::player() requires.
  std::optional<Body> player;
  for (int r = 0; r < w.rows; ++r) {
    std::string& row = w.grid[static_cast<std::size_t>(r)];
    for (int c = 0; c < static_cast<int>(row.size()); ++c) {
      char ch = row[static_cast<std::size_t>(c)];
      if (ch == 'P') {
        Body b;
        b.type = BodyType::Player;
        // A 24-wide box offset by 8 is centred in its 40-unit cell; the Subject always has id 0
        // and does not consume the counter.
        b.x = c * 40 + 8;
        b.y = r * 40;
        b.w = 24;
        b.h = 40;
        b.mass = 1;
        b.face = 1;
        b.id = 0;
        player = b;  // the last P wins; earlier ones just become air
        // startX is the cell's left edge, 8 less than the body's x.
        w.startX = c * 40;
        row[static_cast<std::size_t>(c)] = '.';
      } else if (ch == 'c' || ch == 'C' || ch == 'm') {
        // Movable bodies leave '.' behind so their starting cell does not act as a tile; ids
        // follow scan order.
        w.bodies.push_back(mk(w, ch == 'c' ? BodyType::Cube : ch == 'C' ? BodyType::Heavy : BodyType::Mirror, c, r));
        row[static_cast<std::size_t>(c)] = '.';
      } else if (ch == 'T' || ch == 't') {
        // 'T' faces -1, 't' faces +1.
        w.bodies.push_back(mk(w, BodyType::Turret, c, r, ch == 'T' ? -1 : 1));
        row[static_cast<std::size_t>(c)] = '.';
      } else if (isPlateDigit(ch)) {
        Plate p;
        p.id = ch;
        p.c = c;
        p.r = r;
        p.heavy = contains(def.heavy, ch);
        auto t = def.timed.find(ch);
        p.timed = t == def.timed.end() ? 0 : t->second;
        w.plates.push_back(p);
      } else if (isDoorLetter(ch)) {
        // All cells with one door letter join a single Door, made on its first cell with the
        // letter's triggers; an inverted door starts fully open (1). Tiles collect in scan order.
        auto it = w.doors.find(ch);
        if (it == w.doors.end()) {
          Door d;
          d.id = ch;
          d.trig = listOf(def.doors, ch);
          d.inv = contains(def.inv, ch);
          d.open = d.inv ? 1 : 0;
          it = w.doors.emplace(ch, d).first;
        }
        it->second.tiles.push_back({c, r});
      } else if (isPlatformLetter(ch)) {
        Body b;
        MoverDef m;
        if (auto it = def.movers.find(ch); it != def.movers.end()) m = it->second;
        b.type = BodyType::Plat;
        b.x = c * 40;
        b.y = r * 40;
        b.w = m.w * 40;
        b.h = 14;
        b.id = w.nextId++;
        b.kin = true;
        b.mass = 1000;
        b.x0 = b.x;
        b.y0 = b.y;
        b.dx = m.dx * 40;
        b.dy = m.dy * 40;
        b.spd = m.spd;
        b.ph = m.ph;
        b.tag = ch;
        w.bodies.push_back(b);
        row[static_cast<std::size_t>(c)] = '.';
      } else if (ch == 'f') {
        // A fan's top starts at its own row.
        w.fans.push_back({c, r, r});
      } else if (ch == 'F') {
        w.frag.push_back({c, r, 0});
      } else if (ch == '<' || ch == '>' || ch == '^' || ch == 'v') {
        // Each arrow sets exactly one of dx, dy to ±1; the other stays 0.
        Emitter e{c, r, 0, 0};
        if (ch == '<') e.dx = -1;
        if (ch == '>') e.dx = 1;
        if (ch == '^') e.dy = -1;
        if (ch == 'v') e.dy = 1;
        w.emitters.push_back(e);
      } else if (ch == 'r' || ch == 's') {
        w.receivers.push_back({c, r, ch, false});
      } else if (ch == '|' || ch == ':') {
        Field f;
        f.c = c;
        f.r = r;
        f.ch = ch;
        f.trig = listOf(def.fields, ch);
        w.fields.push_back(f);
      } else if (ch == 'E') {
        w.exits.push_back({c, r});
      } else if (ch == '~') {
        w.acid.push_back({c, r});
      } else if (ch == 'Z' || ch == 'z') {
        WallTurret t;
        t.c = c;
        t.r = r;
        t.id = ch;
        t.dir = ch == 'Z' ? -1 : 1;
        t.trig = listOf(def.turrets, ch);
        w.turrets.push_back(t);
      } else if (ch == 'O' || ch == 'o') {
        Sweeper s;
        s.c = c;
        s.r = r;
        s.id = ch;
        s.dir = ch == 'O' ? -1 : 1;
        s.trig = listOf(def.sweepers, ch);
        w.sweepers.push_back(s);
      } else if (ch == 'L' || ch == 'l') {
        Lever l;
        l.c = c;
        l.r = r;
        l.id = ch;
        w.levers.push_back(l);
      } else if (ch == '(' || ch == ')') {
        w.gates.push_back({c, r, ch == '(' ? -1 : 1});
      } else if (ch == '@') {
        Dispenser d;
        d.c = c;
        d.r = r;
        // Every dispenser reads the trigger list keyed '@'.
        d.trig = listOf(def.dispensers, '@');
        w.dispensers.push_back(d);
      } else if (ch == 'n') {
        // However many 'n' cells the map has, the World keeps one inhibitor under 'n', made on the
        // first; no position is stored.
        if (!w.inhibitors.count('n')) {
          Inhibitor in;
          in.trig = listOf(def.inhibitors, 'n');
          w.inhibitors['n'] = in;
        }
      } else if (ch == 'k') {
        if (!w.panels.count('k')) {
          Panel p;
          p.trig = listOf(def.panels, 'k');
          // A panel with no trigger list starts on; one with triggers starts off.
          p.on = p.trig.empty();
          w.panels['k'] = p;
        }
      } else if (ch == '%') {
        Grill gr;
        gr.c = c;
        gr.r = r;
        gr.trig = listOf(def.grills, '%');
        w.grills.push_back(gr);
      } else if (w.tubeMap.count(ch)) {
        // lastT starts at -1000, the same as the Tube default.
        w.tubes.push_back({c, r, ch, w.tubeMap[ch], -1000});
      } else if (tubeExitChars.count(ch)) {
        // A later cell with the same exit character overwrites the earlier one, so each exit keeps
        // its last cell in scan order.
        w.tubeExits[ch] = {c, r};
      }
    }
  }
  if (player) w.bodies.push_back(*player);
  // The exit rectangle is the bounding box of all 'E' cells in units: cells (5,2), (6,2), (5,3),
  // (6,3) give Rect{200, 80, 80, 80}. With no 'E' it stays empty.
  if (!w.exits.empty()) {
    int c0 = w.exits[0].c, c1 = c0, r0 = w.exits[0].r, r1 = r0;
    for (const Cell& e : w.exits) {
      c0 = std::min(c0, e.c);
      c1 = std::max(c1, e.c);
      r0 = std::min(r0, e.r);
      r1 = std::max(r1, e.r);
    }
    w.exit = Rect{c0 * 40.0, r0 * 40.0, (c1 - c0 + 1) * 40.0, (r1 - r0 + 1) * 40.0};
  }
  return w;
}

// Built once on first call: an 8-row room walled on all sides, the Subject at column 4 and a cube
// at column 6 of row 6.
const ChamberDef& sandboxDef() {
  static const ChamberDef d = [] {
    ChamberDef s;
    s.map = {"#########", "#.......#", "#.......#", "#.......#", "#.......#",
             "#.......#", "#...P.c.#", "#########"};
    return s;
  }();
  return d;
}

namespace {
OrderedJson cellJson(const Cell& c) { return OrderedJson{{"c", c.c}, {"r", c.r}}; }
OrderedJson pointOrNull(const std::optional<Point>& p) {
  return p ? OrderedJson{{"x", p->x}, {"y", p->y}} : OrderedJson(nullptr);
}
// One-character string, used for char ids and keys.
std::string ch(char c) { return std::string(1, c); }
}  // namespace

OrderedJson bodyToJson(const Body& b) {
  OrderedJson j;
  j["type"] = bodyTypeName(b.type);
  j["x"] = b.x;
  j["y"] = b.y;
  j["w"] = b.w;
  j["h"] = b.h;
  j["vx"] = b.vx;
  j["vy"] = b.vy;
  j["mass"] = b.mass;
  j["grounded"] = b.grounded;
  j["held"] = b.held;
  j["dead"] = b.dead;
  j["id"] = b.id;
  // The Subject gets its motion fields (coyote, face, squash, anim); every other type gets burn
  // and stuck instead. ride and lean are not printed for any body.
  if (b.type == BodyType::Player) {
    j["coyote"] = b.coyote;
    j["face"] = b.face;
    j["squash"] = b.squash;
    j["anim"] = b.anim;
  } else {
    j["burn"] = b.burn;
    j["stuck"] = b.stuck;
  }
  if (b.type == BodyType::Plat) {
    j["kin"] = b.kin;
    j["x0"] = b.x0;
    j["y0"] = b.y0;
    j["dx"] = b.dx;
    j["dy"] = b.dy;
    j["spd"] = b.spd;
    j["ph"] = b.ph;
    j["tag"] = ch(b.tag);
  }
  if (b.type == BodyType::Turret) {
    j["dir"] = b.dir;
    j["alert"] = b.alert;
    j["cool"] = b.cool;
    j["seen"] = b.seen;
    j["aim"] = pointOrNull(b.aim);
  }
  j["tilt"] = b.tilt;
  return j;
}

OrderedJson worldToJson(const World& w) {
  OrderedJson j;
  j["L"] = chamberToJson(w.L);
  j["rows"] = w.rows;
  j["cols"] = w.cols;
  j["grid"] = w.grid;
  OrderedJson bodies = OrderedJson::array();
  for (const Body& b : w.bodies) bodies.push_back(bodyToJson(b));
  j["bodies"] = bodies;
  // The Subject is printed twice: inside "bodies" and again here, or null when there is none.
  j["player"] = w.player() ? bodyToJson(*w.player()) : OrderedJson(nullptr);
  OrderedJson plates = OrderedJson::array();
  for (const Plate& p : w.plates)
    plates.push_back({{"id", ch(p.id)}, {"c", p.c}, {"r", p.r}, {"heavy", p.heavy}, {"timed", p.timed},
                      {"timer", p.timer}, {"on", p.on}, {"amt", p.amt}});
  j["plates"] = plates;
  // Doors are an object keyed by letter, in the map's sorted order, each entry repeating its id.
  OrderedJson doors = OrderedJson::object();
  for (const auto& [id, d] : w.doors) {
    OrderedJson tiles = OrderedJson::array();
    for (const Cell& c : d.tiles) tiles.push_back(cellJson(c));
    doors[ch(id)] = {{"id", ch(id)}, {"tiles", tiles}, {"trig", d.trig}, {"inv", d.inv}, {"open", d.open}};
  }
  j["doors"] = doors;
  OrderedJson fields = OrderedJson::array();
  for (const Field& f : w.fields)
    fields.push_back({{"c", f.c}, {"r", f.r}, {"ch", ch(f.ch)}, {"trig", f.trig}, {"on", f.on}});
  j["fields"] = fields;
  OrderedJson em = OrderedJson::array();
  for (const Emitter& e : w.emitters) em.push_back({{"c", e.c}, {"r", e.r}, {"dx", e.dx}, {"dy", e.dy}});
  j["emitters"] = em;
  OrderedJson rc = OrderedJson::array();
  for (const Receiver& r : w.receivers) rc.push_back({{"c", r.c}, {"r", r.r}, {"id", ch(r.id)}, {"on", r.on}});
  j["receivers"] = rc;
  OrderedJson ex = OrderedJson::array();
  for (const Cell& c : w.exits) ex.push_back(cellJson(c));
  j["exits"] = ex;
  OrderedJson ac = OrderedJson::array();
  for (const Cell& c : w.acid) ac.push_back(cellJson(c));
  j["acid"] = ac;
  OrderedJson bl = OrderedJson::array();
  for (const Bullet& b : w.bullets)
    bl.push_back({{"x", b.x}, {"y", b.y}, {"vx", b.vx}, {"vy", b.vy}, {"life", b.life}, {"wall", b.wall}});
  j["bullets"] = bl;
  j["parts"] = w.parts.size();  // particles are visual; their count is enough here
  OrderedJson bm = OrderedJson::array();
  for (const BeamSeg& s : w.beams) bm.push_back({{"x1", s.x1}, {"y1", s.y1}, {"x2", s.x2}, {"y2", s.y2}});
  j["beams"] = bm;
  OrderedJson act = OrderedJson::object();
  // Only active trigger characters appear, each mapped to true; an empty object means nothing is
  // active this tick.
  for (int i = 0; i < 128; ++i)
    if (w.active[static_cast<std::size_t>(i)]) act[ch(static_cast<char>(i))] = true;
  j["active"] = act;
  OrderedJson fans = OrderedJson::array();
  for (const Fan& f : w.fans) fans.push_back({{"c", f.c}, {"r", f.r}, {"top", f.top}});
  j["fans"] = fans;
  OrderedJson frag = OrderedJson::array();
  for (const Fragile& f : w.frag) frag.push_back({{"c", f.c}, {"r", f.r}, {"crk", f.crk}});
  j["frag"] = frag;
  OrderedJson tur = OrderedJson::array();
  for (const WallTurret& t : w.turrets)
    tur.push_back({{"c", t.c}, {"r", t.r}, {"id", ch(t.id)}, {"dir", t.dir}, {"trig", t.trig}, {"on", t.on},
                   {"alert", t.alert}, {"cool", t.cool}, {"seen", t.seen}, {"shotT", t.shotT}, {"aim", pointOrNull(t.aim)}});
  j["turrets"] = tur;
  OrderedJson sw = OrderedJson::array();
  for (const Sweeper& s : w.sweepers)
    sw.push_back({{"c", s.c}, {"r", s.r}, {"id", ch(s.id)}, {"dir", s.dir}, {"trig", s.trig}, {"on", s.on}, {"ang", s.ang}});
  j["sweepers"] = sw;
  OrderedJson lv = OrderedJson::array();
  for (const Lever& l : w.levers)
    lv.push_back({{"c", l.c}, {"r", l.r}, {"id", ch(l.id)}, {"on", l.on}, {"flipT", l.flipT}, {"touch", l.touch}, {"cool", l.cool}});
  j["levers"] = lv;
  OrderedJson gt = OrderedJson::array();
  for (const Gate& g : w.gates) gt.push_back({{"c", g.c}, {"r", g.r}, {"dir", g.dir}});
  j["gates"] = gt;
  OrderedJson ds = OrderedJson::array();
  for (const Dispenser& d : w.dispensers)
    ds.push_back({{"c", d.c}, {"r", d.r}, {"id", ch(d.id)}, {"trig", d.trig}, {"on", d.on},
                  {"cube", d.cube >= 0 ? OrderedJson(d.cube) : OrderedJson(nullptr)}, {"charge", d.charge}, {"dropT", d.dropT}});
  j["dispensers"] = ds;
  OrderedJson tb = OrderedJson::array();
  for (const Tube& t : w.tubes)
    tb.push_back({{"c", t.c}, {"r", t.r}, {"id", ch(t.id)}, {"out", ch(t.out)}, {"lastT", t.lastT}});
  j["tubes"] = tb;
  OrderedJson te = OrderedJson::object();
  for (const auto& [k, c] : w.tubeExits) te[ch(k)] = cellJson(c);
  j["tubeExits"] = te;
  OrderedJson tm = OrderedJson::object();
  for (const auto& [k, v] : w.tubeMap) tm[ch(k)] = ch(v);
  j["tubeMap"] = tm;
  OrderedJson inh = OrderedJson::object();
  for (const auto& [k, v] : w.inhibitors) inh[ch(k)] = {{"id", ch(v.id)}, {"trig", v.trig}, {"on", v.on}};
  j["inhibitors"] = inh;
  OrderedJson pad = OrderedJson::object();
  // Trampoline keys (row * 1000 + column) become decimal strings, since JSON object keys are
  // strings.
  for (const auto& [k, v] : w.padT) pad[std::to_string(k)] = v;
  j["padT"] = pad;
  j["t"] = w.t;
  j["dead"] = w.dead;
  j["deadT"] = w.deadT;
  j["winT"] = w.winT;
  j["startX"] = w.startX;
  OrderedJson ps = OrderedJson::array();
  // Both portal slots are printed in order, null when a slot is empty, so the array always has two
  // entries.
  for (const auto& p : w.portals) {
    if (!p) {
      ps.push_back(nullptr);
      continue;
    }
    ps.push_back({{"color", p->color}, {"c", p->c}, {"r", p->r}, {"nx", p->nx}, {"ny", p->ny}, {"bornT", p->bornT},
                  {"x0", p->x0}, {"x1", p->x1}, {"y0", p->y0}, {"y1", p->y1}, {"cx", p->cx}, {"cy", p->cy},
                  {"flashT", p->flashT}});
  }
  j["portals"] = ps;
  OrderedJson pn = OrderedJson::object();
  for (const auto& [k, v] : w.panels) pn[ch(k)] = {{"id", ch(v.id)}, {"trig", v.trig}, {"on", v.on}};
  j["panels"] = pn;
  OrderedJson gr = OrderedJson::array();
  for (const Grill& g : w.grills) gr.push_back({{"c", g.c}, {"r", g.r}, {"trig", g.trig}, {"on", g.on}});
  j["grills"] = gr;
  j["shot"] = w.shot ? OrderedJson{{"x1", w.shot->x1}, {"y1", w.shot->y1}, {"x2", w.shot->x2}, {"y2", w.shot->y2},
                                   {"color", w.shot->color}, {"ok", w.shot->ok}, {"t", w.shot->t}}
                     : OrderedJson(nullptr);
  j["portalSet"] = w.portalSet;
  j["wallsTakePortals"] = w.wallsTakePortals;
  j["exit"] = w.exit ? OrderedJson{{"x", w.exit->x}, {"y", w.exit->y}, {"w", w.exit->w}, {"h", w.exit->h}}
                     : OrderedJson(nullptr);
  j["first"] = w.first;
  // deathCause is left out when empty and deathFx when absent; deathMemory, hintClosed, cardTapT,
  // hand, nextId and fx are never printed.
  if (!w.deathCause.empty()) j["deathCause"] = w.deathCause;
  if (w.deathFx)
    j["deathFx"] = {{"cause", w.deathFx->cause}, {"x", w.deathFx->x}, {"y", w.deathFx->y},
                    {"dx", w.deathFx->dx}, {"dy", w.deathFx->dy}};
  return j;
}

}  // namespace vt
