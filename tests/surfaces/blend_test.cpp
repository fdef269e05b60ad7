/*
 * Checks that a constant-radius blend acts as a record of its construction and not as a surface to
 * evaluate. fieldsOf flattens a definition into a tuple, taking the supports and spine as raw
 * pointers, so equality means the same objects and not merely equal geometry. The tests compare
 * such tuples after construction, copying, moving and a callback visit, then put geometric
 * questions to an empty blend and expect neutral answers.
 */
#include <norbel/curves/KVORLine.h>
#include <norbel/surfaces/KVORConstRadiusRBBlend.h>
#include <norbel/surfaces/KVORGkSurfCallBack.h>
#include <norbel/surfaces/gk_plane.h>

#include <gtest/gtest.h>

#include <memory>
#include <tuple>

#include "support/matchers.h"
#include "support/surfaces.h"

namespace {

constexpr double kRadii[] = {5, 7};

auto fieldsOf(KVORConstRadiusRBBlendDef const& blend) {
  // Starting from -1, which no test expects, shows up a GetRadii that leaves either radius
  // unwritten.
  double radii[2] = {-1, -1};
  blend.GetRadii(radii);
  return std::tuple(blend.FirstSupportSurface().get(), blend.SecondSupportSurface().get(),
                    blend.GetSpineCurve().get(), radii[0], radii[1], blend.FirstSupportSurfOffset(),
                    blend.SecondSupportSurfOffset(), int{blend.GetType()});
}

Gk_BaseSurface3Handle plane() { return new Gk_Plane3({1, 2, 3}, {0, 0, 1}); }
KVORBaseCurve3DHandle line() { return new KVORLine3D({1, 0, 0}, {0, 2, 0}); }

TEST(Blend, RegistersWhatIsNotRegisteredAndAllowsNulls) {
  Gk_BaseSurface3Handle const fresh = plane();
  Gk_Surface3Handle const reversed = Gk_Surface3::Create(plane(), false, {});
  KVORBaseCurve3DHandle const spine = line();
  // One support is a bare plane that must gain a forward entry with an identity map. The other is
  // the base of an entry that already exists, so that reversed entry itself must come back.
  KVORConstRadiusRBBlendDef const blend(fresh, reversed->getBase(), spine, kRadii, 1, 2,
                                        kConcaveBlend);
  Gk_Surface3* const first = Gk_Surface3::Get(fresh->GetPersistentIdentifier());
  ASSERT_TRUE(first && first->isForward() && first->getMap().isIdentity());
  KVORCurve3D* const listedSpine = KVORCurve3D::Get(spine->GetPersistentIdentifier());
  // The direction (0, 2, 0) has length 2, and the registered spine must carry it as the scale of
  // its map.
  ASSERT_TRUE(listedSpine && listedSpine->getMap().scale() == 2.0);
  EXPECT_EQ(fieldsOf(blend), std::tuple(first, reversed.get(), listedSpine, 5, 7, 1, 2, 1));

  double const zeros[2] = {};
  KVORConstRadiusRBBlendDef const nothing(Gk_BaseSurface3Handle(), Gk_BaseSurface3Handle(),
                                          KVORBaseCurve3DHandle(), zeros, 0, 0, kUnknownBlend);
  EXPECT_EQ(fieldsOf(nothing), std::tuple(nullptr, nullptr, nullptr, 0, 0, 0, 0, 2));
  EXPECT_EQ(fieldsOf(KVORConstRadiusRBBlend()), fieldsOf(nothing));
}

TEST(Blend, KeepsItsDefinitionThroughCopiesVisitsAndMoves) {
  KVORConstRadiusRBBlendHandle const blend = new KVORConstRadiusRBBlend(
      Gk_Surface3::Create(plane(), true, {}), Gk_Surface3::Create(plane(), true, {}),
      KVORCurve3D::Create(line(), nullptr), kRadii, 1, 2, kConvexBlend);
  auto const fields = fieldsOf(*blend);
  // The fields are taken before the move and compared after it, and the support still evaluates to
  // its old origin, so moving a blend must not move what it refers to.
  blend->apply(skewMorph(2));
  EXPECT_TRUE(isNear(blend->FirstSupportSurface()->eval({0, 0}), {1, 2, 3}));

  EXPECT_EQ(fieldsOf(*KVORConstRadiusRBBlendHandle(blend->Copy())), fields);
  Gk_Surface3Handle const registered = Gk_Surface3::Create(blend, true, {});
  Gk_Surface3Handle const copy = registered->Copy();
  EXPECT_NE(copy, registered);

  KVORGkSurfCallBack copier;
  // A null callback has to be tolerated before the real visit.
  copy->traverse(nullptr);
  copy->traverse(&copier);
  std::unique_ptr<KVORConstRadiusRBBlendDef> const definition(copier.getConstRadiusRBBlendDef());
  ASSERT_TRUE(definition);
  EXPECT_EQ(fieldsOf(*definition), fields);
}

TEST(Blend, AnswersNoGeometricQuestion) {
  KVORConstRadiusRBBlend const blend;
  Gk_Flat3 frame = dirtyFrame(2);
  EXPECT_EQ(blend.eval({1, 2}, &frame), KVORPoint3D());
  EXPECT_EQ(blend.invert({1, 2, 3}, &frame), KVORPoint2D());
  // Neither call may write to the frame, so it still equals a newly made dirty one.
  EXPECT_EQ(frame.elem(0, 0), dirtyFrame(2).elem(0, 0));
  EXPECT_TRUE(blend.bspline({{0, 1}, {0, 1}}).isEmpty());
  EXPECT_TRUE(std::unique_ptr<KVORSnapper3D>(blend.getSnapper()));

  KVORBox3D box(KVORPoint3D(0, 0, 0), KVORPoint3D(1, 1, 1));
  // The definition alone leaves the box as it was, while the blend empties it, and both return 0.
  EXPECT_EQ(KVORConstRadiusRBBlendDef().GetBoundingBox({}, box), 0);
  EXPECT_FALSE(box.IsEmpty());
  EXPECT_EQ(blend.GetBoundingBox({}, box), 0);
  EXPECT_TRUE(box.IsEmpty());
}

}  // namespace
