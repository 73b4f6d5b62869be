#pragma once
// The screens of the drawn interface: intro, title, chamber select, end
// screen, the HUD of play and the three sheets, and the arithmetic behind
// them that tests check on its own.
#include <cairo.h>

#include <string>
#include <utility>
#include <vector>

#include "app/game.h"
#include "render/kit.h"
#include "render/view.h"

namespace vt::ui {

// Fills the game's seams that the interface answers: pointer presses
// (dispatched to the hit targets), presses during the intro, and the
// tutorial reset of a new session.
void installSeams(Game& g);

// --- colours chosen in the settings ---------------------------------------------
struct NamedColour {
  const char* name;  // Italian source text
  int r, g, b;
};
const std::vector<NamedColour>& powerColours();  // seven, in their order
gfx::Rgba powerRgba(int index);
// Whether portals are in play (portal campaign, or the title sandbox in the
// portal layout).
bool portalMode(const Game& g);
// The colour telekinesis shows now.
gfx::Rgba telekinesisColour(const Game& g);
// Index clamped to 0..6; the other portal takes this one's old colour when
// they would match. Stored at once.
void setPortalColour(Game& g, int portal, int index);

// --- intro -------------------------------------------------------------------------
inline constexpr double INTRO_T = 5.75;
// Elapsed time of the splash at UI clock `now` (starts the clock on first use).
double introElapsed(Game& g, double now);
// A key or pointer press during the intro.
void introPress(Game& g);
// Debugging: freeze the splash at t (a negative t lets it run again).
void introSeek(Game& g, double t);
// Forget the splash's clock (a new run).
void resetIntro();

// --- title ---------------------------------------------------------------------------
struct TitleLayout {
  double iw = 0, big = 0, rowH = 0, gap = 0, tg = 0, ts = 0, sub = 0, footer = 0, f = 1;
  double headY = 0, titleY = 0, ruleY = 0, subY = 0, signY = 0, rowsY = 0, footY = 0, bx = 0;
  int rows = 0;
};
TitleLayout titleLayout(double W, double H, bool portal, bool hasProgress, bool touch);
struct TitleRow {
  int number;
  std::string label;  // Italian source text
};
std::vector<TitleRow> titleRows(bool portal, bool hasProgress);

// --- select and end --------------------------------------------------------------------
int pageCount(int chambers);
// 1-based first and last chamber of a page.
std::pair<int, int> pageRange(int page, int chambers);
std::string pageLabel(int page, int chambers);  // "51–100"
int rating(long long best, long long par);
std::string playTimeText(long long ticks);
// The end screen's lines (translated and formatted), before the split at ": ".
std::vector<std::string> endLines(const Progress& p, const std::vector<ChamberDef>& levels);
std::pair<std::string, std::string> splitLine(const std::string& line);

// --- HUD -------------------------------------------------------------------------------
int cardEnd(const World& w);
// Characters of the voice line shown e ticks after the card end.
std::size_t voiceChars(std::size_t length, int e);
bool mainTutorialActive(const Game& g);
bool portalTutorialActive(const Game& g);
bool hintVisible(const Game& g);
std::string causePictogram(const std::string& cause);

// --- legend --------------------------------------------------------------------------
struct LegendLayout {
  int columns = 1, rows = 0;
  double colW = 0, sheetW = 0;
};
LegendLayout legendLayout(int kinds, double W);

// --- screens (drawn by the frame composition) ----------------------------------------
void drawIntroScreen(cairo_t* cr, Game& g, const gfx::SurfaceMetrics& m);
void drawTitle(cairo_t* cr, Game& g, const gfx::SurfaceMetrics& m);
void drawSelect(cairo_t* cr, Game& g, const gfx::SurfaceMetrics& m);
void drawEnd(cairo_t* cr, Game& g, const gfx::SurfaceMetrics& m);
void drawHudLayer(cairo_t* cr, Game& g, const gfx::SurfaceMetrics& m);
void drawPauseSheet(cairo_t* cr, Game& g, const gfx::SurfaceMetrics& m);
void drawSettingsSheet(cairo_t* cr, Game& g, const gfx::SurfaceMetrics& m);
void drawLegendSheet(cairo_t* cr, Game& g, const gfx::SurfaceMetrics& m);

}  // namespace vt::ui
