/*
 * Repeats queries, an import and a surface interpolation under aborts that arrive later and later,
 * until a run finishes undisturbed. expectCleanAborts first records the expected numbers, then
 * loops; workUntilAborted does one round on a fresh model, and repeats the work on that same model
 * to show that the abort left it usable. The rounds are steered through the global counters that
 * the replaced operator new advances, so the work must run with nothing else allocating beside it.
 */
#include <norbel/curves/KVORBSCurve.h>
#include <norbel/curves/KVOREllipse3D.h>
#include <norbel/exchange/KVORGkGeometryImporter.h>
#include <norbel/exchange/KVORGkScaledGeometryExporter.h>
#include <norbel/framework/KVORDocument.h>
#include <norbel/surfaces/gk_bssurface.h>
#include <norbel/surfaces/gk_offsetsurface.h>
#include <norbel/surfaces/gk_sweptsurface.h>

#include <functional>

#include "allocation_clock.h"
#include "exchange/geometry_samples.h"

namespace {

using Numbers = std::vector<double>;

Gk_Span patch() { return {{0.2, 1.4}, {0, 1}}; }

/// A converter's ellipse, which has an arc to offer as its B-spline.
struct Arc : KVOREllipse3D {
  Arc() : KVOREllipse3D(skewEllipse(5, 2)) {}
  // The qualified call picks the base's overload that takes a domain, here 0.2 to 1.4. This
  // override would hide the other overloads, hence the using declaration below.
  KVORBSplineDef3D bspline(double tol, double* error) const override {
    return KVOREllipse3D::bspline(patch().uDomain, tol, error);
  }
  using KVOREllipse3D::bspline;
};

/// A converter's offset surface, which has a patch to offer as its B-spline.
struct OffsetPatch : Gk_OffsetSurface3 {
  using Gk_OffsetSurface3::bspline;
  using Gk_OffsetSurface3::Gk_OffsetSurface3;
  KVORBSplineNetDef3D bspline(Gk_ApproxInfo const* request,
                              Gk_SurfApproxInfoHandle* result) const override {
    return Gk_OffsetSurface3::bspline(patch(), request, result);
  }
};

/// Looks for an abort when the visitor has already made its copy of the net.
struct HeedfulNet : Gk_BSSurface3 {
  using Gk_BSSurface3::Gk_BSSurface3;
  void traverse(Gk_SurfaceCallback3* visitor) const override {
    Gk_BSSurface3::traverse(visitor);
    Gk_ErrMgr::checkAbort();
  }
};

// The handle must not be null. A missing entry and one that names another object both give false.
template <class Registered>
bool isListed(KVORHandle<Registered> const& object) {
  return Registered::Get(object->GetPersistentIdentifier()) == object.get();
}

struct Model {
  Numbers curveData(KVORCurve3DHandle const& curve) {
    return NurbsData::ofCurve(exporter, idOf(curve)).points;
  }
  Numbers surfaceData(Gk_Surface3Handle const& surface) {
    return NurbsData::ofSurface(exporter, idOf(surface)).points;
  }
  KVORBSplineNetDef3D interpolateOffset() const {
    Gk_ApproxInfo const request(Gk_Def::FuzzPos);
    return offset->bspline(patch(), &request, nullptr);
  }

  // Members are initialised in this order, and later ones build on earlier ones: swept takes arc,
  // offset takes swept, and net calls interpolateOffset, which reads offset. Moving one up would
  // use a handle before it is constructed.
  KVORDocument inches{"Test", KVORUnit::kInch};
  KVORGkScaledGeometryExporter exporter{&inches};
  KVORCurve3DHandle arc = registered(new Arc);
  KVORCurve3DHandle spline = registered(new KVORBSCurve3D(arc->bspline(1e-6, nullptr)), {-2, 3});
  Gk_Surface3Handle swept = registered(new Gk_SweptSurface3(Gk_SweptSurface3Def(arc, {1, 2, 9})));
  Gk_Surface3Handle offset = registered(new OffsetPatch(swept, 0.25));
  Gk_Surface3Handle net = registered(new HeedfulNet(interpolateOffset()));
};

using Work = std::function<Numbers(Model&)>;

/// Does the work on a fresh model, with an abort requested at its allocation number `when`, and
/// then once more in peace. Returns how many allocations preceded the abort; 0 if none came.
long workUntilAborted(Work const& work, long when, Numbers const& expected) {
  // Built before the clock is read and while abortAt is 0, so no abort is requested during its
  // construction.
  Model model;
  long const start = allocations;
  long made = 0;
  abortAt = start + when;
  try {
    work(model);
  } catch (Gk_Abort const&) {
    made = allocations - start;
  }
  // Reset even if the work finished, since a request that no check noticed would otherwise disturb
  // the second run.
  abortAt = 0;
  Gk_ErrMgr::clearAbort();

  EXPECT_TRUE(isListed(model.arc) && isListed(model.spline) && isListed(model.swept) &&
              isListed(model.offset) && isListed(model.net));
  EXPECT_EQ(work(model), expected);
  return made;
}

/// Aborts the work at each check that follows an allocation.
void expectCleanAborts(Work const& work) {
  Numbers const expected = [&] {
    Model model;
    return work(model);
  }();
  ASSERT_FALSE(expected.empty());

  int aborts = 0;
  for (long when = 1;; ++aborts) {
    // Taken before the round builds its model, which is destroyed again by the time of the
    // comparison, so a difference means that a block outlived the round.
    long const blocks = blocksInUse;
    long const made = workUntilAborted(work, when, expected);
    ASSERT_FALSE(testing::Test::HasFailure()) << "aborted at allocation " << when;
    ASSERT_EQ(blocksInUse, blocks) << "aborted at allocation " << when;
    if (made == 0) break;
    // If a request at allocation 5 is noticed after allocation 9, requests at 6 to 9 would be
    // noticed there too, so the next round asks for 10.
    when = made + 1;
  }
  // Without this, work that never looks for an abort would pass after one round.
  EXPECT_GT(aborts, 0);
}

TEST(AbortedWork, NurbsCurveQuery) {
  expectCleanAborts([](Model& model) { return model.curveData(model.arc); });
}

TEST(AbortedWork, NurbsSurfaceQuery) {
  expectCleanAborts([](Model& model) { return model.surfaceData(model.net); });
  expectCleanAborts([](Model& model) { return model.surfaceData(model.offset); });
}

TEST(AbortedWork, NurbsImport) {
  expectCleanAborts([](Model& model) {
    KVORGkGeometryImporter const importer(&model.exporter, idOf(model.spline));
    return model.curveData(registered(importer.CreateGKCurve()));
  });
}

TEST(AbortedWork, SurfaceInterpolation) {
  expectCleanAborts([](Model& model) {
    return model.surfaceData(registered(new Gk_BSSurface3(model.interpolateOffset())));
  });
}

}  // namespace
