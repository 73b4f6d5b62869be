// The screens' behaviour: the intro's hold, the title's rows, select pages,
// end-screen statistics, the HUD's timings and the tutorials, the legend's
// columns and the portal colour pair.
#include <gtest/gtest.h>

#include <functional>
#include <iterator>

#include "chambers/catalog.h"
#include "core/progress.h"
#include "render/fixtures.h"
#include "sim/portals.h"
#include "sim/sim.h"
#include "ui_fixture.h"

namespace vt::ui {
namespace {

using vt::testing::UiGame;

TEST_F(UiGame, IntroHoldsBeforeItsFadeOutUntilTheListsAreFinal) {
  resetIntro();
  g.intro = true;
  g.levelsReady = false;
  for (double t = 0; t < 12; t += 0.25) {
    draw(t);
    ASSERT_TRUE(g.intro) << t;
  }
  EXPECT_NEAR(introElapsed(g, 12), INTRO_T - 0.4 - 0.001, 1e-9);
  // A press while held changes nothing.
  g.introPress();
  markLevelsReady(g);
  draw(12);  // the splash goes on from the start of its fade-out
  EXPECT_NEAR(introElapsed(g, 12), INTRO_T - 0.4, 1e-9);
  draw(12.3);
  EXPECT_TRUE(g.intro);
  // A press during the fade-out starts the fade-out again.
  g.introPress();
  draw(12.5);
  EXPECT_TRUE(g.intro);
  draw(12.7);
  EXPECT_TRUE(g.intro);
  draw(12.71);
  EXPECT_FALSE(g.intro);
  // Then the title shows, with its sandbox.
  draw(13);
  EXPECT_EQ(g.scene, Scene::Title);
  EXPECT_TRUE(g.sandboxActive);
}

TEST_F(UiGame, IntroPressEarlyChangesNothing) {
  resetIntro();
  g.intro = true;
  g.levelsReady = true;
  draw(0);
  draw(1);
  g.introPress();
  EXPECT_NEAR(introElapsed(g, 1), 1, 1e-9);
  draw(5.75);
  EXPECT_FALSE(g.intro);
}

TEST(TitleRows, NumberedByProgressAndLayout) {
  auto labels = [](bool portal, bool progress) {
    std::string s;
    for (const TitleRow& r : titleRows(portal, progress)) s += std::to_string(r.number) + " " + r.label + "|";
    return s;
  };
  EXPECT_EQ(labels(false, false), "1 INIZIA LA VALUTAZIONE|2 SCEGLI CAMERA|3 LIVELLI PERSONALI|");
  EXPECT_EQ(labels(false, true), "1 CONTINUA|2 NUOVA SESSIONE|3 SCEGLI CAMERA|4 LIVELLI PERSONALI|");
  EXPECT_EQ(labels(true, true), "1 INIZIA|2 SCEGLI CAMERA|");
}

TEST(TitleLayoutFit, ShortWindowsShrinkAndRowsStayAboveTheFooter) {
  for (double H : {400.0, 480.0, 720.0, 1080.0}) {
    for (bool portal : {false, true}) {
      TitleLayout L = titleLayout(1280, H, portal, true, false);
      EXPECT_LE(L.f, 1.0);
      EXPECT_GE(L.headY, 0) << H;
      EXPECT_LE(L.rowsY + L.rows * (L.rowH + L.gap) - L.gap, L.footY) << H;
      EXPECT_LE(L.footY + L.footer, H + 1e-6) << H;
    }
  }
  EXPECT_LT(titleLayout(1280, 400, false, true, false).f, 1);
}

TEST_F(UiGame, EnterOnTheTitleStartsChamberOne) {
  g.intro = false;
  draw(0);
  ASSERT_EQ(g.scene, Scene::Title);
  keyDown(g, Key::Enter, false);
  EXPECT_EQ(g.scene, Scene::Play);
  EXPECT_EQ(g.progress.idx, 0);
  ASSERT_TRUE(g.world);
  EXPECT_FALSE(g.sandboxActive);
}

TEST_F(UiGame, TitleRowsActWhenPressed) {
  g.intro = false;
  draw(0);
  draw(5);
  TitleLayout L = titleLayout(m.w, m.h, false, false, false);
  // Row 2: choose chamber.
  ASSERT_TRUE(press(L.bx + 40, L.rowsY + (L.rowH + L.gap) + L.rowH / 2));
  EXPECT_EQ(g.scene, Scene::Select);
}

TEST_F(UiGame, APortalCampaignWithoutChambersOffersNothingToStart) {
  // START and CHOOSE CHAMBER of the portal title, by press and by key: with
  // chambers they lead into the campaign, without any they leave the title
  // as it was (no black play screen, no empty select). The press on CHOOSE
  // CHAMBER falls where the main title's hidden last row would lie.
  g.intro = false;
  g.titlePortal = true;
  TitleLayout B = titleLayout(m.w, m.h, true, false, false);
  // The portal layout's panel stands at the right of the screen.
  double panelX = m.w - std::max(0.65 * m.w, 300.0);
  auto row = [&](int k) { return Point{panelX + B.bx + B.iw - 40, B.rowsY + k * (B.rowH + B.gap) + B.rowH / 2}; };
  struct Case {
    bool chambers;
    std::function<void()> act;
    Scene expected;
  } cases[] = {
      {true, [&] { press(row(0).x, row(0).y); }, Scene::Play},
      {true, [&] { press(row(1).x, row(1).y); }, Scene::Select},
      {true, [&] { keyDown(g, Key::Enter, false); }, Scene::Play},
      {false, [&] { press(row(0).x, row(0).y); }, Scene::Title},
      {false, [&] { press(row(1).x, row(1).y); }, Scene::Title},
      {false, [&] { keyDown(g, Key::Enter, false); }, Scene::Title},
      {false, [&] { keyDown(g, Key::L, false); }, Scene::Title},
  };
  std::vector<ChamberDef> portals = g.camps.portalLevels;
  ASSERT_FALSE(portals.empty());
  for (std::size_t i = 0; i < std::size(cases); ++i) {
    const Case& c = cases[i];
    returnToTitle(g);
    g.camps.portalLevels = c.chambers ? portals : std::vector<ChamberDef>{};
    // Frames well after the title's entrance, so its rows stand still.
    draw(20.0 * i + 10);
    draw(20.0 * i + 15);
    c.act();
    keyUp(g, Key::Enter);
    keyUp(g, Key::L);
    EXPECT_EQ(g.scene, c.expected) << "case " << i;
    if (c.expected == Scene::Title) {
      EXPECT_TRUE(g.sandboxActive) << "case " << i;
    }
  }
}

// Where the swap button of the main title stands once the entrance is over.
Point swapButtonCentre(const gfx::SurfaceMetrics& m) {
  TitleLayout L = titleLayout(m.w, m.h, false, false, false);
  double side = std::min(44.0, std::max(32.0, 0.8 * L.big));
  double size = fitSize("VITRELLO", L.big, L.iw - side - 14, L.big / 2);
  return {L.bx + measureUiText("VITRELLO", size) + 14 + side / 2, L.titleY + 0.475 * L.big};
}

unsigned pixel(cairo_surface_t* s, int x, int y) {
  cairo_surface_flush(s);
  return *reinterpret_cast<unsigned*>(cairo_image_surface_get_data(s) + y * cairo_image_surface_get_stride(s) + 4 * x) &
         0xffffff;
}

// The concrete of the sandbox floor: bright and nearly grey.
bool floorGrey(unsigned p) {
  int r = (p >> 16) & 255, g = (p >> 8) & 255, b = p & 255;
  return r > 150 && std::abs(r - g) + std::abs(g - b) < 24;
}

TEST_F(UiGame, TitleSwapShowsTheSandboxOnBothSidesUntilItEnds) {
  g.intro = false;
  draw(0);
  draw(5);
  // Main layout: the sandbox on the right, the panel over the left.
  EXPECT_TRUE(floorGrey(pixel(surface, 1250, 700))) << std::hex << pixel(surface, 1250, 700);
  EXPECT_FALSE(floorGrey(pixel(surface, 100, 700)));
  Point b = swapButtonCentre(m);
  ASSERT_TRUE(press(b.x, b.y));
  ASSERT_TRUE(g.titlePortal);
  // A fifth into the swap the panel is still on its way: the sandbox shows
  // at the column's new place on the left and at its old one on the right.
  draw(5.11);
  EXPECT_TRUE(floorGrey(pixel(surface, 100, 700))) << std::hex << pixel(surface, 100, 700);
  EXPECT_TRUE(floorGrey(pixel(surface, 1250, 700))) << std::hex << pixel(surface, 1250, 700);
  // Once it is over only the new column is drawn; the panel covers the right.
  draw(5.7);
  draw(5.72);
  EXPECT_TRUE(floorGrey(pixel(surface, 100, 700)));
  EXPECT_EQ(pixel(surface, 1250, 700), 0u);
}

TEST_F(UiGame, SwappingBackScattersTheSandboxPortalsInTheirColours) {
  g.intro = false;
  draw(0);
  draw(5);
  Point b = swapButtonCentre(m);
  ASSERT_TRUE(press(b.x, b.y));
  ASSERT_TRUE(g.world && g.world->wallsTakePortals);
  Body& s = *g.world->player;
  ASSERT_TRUE(firePortal(g, s.cx() + 4, 10));
  ASSERT_TRUE(g.world->portals[0]);
  std::size_t before = g.world->parts.size();
  // Back to the main layout (its button now stands on the portal side).
  draw(6);
  draw(7);
  g.settings.portalCols = {2, 5};
  setTitlePortal(g, false);
  EXPECT_FALSE(g.world->portals[0]);
  ASSERT_GT(g.world->parts.size(), before);
  std::string gold = "rgba(255,204,92,";
  for (std::size_t i = before; i < g.world->parts.size(); ++i) EXPECT_EQ(g.world->parts[i].col, gold);
}

TEST_F(UiGame, TheHandCursorFollowsTheHoveredTarget) {
  g.intro = false;
  draw(0);
  draw(5);
  TitleLayout L = titleLayout(m.w, m.h, false, false, false);
  struct Case {
    double x, y;
    bool hand;
  };
  // Over the first row, over the panel's empty space, over the swap button,
  // and over the sandbox (no target there, only the game).
  Point swap = swapButtonCentre(m);
  for (const Case& c : {Case{L.bx + 60, L.rowsY + L.rowH / 2, true}, Case{L.bx + 300, m.h - 20, false},
                        Case{swap.x, swap.y, true}, Case{1100, 400, false}}) {
    pointerMove(g, 1, c.x, c.y, PointerKind::Mouse);
    draw(6);
    EXPECT_EQ(fs.wantPointer, c.hand) << c.x << "," << c.y;
  }
  // A finger never asks for the hand.
  g.coarse = true;
  pointerMove(g, 1, L.bx + 60, L.rowsY + L.rowH / 2, PointerKind::Mouse);
  draw(6.1);
  EXPECT_FALSE(fs.wantPointer);
}

TEST_F(UiGame, CustomLevelsWithoutAnEditorLeaveTheTitleAsItWas) {
  g.intro = false;
  draw(0);
  draw(5);
  ASSERT_FALSE(g.onOpenEditor);
  TitleLayout L = titleLayout(m.w, m.h, false, false, false);
  // Row 3 of the main title without progress.
  EXPECT_TRUE(press(L.bx + 40, L.rowsY + 2 * (L.rowH + L.gap) + L.rowH / 2));
  EXPECT_EQ(g.scene, Scene::Title);
  EXPECT_TRUE(g.sandboxActive);
  ASSERT_TRUE(g.world);
  draw(6);
  EXPECT_EQ(g.scene, Scene::Title);
}

TEST(SelectPages, RangesAndCounts) {
  struct Case {
    int chambers, pages, page;
    std::string label;
  };
  for (const Case& c : {Case{200, 4, 0, "1\xE2\x80\x93" "50"}, Case{200, 4, 3, "151\xE2\x80\x93" "200"},
                        Case{120, 3, 2, "101\xE2\x80\x93" "120"}, Case{10, 1, 0, "1\xE2\x80\x93" "10"},
                        Case{50, 1, 0, "1\xE2\x80\x93" "50"}, Case{51, 2, 1, "51\xE2\x80\x93" "51"}}) {
    EXPECT_EQ(pageCount(c.chambers), c.pages) << c.chambers;
    EXPECT_EQ(pageLabel(c.page, c.chambers), c.label) << c.chambers;
  }
}

TEST(SelectRating, StarsFromPar) {
  struct Case {
    long long best, par;
    int stars;
  };
  for (const Case& c : {Case{100, 0, 0}, Case{0, 100, 0}, Case{100, 100, 3}, Case{150, 100, 2}, Case{200, 100, 2},
                        Case{201, 100, 1}})
    EXPECT_EQ(rating(c.best, c.par), c.stars) << c.best << "/" << c.par;
}

TEST_F(UiGame, LockedCellsDoNotReact) {
  g.intro = false;
  g.scene = Scene::Select;
  g.progress.max = 0;
  draw(0);
  draw(3);
  int before = g.progress.idx;
  // Every cell of the first row but the first is locked with max = 0; a
  // press on the second cell's centre does nothing.
  double l = std::min(m.w - 32, 700.0), lx = (m.w - l) / 2;
  bool consumed = press(lx + 1.5 * l / 10, 200);
  (void)consumed;
  EXPECT_EQ(g.scene, Scene::Select);
  EXPECT_EQ(g.progress.idx, before);
}

TEST(EndScreen, StatisticsLines) {
  setCurrentLang(Lang::It);
  std::vector<ChamberDef> levels(4);
  levels[2].name = "Fossa";
  Progress p;
  p.frames = 3725 * 60;
  p.deaths = 5;
  p.deathsPer = {1, 0, 4};
  auto lines = endLines(p, levels);
  ASSERT_EQ(lines.size(), 4u);
  EXPECT_EQ(lines[0], "Tempo nella Struttura: 1h 02m 05s");
  EXPECT_EQ(lines[1], "Disattivazioni: 5: 1 sopra, 4 sotto l\xE2\x80\x99orizzonte");
  EXPECT_EQ(lines[2], "Camera pi\xC3\xB9 letale: 3 \xC2\xB7 Fossa (4)");
  EXPECT_EQ(lines[3], "Chiuse al primo colpo: 2 su 4");
  auto split = splitLine(lines[1]);
  EXPECT_EQ(split.first, "Disattivazioni");
  EXPECT_EQ(split.second, "5: 1 sopra, 4 sotto l\xE2\x80\x99orizzonte");
  EXPECT_EQ(splitLine("senza").second, "");

  // No deaths: no deadliest line, every chamber clean.
  Progress none;
  none.frames = 65 * 60;
  lines = endLines(none, levels);
  ASSERT_EQ(lines.size(), 3u);
  EXPECT_EQ(lines[0], "Tempo nella Struttura: 1m 05s");
  EXPECT_EQ(lines[2], "Chiuse al primo colpo: 4 su 4");

  // Counts that do not add up: only the total, no clean count.
  Progress odd;
  odd.deaths = 9;
  odd.deathsPer = {1, 1};
  lines = endLines(odd, levels);
  ASSERT_EQ(lines.size(), 3u);
  EXPECT_EQ(lines[1], "Disattivazioni: 9");
  EXPECT_EQ(lines[2].rfind("Camera pi\xC3\xB9 letale: 1", 0), 0u);
  setCurrentLang(Lang::En);
}

TEST(Hud, CardEndAndVoiceTyping) {
  World w;
  EXPECT_EQ(cardEnd(w), 180);
  w.cardTapT = 40;
  EXPECT_EQ(cardEnd(w), 52);
  w.cardTapT = 175;
  EXPECT_EQ(cardEnd(w), 180);
  // 1.1 characters per tick: a 100-character line is whole after 91 ticks.
  EXPECT_EQ(voiceChars(100, 0), 0u);
  EXPECT_EQ(voiceChars(100, 10), 11u);
  EXPECT_EQ(voiceChars(100, 90), 99u);
  EXPECT_EQ(voiceChars(100, 91), 100u);
  EXPECT_EQ(voiceChars(100, 400), 100u);
}

TEST_F(UiGame, PressOnTheCardDismissesIt) {
  g.intro = false;
  playChamber(g, 0);
  for (int i = 0; i < 40; ++i) step(g);
  draw(0);
  ASSERT_EQ(g.world->cardTapT, -1);
  EXPECT_TRUE(press(m.w / 2, 200));
  EXPECT_EQ(g.world->cardTapT, 40);
  EXPECT_EQ(cardEnd(*g.world), 52);
}

TEST_F(UiGame, HintAndTutorialRules) {
  g.intro = false;
  g.settings.tutStep = 0;
  playChamber(g, 0);
  g.world->L.hint = "Un suggerimento.";
  EXPECT_TRUE(mainTutorialActive(g));
  EXPECT_FALSE(hintVisible(g));  // the tutorial takes the hint's place
  g.settings.tutStep = 3;
  EXPECT_TRUE(hintVisible(g));
  g.world->hintClosed = true;
  EXPECT_FALSE(hintVisible(g));

  // A test run never shows a tutorial, even on the first chamber's definition.
  g.settings.tutStep = 0;
  startTestRun(g, {g.camps.mainLevels[0]}, 0, nullptr);
  EXPECT_FALSE(mainTutorialActive(g));
  EXPECT_FALSE(portalTutorialActive(g));
}

TEST(Hud, DeathCausePictograms) {
  struct Case {
    const char* cause;
    const char* picto;
  };
  for (const Case& c : {Case{"beam", "laser"}, Case{"sweep", "laser"}, Case{"shot", "turret"},
                        Case{"turret", "turret"}, Case{"spikes", "spikes"}, Case{"acid", "acid"},
                        Case{"door", "crush"}, Case{"platform", "crush"}, Case{"object", "crush"}})
    EXPECT_EQ(causePictogram(c.cause), c.picto) << c.cause;
}

TEST_F(UiGame, DeadSubjectRestartsOnAPressAfterTenTicks) {
  g.intro = false;
  playChamber(g, 0);
  g.world->dead = true;
  g.world->deadT = 10;
  g.world->deathFx = DeathFx{"spikes"};
  draw(0);
  EXPECT_FALSE(press(m.w / 2, m.h - 40));
  g.world->deadT = 11;
  draw(0.1);
  EXPECT_TRUE(press(m.w / 2, m.h - 40));
  EXPECT_FALSE(g.world->dead);
  ASSERT_TRUE(g.deathCaption);
  EXPECT_EQ(g.deathCaption->kind, "spikes");
}

TEST(Legend, ColumnsFromKindCount) {
  struct Case {
    int kinds, columns, rows;
  };
  for (const Case& c : {Case{7, 2, 4}, Case{6, 1, 6}, Case{0, 1, 0}, Case{30, 2, 15}}) {
    LegendLayout L = legendLayout(c.kinds, 1280);
    EXPECT_EQ(L.columns, c.columns) << c.kinds;
    EXPECT_EQ(L.rows, c.rows) << c.kinds;
  }
  EXPECT_DOUBLE_EQ(legendLayout(7, 1280).sheetW, 2 * 310 + 20 + 40);
  EXPECT_DOUBLE_EQ(legendLayout(7, 500).colW, (500 - 60 - 20) / 2.0);
}

TEST_F(UiGame, EveryCatalogueKindHasALegendIconInsideItsBox) {
  // Drawn at 40 px in the middle of a 120 px magenta field: each kind covers
  // a good part of its box and nothing of what lies beyond it.
  cairo_surface_t* s = cairo_image_surface_create(CAIRO_FORMAT_RGB24, 120, 120);
  cairo_t* c = cairo_create(s);
  auto count = [&](int x0, int y0, int x1, int y1) {
    int n = 0;
    for (int y = y0; y < y1; ++y)
      for (int x = x0; x < x1; ++x) n += pixel(s, x, y) != 0xff00ffu;
    return n;
  };
  for (const ElementKind& k : elementCatalogue()) {
    cairo_set_source_rgb(c, 1, 0, 1);
    cairo_paint(c);
    cairo_save(c);
    cairo_rectangle(c, 40, 40, 40, 40);
    cairo_clip(c);
    gfx::drawLegendIcon(c, g, k.key, 40, 40, 40);
    cairo_restore(c);
    EXPECT_GT(count(40, 40, 80, 80), 40 * 40 / 4) << k.key;
  }
  // A kind the catalogue does not know draws nothing.
  cairo_set_source_rgb(c, 1, 0, 1);
  cairo_paint(c);
  gfx::drawLegendIcon(c, g, "unicorn", 40, 40, 40);
  EXPECT_EQ(count(0, 0, 120, 120), 0);
  cairo_destroy(c);
  cairo_surface_destroy(s);
}

TEST_F(UiGame, PortalColoursStayDifferent) {
  g.settings.portalCols = {3, 4};
  setPortalColour(g, 0, 4);
  EXPECT_EQ(g.settings.portalCols, (std::pair<int, int>{4, 3}));
  setPortalColour(g, 1, 9);
  EXPECT_EQ(g.settings.portalCols, (std::pair<int, int>{4, 6}));
  EXPECT_EQ(loadSettings().portalCols, (std::pair<int, int>{4, 6}));
}

TEST_F(UiGame, PortalTutorialAdvancesOnlyAtItsStep) {
  useSet(g, "portals");
  playChamber(g, 0);
  g.settings.portalTutStep = 0;
  portalTutorialEvent(g, 1);
  EXPECT_EQ(g.settings.portalTutStep, 0);
  for (int s = 0; s < 4; ++s) portalTutorialEvent(g, s);
  EXPECT_EQ(g.settings.portalTutStep, 4);
  EXPECT_EQ(loadSettings().portalTutStep, 4);
}

}  // namespace
}  // namespace vt::ui
