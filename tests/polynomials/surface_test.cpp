/*
 * Checks a surface made of a grid of patches: closing the gaps between neighbours, finding the
 * patch for a parameter, evaluating, cutting iso curves, closing the seam and applying a morph.
 * Most grids hold random patches that do not meet by themselves, so small gaps afterwards show
 * that building the surface has joined them. Missing patches and a missing grid must lead to null,
 * false or error results. checkContinuity writes its findings to continuity.txt, which is why
 * tests that call it keep a temporary directory alive.
 */
#include <norbel/polynomials/vave_pp_surf.h>

#include <cmath>
#include <filesystem>
#include <limits>

#include "patches.h"
#include "support/matchers.h"
#include "support/reports.h"
#include "support/surfaces.h"
#include "support/temporary_directory.h"

namespace {

TEST(PatchSurface, ClosesEveryEdgeOfAGridAndKeepsItsLastPatch) {
  std::vector<double> const u{0, 1, 1.5, 4};
  std::vector<double> const v{-2, -1, 2, 3};
  Random random;
  BezierNet last;
  VAVE_PP_Surf const surface =
      bezierSurface(u, v, [&](int, int) { return last = randomNet(random, 3, 3); });
  for (int a = 0; a < 2; ++a) {
    for (int b = 0; b < 3; ++b) {
      EXPECT_LT(surface.GetPatch(a, b)->FindDistAdjPatchAtPrmInU(surface.GetPatch(a + 1, b)),
                1e-12);
      EXPECT_LT(surface.GetPatch(b, a)->FindDistAdjPatchAtPrmInV(surface.GetPatch(b, a + 1)),
                1e-12);
    }
  }
  EXPECT_FALSE(surface.IsUClosed() || surface.IsVClosed());

  VAVE_Point out(3);
  // The local parameters are (2.5 - 1.5) / 2.5 = 0.4 in u and (2.25 - 2) / 1 = 0.25 in v. The
  // result 0 means success.
  EXPECT_EQ(surface.Eval(2.5, 2.25, out.m_pCoords), 0);
  EXPECT_TRUE(isNear(out, deCasteljau(last, 0.4, 0.25)));
  EXPECT_TRUE(surface.EvalUDeriv(2.5, 2.25, 1, &out));
  // The reference knows nothing of the patch's width, so the derivative is by the local parameter
  // and is not divided by 2.5.
  EXPECT_TRUE(isNear(out, deCasteljau(last, 0.4, 0.25, 1, 0)));
  EXPECT_TRUE(surface.EvalVDeriv(2.5, 2.25, 1, &out));
  EXPECT_TRUE(isNear(out, deCasteljau(last, 0.4, 0.25, 0, 1)));
  surface.EvalNormal(1.2, 2.25, out.m_pCoords);
  EXPECT_TRUE(isNear(out, surface.GetPatch(1, 2)->EvalNormal(1.2, 2.25)));
}

TEST(PatchSurface, FindsTheLaterPatchOnABorderAndTheNearestOutside) {
  std::vector<double> const borders{0, 1, 1.5, 4, 5, 7};
  VAVE_PP_Surf const inU = randomSurface(borders, {10, 11, 12}, 1, 1);
  VAVE_PP_Surf const inV = randomSurface({10, 11, 12}, borders, 1, 1);
  double const nan = std::numeric_limits<double>::quiet_NaN();
  // A border belongs to the patch that starts there, except for the end at 7, which stays with the
  // last patch. NaN compares false with every number and ends up in the last patch too.
  for (auto [t, index] :
       {std::pair{-9.0, 0}, {0, 0}, {1, 1}, {3.99, 2}, {4, 3}, {5, 4}, {7, 4}, {9, 4}, {nan, 4}}) {
    EXPECT_EQ(inU.GetUPatchIndex(t), index) << t;
    EXPECT_EQ(inV.GetVPatchIndex(t), index) << t;
  }

  // A gap that rounding has left between two columns.
  inU.GetPatch(1, 0)->m_UStartParam = std::nextafter(1.0, 2.0);
  EXPECT_EQ(inU.GetUPatchIndex(1.0), 1);
}

TEST(PatchSurface, IsoCurvesLieOnTheEarlierPatchesAtABorderAndOnTheLastBeyondTheEnd) {
  VAVE_PP_Surf const inU = randomSurface({0, 1, 2}, {3, 4, 6, 7}, 3, 2);
  VAVE_PP_Surf const inV = randomSurface({3, 4, 6, 7}, {0, 1, 2}, 2, 3);
  // Unlike the index search, an iso curve at 1 + 9e-6 is still cut from the earlier strip, and
  // only at 1 + 2e-5 from the later one. Outside the surface the nearest strip is extended to t,
  // not evaluated at its border.
  for (auto [t, strip] : {std::pair{-0.0001, 0}, {1 + 9e-6, 0}, {1 + 2e-5, 1}, {2.0001, 1}}) {
    SCOPED_TRACE(t);
    auto const alongV = owned(inU.MakeCrvUIsoparam(t));
    auto const alongU = owned(inV.MakeCrvVIsoparam(t));
    EXPECT_EQ(alongV->NumArcs(), 3);
    EXPECT_TRUE(isNear(alongV->Eval(5.5), pointOf(*inU.GetPatch(strip, 1), t, 5.5)));
    EXPECT_TRUE(isNear(alongU->Eval(5.5), pointOf(*inV.GetPatch(1, strip), 5.5, t)));
  }
}

TEST(PatchSurface, IsClosedWhenThreePointsOfItsBoundariesMeet) {
  for (bool inU : {true, false}) {
    auto const isClosed = [=](VAVE_PP_Surf const& s) {
      return inU ? s.IsUClosed() : s.IsVClosed();
    };
    auto const seamGap = [=](VAVE_PP_Surf const& s) {
      return inU ? s.GetPatch(3, 1)->FindDistAdjPatchAtPrmInU(s.GetPatch(0, 1))
                 : s.GetPatch(1, 3)->FindDistAdjPatchAtPrmInV(s.GetPatch(1, 0));
    };
    // A seam gap of 9e-4 is small enough to be closed, while 1.1e-3 further down is not. Being
    // closed does not make the tube periodic.
    VAVE_PP_Surf closed = tube(inU, 9e-4);
    EXPECT_TRUE(isClosed(closed));
    EXPECT_NE(closed.IsUClosed(), closed.IsVClosed());
    EXPECT_FALSE(closed.IsUPeriodic() || closed.IsVPeriodic());
    EXPECT_LT(seamGap(closed), 1e-12);

    // This opens the seam far beyond that limit. SetEndCond still has to close it, because the
    // surface already counts as closed.
    closed.GetPatch(inU ? 3 : 1, inU ? 1 : 3)->m_pCoeffs[0] += 0.5;
    closed.SetEndCond();
    EXPECT_LT(seamGap(closed), 1e-12);

    EXPECT_FALSE(isClosed(tube(inU, 1.1e-3)));
    VAVE_PP_Surf const bulging = tube(inU, 0.01, {1});
    EXPECT_FALSE(isClosed(bulging));
    // The seam of a surface that does not count as closed must not be pulled together.
    EXPECT_GT(seamGap(bulging), 1e-3);
  }
}

TEST(PatchSurface, ASingleLinearSpanIsNeverClosed) {
  ControlPoints const edge{pt({0, 0, 0}), pt({0, 1, 0})};
  auto const single = [](BezierNet const& net) {
    return bezierSurface({0, 1}, {0, 1}, [&](int, int) { return net; });
  };
  // The two borders of this patch coincide, but with degree 1 between them it has collapsed to a
  // line instead of going round. A third row of points makes it degree 2, and then it counts as
  // closed.
  EXPECT_FALSE(single({edge, edge}).IsUClosed());
  EXPECT_FALSE(single(exchanged({edge, edge})).IsVClosed());
  EXPECT_TRUE(single({edge, edge, edge}).IsUClosed());
}

TEST(PatchSurface, MorphsPlainAndRationalPatchesPointByPoint) {
  KVORMorph3D const morph = skewMorph(1.7);
  for (int dim : {3, 4}) {
    VAVE_PP_Surf surface = randomSurface({0, 1, 2}, {0, 1}, 2, 3, dim);
    auto const homogeneous = [&] {
      VAVE_Point const p = pointOf(surface, 1.3, 0.6);
      return KVORWeightPoint3D({p[0], p[1], p[2]}, dim == 4 ? p[3] : 1.0, false);
    };
    // The point must be taken before the morph is applied, because the lambda evaluates the
    // surface as it is at the time of the call.
    KVORWeightPoint3D expected = homogeneous();
    expected.Transform(morph, false);
    surface.apply(morph);
    EXPECT_TRUE(isNear(homogeneous(), expected));
  }
}

TEST(PatchSurface, ARationalPointIsReportedAndWrittenWhole) {
  VAVE_PP_Surf const surface = randomSurface({0, 1}, {0, 1}, 2, 1, 4);
  // All four numbers are written, weight included, so the caller's buffer must have room for them.
  // The report does not turn the result into a failure.
  VAVE_Point out(4);
  EXPECT_EQ(surface.Eval(0.2, 0.7, out.m_pCoords), 0);
  EXPECT_TRUE(reported({"vave_pp_surf:1952"}));
  EXPECT_TRUE(isNear(out, pointOf(surface, 0.2, 0.7)));
}

TEST(PatchSurface, SkipsMissingPatches) {
  TemporaryDirectory const directory;
  for (int missing = 0; missing < 8; ++missing) {
    SCOPED_TRACE(missing);
    Random random;
    VAVE_PP_Surf surface = bezierSurface({0, 1, 2, 3, 4}, {0, 1, 2}, [&](int i, int j) {
      // The patches are numbered 2 * i + j, so 5 stands for column 2 and row 1.
      return 2 * i + j == missing ? BezierNet() : randomNet(random, 2, 2);
    });
    surface.apply(KVORMorph3D());
    surface.checkContinuity();
    EXPECT_FALSE(surface.IsUClosed() || surface.IsVClosed());
    // A missing patch must not shorten the iso curve: it has an arc for each of the four columns.
    EXPECT_EQ(owned(surface.MakeCrvVIsoparam(1.5))->NumArcs(), 4);
    for (int i = 0; i < 4; ++i) {
      // The column lookup is left unchecked only where the patch in row 0 is missing. A gap in row
      // 1 must not disturb it.
      if (2 * i != missing) {
        EXPECT_EQ(surface.GetUPatchIndex(i + 0.5), i);
      }
    }
    if (missing == 5) {
      VAVE_Point out(3);
      // The point (2.5, 1.5) falls into the missing patch. The pointer form answers with null, the
      // form that fills a buffer with 1 and the derivatives with false.
      EXPECT_EQ(surface.Eval(2.5, 1.5), nullptr);
      EXPECT_EQ(surface.Eval(2.5, 1.5, out.m_pCoords), 1);
      EXPECT_FALSE(surface.EvalUDeriv(2.5, 1.5, 1, &out) || surface.EvalVDeriv(2.5, 1.5, 1, &out));
    }
  }
}

TEST(PatchSurface, WithoutPatchesIsHarmless) {
  // The given size of 2 by 2 must drop to zero, or loops over the grid would reach into an array
  // that is not there.
  VAVE_PP_Surf const surface(2, 2, nullptr);
  EXPECT_TRUE(reported({"vave_pp_surf:1309"}));
  EXPECT_EQ(surface.NumU(), 0);
  EXPECT_FALSE(surface.IsUClosed() || surface.IsVClosed());
  EXPECT_EQ(surface.Eval(0, 0), nullptr);
  EXPECT_EQ(surface.MakeCrvUIsoparam(0), nullptr);
  EXPECT_TRUE(isNear(surface.EvalNormal(0, 0), VAVE_Point(3)));
  EXPECT_EQ(surface.GetPatch(0, 0), nullptr);
  EXPECT_TRUE(reported({"vave_pp_surf:1391", "vave_pp_surf:1392", "vave_pp_surf:1393"}));
}

TEST(PatchSurface, DumpsTheTangentsOfNeighboursInV) {
  TemporaryDirectory const directory;
  VAVE_PP_Surf surface = bezierSurface({0, 1}, {0, 1, 2}, [](int, int j) {
    VAVE_Point const low = pt({0, 3.0 * j, 0, 1});
    VAVE_Point const high = j == 0 ? pt({0, 3, 0, 1}) : pt({0, 6, 4, 1});
    // The weight grows by 0.5 along u, yet the expected u-len is 2, the length of (2, 0, 0): only
    // the first three coordinates count. In v the second patch runs from (0, 3, 0) to (0, 6, 4),
    // which gives length 5 and direction (0, 0.6, 0.8).
    VAVE_Point const step = pt({2, 0, 0, 0.5});
    return BezierNet{{low, high}, {low + step, high + step}};
  });
  surface.checkContinuity();
  EXPECT_EQ(directory.read("continuity.txt"),
            "u-index = 0, v-index = 0 \t, u-len = 2.000000 \t, "
            "u-deriv = 1.000000 0.000000 0.000000 at u = 0, v = 1\n"
            "u-index = 0, v-index = 1 \t, u-len = 2.000000 \t, "
            "u-deriv = 1.000000 0.000000 0.000000 at u = 0, v = 1\n"
            "u-index = 0, v-index = 0 \t, v-len = 3.000000 \t, "
            "v-deriv = 0.000000 1.000000 0.000000 at u = 0, v = 1\n"
            "u-index = 0, v-index = 1 \t, v-len = 5.000000 \t, "
            "v-deriv = 0.000000 0.600000 0.800000 at u = 0, v = 1\n" +
                std::string(87, '-') + "\n");

  // With a single row there are no neighbours in v to compare, and the earlier content of the file
  // must be gone.
  randomSurface({0, 1, 2}, {0, 1}).checkContinuity();
  EXPECT_EQ(directory.read("continuity.txt"), "");

  std::filesystem::remove("continuity.txt");
  // A directory of that name keeps the file from being opened, and the call just has to return.
  std::filesystem::create_directory("continuity.txt");
  surface.checkContinuity();
}

}  // namespace
