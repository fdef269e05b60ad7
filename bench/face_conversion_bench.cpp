#include <norbel/manifold/gk_splineconvertor.h>

#include <algorithm>
#include <vector>

#include "harness.h"
#include "manifold/model_faces.h"

// Conversions of faces such as a model holds, against the first pass of seven samples of the same
// faces, per sample taken. A row is right when every face converts within the tolerance, at 97
// places along each edge and eight between each two knots of its curve, and its curves are as
// small as they should be.
namespace bench {
namespace {

using Faces = std::vector<Gk_RegionHandle>;

/// Null when the conversion gives nothing.
Gk_ManiRegionHandle converted(Gk_Region const* face, double tolerance) {
  Gk_ManiRegionHandle const region = new Gk_ManiRegion(face, false);
  return Gk_SplineConvertor(region).fetchSplineProcessor(tolerance) ? region
                                                                    : Gk_ManiRegionHandle();
}

double errorAt(Gk_Region const& region, Gk_Jordon const& arc, double t) {
  return region.getSurface()->eval(arc.getPCurve()->eval(t)).DistanceTo(arc.eval(t).pos());
}

/// Whether every curve stays within `tolerance` of its edge, at 97 places and between its knots.
bool meets(Gk_Region const* region, double tolerance) {
  if (!region) return false;
  for (Gk_JordonHandle const& arc : region->getJordons()) {
    if (!arc->isDefined()) continue;
    if (!arc->getPCurve()) return false;
    for (int i = 0; i <= 96; ++i) {
      if (!(errorAt(*region, *arc, arc->domain().locate(i / 96.0)) <= tolerance)) return false;
    }
    Gk_Partition const knots = arc->getPCurve()->bspline(arc->domain(), 0, nullptr).knots();
    for (int k = 1; k < knots.breakCount(); ++k) {
      for (int i = 1; i < 8; ++i) {
        double const t = knots.value(k - 1) + (knots.value(k) - knots.value(k - 1)) * i / 8.0;
        if (!(errorAt(*region, *arc, t) <= tolerance)) return false;
      }
    }
  }
  return true;
}

/// The control points of each curve, and the samples taken: one at each knot.
struct Counts {
  std::vector<int> points;
  int samples = 0;
};

Counts countsOf(Gk_Region const* region) {
  Counts counts;
  for (Gk_JordonHandle const& arc : region->getJordons()) {
    if (!arc->isDefined() || !arc->getPCurve()) continue;
    KVORBSplineDef2D const curve = arc->getPCurve()->bspline(arc->domain(), 0, nullptr);
    counts.points.push_back(curve.controlPoints().size());
    counts.samples += curve.knots().breakCount();
  }
  return counts;
}

/// `rightSize(counts, i)` says whether the curves of face i are as small as they should be. The
/// reference converts at `loose`, which leaves every arc at its first seven samples.
Workload againstFirstPass(Faces faces, double tolerance, double loose,
                          std::function<bool(std::vector<Counts> const&)> rightSize) {
  std::vector<Counts> counts;
  double samples = 0.0, firstPass = 0.0;
  bool isRight = true;
  for (Gk_RegionHandle const& face : faces) {
    Gk_ManiRegionHandle const tight = converted(face, tolerance), seven = converted(face, loose);
    isRight = isRight && meets(tight, tolerance) && seven;
    if (!tight || !seven) continue;
    counts.push_back(countsOf(tight));
    samples += counts.back().samples;
    firstPass += countsOf(seven).samples;
  }
  isRight = isRight && rightSize(counts);
  auto const convertAll = [faces](double at) {
    return [faces, at] {
      for (Gk_RegionHandle const& face : faces) keep(converted(face, at).get());
    };
  };
  return {isRight, {samples, convertAll(tolerance)}, {firstPass, convertAll(loose)}};
}

// A cubic with its breaks at the quarter turns needs about 68, 96, 156 and 264 points.
Row const circlesRow("manifold/convert-cylinder-circles", 3.0, Heap::kAny, [] {
  std::vector<double> const radii{2, 10, 100, 1000};
  std::vector<int> const most{80, 110, 180, 300};
  Faces faces;
  for (double const radius : radii) faces.push_back(model::cylinderBand(3, radius));
  return againstFirstPass(faces, 1e-6, 1e4, [most](std::vector<Counts> const& counts) {
    if (counts.size() != most.size()) return false;
    for (std::size_t i = 0; i < counts.size(); ++i) {
      if (*std::ranges::max_element(counts[i].points) > most[i]) return false;
    }
    return true;
  });
});

// On average at most 30 control points a curve, and none above 600.
Row const modelRow("manifold/convert-model-faces", 3.0, Heap::kAny, [] {
  Faces faces;
  for (model::ModelFace const& face : model::modelFaces(7, 60)) faces.push_back(face.face);
  return againstFirstPass(faces, 1e-6, 1e4, [](std::vector<Counts> const& counts) {
    int curves = 0, points = 0, most = 0;
    for (Counts const& face : counts) {
      for (int const n : face.points) {
        ++curves;
        points += n;
        most = std::max(most, n);
      }
    }
    return counts.size() == 60 && points <= 30 * curves && most <= 600;
  });
});

// A file's tolerance, 0.07 on a model 4e4 across: no face refused, none beyond it.
Row const fileToleranceRow("manifold/convert-at-file-tolerance", 3.0, Heap::kAny, [] {
  Faces faces;
  for (model::ModelFace const& face : model::modelFaces(11, 36, 2e4)) faces.push_back(face.face);
  return againstFirstPass(faces, 0.07, 1e8,
                          [](std::vector<Counts> const& counts) { return counts.size() == 36; });
});

}  // namespace
}  // namespace bench
