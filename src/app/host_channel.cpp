#include "app/host_channel.h"

#include <cmath>

#include "core/audio_hooks.h"
#include "core/json_in.h"

namespace vt {

std::optional<HostTestRequest> parseHostMessage(const std::string& line, const std::string& origin, Lang lang) {
  // Definitions come from outside: the bounded reader refuses absurd
  // nesting and size before anything is built.
  JsonRead read = readJson(line);
  if (!read) return std::nullopt;
  const Json& msg = *read.json;
  if (!msg.is_object()) return std::nullopt;
  auto o = msg.find("origin");
  if (o == msg.end() || !o->is_string() || o->get<std::string>() != origin) return std::nullopt;
  auto d = msg.find("data");
  if (d == msg.end() || !d->is_object()) return std::nullopt;
  auto v = d->find("vtTest");
  if (v == d->end() || !v->is_number() || v->get<double>() != 1) return std::nullopt;
  auto defs = d->find("defs");
  if (defs == d->end() || !defs->is_array()) return std::nullopt;
  HostTestRequest req;
  for (const Json& e : *defs)
    if (auto def = chamberFromJson(selectTexts(e, lang))) req.defs.push_back(std::move(*def));
  if (req.defs.empty()) return std::nullopt;
  auto f = d->find("from");
  if (f != d->end() && f->is_number() && std::isfinite(f->get<double>()))
    req.from = static_cast<int>(std::max(-1e9, std::min(1e9, std::floor(f->get<double>()))));
  return req;
}

namespace {
// Where a host's test run returns: the screen it interrupted. A run that
// replaced another run hands over to that run's own return.
std::function<void()> returnTo(Game& g) {
  if (g.inTestRun()) return g.testRun->onExit;
  Scene was = g.scene;
  return [&g, was] {
    switch (was) {
      case Scene::Editor: break;  // the test run's end already gave the editor back its window
      case Scene::Select:
      case Scene::End: g.scene = was; break;
      case Scene::Play:
        g.scene = Scene::Play;
        loadLevel(g, g.progress.idx);
        break;
      case Scene::Title:
        g.scene = Scene::Title;
        ensureSandbox(g);
        break;
    }
  };
}
}  // namespace

bool handleHostLine(Game& g, const std::string& line, const std::string& origin, std::function<void()> done) {
  auto req = parseHostMessage(line, origin, currentLang());
  if (!req) return false;
  audio().resume();
  std::function<void()> back = returnTo(g);
  startTestRun(g, std::move(req->defs), req->from, [done = std::move(done), back = std::move(back)] {
    if (done) done();
    if (back) back();
  });
  return g.inTestRun();
}

}  // namespace vt
