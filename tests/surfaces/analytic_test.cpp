/*
 * Checks cones, ellipsoids and tori against closed-form points, finite differences, brute-force
 * distances and freshly built twins. The broad tests loop over one shared list of named surfaces,
 * each with the span in which it is sampled, and leave the comparison to the support checks.
 * Another group writes a cone's public fields, or the global position tolerance, after the cone
 * has been used, and compares it with a cone built afterwards, so that stored results cannot go
 * stale unnoticed. The last tests drive the snappers, which move a point or direction only once a
 * controller is set.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <memory>
#include <numbers>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "analytic_samples.h"
#include "support/matchers.h"
#include "support/random.h"
#include "support/reports.h"
#include "support/surfaces.h"

namespace {

using skew::at;
using std::numbers::pi;

struct Sample {
  std::string name;
  Gk_BaseSurface3Handle surface;
  Gk_Span span;
};

// Builds new surfaces on each call, so nothing that one test does to them reaches another.
std::vector<Sample> samples() {
  auto const cone = [](double a, double b, double cosine, double sine, double scale) {
    return new Gk_Cone3(skew::ellipse(a, b), cosine, sine, scale);
  };
  auto const torus = [](double major, double minor) {
    return new Gk_Torus3(skew::ellipse(major, major), minor, true);
  };
  // A cone's apex lies at u = −major / (sine · scale), here between -6.7 and 6.25, so this range
  // samples both sides of it.
  Gk_Span const bothNappes({-30, 30}, {-1, 6});
  // The longitude covers 7, more than a full turn of 2π ≈ 6.283, so inversion has to cope with the
  // seam. The latitude stops at 1.55, just short of the poles at π/2 ≈ 1.571, where longitude
  // loses its meaning.
  Gk_Span const globe({-1, 6}, {-1.55, 1.55});
  Gk_Span const turns({-1, 6}, {0, 6.5});
  // The horn torus takes its minor radius from the computed major one, because the length of a
  // vector in the skew frame may differ from 2 in its last bits.
  return {{"cone", cone(1, 1, 0.8, 0.6, 1), bothNappes},
          {"cone of scale 2", cone(3, 3, 0.8, 0.6, 2), bothNappes},
          {"cone of scale -1", cone(1, 1, 0.8, 0.6, -1), bothNappes},
          {"cone with cosine = sine = 1", cone(1, 1, 1, 1, 1), bothNappes},
          {"2:1 cone", cone(4, 2, 0.8, 0.6, 1), bothNappes},
          {"5:1 cone", cone(5, 1, 0.6, 0.8, -1), bothNappes},
          {"cylinder", cone(2, 2, 1, 0, 2), bothNappes},
          {"elliptic cylinder", cone(2, 3, 1, 0, 1), bothNappes},
          {"cone on leaning axes of one length",
           new Gk_Cone3(skew::leaningEllipse(2, 2, 0.6), 0.8, 0.6, 1), bothNappes},
          {"cylinder on leaning axes", new Gk_Cone3(skew::leaningEllipse(3, 1, -0.9), 1, 0, 1),
           bothNappes},
          {"sphere", new Gk_Ellipsoid3(skew::ellipsoid(2, 2, 2)), globe},
          {"left-handed sphere", new Gk_Ellipsoid3(skew::ellipsoid(2, -2, 2)), globe},
          {"3:2:1 ellipsoid", new Gk_Ellipsoid3(skew::ellipsoid(3, 2, 1)), globe},
          {"sheared ellipsoid", new Gk_Ellipsoid3(skew::shearedEllipsoid()), globe},
          {"ring torus", torus(3, 1), turns},
          {"horn torus", torus(2, skew::ellipse(2, 2).majorRadius()), turns},
          {"spindle torus", torus(3, 5), turns},
          {"torus of negative radius", torus(3, -1), turns},
          {"spindle of negative radius", torus(3, -5), turns}};
}

KVORPoint2D randomIn(Gk_Span const& span, Random& random) {
  return {span.uDomain.locate(random.real()), span.vDomain.locate(random.real())};
}

bool isCone(Gk_BaseSurface3 const& surface) {
  return surface.GetGkSurfaceType3() == Gk_SurfaceType3::kCone;
}

TEST(AnalyticSurfaces, PassThroughKnownPoints) {
  double const c = std::cos(1.0);
  double const s = std::sin(1.0);
  Gk_Cone3 const cone(skew::ellipse(4, 2), 0.8, 0.6, 2);
  // The slant distance is u · scale = 10. It widens the major radius to 4 + 10 · 0.6 = 10 and the
  // minor one in proportion, from 2 to 5, and it lowers the point by 10 · 0.8 = 8 against the
  // normal.
  EXPECT_TRUE(isNear(cone.eval({5, 1}), at(10 * c, 5 * s, -8)));

  Gk_Ellipsoid3 const ellipsoid(skew::ellipsoid(3, 2, 1));
  // The cosine of the latitude is 0.5, which halves the radii 3 and 2, and its sine is −√0.75
  // along the axis of length 1.
  EXPECT_TRUE(isNear(ellipsoid.eval({1, -pi / 3}), at(1.5 * c, s, -std::sqrt(0.75))));

  Gk_Torus3 const torus(
      Gk_Torus3Def(at(0, 0, 0), skew::vector(0, 0, 9), skew::vector(3, 0, 0), 2, false));
  // The distance from the axis is 3 + 2 · cos(π/3) = 4 and the height 2 · sin(π/3) = √3. The
  // normal of length 9 gives only a direction.
  EXPECT_TRUE(isNear(torus.eval({1, pi / 3}), at(4 * c, 4 * s, std::sqrt(3.0))));

  Gk_Torus3 const oval(skew::ellipse(4, 2), 2, false);
  // On an oval base the tube widens the major radius from 4 to 5, and the minor one follows in
  // proportion from 2 to 2.5.
  EXPECT_TRUE(isNear(oval.eval({1, pi / 3}), at(5 * c, 2.5 * s, std::sqrt(3.0))));
}

TEST(AnalyticSurfaces, GiveDerivativesOfAnyOrder) {
  for (auto const& [name, surface, span] : samples()) {
    // The second pair lies beyond an ellipsoid's latitude of π/2, so the derivatives must follow
    // the formulas there too, without clamping.
    for (KVORPoint2D const& uv : {KVORPoint2D(0.7, -1.1), KVORPoint2D(-4, 2.5)}) {
      EXPECT_TRUE(frameMatchesDifferences(*surface, uv, 5)) << name;
    }
  }
}

TEST(AnalyticSurfaces, InvertTheirOwnPoints) {
  for (auto const& [name, surface, span] : samples()) {
    Random random;
    for (int i = 0; i < 200; ++i) {
      ASSERT_TRUE(invertsBack(*surface, randomIn(span, random), 0.0, 1e-12)) << name;
    }
  }
}

TEST(AnalyticSurfaces, FindTheFeetOfNearbyPoints) {
  for (auto const& [name, surface, span] : samples()) {
    // The offset has to stay below the radii of curvature, or another point of the surface may be
    // nearer. The tightest one on the 3:2:1 ellipsoid is 1² / 3 ≈ 0.33, far above 0.02.
    for (KVORPoint2D const& uv : sampleParameters(span)) {
      EXPECT_TRUE(invertsBack(*surface, uv, 0.02)) << name;
      EXPECT_TRUE(invertsBack(*surface, uv, -0.02)) << name;
    }
  }
}

// A small base whose radii differ by less than the position tolerance is still an ellipse: the
// feet of a cone on it are those of the same cone at size 1, scaled.
TEST(AnalyticSurfaces, FindTheFeetOfSmallConesAsOfLargeOnes) {
  for (double const size : {1e-7, 1e-4, 1.0, 1e4}) {
    for (auto const& [name, base] :
         {std::pair{"2:1", skew::ellipse(2 * size, size)},
          std::pair{"leaning", skew::leaningEllipse(2 * size, 2 * size, 0.6)}}) {
      SCOPED_TRACE(testing::Message() << name << " at size " << size);
      // The helpers scale only the axes. An unscaled centre near 1.5 would spoil the small cases:
      // doubles there lie about 2e-16 apart, while the tolerance at size 1e-7 is 1e-16.
      KVOREllipseDef3D const scaled(size * base.center(), base.majorAxis(), base.minorAxis());
      // With the scale equal to size, the same uv names the corresponding point at each size. The
      // apex stays at u = −2 / 0.6 ≈ −3.33, outside the sampled span.
      Gk_Cone3 const cone(Gk_Cone3Def(scaled, 0.8, 0.6, size));
      for (KVORPoint2D const& uv : sampleParameters(Gk_Span({-3, 3}, {-1, 6}))) {
        Gk_Flat3 frame(2);
        KVORPoint3D const foot = cone.eval(uv, &frame);
        // Normalizing keeps the offset at 0.02 · size, although the product of the tangents
        // shrinks with the square of the size.
        KVORPoint3D const normal =
            KVORPoint3D::VectorProduct(frame.elem(1, 0), frame.elem(0, 1)).Normalize();
        KVORPoint3D const point = foot + 0.02 * size * normal;
        EXPECT_TRUE(isNear(cone.eval(cone.invert(point)), foot, 1e-9 * size)) << uv;
      }
    }
  }
}

TEST(AnalyticSurfaces, InvertPointsOfTheAxis) {
  for (auto const& [name, surface, span] : samples()) {
    // The heights include the centre, the apex of the unit cone at 0.8 / 0.6 = 4/3 and the lower
    // pole of the spindle at -4.
    for (double const height : {0.0, 1.0, 4.0 / 3, -4.0, 50.0}) {
      Gk_Flat3 flat(2);
      KVORPoint2D const uv = surface->invert(at(0, 0, height), &flat);
      // On the axis many feet can be equally near, so the test asks only that the frame and the
      // returned parameters agree.
      EXPECT_TRUE(isNear(flat.elem(0, 0), surface->eval(uv))) << name << " at " << height;
    }
  }
  // With aligned axes the direction from the axis is exactly zero, and not rounding noise.
  KVOREllipse3D const circle({}, {3, 0, 0}, {0, 3, 0});
  // The apex of this cone is at height 3 · 0.8 / 0.6 = 4 and at u = −3 / 0.6 = −5; the angle,
  // which is free there, comes out as 0.
  EXPECT_TRUE(isNear(Gk_Cone3(circle, 0.8, 0.6, 1).invert({0, 0, 4}), {-5, 0}));
  // Seen from the tube's centre at (3, 0, 0), the point (0, 0, 3) lies inwards and up by equal
  // amounts, hence three quarters of π.
  EXPECT_TRUE(isNear(Gk_Torus3(circle, 1, false).invert({0, 0, 3}), {0, 0.75 * pi}));
  EXPECT_TRUE(isNear(Gk_Torus3(circle, 1, false).invert({3, 0, 0}), {0, 0}));
  Gk_Ellipsoid3 const ellipsoid({{}, {3, 0, 0}, {0, 2, 0}, {0, 0, 1}});
  EXPECT_TRUE(isNear(ellipsoid.invert({0, 0, 2}), {0, pi / 2}));
  // The centre offers no direction at all, and the answer there is fixed as (0, 0).
  EXPECT_TRUE(isNear(ellipsoid.invert({}), {0, 0}));
}

TEST(AnalyticSurfaces, CollapseAlongTheirPoles) {
  int count = 0;
  for (auto const& [name, surface, span] : samples()) {
    for (Gk_SurfacePole const& pole : surface->getPoles()) {
      SCOPED_TRACE(name);
      KVORPoint2D const segment = pole.end() - pole.start();
      // A pole is a segment in parameter space that maps to one point. A cone's runs once around
      // in v at fixed u, a torus's once around in u at fixed v.
      EXPECT_TRUE(
          isNear(segment, isCone(*surface) ? KVORPoint2D(0, 2 * pi) : KVORPoint2D(2 * pi, 0)));
      for (double const t : {0.0, 0.3, 0.8}) {
        EXPECT_TRUE(isNear(surface->eval(pole.start() + t * segment), pole.point()));
      }
      EXPECT_TRUE(isNear(surface->eval(surface->invert(pole.point())), pole.point()));
      ++count;
    }
  }
  // Without the count, the test would also pass if no surface listed a pole.
  EXPECT_EQ(count, 7 + 2);  // The apexes, and the spindle of positive radius.
}

TEST(AnalyticSurfaces, MoveWithoutTheirClones) {
  for (auto const& [name, surface, span] : samples()) {
    for (bool const mirror : {false, true}) {
      KVORMorph3D const morph = skewMorph(2.5, mirror);
      // The original serves as the reference after the move and again in the next round, so a
      // clone that shared its shape would fail here.
      Gk_BaseSurface3Handle const moved = surface->clone();
      moved->apply(morph);

      // An ellipsoid states all three axes, so mirrored axes keep the parameters. A cone and a
      // torus derive their axis from the two of an ellipse, whose handedness the mirror swaps, so
      // the image of a point is found at −v.
      bool const keepsV = !mirror || surface->GetGkSurfaceType3() == Gk_SurfaceType3::kEllipsoid;
      for (KVORPoint2D const& uv : sampleParameters(span)) {
        // A cone's u is a length along the slant and grows with the morph's scale of 2.5; the
        // other parameters are angles.
        KVORPoint2D const now(isCone(*surface) ? 2.5 * uv[0] : uv[0], keepsV ? uv[1] : -uv[1]);
        ASSERT_TRUE(isNear(moved->eval(now), morph.mapPosition(surface->eval(uv)))) << name;
      }
    }
  }
}

// A surface keeps what it works out of its shape; a move must bring that along, and so must a copy.
TEST(AnalyticSurfaces, InvertTheirOwnPointsWhenMovedAndCopied) {
  for (auto const& [name, surface, span] : samples()) {
    Random random(7);
    Gk_BaseSurface3Handle const moved = surface->clone();
    // The moves add up on one surface: the second turns its handedness over and the third turns it
    // back.
    for (bool const mirror : {false, true, true}) {
      moved->apply(skewMorph(random.real(0.3, 3.0), mirror));
      // The copy is taken after the move, so it must carry the moved state and not that of the
      // original.
      Gk_BaseSurface3Handle const copy = moved->clone();
      for (int i = 0; i < 50; ++i) {
        KVORPoint2D const uv = randomIn(span, random);
        ASSERT_TRUE(invertsBack(*moved, uv, 0.0, 1e-10)) << name;
        ASSERT_TRUE(invertsBack(*copy, uv, 0.0, 1e-10)) << name;
        ASSERT_TRUE(isNear(copy->eval(uv), moved->eval(uv))) << name;
      }
    }
  }
}

// A cone's definition is public: a converter may write its fields on the surface itself.
TEST(AnalyticSurfaces, AConeWhoseFieldsAreWrittenAnswersAsOneBuiltSo) {
  Gk_Cone3Def const wanted(skew::ellipse(3, 3), 0.6, 0.8, 1.5);
  Gk_Cone3 written(skew::ellipse(4, 2), 0.8, 0.6, 2);
  // These are plain field writes, with no call that would tell the surface of the change.
  written.cosine = wanted.cosine;
  written.sine = wanted.sine;
  written.scale = wanted.scale;
  written.baseEllipse = wanted.baseEllipse;
  Gk_Cone3 const built(wanted);

  Random random(11);
  for (int i = 0; i < 50; ++i) {
    // The apex is at u = −3 / (0.8 · 1.5) = −2.5, so these samples stay on one side of it.
    KVORPoint2D const uv(random.real(-1.0, 3.0), random.real(0.0, 2 * pi));
    Gk_Flat3 expected(2);
    Gk_Flat3 actual(2);
    built.eval(uv, &expected);
    written.eval(uv, &actual);
    // k runs through (0, 0), (0, 1), (1, 0) and (1, 1), so the mixed element is compared as well.
    for (int k = 0; k < 4; ++k) {
      ASSERT_TRUE(isNear(actual.elem(k / 2, k % 2), expected.elem(k / 2, k % 2))) << i;
    }
    KVORPoint3D const point = built.eval(uv);
    ASSERT_TRUE(isNear(written.eval(written.invert(point)), point)) << i;
  }
  ASSERT_EQ(written.getPoles().size(), built.getPoles().size());
  EXPECT_TRUE(isNear(written.getPoles()[0].start(), built.getPoles()[0].start()));
}

// Each of the fields that the shape is worked out from, written alone on a cone already in use,
// round and elliptic: the answers are then those of a cone built so, to the last bit.
TEST(AnalyticSurfaces, AConeAnswersAsBuiltAfterAnyOneFieldIsWritten) {
  using Edit = std::function<void(Gk_Cone3Def&)>;
  auto const moveAxis = [](bool major, int k) -> Edit {
    return [=](Gk_Cone3Def& cone) {
      // base is an alias of the field about to be replaced. The axes are copied, and the new
      // ellipse is complete before the assignment, so the old centre is still what it reads.
      KVOREllipseDef3D const& base = cone.baseEllipse;
      KVORPoint3D a = base.majorAxis();
      KVORPoint3D b = base.minorAxis();
      (major ? a : b)[k] += 0.25;
      cone.baseEllipse = KVOREllipseDef3D(base.center(), a, b);
    };
  };
  struct Case {
    char const* field;
    Edit edit;
  };
  Case const cases[] = {
      {"major x", moveAxis(true, 0)},
      {"major y", moveAxis(true, 1)},
      {"major z", moveAxis(true, 2)},
      {"minor x", moveAxis(false, 0)},
      {"minor y", moveAxis(false, 1)},
      {"minor z", moveAxis(false, 2)},
      {"minor reversed", [](Gk_Cone3Def& c) { c.baseEllipse.reverseMinorAxis(); }},
      {"cosine", [](Gk_Cone3Def& c) { c.cosine = 0.7; }},
      {"sine", [](Gk_Cone3Def& c) { c.sine = 0.5; }},
      {"scale", [](Gk_Cone3Def& c) { c.scale = 1.5; }},
  };
  // Compares without tolerance, so a result worked out from even slightly different stored values
  // is caught.
  auto const same = [](KVORPoint3D const& a, KVORPoint3D const& b) {
    return a[0] == b[0] && a[1] == b[1] && a[2] == b[2];
  };
  for (double const minor : {3.0, 2.0}) {
    for (auto const& [field, edit] : cases) {
      SCOPED_TRACE(testing::Message() << field << " of a cone with minor radius " << minor);
      Gk_Cone3 written(skew::ellipse(3, minor), 0.8, 0.6, 2);
      KVORPoint3D const before = written.eval({1.0, 0.5});  // The shape is worked out by now.
      // The edit sees only the definition, the surface's base class, so the surface gets no notice
      // of the write.
      edit(written);
      // The cast selects construction from the definition alone. Copying the surface itself could
      // bring along the very state that is under test.
      Gk_Cone3 const built(static_cast<Gk_Cone3Def const&>(written));

      Random random(5);
      for (int i = 0; i < 20; ++i) {
        KVORPoint2D const uv(random.real(-1.0, 3.0), random.real(0.0, 2 * pi));
        for (int size : {2, 3}) {
          Gk_Flat3 expected(size);
          Gk_Flat3 actual(size);
          ASSERT_TRUE(same(written.eval(uv, &actual), built.eval(uv, &expected)));
          for (int k = 0; k < size * size; ++k) {
            ASSERT_TRUE(same(actual.elem(k / size, k % size), expected.elem(k / size, k % size)));
          }
        }
        // The offset moves the point off the surface, so the inversion has to find a foot and not
        // merely recover uv.
        KVORPoint3D const point = built.eval(uv) + random.point<3>();
        KVORPoint2D const foot = written.invert(point);
        KVORPoint2D const builtFoot = built.invert(point);
        ASSERT_TRUE(foot[0] == builtFoot[0] && foot[1] == builtFoot[1]);
      }
      // Shows that the edit changed the shape at all; otherwise the equalities above would prove
      // nothing.
      EXPECT_FALSE(same(written.eval({1.0, 0.5}), before));
      ASSERT_EQ(written.getPoles().size(), 1);
      EXPECT_TRUE(same(written.getPoles()[0].point(), built.getPoles()[0].point()));
      EXPECT_EQ(written.getPoles()[0].start()[0], built.getPoles()[0].start()[0]);
    }
  }
}

// Whether a base is a circle depends on the position tolerance, which a converter may set after
// a cone is first used: the cone then answers as one built under the new tolerance.
TEST(AnalyticSurfaces, AConeTellsACircleByThePositionToleranceOfTheMoment) {
  double const saved = Gk_Def::FuzzPos;
  // The radii differ by 5e-7: a circle under a tolerance of 1e-6, an ellipse under 1e-7.
  Gk_Cone3 used(skew::ellipse(3, 3 + 5e-7), 0.8, 0.6, 2);
  Random random(7);
  std::vector<KVORPoint3D> points;
  for (int i = 0; i < 20; ++i) {
    points.push_back(used.eval({random.real(-1.0, 3.0), random.real(0.0, 2 * pi)}) +
                     random.point<3>());
  }
  for (KVORPoint3D const& point : points) used.invert(point);  // Worked out under 1e-6.

  Gk_Def::FuzzPos = 1e-7;
  Gk_Cone3 const built(static_cast<Gk_Cone3Def const&>(used));
  // These checks are EXPECTs on purpose of control flow: a failed ASSERT would return before the
  // tolerance is restored and leave the changed one to later tests.
  for (KVORPoint3D const& point : points) {
    KVORPoint2D const foot = used.invert(point);
    KVORPoint2D const builtFoot = built.invert(point);
    EXPECT_TRUE(foot[0] == builtFoot[0] && foot[1] == builtFoot[1]);
  }
  Gk_Def::FuzzPos = saved;
}

TEST(AnalyticSurfaces, TellTheirKindAndPeriods) {
  Gk_Cone3 const cone(skew::ellipse(4, 2), 0.8, 0.6, 2);
  Gk_Ellipsoid3 const ellipsoid(skew::ellipsoid(3, 2, 1));
  Gk_Torus3 const torus(skew::ellipse(3, 3), 5, true);
  Gk_Domain const turn(0, 2 * pi);
  struct Case {
    Gk_BaseSurface3 const& surface;
    int type;
    Gk_Span periods;
  };
  // An empty domain marks a direction without a period: u on the cone and v on the ellipsoid. The
  // torus is periodic in both.
  for (auto const& [surface, type, periods] :
       {Case{cone, 3, {{}, turn}}, Case{ellipsoid, 5, {turn, {}}}, Case{torus, 6, {turn, turn}}}) {
    SCOPED_TRACE(type);
    EXPECT_EQ(surface.GetGkSurfaceType3().getType(), type);
    EXPECT_TRUE(surface.isAnalytic());
    EXPECT_TRUE(isNear(surface.uPrincipalRange(), periods.uDomain));
    EXPECT_TRUE(isNear(surface.vPrincipalRange(), periods.vDomain));

    KVORBox3D box({0, 0, 0}, {1, 1, 1});
    // The call reports success and still leaves the box empty; it starts as a unit cube to make
    // that visible.
    EXPECT_EQ(surface.GetBoundingBox({turn, turn}, box), norbel::kSuccess);
    EXPECT_TRUE(box.IsEmpty());

    // The default clone is built from what a visitor is handed.
    surface.traverse(nullptr);
    Gk_BaseSurface3Handle const visited = surface.Gk_BaseSurface3::clone();
    ASSERT_TRUE(visited.IsValid());
    EXPECT_TRUE(sameSurface(*visited, surface, {turn, turn}));
  }
}

TEST(AnalyticSurfaces, DumpTheirDefinitions) {
  KVOREllipse3D const circle({1, 2, 3}, {4, 0, 0}, {0, 4, 0});
  std::string const indentedCircle =
      "  Ellipse: \n    Center: (1, 2, 3)\n    Major: (4, 0, 0)\n    Minor: (0, 4, 0)\n\n";
  // The cone's scale of 7 does not appear in the text, and neither does the torus's flag below.
  EXPECT_EQ(dumped(Gk_Cone3(circle, 0.8, 0.6, 7)),
            "Cone :\n" + indentedCircle + "  Cosine: 0.8Sine: 0.6\n");
  EXPECT_EQ(dumped(Gk_Torus3(circle, 1.5, true)),
            "Torus :\n" + indentedCircle + "  Minor Radius: 1.5\n");

  KVORStringOutputStream stream;
  KVORStreamFormatter out(&stream);
  // Through the formatter only the ellipsoid writes. The cone and the torus go first, so any
  // output of theirs would stand before the expected text.
  Gk_Cone3(circle, 0.8, 0.6, 7).dump(out);
  Gk_Torus3(circle, 1.5, true).dump(out);
  Gk_Ellipsoid3({{1, 2, 3}, {4, 0, 0}, {0, 5, 0}, {0, 0, 6}}).dump(out);
  EXPECT_EQ(
      stream.str(),
      "Ellipsoid :\nX Axis (4, 0, 0)\nY Axis (0, 5, 0)\nZ Axis (0, 0, 6)\nCenter (1, 2, 3)\n");
}

TEST(Cone, InvertsToTheParametersOfThePoint) {
  struct Case {
    Gk_Cone3Def cone;
    KVORPoint2D uv;
  };
  // At u = −5 the unit cone has the radius 1 − 5 · 0.6 = −2, beyond the apex. Inversion must give
  // back -5 and the same angle, not a positive radius with the angle turned by π. The last case,
  // with cosine 0, is a flat disc.
  for (auto const& [definition, uv] : {Case{{skew::ellipse(1, 1), 0.8, 0.6, -1}, {1, 0.5}},
                                       Case{{skew::ellipse(1, 1), 1, 1, 1}, {1, 0.5}},
                                       Case{{skew::ellipse(4, 2), 0.8, 0.6, 1}, {20, 1}},
                                       Case{{skew::ellipse(1, 1), 0.8, 0.6, 1}, {-5, 0.5}},
                                       Case{{skew::ellipse(1, 1), 0.8, 0.6, 1}, {-5, -0.5}},
                                       Case{{skew::ellipse(1, 1), 0, 1, 1}, {2, 2.5}}}) {
    Gk_Cone3 const cone(definition);
    EXPECT_TRUE(isNear(cone.invert(cone.eval(uv)), uv));
  }
}

TEST(Cone, HasItsApexOnTheSideOfTheNormal) {
  Gk_Cone3Def cone(skew::ellipse(3, 1), 0.8, 0.6, -2);
  EXPECT_FALSE(cone.isCylinder());
  // The height is 3 · 0.8 / 0.6 = 4. The scale of -2 changes which u reaches the apex but not
  // where it is.
  EXPECT_TRUE(isNear(cone.getApex(), at(0, 0, 4)));

  KVORMorph3D const mirror = skewMorph(2.0, true);
  cone.apply(mirror);
  EXPECT_TRUE(isNear(cone.getApex(), mirror.mapPosition(at(0, 0, 4))));
}

TEST(Cone, ReportsADoubtfulAngleAndGoesOn) {
  Gk_Cone3 const nearCylinder(skew::ellipse(2, 2), 1, 1e-16, 1);
  EXPECT_TRUE(nearCylinder.isCylinder());
  // With a sine of 1e-16 the cone counts as a cylinder, yet asking for its poles still lists one
  // and leaves a report.
  EXPECT_EQ(nearCylinder.getPoles().size(), 1);
  EXPECT_TRUE(reported({"gk_conedef:47"}));

  // The negative sine narrows the radius to 2 − 5 · 0.1 = 1.5. In the next line the negative
  // cosine raises the point by 0.5 instead of lowering it. Each construction leaves a report.
  EXPECT_TRUE(isNear(Gk_Cone3(skew::ellipse(2, 2), 1, -0.1, 1).eval({5, 0}), at(1.5, 0, -5)));
  EXPECT_TRUE(isNear(Gk_Cone3(skew::ellipse(2, 2), -0.1, 1, 1).eval({5, 0}), at(7, 0, 0.5)));
  EXPECT_TRUE(reported({"gk_cone:98", "gk_cone:98"}));
}

TEST(Ellipsoid, InvertsToLongitudeAndLatitude) {
  // The last definition has axes of one length, 5, but the first two are not perpendicular, so
  // equal lengths alone do not make a sphere.
  for (Gk_Ellipsoid3Def const& definition :
       {skew::ellipsoid(2, 2, 2), skew::ellipsoid(2, -2, 2), skew::ellipsoid(2, 2, 1),
        skew::ellipsoid(3, 2, -1), skew::shearedEllipsoid(),
        Gk_Ellipsoid3Def({}, {5, 0, 0}, {3, 4, 0}, {0, 0, 5})}) {
    Gk_Ellipsoid3 const ellipsoid(definition);
    // 3.14 and 1.57 lie just inside the ends of longitude and latitude, π and π/2.
    for (KVORPoint2D const& uv : {KVORPoint2D(0, pi / 4), {-2.5, -0.9}, {3.14, 0.1}, {1, 1.57}}) {
      Gk_Flat3 flat(2);
      KVORPoint3D const point = ellipsoid.eval(uv, &flat);
      EXPECT_TRUE(isNear(ellipsoid.invert(point), uv, 1e-11));
      EXPECT_TRUE(isNear(ellipsoid.invert(point + 0.02 * flat.normal()), uv, 1e-9));
    }
  }
}

TEST(Ellipsoid, FindsTheNearestFootFromAnywhere) {
  for (Gk_Ellipsoid3Def const& definition :
       {skew::ellipsoid(3, 2, 1), skew::ellipsoid(0.2, 0.2, 5), skew::shearedEllipsoid()}) {
    Gk_Ellipsoid3 const ellipsoid(definition);
    Random random;
    std::vector<KVORPoint3D> cloud(1000);
    for (KVORPoint3D& p : cloud) p = ellipsoid.eval(random.point<2>(pi));

    for (int i = 0; i < 150; ++i) {
      // The exponent cycles through -1, 0 and 1, which spreads the points over scales of 0.1, 1
      // and 10 about the centre.
      KVORPoint3D const p = at(0, 0, 0) + random.point<3>(std::pow(10.0, i % 3 - 1));
      Gk_Flat3 flat(2);
      ellipsoid.invert(p, &flat);
      KVORPoint3D const gap = p - flat.elem(0, 0);
      // A gap parallel to the normal marks a foot, but a farthest or merely local one passes too.
      // The cloud of surface points then rules out any foot that one of them beats.
      ASSERT_TRUE(isNear(KVORPoint3D::VectorProduct(gap, flat.normal()), {}, 1e-8)) << p;
      for (KVORPoint3D const& other : cloud) ASSERT_LE(gap.Length(), p.DistanceTo(other)) << p;
    }
  }
}

TEST(Torus, TakesItsTypeFromTheRadiiAndTheFlag) {
  struct Case {
    double minor;
    bool flag;
    int fromCircle;
    int fromNormal;
  };
  // With a minor radius above the major one, the flag chooses between types 2 and 1. An excess of
  // half of FuzzReal is where the constructors part: 2 from the circle, 0 from the normal. A
  // radius of -3 gives 0 from both.
  for (auto const& [minor, flag, fromCircle, fromNormal] :
       {Case{2, true, 0, 0}, Case{2 + Gk_Def::FuzzReal / 2, true, 2, 0}, Case{3, true, 2, 2},
        Case{3, false, 1, 1}, Case{-3, true, 0, 0}}) {
    SCOPED_TRACE(minor);
    Gk_Torus3Def torus({{}, {2, 0, 0}, {0, 2, 0}}, minor, flag);
    torus.apply(skewMorph(3.0));
    EXPECT_EQ(Gk_Torus3(torus).type(), fromCircle);
    EXPECT_EQ(Gk_Torus3Def({}, {0, 0, 1}, {2, 0, 0}, minor, flag).type(), fromNormal);
  }
}

TEST(Torus, ListsTheUpperPoleFirst) {
  auto const poles = Gk_Torus3(skew::ellipse(3, 3), 5, false).getPoles();
  ASSERT_EQ(poles.size(), 2);
  EXPECT_TRUE(isNear(poles[0].point(), at(0, 0, 4)));
  // The tube meets the axis where 3 + 5 · cos v = 0, so cos v = −0.6, and the height there is 5 ·
  // 0.8 = 4.
  EXPECT_TRUE(isNear(poles[0].start(), {0, pi - std::acos(0.6)}));
  EXPECT_TRUE(isNear(poles[1].point(), at(0, 0, -4)));
  EXPECT_TRUE(isNear(poles[1].start(), {0, pi + std::acos(0.6)}));
}

TEST(Torus, KeepsThePolesOfABareSpindleWhenMoved) {
  Random random;
  for (int i = 0; i < 100; ++i) {
    // The minor radius exceeds the major one by a single step of about 2.2e-16, so the poles sit
    // only √(3.8 · 2.2e-16) ≈ 3e-8 from the centre. Rounding in the rotation can close that gap,
    // yet the poles must stay listed.
    Gk_Torus3 torus({{}, {1.9, 0, 0}, {0, 1.9, 0}}, std::nextafter(1.9, 2.0), true);
    torus.apply(KVORMorph3D(random.point<3>(), random.real(0, 6)));
    ASSERT_TRUE(isNear(torus.getPoles()[0].point(), {}, 1e-6));
  }
}

TEST(Torus, InvertsToUnreducedAnglesOnEitherSheet) {
  struct Case {
    double minor;
    KVORPoint2D uv;
  };
  // With minor radius 5 and v = 3, the distance from the axis is 3 + 5 · cos 3 ≈ −1.95: the point
  // lies across the axis from the direction u = 5. Inversion must still return 5, not the angle
  // half a turn away.
  for (auto const& [minor, uv] : {Case{1, {0.3, 1}}, Case{1, {-2, -3}}, Case{-1, {0.3, 5}},
                                  Case{5, {5, 3}}, Case{-5, {4, 0.2}}}) {
    Gk_Torus3 const torus(skew::ellipse(3, 3), minor, true);
    EXPECT_TRUE(isNear(torus.invert(torus.eval(uv)), uv));
  }
}

// On a round torus the nearest point lies on the tube about the nearer or the farther centre of the
// minor circles in the plane of the point and the axis: its distance from p is the smaller of
// |d − |r|| for the distances d from those two centres.
TEST(Torus, InvertsAnyPointToTheNearerTube) {
  Random random(27);
  for (double const minor : {1.0, 3.0, 5.0, -1.0, -5.0}) {
    Gk_Torus3 const torus(skew::ellipse(3, 3), minor, true);
    KVOREllipseDef3D const& circle = torus.base();
    KVORPoint3D const axis = circle.normal();
    double const major = circle.majorRadius();
    double const reach = major + std::abs(minor);
    for (int i = 0; i < 500; ++i) {
      KVORPoint3D const p = circle.center() + random.point<3>(1.2 * reach);
      KVORPoint3D const offset = p - circle.center();
      double const height = offset * axis;
      double const fromAxis = (offset - height * axis).Length();
      // For minor radius 5 and a point in the plane at 1 from the axis, the centres are 2 and 4
      // away. The gaps are |2 − 5| = 3 and |4 − 5| = 1, so the farther circle wins.
      double const nearer =
          std::min(std::abs(std::hypot(fromAxis - major, height) - std::abs(minor)),
                   std::abs(std::hypot(fromAxis + major, height) - std::abs(minor)));
      // Distances are compared, not parameters, since two feet may be equally near.
      double const found = torus.eval(torus.invert(p)).DistanceTo(p);
      EXPECT_NEAR(found, nearer, 1e-12 * reach) << "minor " << minor << " at " << i;
    }
  }
}

// Snapping

/// Where the surface's snapper takes the point, if it takes it anywhere.
std::optional<KVORPoint3D> snapped(Gk_BaseSurface3 const& surface, KVORPoint3D const& point,
                                   bool withController = true) {
  // Declared before the snapper, the controller is destroyed after it, so the snapper's pointer
  // stays valid throughout.
  KVORSnapController3D controller;
  std::unique_ptr<KVORSnapper3D> const snapper(surface.getSnapper());
  if (withController) snapper->setCntl(&controller);
  KVORPoint3D result = point;
  if (snapper->snapPoint(&result)) return result;
  // A refused snap must leave the point exactly as it was.
  EXPECT_EQ(result, point);
  return std::nullopt;
}

TEST(AnalyticSnappers, PullNearPointsOntoTheSurfaceWhenControlled) {
  for (auto const& [name, surface, span] : samples()) {
    SCOPED_TRACE(name);
    Gk_Flat3 flat(2);
    KVORPoint3D const foot = surface->eval({2.5, 0.8}, &flat);
    // Half of this step is within the snapping distance and twice the step is beyond it.
    KVORPoint3D const step = Gk_Def::FuzzSnap * flat.normal();
    EXPECT_TRUE(isNear(snapped(*surface, foot + 0.5 * step).value(), foot, 1e-10));
    EXPECT_FALSE(snapped(*surface, foot + 2.0 * step));
    EXPECT_FALSE(snapped(*surface, foot + 0.5 * step, false));
  }
}

TEST(AnalyticSnappers, PreferConstructionGeometry) {
  constexpr double kNear = 3e-6;
  Gk_Cone3 const cone(skew::ellipse(3, 3), 0.8, 0.6, 1);
  Gk_Torus3 const torus(skew::ellipse(3, 3), 1, false);
  for (Gk_BaseSurface3 const* surface : std::vector<Gk_BaseSurface3 const*>{&cone, &torus}) {
    EXPECT_TRUE(isNear(snapped(*surface, at(kNear, 0, kNear)).value(), at(0, 0, 0)));
    EXPECT_TRUE(isNear(snapped(*surface, at(kNear, 0, 7)).value(), at(0, 0, 7)));
    // On the torus this target is the centre circle of the tube, 1 away from the surface, so the
    // snap goes to the guide and not to a surface point.
    EXPECT_TRUE(isNear(snapped(*surface, at(0, 3, kNear)).value(), at(0, 3, 0)));

    KVORSnapController3D controller;
    std::unique_ptr<KVORSnapper3D> const snapper(surface->getSnapper());
    KVORPoint3D direction = skew::vector(3e-12, 0, 1);
    EXPECT_FALSE(snapper->snapUnitVector(&direction));
    snapper->setCntl(&controller);
    EXPECT_TRUE(snapper->snapUnitVector(&direction));
    EXPECT_TRUE(isNear(direction, skew::vector(0, 0, 1), 1e-15));
  }

  Gk_Ellipsoid3 const ellipsoid(skew::ellipsoid(3, 2, 1));
  EXPECT_TRUE(isNear(snapped(ellipsoid, at(kNear, 0, kNear)).value(), at(0, 0, 0)));
  // A point just above the ellipsoid's pole stays put, whereas the cone and the torus took a point
  // near their axis.
  EXPECT_FALSE(snapped(ellipsoid, at(0, 0, 1 + kNear)));
}

TEST(AnalyticSnappers, KeepTheirGuideButFollowTheSurface) {
  KVORSnapController3D controller;
  Gk_Torus3 torus(skew::ellipse(3, 3), 1, false);
  Gk_Torus3Snapper snapper(torus);
  snapper.setCntl(&controller);
  torus.apply(KVORMorph3D(skew::vector(0, 0, 10)));

  // The first target lies on the base circle from before the move, which the snapper keeps as its
  // guide. The second is the top of the moved tube, at height 10 + 1 = 11, so the surface itself
  // is followed.
  for (KVORPoint3D const& target : {at(3, 0, 0), at(3, 0, 11)}) {
    KVORPoint3D point = target + skew::vector(0, 0, 3e-6);
    EXPECT_TRUE(snapper.snapPoint(&point));
    EXPECT_TRUE(isNear(point, target));
  }
}

}  // namespace
