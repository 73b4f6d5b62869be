#pragma once
// Flat line icons for buttons and small looping pictograms (a stick figure,
// a cube, a sentinel, simple machines) that the menus explain things with.
// Both are designed in a 100 x 100 box and scaled to the size asked for.
#include <cairo.h>

#include <array>
#include <string>
#include <vector>

#include "ui/toolkit.h"

namespace vt::ui {

// A stick-figure pose: head, shoulder, hip, elbow 1, hand 1, elbow 2,
// hand 2, knee 1, foot 1, knee 2, foot 2.
using Pose = std::array<Point, 11>;
const Pose& pose(const std::string& name);  // unknown names give "stand"
Pose blend(const Pose& a, const Pose& b, double t);
// The figure in the 100 x 100 box (the caller's transform places the box).
void drawFigure(cairo_t* cr, const Pose& p, const Rgba& c);

void drawIcon(cairo_t* cr, const std::string& name, double x, double y, double size, const Rgba& colour);
void drawPictogram(cairo_t* cr, const std::string& name, double x, double y, double size, double time,
                   const Rgba& fg = white(), const Rgba& bg = black());

// The editor layer's 16 x 16 line icons (play, trash, qr, copy, dup, undo,
// fit, zoomin, zoomout, pencil, link, hand, scan, image, camera, paste, save,
// lock, check, and back, up, down); an unknown name draws nothing.
void drawLineIcon(cairo_t* cr, const std::string& name, double x, double y, double size, const Rgba& colour);
const std::vector<std::string>& lineIconNames();

struct TileOptions {
  double a = 1;
  bool inv = false;
  bool dim = false;
};
void pictogramTile(cairo_t* cr, double x, double y, double size, const std::string& name, double time,
                   const TileOptions& o = {});

// The small cube of the pictograms, centred at (cx, cy), `side` units.
void drawPictoCube(cairo_t* cr, double cx, double cy, double side, double tilt, const Rgba& fg, const Rgba& bg);

}  // namespace vt::ui
