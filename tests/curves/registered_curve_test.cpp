/*
 * Checks curves that add a linear map of the parameter to a base curve and are listed under the
 * base's persistent identifier. Many tests run over five maps and two bases, aiming at base
 * parameter 1.6 through a conversion that differs between the dimensions. They check that queries
 * translate parameters both ways, and that negating and morphing keep a point at a known
 * parameter. Others follow the registry: a second request for a base gives the live curve back, a
 * copy gets its own entry, a clone none, and the last release removes the entry.
 */
#include <norbel/curves/KVORBSCurve.h>
#include <norbel/curves/KVORCurve.h>
#include <norbel/curves/KVOREllipse3D.h>
#include <norbel/curves/KVORLine.h>

#include <cmath>
#include <memory>
#include <vector>

#include "curves/callers_curve.h"
#include "support/matchers.h"
#include "support/random.h"

namespace {

template <int Dim>
using Curve = norbel::ByDimension<Dim, KVORCurve2D, KVORCurve3D>;

KVORCurve2DHandle create(KVORBaseCurve2DHandle const& base, Gk_LinMap map = {}) {
  return KVORCurve2D::Create(base, map);
}
KVORCurve3DHandle create(KVORBaseCurve3DHandle const& base, Gk_LinMap map = {}) {
  return KVORCurve3D::Create(base, &map);
}

template <int Dim>
norbel::BaseCurveHandle<Dim> skewLine() {
  return new norbel::Line<Dim>(pointOf<Dim>(1, -2, 3), pointOf<Dim>(3, 4, 12));
}

/// The parameter of a registered curve at its base's parameter s.
template <int Dim>
double ownParameter(Gk_LinMap const& map, double s) {
  // The map leads to the base in space and away from it in the plane. With scale 2 and shift 1,
  // base parameter 1.6 is 0.3 in space and 4.2 in the plane.
  return Dim == 3 ? (s - map.shift()) / map.scale() : map.scale() * s + map.shift();
}

template <int Dim>
Gk_Domain ownRange(Gk_LinMap const& map, double low, double high) {
  double const a = ownParameter<Dim>(map, low), b = ownParameter<Dim>(map, high);
  // A negative scale swaps the ends: under {-1, 0} the base range [1, 2] becomes [-2, -1].
  return {std::min(a, b), std::max(a, b)};
}

constexpr Gk_LinMap kMaps[] = {{1, 0}, {-1, 0}, {1, 5}, {2, 1}, {-0.4, 1.7}};

/// Calls `check(curve, t)` for each map over a line and a rational spline; t is where the base is
/// at 1.6.
template <int Dim, class Check>
void forEachMappedCurve(Check check) {
  for (Gk_LinMap const& map : kMaps) {
    for (bool const straight : {true, false}) {
      SCOPED_TRACE(dumped(map) + (straight ? " over a line" : " over a spline"));
      // Each round needs a base of its own, as some checks morph it through the curve.
      norbel::BaseCurveHandle<Dim> base = new norbel::BSCurve<Dim>(gentleSpline<Dim>());
      if (straight) base = skewLine<Dim>();
      check(*create(base, map), ownParameter<Dim>(map, 1.6));
    }
  }
}

template <class>
class RegisteredCurves : public testing::Test {};
TYPED_TEST_SUITE(RegisteredCurves, Dimensions);

TYPED_TEST(RegisteredCurves, EvaluateAndInvertInTheirOwnParameter) {
  constexpr int Dim = TypeParam::value;
  forEachMappedCurve<Dim>([](Curve<Dim> const& curve, double t) {
    norbel::CurveDerivatives<Dim> expected(3), inverted(3), refined(3);
    auto const point = curve.eval(t, &expected);
    EXPECT_TRUE(isNear(point, curve.getBase()->eval(1.6)));
    expectConsistentDerivatives(curve, t);

    EXPECT_NEAR(curve.invert(point, &inverted), t, 1e-9);
    EXPECT_NEAR(curve.invertNewton(point, &refined, t + 0.05), t, 1e-9);
    // Derivatives are by the curve's own parameter, so both inversions must scale the base's
    // values as evaluation does.
    EXPECT_TRUE(isNear(inverted[1], expected[1], 1e-8));
    EXPECT_TRUE(isNear(refined[2], expected[2], 1e-8));
  });
}

TYPED_TEST(RegisteredCurves, HandTheBaseItsOwnParameters) {
  constexpr int Dim = TypeParam::value;
  for (Gk_LinMap const& map : kMaps) {
    SCOPED_TRACE(dumped(map));
    KVORHandle<FullCurve<Dim>> const base = new FullCurve<Dim>;
    auto const curve = create(base, map);
    Gk_Domain const range = ownRange<Dim>(map, 1, 2);
    double const t = ownParameter<Dim>(map, 1.6);

    curve->invertNewton(pointOf<Dim>(2, 1), nullptr, t);
    EXPECT_NEAR(base->evaluatedAt.front(), 1.6, 1e-14);
    EXPECT_TRUE(curve->snapToPoint({}, t));
    EXPECT_NEAR(base->snappedAt, 1.6, 1e-14);
    EXPECT_TRUE(isNear(curve->principalRange(), ownRange<Dim>(map, 0.5, 3)));
    EXPECT_NEAR(curve->length(range), base->length({1, 2}), 1e-13);
    // This base answers with a spline over its whole range [0.5, 3], which the curve carries over
    // to its own parameter without cutting it to the request.
    EXPECT_TRUE(isNear(curve->bspline(range).domain(), curve->principalRange()));
    EXPECT_TRUE(isNear(base->askedRange, {1, 2}));
    EXPECT_EQ(base->askedTolerance, Gk_Def::FuzzPos);
    EXPECT_EQ(dumpOf(*curve), dumped(map) + "bare");

    auto const line = skewLine<Dim>();
    norbel::Box<Dim> box;
    EXPECT_EQ(create(line, map)->GetBoundingBox(range, box), 0);
    // The line rises in every coordinate, so its box has the points at 1 and 2 as corners even
    // when the map reverses it.
    EXPECT_TRUE(isNear(box.low(), line->eval(1.0)));
    EXPECT_TRUE(isNear(box.high(), line->eval(2.0)));
  }
}

TYPED_TEST(RegisteredCurves, GiveTheirBSplineWithoutChanging) {
  constexpr int Dim = TypeParam::value;
  forEachMappedCurve<Dim>([](Curve<Dim> const& curve, double t) {
    auto const point = curve.eval(t);
    Gk_Domain const range(t - 0.1, t + 0.2);
    EXPECT_TRUE(isNear(curve.bspline(range).eval(t).GetCoords(), point));
    if constexpr (Dim == 3) {
      // The range is given in the reversed parameter: [1.5, 1.8] around 1.6 becomes [-1.8, -1.5],
      // with the same point at -1.6.
      KVORBSplineDef3D const reversed = curve.GetReversedBspline(-range, 1e-6);
      EXPECT_TRUE(reversed.domain().isContained(-range));
      EXPECT_TRUE(isNear(reversed.eval(-t).GetCoords(), point));
      EXPECT_TRUE(curve.bspline(1e-6, nullptr).isEmpty());
    }
    // Exact equality shows that changing the parameter of the returned spline left the curve's own
    // one alone.
    EXPECT_EQ(curve.eval(t), point);
  });
}

TYPED_TEST(RegisteredCurves, NegatingMirrorsTheParameter) {
  constexpr int Dim = TypeParam::value;
  forEachMappedCurve<Dim>([](Curve<Dim>& curve, double t) {
    auto const point = curve.eval(t);
    bool const wasNegated = curve.isNegate();
    curve.negate();
    EXPECT_NE(curve.isNegate(), wasNegated);
    EXPECT_TRUE(isNear(curve.eval(-t), point));
  });
}

TYPED_TEST(RegisteredCurves, EveryParameterFollowsItsPointThroughAMorph) {
  constexpr int Dim = TypeParam::value;
  norbel::Affine<Dim> shear;
  shear.SetColumn(0, pointOf<Dim>(1.5, 0.3, -0.2));
  // The morph changes lengths, and a line in space is parametrised by length, so its map has to
  // change for a point to keep its parameter.
  norbel::Morph<Dim> const morph(shear, pointOf<Dim>(4, 5, 6), 2.5);
  forEachMappedCurve<Dim>([&](Curve<Dim>& curve, double t) {
    auto const expectToFollow = [&](Curve<Dim>& moved, double at) {
      auto const point = moved.eval(at);
      moved.apply(morph);
      EXPECT_TRUE(isNear(moved.eval(at), morph.mapPosition(point)));
    };
    expectToFollow(curve, t);

    // Built directly, because create would return the inner curve itself. The morph now passes
    // through two maps, and t still holds since the first morph kept it.
    Curve<Dim> outer(&curve, {-3, 2});
    expectToFollow(outer, ownParameter<Dim>(outer.getMap(), t));
  });
}

TEST(NegatedCurve, StaysReversedThroughAQueryAndAMorph) {
  KVORCurve3DHandle const arch = create(new KVORBSCurve3D(bezierArch()));
  arch->negate();
  EXPECT_TRUE(isNear(arch->bspline(Gk_Domain(-1, 0)).domain(), {-1, 0}));
  EXPECT_TRUE(isNear(arch->eval(-0.25), {0.75, 0.5625, 0}));

  KVORCurve3DHandle const circle = create(new KVOREllipse3D({}, {1, 0, 0}, {0, 1, 0}));
  circle->negate();
  circle->apply(KVORMorph3D());
  // Had the morph restored a positive scale, this would be the point at angle -1, with a negative
  // second coordinate.
  EXPECT_TRUE(isNear(circle->eval(-1.0), {std::cos(1.0), std::sin(1.0), 0}));
}

TEST(RegisteredLine, WithoutAMapRunsAlongItsDirectionVector) {
  KVORLine3DHandle const line = new KVORLine3D({1, -2, 3}, {3, 4, 12});
  KVORCurve3DHandle const curve = KVORCurve3D::Create(line, nullptr);
  EXPECT_EQ(curve->GetKVORCurveType(), 1);
  // With no map given, one unit is one direction vector of length 13, so 2 stands for 26 along the
  // line: (1, -2, 3) + 2 · (3, 4, 12).
  EXPECT_TRUE(isNear(curve->eval(2.0), KVORPoint3D(7, 6, 27)));

  curve->apply(KVORMorph3D(0.3));
  EXPECT_EQ(curve->GetParamMap().scale(), line->direction().Length());
}

TYPED_TEST(RegisteredCurves, AreUniquePerBase) {
  constexpr int Dim = TypeParam::value;
  auto const base = skewLine<Dim>();
  unsigned long const id = base->GetPersistentIdentifier();
  auto curve = create(base, {2, 1});
  EXPECT_EQ(curve->GetPersistentIdentifier(), id);
  EXPECT_EQ(create(base, {3, 0}).get(), curve.get());
  EXPECT_EQ(create(curve, {3, 0}).get(), curve.get());
  EXPECT_EQ(curve->getMap().scale(), 2.0);

  // Destroying a copy made by the constructor must not take away the entry of the original.
  std::make_unique<Curve<Dim>>(*curve).reset();
  EXPECT_EQ(Curve<Dim>::Get(id), curve.get());

  // The last handle goes here, which ends the curve and its entry; the same base then accepts a
  // new map.
  curve = nullptr;
  EXPECT_EQ(Curve<Dim>::Get(id), nullptr);
  EXPECT_EQ(create(base, {3, 0})->getMap().scale(), 3.0);
}

TYPED_TEST(RegisteredCurves, CopiesAreListedAndClonesAreNot) {
  constexpr int Dim = TypeParam::value;
  auto const curve = create(skewLine<Dim>(), {-2, 1});
  auto const point = curve->eval(0.7), shift = pointOf<Dim>(4, 5, 6);
  auto const copy = curve->Copy();
  auto const clone = curve->clone();
  EXPECT_EQ(Curve<Dim>::Get(copy->GetPersistentIdentifier()), copy.get());
  EXPECT_EQ(Curve<Dim>::Get(clone->GetPersistentIdentifier()), nullptr);

  copy->apply(norbel::Morph<Dim>(shift));
  clone->apply(norbel::Morph<Dim>(-shift));
  EXPECT_TRUE(isNear(copy->eval(0.7), point + shift));
  EXPECT_TRUE(isNear(clone->eval(0.7), point - shift));
  EXPECT_EQ(curve->eval(0.7), point);
}

TYPED_TEST(RegisteredCurves, SurviveABaseThatCannotBeCloned) {
  constexpr int Dim = TypeParam::value;
  auto const curve = create(new BareCurve<Dim>);
  EXPECT_TRUE(curve->isDefined());
  EXPECT_FALSE(curve->Copy().IsValid());

  // Copy reports failure with an invalid handle, whereas clone yields a curve without a base. That
  // curve must answer with neutral values: the origin, length 0, the guess handed to invertNewton.
  auto const clone = curve->clone();
  EXPECT_FALSE(clone->isDefined());
  clone->apply(norbel::Morph<Dim>(2.0));
  norbel::CurveTypeRecorder<Dim> kind;
  clone->traverse(&kind);
  EXPECT_EQ(kind.getType(), 0);

  auto point = pointOf<Dim>(1, 2, 3);
  norbel::Box<Dim> box;
  EXPECT_EQ(clone->eval(1.0), norbel::Point<Dim>());
  EXPECT_EQ(clone->invert(point), 0.0);
  EXPECT_EQ(clone->invertNewton(point, nullptr, 0.5), 0.5);
  EXPECT_FALSE(clone->snapToPoint(point, 1.0));
  EXPECT_EQ(clone->length({1, 2}), 0.0);
  EXPECT_FALSE(clone->principalRange().isFinite());
  EXPECT_EQ(clone->GetBoundingBox({1, 2}, box), norbel::kNotSupplied);
  EXPECT_TRUE(clone->bspline(Gk_Domain(1, 2)).isEmpty());
  EXPECT_FALSE(std::unique_ptr<norbel::Snapper<Dim>>(clone->getSnapper())->snapPoint(&point));
  EXPECT_EQ(dumpOf(*clone), dumped(Gk_LinMap()));
  if constexpr (Dim == 3) {
    EXPECT_EQ(clone->GetKVORCurveType(), 0);
    EXPECT_TRUE(clone->bspline(1e-6, nullptr).isEmpty());
    EXPECT_FALSE(clone->getDomain().isFinite());
  }
}

TYPED_TEST(RegisteredCurves, AreFoundExactlyWhileTheyLive) {
  constexpr int Dim = TypeParam::value;
  struct NamedLine : norbel::Line<Dim> {
    explicit NamedLine(unsigned long id) : id(id) {}
    unsigned long GetPersistentIdentifier() const override { return id; }
    unsigned long id;
  };
  // Neighbours differ by 2³² only.
  auto const idOf = [](int i) { return (i / 2 + 1) * 48UL + (i % 2) * (1UL << 32); };

  // Sixty pairs of neighbours. The first pair has identifiers 48 and 48 + 2³², which a key cut to
  // 32 bits would mix up; the shift needs an unsigned long of more than 32 bits.
  constexpr int kCurves = 120;
  std::vector<KVORHandle<Curve<Dim>>> curves(kCurves);
  Random random;
  for (int step = 0; step < 1000; ++step) {
    int const i = random.integer(0, kCurves - 1);
    // A step drops the curve if it is there and creates it otherwise. All 120 lookups follow, so
    // an entry lost or left behind shows at once.
    curves[i] = curves[i] ? nullptr : create(new NamedLine(idOf(i)));
    for (int k = 0; k < kCurves; ++k) ASSERT_EQ(Curve<Dim>::Get(idOf(k)), curves[k].get());
  }
}

// Created before main, perhaps ahead of statics in other files, and released after main, so the
// registry must work on first use and outlast this handle.
KVORCurve3DHandle const heldUntilExit = create(skewLine<3>());

TEST(CurveRegistry, ServesCurvesInCallersStatics) {
  EXPECT_EQ(KVORCurve3D::Get(heldUntilExit->GetPersistentIdentifier()), heldUntilExit.get());
}

}  // namespace
