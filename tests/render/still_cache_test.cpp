#include <gtest/gtest.h>

#include "render_fixture.h"

namespace vt {
namespace {
using testing::compare;
using testing::renderFrame;

TEST(StillCache, CachedFrameEqualsDirectFrame) {
  Game g;
  testing::playBuiltIn(g, 1);
  gfx::StillCache cache;
  auto a = renderFrame(g, 1280, 720, 1, &cache);
  auto b = renderFrame(g, 1280, 720, 1, nullptr);
  auto d = compare(a, b);
  EXPECT_EQ(d.count, 0) << "max delta " << d.maxDelta << " first at " << d.firstX << "," << d.firstY;
}

}  // namespace
}  // namespace vt
