// The small samples the legend sheet shows for fixtures and special walls,
// each a 40 x 40 picture at the origin, drawn as at tick 0.
#include <array>
#include <cmath>

#include "render/chamber_shell.h"
#include "render/fixture_parts.h"
#include "render/fixtures.h"
#include "render/layers_pending.h"
#include "render/paint.h"
#include "render/tiles.h"

namespace vt::gfx {

namespace {

// A one-cell World holding a single map character.
World sampleWorld(char ch) {
  World w;
  w.rows = 1;
  w.cols = 1;
  // No record is added, so a drawer that looks one up by cell finds none and draws its default
  // look.
  w.grid = {std::string(1, ch)};
  return w;
}

}  // namespace

// Draws the eleven kinds listed in drawLegendIcon's kWallSet, each at tick 0 in the 40-unit box at
// the origin; any other kind draws nothing. The outer save/restore undoes every transform, clip
// and colour a branch leaves behind.
void drawLegendSample(cairo_t* cr, const Game& g, std::string_view kind) {
  cairo_save(cr);
  if (kind == "wallTurret") {
    drawWallTurretBase(cr, 1);
    drawWallTurretHead(cr, 1, true, 20, Point{60, 24}, -1000, 0, 0);
  } else if (kind == "sweeper") {
    drawSweeperBase(cr, 1);
    {
      // The beam between base and head: a wide translucent stroke, then a thin solid core on the
      // same segment; the Pen's scope ends before the head is drawn.
      Pen pen(cr, 6, false);
      strokeLine(cr, 28, 17, 40, 12, rgba(255, 90, 60, 0.25));
      pen.width(2);
      strokeLine(cr, 28, 17, 40, 12, LASER_RED);
    }
    drawSweeperHead(cr, 1, true, -0.35, 0);
  } else if (kind == "lever") {
    drawLever(cr, true, -1000, 0);
  } else if (kind == "gate") {
    World w = sampleWorld(')');
    drawGate(cr, w, 0, 0);
  } else if (kind == "tube") {
    // An intake at tick 0; with lastT at -1000 the arrival flash stays off, since t - lastT = 1000
    // is far past its 16-tick window.
    drawTubeMouth(cr, 0, 0, -1000, true, 0);
  } else if (kind == "dispenser") {
    // The housing comes from drawDispenserBase; the grey block below and the cyan light with its
    // glow are added here.
    drawDispenserBase(cr);
    roundRectPath(cr, 12, 30, 16, 6, 1.5);
    setColour(cr, hex("#c3c7ca"));
    cairo_fill(cr);
    dot(cr, 20, 12, 2, CYAN);
    glow(cr, 20, 12, 9, CYAN, 0.3);
  } else if (kind == "inhibitor") {
    // The active inhibitor redrawn by hand at slightly higher alphas than drawInhibitor uses, with
    // its light in the top-left corner, a dashed line and a grey block inside.
    Rgba pink = rgba(255, 150, 170);
    fillRect(cr, 0, 0, 40, 40, pink.withAlpha(0.09));
    cairo_save(cr);
    cairo_rectangle(cr, 0, 0, 40, 40);
    cairo_clip(cr);
    cairo_new_path(cr);
    // Eight diagonals start at x = -40, -30 ... 30, each running 40 across as it falls 40; the
    // clip hides whatever leaves the box.
    for (double k = -40; k < 40; k += 10) {
      cairo_move_to(cr, k, 0);
      cairo_line_to(cr, k + 40, 40);
    }
    setColour(cr, pink.withAlpha(0.14));
    cairo_stroke(cr);
    cairo_restore(cr);
    {
      Pen pen(cr, 2, false);
      cairo_new_path(cr);
      cairo_rectangle(cr, 1, 1, 38, 38);
      setColour(cr, pink.withAlpha(0.5));
      cairo_stroke(cr);
    }
    dot(cr, 6, 6, 2, PINK);
    glow(cr, 6, 6, 10, PINK, 0.35);
    {
      Pen pen(cr, 1, false);
      pen.dash(2, 3);
      strokeLine(cr, 20, 8, 20, 20, pink.withAlpha(0.6));
    }
    roundRectPath(cr, 14, 22, 12, 12, 2);
    setColour(cr, hex("#c3c7ca"));
    cairo_fill(cr);
  } else if (kind == "conveyor") {
    drawConveyor(cr, 0, 0, 1, 0, true, true);
  } else if (kind == "portalWall") {
    // The wall is shifted 4 units right; the ellipse at x 41, 5 wide and 17 tall, is filled at 0.6
    // alpha and outlined in portal slot 0's colour.
    cairo_save(cr);
    cairo_translate(cr, 4, 0);
    drawWhiteWall(cr, true, hash2(0, 0), {true, true, true, true});
    cairo_restore(cr);
    Rgba c = portalColour(g, 0);
    ellipsePath(cr, 41, 20, 5, 17);
    setColour(cr, c.withAlpha(0.6));
    cairo_fill_preserve(cr);
    Pen pen(cr, 2.5, false);
    setColour(cr, c);
    cairo_stroke(cr);
  } else if (kind == "panel") {
    drawWhiteWall(cr, false, hash2(0, 0), {true, true, true, true});
    dot(cr, 34, 6, 2.4, CYAN);
  } else if (kind == "grill") {
    World w = sampleWorld('|');
    w.grills.push_back(Grill{0, 0, {}, true});
    drawGrills(cr, w);
  }
  cairo_restore(cr);
}

}  // namespace vt::gfx

