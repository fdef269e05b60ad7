/*
 * Checks how contours, regions and envelopes measure, approximate and print themselves. Small
 * loops of arcs are laid on registered surfaces, mostly planes, and handed to an ArcLoop, a
 * TrimmedFace or an envelope, so the expected gaps, spans and distances can be worked out by hand.
 * The approximation tests call bspline on a face and look at both the region it returns and the
 * record handle, which is passed from one call to the next and must keep what an earlier call
 * stored.
 */
#include <norbel/manifold/KVORRegion.h>
#include <norbel/manifold/gk_envelope.h>
#include <norbel/surfaces/gk_bssurface.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "manifold/trimming_fixtures.h"
#include "memory_exporter.h"
#include "support/reports.h"
#include "support/surfaces.h"
#include "surfaces/converter_surface.h"
#include "trimmed_face.h"

namespace trimming {
namespace {

using example::ArcLoop;
using example::TrimmedFace;

/// A triangle far from the origin, whose second side is lifted by 0.02, with a hole of one open arc
/// that is lifted by 0.01 and reaches out of the triangle's span.
Gk_RegionHandle triangle(Gk_Surface3Handle const& surface) {
  // The outer loop spans u from 10 to 14 and v from 20 to 25. The hole's arc ends at u = 15, so it
  // alone decides the upper end of the u range that the region tests expect.
  return new TrimmedFace(
      surface, {new ArcLoop({segment(surface, {10, 20}, {14, 21}),
                             segment(surface, {14, 21}, {11, 25}, 0.02),
                             segment(surface, {11, 25}, {10, 20})}),
                new ArcLoop({segment(surface, {12, 22}, {15, 22}, 0.01)}, ArcLoop::kHole)});
}

// An envelope that hands back whatever list a test puts into its public member.
class Faces : public Gk_Envelope {
 public:
  KVORDynamicArray<Gk_RegionHandle> getRegionList() const override { return regions; }
  KVORDynamicArray<Gk_RegionHandle> regions;
};

TEST(Contour, JumpIsTheLargestGapAllRoundTheLoop) {
  Gk_Surface3Handle const surface = plane();
  // The first argument opens a gap between the first two arcs, from (1, 0) to (1, inner). The
  // second opens one between the end of the last arc, (0, closing), and the start of the first.
  auto const jumpWith = [&](double inner, double closing) {
    return ArcLoop({segment(surface, {0, 0}, {1, 0}), segment(surface, {1, inner}, {1, 1}),
                    segment(surface, {1, 1}, {0, closing})})
        .computeJump();
  };
  EXPECT_NEAR(jumpWith(0, 0), 0, 1e-12);
  // The gaps are 0.3 and 0.2, and the larger one counts, not their sum of 0.5. The next line makes
  // the closing gap the larger one.
  EXPECT_NEAR(jumpWith(0.3, 0.2), 0.3, 1e-12);
  EXPECT_NEAR(jumpWith(0.1, 0.2), 0.2, 1e-12);
  // A single arc is measured from its end to its own start, here the length of (3, 4).
  EXPECT_NEAR(ArcLoop({segment(surface, {0, 0}, {3, 4})}).computeJump(), 5, 1e-12);
  // A loop without arcs has no gap to measure and answers -1, which no real distance can be.
  EXPECT_EQ(ArcLoop(KVORDynamicArray<Gk_JordonHandle>()).computeJump(), -1.0);
}

TEST(Contour, CanBeMeasuredAndDumpedThroughAnApex) {
  Gk_Cone3Def const cone(skew::ellipse(2, 2), 0.8, 0.6, 1);
  Gk_Surface3Handle const surface = registered(new Gk_Cone3(cone));
  // The radius 2 + 0.6·u shrinks to zero at this u, about -3.33.
  double const apex = -2 / 0.6;
  // The loop climbs to the apex at v = 0, stays there on an arc that has a point but no curve
  // while v goes from 0 to 1, comes down at v = 1 and returns along the base circle.
  ArcLoop const loop({new Gk_Jordon(trace(surface, {0, 0}, {apex, 0})),
                      new Gk_Jordon({0, 1}, cone.getApex(), surface, {}, nullptr),
                      new Gk_Jordon(trace(surface, {apex, 1}, {0, 1})),
                      new Gk_Jordon(trace(surface, {0, 1}, {0, 0}))});
  EXPECT_EQ(loop.deviation(5), 0.0);

  std::string const text = dumpOf(loop);
  // Four arcs print five samples each, and a sample line holds three tabs between its four
  // columns.
  EXPECT_EQ(std::ranges::count(text, '\t'), 4 * 5 * 3);
  // The loop is closed and lies on its surface, so neither line is printed. The open, lifted arc
  // in the last test gets both.
  EXPECT_EQ(text.find("Jump"), std::string::npos);
  EXPECT_EQ(text.find("Deviation"), std::string::npos);
  EXPECT_TRUE(reported(std::vector<std::string>(4, kMapHasNoStreamForm)));
}

TEST(Region, GathersSpanArcsAndDeviationFromAllContours) {
  Gk_RegionHandle const face = triangle(plane());
  EXPECT_TRUE(isNear(face->getSpan().uDomain, {10, 15}));
  EXPECT_TRUE(isNear(face->getSpan().vDomain, {20, 25}));
  // The second side is off by 0.02 and the hole by 0.01; the region reports the largest over all
  // its loops.
  EXPECT_NEAR(face->deviation(3), 0.02, 1e-12);
  // With no samples there is nothing to measure, and the answer is zero.
  EXPECT_EQ(face->deviation(0), 0.0);

  KVORDynamicArray<Gk_JordonHandle> const arcs = face->getJordons();
  KVORDynamicArray<Gk_ContourHandle> const loops = face->getContourList();
  ASSERT_EQ(arcs.size(), 4);
  // The arcs come in the order of the loops, the three outer ones first, and are the same objects
  // as in the contours, not copies.
  for (int i = 0; i < 3; ++i) EXPECT_EQ(arcs[i], loops[0]->getJordonList()[i]);
  EXPECT_EQ(arcs[3], loops[1]->getJordonList()[0]);

  // An arc without a parameter curve does not pull the span to the origin.
  loops[1]->getJordonList().add(new Gk_Jordon(circle(1), {0, 1}, plane(), {}, nullptr));
  EXPECT_TRUE(isNear(face->getSpan().uDomain, {10, 15}));
}

TEST(Region, ReportsWhatADerivedClassDoesNotKeep) {
  class Bare : public Gk_Region {
    KVORDynamicArray<Gk_ContourHandle> getContourList() const override { return {}; }
  } region;
  // Both values differ from the 2 and 0 that are read back below, so a value that was kept would
  // show.
  region.setTrimCrvPref(Gk_Region::preferedCurve{1});
  region.setProgenitorId(7);

  EXPECT_FALSE(region.getSurface().IsValid());
  EXPECT_FALSE(region.getSurface2().IsValid());
  EXPECT_EQ(region.getTrimCrvPref(), 2);
  EXPECT_TRUE(reported({"gk_region:85", "gk_region:93", "gk_region:101"}));

  EXPECT_EQ(region.getProgenitorId(), 0U);
  EXPECT_TRUE(isNear(region.getSpan().uDomain, Gk_Domain()));
  EXPECT_TRUE(region.getJordons().empty());
  EXPECT_EQ(region.deviation(3), 0.0);
}

TEST(RegionApproximation, KeepsPointsNormalAndContours) {
  // One unit wider on each side than the triangle's own span of 10 to 15 by 20 to 25.
  Gk_Span const span({9, 16}, {19, 26});
  Gk_ApproxInfo const request(1e-6);
  for (Gk_BiLinMap const& map : samplePlaneMaps()) {
    for (bool const forward : {true, false}) {
      Gk_Surface3Handle const source = registered(new Gk_Plane3(planeDefinition()), forward, map);
      Gk_RegionHandle const face = triangle(source);
      Gk_RegionHandle const result = face->bspline(span, &request, nullptr);
      Gk_Surface3Handle const surface = result->getSurface();
      EXPECT_EQ(surface->GetGkSurfaceType3(), Gk_SurfaceType3::kBSpline);
      // The new surface can be looked up by its identifier, so it has been registered like its
      // source.
      EXPECT_EQ(Gk_Surface3::Get(surface->GetPersistentIdentifier()), surface.get());
      EXPECT_TRUE(sameSurface(*surface, *source, span));
      EXPECT_TRUE(result->getSpan().IsSameAs(span, 0.0));
      // The result takes over the list of contours itself; a change to that list concerns both
      // faces.
      EXPECT_TRUE(result->getContourList().sharesWith(face->getContourList()));

      // Equal points alone would not reveal a flipped side, so the normals are compared too, for
      // both orientations of the source.
      Gk_Flat3 before(2), after(2);
      source->eval({11, 22}, &before);
      surface->eval({11, 22}, &after);
      EXPECT_TRUE(isNear(after.normal(), before.normal()));
    }
  }
}

TEST(RegionApproximation, TakesTheRecordedSpanAndLeavesASourceNetAlone) {
  KVORBSplineNetDef3D const net = sampleNets().front().surface;
  KVORBSplineNetDef3D const before = net.Copy();
  Gk_Span const part({0.1, 0.2}, {0.3, 0.4});
  Gk_SurfApproxInfoHandle record;
  Gk_RegionHandle const result =
      TrimmedFace(registered(new Gk_BSSurface3(net)), {}).bspline(part, nullptr, &record);
  // The source is already a net, and the result covers all of it, not just the requested part.
  EXPECT_TRUE(result->getSpan().IsSameAs(net.span(), 1e-12));

  // Moving the result must not move the source, which would happen if the two shared their control
  // points.
  result->getSurface()->apply(skewMorph());
  EXPECT_TRUE(sameNet(net, before));

  // Asking again with the span from the record gives the moved surface, not the one the record was
  // first made from.
  Gk_RegionHandle const again = result->bspline(record->getSpan(), nullptr, &record);
  EXPECT_TRUE(sameSurface(*again->getSurface(), *result->getSurface(), net.span()));
}

TEST(RegionApproximation, IgnoresTheRecordOfAnEarlierFace) {
  Gk_Span const earlier({9, 16}, {19, 26});
  Gk_SurfApproxInfoHandle record;
  ASSERT_TRUE(TrimmedFace(plane(), {}).bspline(earlier, nullptr, &record).IsValid());

  Gk_Span const span({1, 2}, {3, 4});
  // The record still describes the plane when this torus, under a scaling map, is approximated
  // over another span. The torus must get its own span, and the record must keep the earlier one.
  TrimmedFace const fillet(registered(torus(), true, {{2, 0, 1}, {0, 3, 0}}), {});
  EXPECT_TRUE(fillet.bspline(span, nullptr, &record)->getSpan().IsSameAs(span, 0.0));
  EXPECT_TRUE(record->getSpan().IsSameAs(earlier, 1e-12));
}

TEST(RegionApproximation, NeedsASurfaceAndANetButNoRecord) {
  Gk_Span const span({1, 2}, {3, 4});
  Gk_SurfApproxInfoHandle record;
  Gk_RegionHandle const result =
      TrimmedFace(registered(new Saddle), {}).bspline(span, nullptr, &record);
  // The approximation succeeds here although the record stays empty, as the last check confirms.
  EXPECT_TRUE(result->getSpan().IsSameAs(span, 0.0));
  EXPECT_FALSE(TrimmedFace({}, {}).bspline(span, nullptr, &record).IsValid());
  for (Gk_Surface3Handle const& surface : {plane(), registered(cylinder())}) {
    // A face without contours reports a span that no arc limits, and neither a plane nor a
    // cylinder yields a net over it.
    TrimmedFace const unbounded(surface, {});
    EXPECT_FALSE(unbounded.bspline(unbounded.getSpan(), nullptr, &record).IsValid());
  }
  EXPECT_FALSE(record.IsValid());
}

TEST(ExporterRegion, KeepsOnlyItsProgenitorAndItsPreference) {
  example::MemoryDocument document;
  example::MemoryExporter exporter(document);
  int face = 0;
  // Without an exporter the face pointer is not taken as progenitor, and without a face the span
  // is the default one.
  EXPECT_EQ(KVORRegion(nullptr, &face).getProgenitorId(), 0U);
  EXPECT_TRUE(isNear(KVORRegion(&exporter, nullptr).getSpan().vDomain, Gk_Domain()));

  KVORRegion region(&exporter, &face);
  // The progenitor starts as the address of the face, read as a number, until a setter replaces
  // it.
  EXPECT_EQ(region.getProgenitorId(), reinterpret_cast<unsigned long>(&face));
  EXPECT_TRUE(isNear(region.getSpan().vDomain, {0, 0}));
  EXPECT_TRUE(region.getContourList().empty());
  EXPECT_FALSE(region.getSurface().IsValid() || region.getSurface2().IsValid());
  EXPECT_EQ(region.getTrimCrvPref(), 2);

  region.setProgenitorId(7);
  region.setTrimCrvPref(Gk_Region::preferedCurve{5});
  EXPECT_EQ(region.getProgenitorId(), 7U);
  EXPECT_EQ(region.getTrimCrvPref(), 5);
}

TEST(Envelope, ComputesNoBox) {
  Faces faces;
  faces.regions.add(triangle(plane()));
  // The box starts as a unit cube, so finding it empty proves that the call cleared it, even
  // though the envelope has a region.
  KVORBox3D box(KVORPoint3D(), KVORPoint3D(1, 1, 1));
  EXPECT_EQ(faces.GetBoundingBox(box), norbel::kSuccess);
  EXPECT_TRUE(box.IsEmpty());
}

TEST(Envelope, DumpsEverythingDownToTheSamplesOfItsArcs) {
  Faces faces;
  EXPECT_EQ(dumpOf(faces), "Envelope : \nRegions ( 0 ) : \n");

  // This surface and the path below print one fixed word each, which keeps the expected text
  // short. The surface writes the margin first and so shows its indentation; the path continues a
  // line already begun.
  class Floor : public Gk_Plane3 {
   public:
    Floor() : Gk_Plane3(Gk_Plane3Def({0, 0, 0}, {1, 0, 0}, {0, 1, 0})) {}
    void dump(KVORStreamFormatter& out) const override { out << out.margin() << "floor\n"; }
  };
  class Path : public KVORLine2D {
   public:
    Path() : KVORLine2D({1, 2}, {1, 0}) {}
    void dump(KVORStreamFormatter& out) const override { out << " path\n"; }
  };
  Gk_Surface3Handle const surface = registered(new Floor);
  // The edge runs from (1, 2, 0.5) to (5, 2, 0.5), half a unit above its parameter curve's image
  // on the floor. That gives a deviation of 0.5 at every sample and, as the loop is this one open
  // arc, a jump of 4.
  Gk_JordonHandle const arc =
      new Gk_Jordon(KVORCurve3D::Create(new KVORLine3D({1, 2, 0.5}, {1, 0, 0}), nullptr), {0, 4},
                    surface, KVORCurve2D::Create(new Path, {}), nullptr);
  faces.regions = {new TrimmedFace(surface, {new ArcLoop({arc})}), new TrimmedFace({}, {})};

  // Each sample line gives the distance, the point on the edge, the parameters and the point on
  // the surface, at steps of 1 over the domain from 0 to 4. The second region has neither surface
  // nor loops and prints only its headings.
  EXPECT_EQ(dumpOf(faces),
            "Envelope : \n"
            "Regions ( 2 ) : \n"
            "  Region : @1: \n"
            "#Forward :true\n"
            "    floor\n"
            "Contours ( 1 ) : \n"
            "    Contour : @2: \n"
            "      Jordon : \n"
            "(scale 1, shift 0) path\n"
            "#Forward :true\n"
            "        floor\n"
            "0.5\t(1, 2, 0.5)\t(1, 2)\t(1, 2, 0)\n"
            "0.5\t(2, 2, 0.5)\t(2, 2)\t(2, 2, 0)\n"
            "0.5\t(3, 2, 0.5)\t(3, 2)\t(3, 2, 0)\n"
            "0.5\t(4, 2, 0.5)\t(4, 2)\t(4, 2, 0)\n"
            "0.5\t(5, 2, 0.5)\t(5, 2)\t(5, 2, 0)\n"
            "      Jump : 4\n"
            "      Deviation : 0.5\n"
            "  Region : @3: \n"
            "Contours ( 0 ) : \n");
  // The surface is printed twice, under the region and under its arc, and its map complains each
  // time.
  EXPECT_TRUE(reported({kMapHasNoStreamForm, kMapHasNoStreamForm}));
}

}  // namespace
}  // namespace trimming
