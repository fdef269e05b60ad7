#include <norbel/surfaces/gk_bssurface.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <memory>
#include <vector>

#include "file_nets.h"
#include "harness.h"
#include "support/crowded_nets.h"
#include "support/random.h"
#include "surface_workload.h"

// Inversion on nets like those of files, query by query against the textbook loop.
namespace bench {
namespace {

constexpr int kParametersPerNet = 12;
/// Off the surface along its normal, in units of the diagonal of the net's control points.
constexpr double kHeights[] = {1e-3, -1e-3, 1e-2, -1e-2};
/// A foot, as a converter would use it, is right within this share of the largest coordinate.
constexpr double kRightWithin = 1e-6;
/// The bounds that a converter needs of nets of degree at most 9 and 16 × 16 control points.
constexpr Spread kSpread{2.0, 10.0, 2000.0};

struct Query {
  int net;
  KVORPoint3D point;
  double nearest;  ///< No farther than this lies the nearest point; infinite where unknown.
};

/// What both sides of a row work on.
struct Set {
  std::vector<Gk_BSSurface3Handle> surfaces;
  std::vector<RawSurface> raws;
  std::vector<Query> queries;
  Gk_Flat3 frame{3};
};

double largestCoordinate(KVORBSplineNetDef3D const& net) {
  double largest = 0.0;
  for (auto const& row : net.controlNet()) {
    for (auto const& q : row) {
      for (int c = 0; c < 3; ++c) largest = std::max(largest, std::abs(q.GetCoords()[c]));
    }
  }
  return largest;
}

double diagonal(KVORBSplineNetDef3D const& net) {
  KVORBox3D box;
  for (auto const& row : net.controlNet()) {
    for (auto const& q : row) box.ExtendTo(q.GetCoords());
  }
  return box.low().DistanceTo(box.high());
}

/// Parameters all over the span, half of them near one of its ends, as the edges of faces are.
std::vector<KVORPoint2D> spread(Random& random, Gk_Span const& span) {
  std::vector<KVORPoint2D> parameters;
  for (int k = 0; k < kParametersPerNet; ++k) {
    double s = random.real();
    double t = random.real();
    if (k % 2 == 1) (k % 4 == 1 ? s : t) = random.real() < 0.5 ? 0.02 * s : 1.0 - 0.02 * s;
    parameters.push_back({span.uDomain.locate(s), span.vDomain.locate(t)});
  }
  return parameters;
}

/// Points off every net along its normal, and `extra` points by each net.
std::shared_ptr<Set> setOf(std::vector<FileNet> const& nets,
                           std::vector<KVORPoint3D> const& extra = {}) {
  auto set = std::make_shared<Set>();
  Random random(7);
  for (auto const& [kind, net] : nets) {
    int const index = static_cast<int>(set->surfaces.size());
    set->surfaces.push_back(new Gk_BSSurface3(net));
    set->raws.emplace_back(net);
    Gk_BSSurface3 const& surface = *set->surfaces.back();
    double const size = diagonal(net);
    for (KVORPoint2D const& uv :
         extra.empty() ? spread(random, net.span()) : std::vector<KVORPoint2D>()) {
      Gk_Flat3 frame(2);
      KVORPoint3D const foot = surface.eval(uv, &frame);
      KVORPoint3D const normal = frame.normal();
      if (!(normal.Length() > 0.5)) continue;
      for (double const height : kHeights) {
        set->queries.push_back({index, foot + height * size * normal, std::abs(height) * size});
      }
    }
    for (KVORPoint3D const& p : extra) {
      set->queries.push_back({index, p, std::numeric_limits<double>::infinity()});
    }
  }
  return set;
}

/// Sixty nets that `make` draws, the k-th as `make(random, k)`, and points on, near and far from
/// each.
std::shared_ptr<Set> pointsByNets(std::uint64_t seed,
                                  KVORBSplineNetDef3D (*make)(Random& random, int k)) {
  constexpr int kNets = 60;
  constexpr int kPointsPerNet = 12;
  auto set = std::make_shared<Set>();
  Random random(seed);
  for (int k = 0; k < kNets; ++k) {
    KVORBSplineNetDef3D const net = make(random, k);
    if (net.isEmpty()) continue;
    int const index = static_cast<int>(set->surfaces.size());
    set->surfaces.push_back(new Gk_BSSurface3(net));
    set->raws.emplace_back(net);
    for (auto const& [point, within] : pointsByCrowdedNet(net, random, kPointsPerNet)) {
      set->queries.push_back({index, point, within});
    }
  }
  return set;
}

/// Nets whose breaks crowd and whose weights lie e^±7 apart.
std::shared_ptr<Set> crowdedWeightedSet() {
  return pointsByNets(29, [](Random& random, int) { return crowdedWeightedNet(random); });
}

/// Folded sheets whose weights lie e^±7 apart, 1e-5 to 1e3 across and up to 1e4 sizes out, and
/// surfaces of revolution 1e3 to 1e4 across, periodic or far out.
std::shared_ptr<Set> foldedAndRevolvedSet() {
  return pointsByNets(31, [](Random& random, int k) {
    if (k % 3 != 0) return foldedWeightedSheet(random, 7.0, std::pow(10.0, random.real(-5.0, 3.0)));
    return k % 4 == 0 ? revolutionNet(random, k % 2 == 0, 1e4, 0.0)
                      : revolutionNet(random, k % 2 == 0, 1e3, 1.6e4);
  });
}

Queries compared(std::shared_ptr<Set> const& set) {
  Queries queries{true, static_cast<int>(set->queries.size()), {}, {}, {}};
  for (Query const& query : set->queries) {
    Gk_BSSurface3 const& surface = *set->surfaces[query.net];
    RawSurface const& raw = set->raws[query.net];
    KVORPoint3D const& p = query.point;
    double const tol = kRightWithin * largestCoordinate(surface);
    double const found = surface.eval(surface.invert(p)).DistanceTo(p);
    auto const [u, v] = textbookInvert(raw, {p[0], p[1], p[2]});
    double const textbook = toPoint(referencePoint(raw, u, v)).DistanceTo(p);
    queries.answerIsRight =
        queries.answerIsRight && found <= std::min(query.nearest, textbook) + tol;
    queries.referenceIsRight.push_back(textbook <= found + tol);
  }
  queries.measured = [set](int k) {
    Query const& query = set->queries[k];
    keep(set->surfaces[query.net]->invert(query.point, &set->frame));
  };
  queries.reference = [set](int k) {
    Query const& query = set->queries[k];
    KVORPoint3D const& p = query.point;
    keep(textbookInvert(set->raws[query.net], {p[0], p[1], p[2]}));
  };
  return queries;
}

QueryRow const sheetsRow("surfaces/invert-free-sheets", kSpread,
                         [] { return compared(setOf(freeSheets())); });
QueryRow const conicsRow("surfaces/invert-extruded-conics", kSpread,
                         [] { return compared(setOf(extrudedConics())); });
QueryRow const revolutionsRow("surfaces/invert-revolutions", kSpread,
                              [] { return compared(setOf(revolutions())); });
QueryRow const foldedRow("surfaces/invert-folded-sheets", kSpread,
                         [] { return compared(setOf(foldedSheets())); });
QueryRow const nineByFiveRow("surfaces/invert-degree-9-by-5", kSpread,
                             [] { return compared(setOf(degreeNineByFive())); });
QueryRow const crowdedRow("surfaces/invert-crowded-bilinear", kSpread, [] {
  return compared(setOf(crowdedBilinears(), {KVORPoint3D(150, 150, 150), KVORPoint3D(150, 151, 150),
                                             KVORPoint3D(149, 150, 151)}));
});

QueryRow const crowdedWeightedRow("surfaces/invert-crowded-weighted", kSpread,
                                  [] { return compared(crowdedWeightedSet()); });
QueryRow const foldedAndRevolvedRow("surfaces/invert-folded-weighted-and-revolved", kSpread,
                                    [] { return compared(foldedAndRevolvedSet()); });

}  // namespace
}  // namespace bench