namespace vt::gfx {

namespace {

// A World of the given rows, enough for a tile drawer to find its cell,
// its neighbours and its record.
World sampleGrid(std::initializer_list<const char*> rows) {
  // Columns come from the first row; an empty list gives a 0 by 0 World.
  World w;
  for (const char* r : rows) w.grid.emplace_back(r);
  w.rows = static_cast<int>(w.grid.size());
  w.cols = w.rows ? static_cast<int>(w.grid[0].size()) : 0;
  return w;
}

void darkGround(cairo_t* cr) {
  // A dark backdrop with a floor strip along the bottom 4 units, for samples that would otherwise
  // leave the box empty.
  fillRect(cr, 0, 0, 40, 40, MACHINE_DARKER);
  fillRect(cr, 0, 36, 40, 4, HAZARD_DARK);
}

void legendPlatform(cairo_t* cr) {
  // The track it runs along, dashed, with its two end anchors.
  {
    Pen pen(cr, 1.5, false);
    pen.dash(3, 4);
    strokeLine(cr, 7, 11, 33, 11, rgba(255, 255, 255, 0.35));
  }
  // The anchors at x 6 and 34 sit on the two ends of the dashed track, which runs from 7 to 33 at
  // y 11.
  for (double x : {6.0, 34.0}) {
    roundRectPath(cr, x - 4, 7, 8, 8, 2);
    setColour(cr, MACHINE_FILL);
    cairo_fill(cr);
    dot(cr, x, 11, 1.5, hex("#8a919b"));
  }
  // The slab, as the World draws a moving platform.
  roundRectPath(cr, 4, 20, 32, 12, 2);
  setColour(cr, HAZARD_DARK);
  cairo_fill(cr);
  fillRect(cr, 5, 21, 30, 3, hex("#c9c7bf"));
  fillRect(cr, 5, 24, 30, 1.5, hex("#8f8d86"));
  hazardStripes(cr, 6, 28, 28, 3, 3);
  dot(cr, 8, 26.5, 1.5, CYAN);
  dot(cr, 32, 26.5, 1.5, CYAN);
}

void legendPlate(cairo_t* cr, bool heavy, bool timed) {
  Plate p;
  p.heavy = heavy;
  p.on = true;
  p.amt = 1;
  if (timed) {
    p.timed = 180;
    p.timer = 120;
  }
  drawPlate(cr, p, 0);
}

void legendDoor(cairo_t* cr, const Game& g, bool inv) {
  World w = sampleGrid({"A"});
  Door d;
  d.id = 'A';
  d.tiles = {Cell{0, 0}};
  d.inv = inv;
  // The inverted door's light shows its resting state, open (cyan), while
  // its leaves are drawn shut so that the icon still reads as a door.
  d.open = inv ? 1 : 0;
  w.doors['A'] = d;
  // One leaf pair a little smaller than the box, its light bar above it.
  cairo_save(cr);
  cairo_translate(cr, 6, 10);
  cairo_scale(cr, 0.7, 0.75);
  fillRect(cr, -3, -4, 46, 48, HAZARD_DARK);
  // Only the surface, Game and World are set, and drawDoors draws the single door A; the
  // const_cast is there because the Game pointer assigned into DrawCtx is non-const.
  DrawCtx ctx;
  ctx.cr = cr;
  ctx.g = const_cast<Game*>(&g);
  ctx.w = &w;
  drawDoors(ctx);
  if (inv) drawDoorTile(cr, 0);
  cairo_restore(cr);
}

void legendLaser(cairo_t* cr) {
  // At 0.75 scale and shifted down 5, the emitter's centre (20, 20) lands at (15, 20); the beam
  // then runs unscaled from x 26 to the right edge at that height.
  World w = sampleGrid({">"});
  w.emitters.push_back(Emitter{0, 0, 1, 0});
  cairo_save(cr);
  cairo_translate(cr, 0, 5);
  cairo_scale(cr, 0.75, 0.75);
  drawEmitter(cr, w, 0, 0);
  cairo_restore(cr);
  drawBeamSegment(cr, BeamSeg{26, 20, 40, 20}, 0);
}

void legendSentinel(cairo_t* cr) {
  {
    // Round-capped legs run from under the body down to y 37, drawn first so the shell covers
    // their tops.
    Pen pen(cr, 2, true);
    Rgba leg = hex("#2b2e33");
    strokeLine(cr, 18, 26, 8, 37, leg);
    strokeLine(cr, 22, 26, 32, 37, leg);
    strokeLine(cr, 20, 27, 20, 37, leg);
  }
  cairo_save(cr);
  cairo_translate(cr, 20, 16);
  cairo_scale(cr, 0.9, 0.9);
  drawSentinelShell(cr, 0, false, false, M_PI / 2, 0);
  cairo_restore(cr);
}

}  // namespace

void drawLegendIcon(cairo_t* cr, const Game& g, std::string_view kind, double x, double y, double size) {
  // A size of zero or less draws nothing; otherwise the 40-unit samples are scaled to fit, e.g. a
  // 24-pixel icon scales by 0.6.
  if (size <= 0) return;
  static constexpr std::string_view kWallSet[] = {"wallTurret", "sweeper",  "lever",      "gate",
                                                  "tube",       "dispenser", "inhibitor", "conveyor",
                                                  "portalWall", "panel",    "grill"};
  cairo_save(cr);
  cairo_translate(cr, x, y);
  cairo_scale(cr, size / 40, size / 40);
  bool wallSet = false;
  // Kinds in this list go to drawLegendSample and the rest are handled below; a kind in neither
  // draws nothing.
  for (std::string_view k : kWallSet) wallSet = wallSet || k == kind;
  if (wallSet) {
    drawLegendSample(cr, g, kind);
  } else if (kind == "cube" || kind == "heavy" || kind == "mirror") {
    drawCubeSample(cr, g, kind == "cube" ? BodyType::Cube : kind == "heavy" ? BodyType::Heavy : BodyType::Mirror);
  } else if (kind == "sentinel") {
    legendSentinel(cr);
  } else if (kind == "platform") {
    darkGround(cr);
    legendPlatform(cr);
  } else if (kind == "plate" || kind == "plateHeavy" || kind == "plateTimed") {
    darkGround(cr);
    legendPlate(cr, kind == "plateHeavy", kind == "plateTimed");
  } else if (kind == "door" || kind == "doorInv") {
    darkGround(cr);
    legendDoor(cr, g, kind == "doorInv");
  } else if (kind == "laser") {
    darkGround(cr);
    legendLaser(cr);
  } else if (kind == "receiver") {
    // No darkGround here or for the fan and fragile samples: their drawers fill the cell
    // themselves.
    World w = sampleGrid({"r"});
    w.receivers.push_back(Receiver{0, 0, 'r', true});
    drawReceiver(cr, w, 0, 0);
  } else if (kind == "field") {
    darkGround(cr);
    World w = sampleGrid({"|"});
    w.fields.push_back(Field{0, 0, '|', {}, true});
    drawFields(cr, w);
  } else if (kind == "glass") {
    darkGround(cr);
    World w = sampleGrid({"G"});
    drawGlass(cr, w, 0, 0);
  } else if (kind == "fan") {
    World w = sampleGrid({"f"});
    drawFan(cr, w, 0, 0);
  } else if (kind == "trampoline") {
    darkGround(cr);
    World w = sampleGrid({"b"});
    drawTrampoline(cr, w, 0, 0);
  } else if (kind == "fragile") {
    World w = sampleGrid({"F"});
    drawFragile(cr, w, 0, 0);
  } else if (kind == "spikes") {
    darkGround(cr);
    // The 3 by 3 grid puts the spike at its centre, with '#' below and '.' on the other sides.
    // spikeSolid therefore finds only the floor, and spikeRotation gives pi: base down, points up.
    // The translate by -40 brings cell (1, 1) to the origin.
    World w = sampleGrid({"...", ".x.", "###"});
    cairo_save(cr);
    cairo_translate(cr, -40, -40);
    drawSpikes(cr, w, 1, 1);
    cairo_restore(cr);
  } else if (kind == "acid") {
    darkGround(cr);
    World w = sampleGrid({"~"});
    drawAcid(cr, w, 0, 0);
  }
  cairo_restore(cr);
}

}  // namespace vt::gfx
