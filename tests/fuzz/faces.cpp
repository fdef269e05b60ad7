// Face conversion on planes, cylinders and B-spline surfaces, with loops as hostile as the input.
//
// Input, as numbers (see fuzz.h):
//   surface kind (0 plane, 1 cylinder, 2 B-spline), forward (flag), the map from the surface's
//   parameters to the face's: u row (of u, of v, constant) and v row; the conversion tolerance;
//   parameter curves given (flag), and whether they are to be trusted (flag)
//   plane: root x y z, u axis x y z, v axis x y z
//   cylinder: centre x y z, major axis x y z, minor axis x y z, scale along the axis
//   B-spline: u degree, v degree, u count, v count, then the coordinates row after row, then u
//   break count, values, multiplicities, then v break count, values, multiplicities
//   loop count, then for each loop its arc count and for each arc: kind (0 along the surface, 1 a
//   point that stays, as at a pole), the (u, v) of its start in the surface's parameters, and the
//   low and high end of its domain. Arc i ends where arc i + 1 of its loop starts. Two more kinds
//   read the same numbers otherwise, each given by exactly its number (any other number counts as 0
//   below 1 and as 1 from there): 2 a lone point at (u, v, low) in space, over [0, high]; 3 an arc
//   along the surface as 0 over [0, high], whose edge is moved by (low, 0, 0) in space.
//
// An arc along the surface has as edge the polyline through five points of the surface over the
// straight (u, v) segment, and as parameter curve that segment mapped into the face's parameters.
//
// Checked: the conversion leaves the source as it was (its net, each edge and each parameter curve,
// compared with deep copies); when it succeeds, the result's net and every rebuilt parameter curve
// are finite, and each arc of the source's loops met the next within the tolerance. Not checked:
// that the result follows the edges, which hostile loops need not do.
#include <norbel/curves/KVORBSCurve.h>
#include <norbel/curves/KVORCurve.h>
#include <norbel/manifold/gk_jordon.h>
#include <norbel/manifold/gk_maniregion.h>
#include <norbel/manifold/gk_splineconvertor.h>
#include <norbel/surfaces/gk_bssurface.h>
#include <norbel/surfaces/gk_cone.h>
#include <norbel/surfaces/gk_plane.h>

#include <algorithm>
#include <cmath>
#include <vector>

#include "fuzz.h"
#include "trimmed_face.h"

