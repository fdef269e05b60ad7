/*
 * Times the export of a NURBS surface into plain arrays, and the return of those arrays, against a
 * loop that writes the same arrays from raw homogeneous points. exportNet first asks once and
 * compares the answer with the loop's, then wraps both ways into the two sides of a workload. The
 * two rows differ in their exporter and in the scale of the coordinates. Arrays go back the way
 * they came: the exporter's through giveBack, the reference's through referenceDelete.
 */
#include <norbel/exchange/KVORGkScaledGeometryExporter.h>
#include <norbel/framework/KVORDocument.h>
#include <norbel/surfaces/gk_bssurface.h>
#include <norbel/surfaces/gk_surface.h>

#include <algorithm>
#include <cmath>

#include "harness.h"
#include "surface_workload.h"

namespace bench {
namespace {

constexpr int kQueries = 500;

struct KnotArrays {
  // The first comparison also covers the lengths, so the multiplicities are read only once both
  // counts match.
  bool operator==(KnotArrays const& other) const {
    return std::equal(values, values + count, other.values, other.values + other.count) &&
           std::equal(multiplicities, multiplicities + count, other.multiplicities);
  }

  int count;
  double* values;
  int* multiplicities;
};

struct NetArrays {
  int pointCount;
  double* points;
  double* weights;
  KnotArrays u;
  KnotArrays v;
};

bool agree(NetArrays const& a, NetArrays const& b) {
  auto const near = [](double x, double y) { return std::abs(x - y) <= 1e-12; };
  // The point count comes first, so that a shorter `b` is not read past its end. Coordinates may
  // differ by 1e-12, which leaves room for a different order of rounding; knots and weights must
  // match exactly.
  return a.pointCount == b.pointCount && a.u == b.u && a.v == b.v &&
         std::equal(a.points, a.points + 3 * a.pointCount, b.points, near) &&
         std::equal(a.weights, a.weights + a.pointCount, b.weights);
}

NetArrays query(KVORGeometryExporter& exporter, KVORIdentifier const& surface) {
  NetArrays out{};
  int uDegree, vDegree, uCount = 0, vCount = 0;
  KVORParamClosureType uClosure, vClosure;
  exporter.GetNurbsSurfaceData(surface, uDegree, vDegree, uCount, vCount, out.points, out.weights,
                               out.u.count, out.u.values, out.u.multiplicities, out.v.count,
                               out.v.values, out.v.multiplicities, uClosure, vClosure);
  out.pointCount = uCount * vCount;
  return out;
}

// The struct is a copy, but its pointers are the caller's, which must not be used after this call.
void giveBack(KVORGeometryExporter& exporter, NetArrays arrays) {
  exporter.DeleteNurbsSurfaceData(arrays.points, arrays.weights, arrays.u.values,
                                  arrays.u.multiplicities, arrays.v.values,
                                  arrays.v.multiplicities);
}

KnotArrays referenceKnots(std::span<Gk_BreakPt const> breaks) {
  KnotArrays out{static_cast<int>(breaks.size()), new double[breaks.size()],
                 new int[breaks.size()]};
  for (int i = 0; i < out.count; ++i) {
    out.values[i] = breaks[i].value;
    out.multiplicities[i] = breaks[i].multiplicity;
  }
  return out;
}

/// Writes the Cartesian coordinates and the weights of the points, with one reciprocal per point.
[[gnu::noinline]] NetArrays referenceArrays(std::vector<Raw4> const& points,
                                            std::span<Gk_BreakPt const> u,
                                            std::span<Gk_BreakPt const> v, double scale) {
  NetArrays out{static_cast<int>(points.size()), new double[3 * points.size()],
                new double[points.size()], referenceKnots(u), referenceKnots(v)};
  for (int i = 0; i < out.pointCount; ++i) {
    Raw4 const point = points[i];
    // One factor takes out the weight and applies the scale: at scale 1, (2, 4, 6) with weight 2
    // becomes (1, 2, 3). The weight itself is written unscaled.
    double const factor = scale / point[3];
    for (int k = 0; k < 3; ++k) out.points[3 * i + k] = point[k] * factor;
    out.weights[i] = point[3];
  }
  return out;
}

[[gnu::noinline]] void referenceDelete(NetArrays const& arrays) {
  for (double* array : {arrays.points, arrays.weights, arrays.u.values, arrays.v.values})
    delete[] array;
  delete[] arrays.u.multiplicities;
  delete[] arrays.v.multiplicities;
}

Workload exportNet(KVORGeometryExporterHandle const& exporter, double scale) {
  KVORBSplineNetDef3D const net = workloadSurface();
  Gk_Surface3Handle const surface = Gk_Surface3::Create(new Gk_BSSurface3(net), true, {});
  // The closures outlive this function inside the workload, so they capture the surface and
  // exporter handles by copy.
  auto const ask = [=] {
    return query(*exporter,
                 {reinterpret_cast<void*>(surface->GetPersistentIdentifier()), "", nullptr});
  };
  // The raw points are made once, along with the closure, so that converting the net is not part
  // of the time.
  auto const write = [=, raw = RawSurface(net)] {
    return referenceArrays(raw.points, net.uKnots().breaks(), net.vKnots().breaks(), scale);
  };

  NetArrays const answer = ask();
  NetArrays const expected = write();
  bool const isRight = agree(answer, expected);
  giveBack(*exporter, answer);
  referenceDelete(expected);

  auto const library = [=] {
    for (int i = 0; i < kQueries; ++i) giveBack(*exporter, ask());
  };
  auto const reference = [=] {
    for (int i = 0; i < kQueries; ++i) {
      NetArrays const arrays = write();
      keep(arrays);
      referenceDelete(arrays);
    }
  };
  return {isRight, {kQueries, library}, {kQueries, reference}};
}

Row const plainRow("exchange/nurbs-surface", 1.5, Heap::kAny,
                   [] { return exportNet(new KVORGkGeometryExporter(nullptr), 1.0); });

Row const scaledRow("exchange/nurbs-surface-scaled", 1.5, Heap::kAny, [] {
  // Static, because the exporter is given only the address and still runs after this lambda has
  // returned.
  static KVORDocument inches("Bench", KVORUnit::kInch);
  return exportNet(new KVORGkScaledGeometryExporter(&inches), 1.0 / 25.4);
});

}  // namespace
}  // namespace bench
