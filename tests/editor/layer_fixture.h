#pragma once
// The editor layer in a game on a real store in a temporary directory,
// drawn by the frame composition on a 1280 x 720 surface and driven as the
// shell drives it: pointer presses at the controls' places, keys, text.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "editor/layer/layer.h"
#include "ui/ui_fixture.h"

namespace vt::testing {

class EditorLayer : public UiGame {
 protected:
  void SetUp() override {
    UiGame::SetUp();
    shelf() = StructureShelf{};
    editor::editor() = editor::Editor{};
    ui::ControlsHost host;
    host.readClipboard = [this]() -> std::optional<std::string> { return clipboard; };
    host.writeClipboard = [this](const std::string& t) {
      clipboard = t;
      return true;
    };
    editor::install(g, host);
    g.intro = false;
  }
  void TearDown() override {
    editor::editor() = editor::Editor{};
    shelf() = StructureShelf{};
    UiGame::TearDown();
  }
  editor::Editor& ed() { return editor::editor(); }
  // A frame a little later than the last one.
  void frame() {
    t += 0.05;
    draw(t);
  }
  // Frames until every entrance has played.
  void settle() {
    for (int i = 0; i < 30; ++i) frame();
  }
  // A click in the middle of the control with this id, as drawn last.
  bool click(const std::string& id) {
    frame();
    auto r = ed().controls.find(id);
    if (!r) return false;
    double x = r->x + r->w / 2, y = r->y + r->h / 2;
    ed().pointerMove(x, y);
    ed().pointerDown(x, y);
    ed().pointerUp(x, y);
    frame();
    return true;
  }
  bool has(const std::string& id) {
    frame();
    return ed().controls.find(id).has_value();
  }
  void key(ui::EdKey k, bool ctrl = false) {
    ui::KeyPress p;
    p.key = k;
    p.ctrl = ctrl;
    ed().key(p);
    frame();
  }
  void type(const std::string& s) {
    ed().text(s);
    frame();
  }
  // The structure list as the store holds it now.
  std::vector<Structure> stored() {
    auto text = store().get(kEditorKey);
    if (!text) return {};
    return parseStructures(*text).value_or(std::vector<Structure>{});
  }

  double t = 10;
  std::optional<std::string> clipboard;
};

// A personal structure made of these chambers, kept in the store.
inline std::string addStructure(std::vector<CustomChamber> chambers, const std::string& name = "S") {
  Structure s;
  s.id = newId();
  s.name = name;
  s.chambers = std::move(chambers);
  shelf().append(s);
  return s.id;
}

}  // namespace vt::testing