namespace {

constexpr int kMaxLoops = 3;
constexpr int kMaxArcs = 8;
constexpr int kMaxRows = 6;
constexpr int kMaxBreaks = 8;
constexpr int kMaxDegree = 5;
constexpr int kEdgePoints = 5;

int kindOf(double code) {
  if (code == 2.0 || code == 3.0) return static_cast<int>(code);
  return code >= 1.0 ? 1 : 0;
}

KVORPoint3D readPoint(fuzz::Input& in) {
  double const x = in.real();
  double const y = in.real();
  return {x, y, in.real()};
}

KVORBSplineNetDef3D readNet(fuzz::Input& in) {
  int const uDegree = in.count(-1, kMaxDegree);
  int const vDegree = in.count(-1, kMaxDegree);
  int const uCount = in.count(0, kMaxRows);
  int const vCount = in.count(0, kMaxRows);
  std::vector<double> coordinates(3 * static_cast<std::size_t>(uCount * vCount));
  in.reals(coordinates);
  std::vector<double> values[2];
  std::vector<int> multiplicities[2];
  for (int direction = 0; direction < 2; ++direction) {
    auto const count = static_cast<std::size_t>(in.count(0, kMaxBreaks));
    values[direction].resize(count);
    multiplicities[direction].resize(count);
    in.reals(values[direction]);
    for (int& multiplicity : multiplicities[direction]) {
      multiplicity = in.count(-1, kMaxDegree + 1);
    }
  }
  return {uDegree,
          vDegree,
          uCount,
          vCount,
          coordinates.data(),
          nullptr,
          static_cast<int>(values[0].size()),
          values[0].data(),
          multiplicities[0].data(),
          static_cast<int>(values[1].size()),
          values[1].data(),
          multiplicities[1].data(),
          false,
          false,
          false};
}

Gk_BaseSurface3Handle readSurface(fuzz::Input& in, int kind) {
  switch (kind) {
    case 0: {
      KVORPoint3D const root = readPoint(in);
      KVORPoint3D const u = readPoint(in);
      return new Gk_Plane3(Gk_Plane3Def(root, u, readPoint(in)));
    }
    case 1: {
      KVORPoint3D const center = readPoint(in);
      KVORPoint3D const major = readPoint(in);
      KVORPoint3D const minor = readPoint(in);
      return new Gk_Cone3(Gk_Cone3Def(KVOREllipseDef3D(center, major, minor), 1, 0, in.real()));
    }
    default: return new Gk_BSSurface3(Gk_BSSurface3Def(readNet(in)));
  }
}

/// A polyline as a B-spline of degree 1 over [a, b].
template <int Dim>
norbel::CurveSpline<Dim> polyline(std::vector<double> const& coordinates, double a, double b) {
  int const count = static_cast<int>(coordinates.size()) / Dim;
  std::vector<double> breaks;
  for (int i = 0; i < count; ++i) breaks.push_back(a + (b - a) * i / (count - 1));
  std::vector<int> multiplicities(breaks.size(), 1);
  return {1,       count, coordinates.data(), count, breaks.data(), multiplicities.data(),
          nullptr, false};
}

/// Everything of the source that a conversion must leave alone, as deep copies.
struct Source {
  KVORBSplineNetDef3D net;
  std::vector<KVORBSplineDef3D> edges;
  std::vector<KVORBSplineDef2D> pcurves;
};

struct Face {
  Gk_RegionHandle region;
  std::vector<KVORBSCurve3DHandle> edges;
  std::vector<KVORBSCurve2DHandle> pcurves;
};

Face readFace(fuzz::Input& in, Gk_Surface3Handle const& surface, bool withPCurves) {
  Face face;
  Gk_BaseSurface3Handle const base = surface->getBase();
  Gk_BiLinMap const map = surface->getMap();
  KVORDynamicArray<Gk_ContourHandle> loops;
  int const loopCount = in.count(1, kMaxLoops);
  for (int loop = 0; loop < loopCount; ++loop) {
    struct Corner {
      int kind;
      KVORPoint2D uv;
      Gk_Domain domain;
    };
    std::vector<Corner> corners(static_cast<std::size_t>(in.count(1, kMaxArcs)));
    for (Corner& corner : corners) {
      corner.kind = kindOf(in.real());
      double const u = in.real();
      corner.uv = {u, in.real()};
      double const low = in.real();
      corner.domain = Gk_Domain(low, in.real());
    }
    KVORDynamicArray<Gk_JordonHandle> arcs;
    for (std::size_t i = 0; i < corners.size(); ++i) {
      Corner const& corner = corners[i];
      KVORPoint2D const from = corner.uv;
      KVORPoint2D const to = corners[(i + 1) % corners.size()].uv;
      if (corner.kind == 1) {
        arcs.add(new Gk_Jordon(corner.domain, base->eval(from), surface, {}, nullptr));
        continue;
      }
      if (corner.kind == 2) {
        KVORPoint3D const point(from[0], from[1], corner.domain.low());
        arcs.add(new Gk_Jordon(Gk_Domain(0, corner.domain.high()), point, surface, {}, nullptr));
        continue;
      }
      KVORPoint3D const shift(corner.kind == 3 ? corner.domain.low() : 0.0, 0, 0);
      Gk_Domain const domain =
          corner.kind == 3 ? Gk_Domain(0, corner.domain.high()) : corner.domain;
      std::vector<double> points;
      std::vector<double> parameters;
      for (int k = 0; k < kEdgePoints; ++k) {
        KVORPoint2D const uv = from + (double(k) / (kEdgePoints - 1)) * (to - from);
        KVORPoint3D const xyz = base->eval(uv) + shift;
        points.insert(points.end(), {xyz[0], xyz[1], xyz[2]});
        KVORPoint2D const mapped = map.apply(uv);
        parameters.insert(parameters.end(), {mapped[0], mapped[1]});
      }
      double const a = domain.low();
      double const b = domain.high();
      KVORBSCurve3DHandle const edge = new KVORBSCurve3D(polyline<3>(points, a, b));
      face.edges.push_back(edge);
      KVORCurve2DHandle pcurve;
      if (withPCurves) {
        KVORBSCurve2DHandle const segment = new KVORBSCurve2D(polyline<2>(parameters, a, b));
        face.pcurves.push_back(segment);
        pcurve = KVORCurve2D::Create(segment, {});
      }
      arcs.add(new Gk_Jordon(KVORCurve3D::Create(edge, nullptr), domain, surface, pcurve, nullptr));
    }
    loops.add(new example::ArcLoop(
        arcs, loops.empty() ? example::ArcLoop::kOuter : example::ArcLoop::kHole));
  }
  face.region = new example::TrimmedFace(surface, loops);
  return face;
}

Source copyOf(Gk_BaseSurface3 const& base, Face const& face) {
  Source source;
  if (auto const* net = dynamic_cast<Gk_BSSurface3 const*>(&base)) source.net = net->Copy();
  for (KVORBSCurve3DHandle const& edge : face.edges) source.edges.push_back(edge->getData().Copy());
  for (KVORBSCurve2DHandle const& pcurve : face.pcurves) {
    source.pcurves.push_back(pcurve->getData().Copy());
  }
  return source;
}

bool isSame(KVORBSplineNetDef3D const& a, KVORBSplineNetDef3D const& b) {
  return fuzz::sameSpline<norbel::Rows3D>(a, b) && fuzz::sameKnots(a.vKnots(), b.vKnots());
}

bool isUnchanged(Source const& source, Gk_BaseSurface3 const& base, Face const& face) {
  if (auto const* net = dynamic_cast<Gk_BSSurface3 const*>(&base)) {
    if (!isSame(*net, source.net)) return false;
  }
  for (std::size_t i = 0; i < face.edges.size(); ++i) {
    if (!fuzz::sameSpline(face.edges[i]->getData(), source.edges[i])) return false;
  }
  for (std::size_t i = 0; i < face.pcurves.size(); ++i) {
    if (!fuzz::sameSpline(face.pcurves[i]->getData(), source.pcurves[i])) return false;
  }
  return true;
}

/// Whether each arc of the source's loops ends, within `reach`, where the next one starts.
bool loopsMeet(Gk_Region const& face, double reach) {
  for (Gk_ContourHandle const& contour : face.getContourList()) {
    KVORDynamicArray<Gk_JordonHandle> const arcs = contour->getJordonList();
    for (int i = 0; i < arcs.size(); ++i) {
      KVORPoint3D const gap = arcs[i]->end() - arcs[(i + 1) % arcs.size()]->start();
      if (!(std::hypot(gap[0], gap[1], gap[2]) <= reach)) return false;
    }
  }
  return true;
}

bool isFinite(Gk_Partition const& knots) {
  return std::ranges::all_of(knots.breaks(),
                             [](Gk_BreakPt const& knot) { return std::isfinite(knot.value); });
}

template <class Spline>
bool isFinite(Spline const& spline) {
  return isFinite(spline.knots()) &&
         std::ranges::all_of(spline.controlPoints(), [](auto const& point) {
           if constexpr (requires { point.size(); }) {
             return std::ranges::all_of(point,
                                        [](auto const& p) { return fuzz::isFinitePoint(p); });
           } else {
             return fuzz::isFinitePoint(point);
           }
         });
}

bool isFinite(Gk_ManiRegion const& region) {
  auto const* net = dynamic_cast<Gk_BSSurface3 const*>(region.getSurface()->getBase().get());
  if (net && (!isFinite(*net) || !isFinite(net->vKnots()))) return false;
  for (Gk_ContourHandle const& contour : region.getContourList()) {
    for (Gk_JordonHandle const& arc : contour->getJordonList()) {
      if (!arc->getPCurve()) continue;
      if (!isFinite(arc->getPCurve()->bspline(arc->domain(), 0.0, nullptr))) return false;
    }
  }
  return true;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(std::uint8_t const* data, std::size_t size) {
  fuzz::silenceReports();
  fuzz::Input in(data, size);
  int const kind = in.count(0, 2);
  bool const forward = in.flag();
  double rows[6];
  in.reals(rows);
  Gk_BiLinMap const map({rows[0], rows[1], rows[2]}, {rows[3], rows[4], rows[5]});
  double const tolerance = in.real();
  bool const withPCurves = in.flag();
  bool const pcurvesValid = in.flag();
  Gk_BaseSurface3Handle const base = readSurface(in, kind);
  Gk_Surface3Handle const surface = Gk_Surface3::Create(base, forward, map);
  Face const face = readFace(in, surface, withPCurves);
  Source const source = copyOf(*base, face);

  Gk_ManiRegionHandle const region = new Gk_ManiRegion(face.region.get(), pcurvesValid);
  Gk_SplineProcessorHandle const result =
      Gk_SplineConvertor(region).fetchSplineProcessor(tolerance);
  fuzz::expect(isUnchanged(source, *base, face), "a conversion leaves its source as it was");
  if (result) fuzz::expect(isFinite(*region), "a conversion that succeeds gives finite curves");
  if (result) {
    fuzz::expect(loopsMeet(*face.region, std::max(tolerance, Gk_Def::FuzzPos)),
                 "a conversion that succeeds had loops whose arcs meet");
  }
  return 0;
}
