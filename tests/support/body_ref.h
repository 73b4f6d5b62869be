#pragma once
// A test's handle on one body of the game's live World: bodies are values
// in the World and are found again by id, so the handle stays good while the
// body moves in the list, and reports none once it has left the chamber.
#include "app/game.h"

namespace vt::testing {

struct BodyRef {
  const Game* g = nullptr;
  int id = -1;

  Body* get() const { return g && g->world ? g->world->body(id) : nullptr; }
  Body* operator->() const { return get(); }
  Body& operator*() const { return *get(); }
  explicit operator bool() const { return get() != nullptr; }
  bool operator==(const BodyRef& o) const { return id == o.id; }
};

// Puts a body into the World before the Subject and gives its handle.
inline BodyRef addBody(Game& g, Body b) {
  auto& bodies = g.world->bodies;
  bodies.insert(bodies.empty() ? bodies.end() : bodies.end() - 1, b);
  return BodyRef{&g, b.id};
}

}  // namespace vt::testing
