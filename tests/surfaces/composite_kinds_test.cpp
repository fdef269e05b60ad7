/*
 * Runs the same checks over surfaces that are built on other geometry: spun, swept, bounded,
 * reversed and offset ones. kinds builds a new set on each call, and each entry also says how its
 * parameters react to a move. The first test moves one set and compares it point by point with an
 * unmoved one, and the second passes frames filled by an unrelated torus to evaluation and
 * inversion.
 */
#include <norbel/surfaces/gk_boundedsurface.h>

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "offset_samples.h"
#include "support/matchers.h"

// What every surface promises, for the kinds that are built on other geometry.
namespace {

Gk_Span const kSpan({0.15, 0.85}, {-1.0, 1.3});

struct Kind {
  std::string name;
  Gk_BaseSurface3Handle surface;
  // True where u is a length along the surface, as on a cone, so that scaling by 2.5 takes a point
  // from u = 0.4 to u = 1.
  bool scalingStretchesU;
  // True where a mirroring move reverses the sense of v, so a point at 0.9 is found at -0.9
  // afterwards.
  bool mirrorNegatesV;
};

std::vector<Kind> kinds() {
  Gk_BaseSurface3Handle const plane = new Gk_Plane3({1, 2, 3}, {2, -3, 6});
  auto const swept = [] { return new Gk_SweptSurface3({dome(), {0.5, 2, 1}}); };
  return {
      {"spun", spunDome(), false, true},
      {"swept", swept(), false, false},
      {"bounded", new Gk_BoundedSurface3(sphere(2), {{0, 1}, {-1.2, 1.4}}), false, false},
      {"reversed", Gk_Surface3::Create(cone(2), false, {}), true, true},
      {"offset plane", offsetOf(plane, 0.5), false, false},
      {"offset cone", offsetOf(cone(5), 0.5), true, true},
      {"offset sphere", offsetOf(sphere(5), 0.5), false, false},
      {"offset reversed torus", offsetOf(torus(10, 3), 0.5, {false, {}}), false, true},
      {"offset spun", offsetOf(spunDome(), 0.1), false, true},
      {"offset swept", offsetOf(swept(), 0.1), false, false},
      {"offset stereographic sphere", offsetOf(stereographicSphere(), 0.5), false, false},
  };
}

TEST(CompositeKinds, TakeEachPointAlongWhenMoved) {
  constexpr double kScale = 2.5;
  for (bool const mirror : {false, true}) {
    KVORMorph3D const morph = skewMorph(kScale, mirror);
    std::vector<Kind> const before = kinds();
    // apply changes a surface in place, so the reference needs a set of its own that shares no
    // geometry with this one.
    std::vector<Kind> const after = kinds();
    for (std::size_t i = 0; i < before.size(); ++i) {
      Kind const& moved = after[i];
      moved.surface->apply(morph);
      for (KVORPoint2D const& uv : sampleParameters(kSpan)) {
        KVORPoint2D const now(moved.scalingStretchesU ? kScale * uv[0] : uv[0],
                              mirror && moved.mirrorNegatesV ? -uv[1] : uv[1]);
        ASSERT_TRUE(
            isNear(moved.surface->eval(now), morph.mapPosition(before[i].surface->eval(uv)), 1e-12))
            << moved.name << (mirror ? ", mirrored" : "");
      }
    }
  }
}

TEST(CompositeKinds, IgnoreWhatAnotherSurfaceLeftInTheFrame) {
  auto const usedFrame = [] {
    Gk_Flat3 frame = frameOf(*torus(7, 2), {2, 4}, 3);
    // Besides foreign derivatives, the frame carries a flipped normal, which the next surface must
    // not inherit.
    frame.flipNormal();
    return frame;
  };
  KVORPoint2D const uv(0.6, 0.9);
  for (Kind const& kind : kinds()) {
    SCOPED_TRACE(kind.name);
    Gk_BaseSurface3 const& surface = *kind.surface;
    KVORPoint3D const point = surface.eval(uv);
    // The point is lifted along the normal by only 0.05, so its nearest foot is still uv.
    KVORPoint3D const above = point + 0.05 * frameOf(surface, uv).normal();

    Gk_Flat3 frame = usedFrame();
    EXPECT_TRUE(isNear(surface.eval(uv, &frame), point));
    // Each call overwrites the frame, so it has to be filled with foreign data again before the
    // next one.
    frame = usedFrame();
    EXPECT_TRUE(isNear(surface.invert(above, &frame), uv, 1e-9));
    frame = usedFrame();
    EXPECT_TRUE(isNear(surface.invertNewton(above, &frame, {0.62, 0.88}), uv, 1e-9));
  }
}

}  // namespace
