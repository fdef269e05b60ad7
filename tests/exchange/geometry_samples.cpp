/*
 * Turns the raw arrays that an exporter hands out into vectors, and builds sample curves. Each
 * reader runs its query, stops at a failing result, copies the arrays by the counts just received
 * and passes the pointers to the matching delete query. The Array helper watches over this from
 * its destructor, so the pointers are checked on each way out of a reader.
 */
#include "geometry_samples.h"

#include "support/surfaces.h"

namespace {

/// An array that a query is to hand out. Until then it points at something that is not to be freed.
template <class T>
struct Array {
  // Runs after the delete query or the early return: an array that was read must be null by now,
  // any other must still point at the placeholder.
  ~Array() { EXPECT_EQ(data, wasRead ? nullptr : &placeholder); }

  // Call it only after a successful query, once the count is known. A null array, such as absent
  // weights, gives an empty vector.
  std::vector<T> read(int count) {
    wasRead = true;
    return data ? std::vector<T>(data, data + count) : std::vector<T>();
  }

  T placeholder{};
  // Points into the object itself, so an Array has to stay where it was made.
  T* data = &placeholder;
  bool wasRead = false;
};

struct KnotArrays {
  void readInto(KnotData& direction) {
    direction.knots = knots.read(direction.knotCount);
    direction.multiplicities = multiplicities.read(direction.knotCount);
  }

  Array<double> knots;
  Array<int> multiplicities;
};

template <class Get, class Delete>
NurbsData readCurve(KVORGeometryExporter& exporter, KVORIdentifier const& id, int dimension,
                    Get get, Delete release) {
  NurbsData data;
  Array<double> points, weights;
  KnotArrays u;
  // A call through a member pointer still reaches the override of the actual exporter.
  data.result = (exporter.*get)(id, data.u.degree, data.u.pointCount, points.data, data.u.knotCount,
                                u.knots.data, u.multiplicities.data, weights.data, data.u.closure);
  if (data.result != 0) return data;
  // The dimension is 3 for curves and 2 for pcurves, so 4 points give 12 or 8 numbers.
  data.points = points.read(dimension * data.u.pointCount);
  data.weights = weights.read(data.u.pointCount);
  u.readInto(data.u);
  EXPECT_EQ((exporter.*release)(points.data, u.knots.data, u.multiplicities.data, weights.data), 0);
  return data;
}

}  // namespace

KVOREllipseDef3D skewEllipse(double majorRadius, double minorRadius) {
  KVOREllipseDef3D ellipse({1, 2, 3}, {majorRadius, 0, 0}, {0, minorRadius, 0});
  ellipse.apply(skewMorph());
  return ellipse;
}

IntersectionCurve::IntersectionCurve(int sampleCount, char lowKind, char highKind) {
  // The counter is a double because an int would be a narrowing conversion inside the braces.
  for (double i = 0; i < sampleCount; ++i) {
    definition_.AddHeptaVector({i, {i, 2, 3}, {4, i, 5}, {6, 6}, {6, 6}});
  }
  KVORHeptaVector const unused(6, {6, 6, 6}, {6, 6, 6}, {}, {});
  definition_.SetLimits({lowKind, unused, {-1, {7, 8, 9}, {6, 6, 6}, {}, {}}},
                        {highKind, unused, {10, {9, 8, 7}, {6, 6, 6}, {}, {}}});
}

Gk_Partition KnotData::partition() const {
  return {degree,    knots.data(), knotCount,       multiplicities.data(),
          knotCount, false,        Gk_Def::FuzzKnot};
}

NurbsData NurbsData::ofCurve(KVORGeometryExporter& exporter, KVORIdentifier const& id) {
  return readCurve(exporter, id, 3, &KVORGeometryExporter::GetNurbsCurveData,
                   &KVORGeometryExporter::DeleteNurbsCurveData);
}

NurbsData NurbsData::ofPCurve(KVORGeometryExporter& exporter, KVORIdentifier const& id) {
  return readCurve(exporter, id, 2, &KVORGeometryExporter::GetNurbsPCurveData,
                   &KVORGeometryExporter::DeleteNurbsPCurveData);
}

NurbsData NurbsData::ofSurface(KVORGeometryExporter& exporter, KVORIdentifier const& id) {
  NurbsData data;
  Array<double> points, weights;
  KnotArrays u, v;
  data.result = exporter.GetNurbsSurfaceData(
      id, data.u.degree, data.v.degree, data.u.pointCount, data.v.pointCount, points.data,
      weights.data, data.u.knotCount, u.knots.data, u.multiplicities.data, data.v.knotCount,
      v.knots.data, v.multiplicities.data, data.u.closure, data.v.closure);
  if (data.result != 0) return data;
  // A net of 4 by 3 points has 12 weights and 36 coordinates.
  int const count = data.u.pointCount * data.v.pointCount;
  data.points = points.read(3 * count);
  data.weights = weights.read(count);
  u.readInto(data.u);
  v.readInto(data.v);
  // The weights come second here but last for curves. Most of these pointers share a type, so a
  // wrong order would compile.
  EXPECT_EQ(
      exporter.DeleteNurbsSurfaceData(points.data, weights.data, u.knots.data,
                                      u.multiplicities.data, v.knots.data, v.multiplicities.data),
      0);
  return data;
}

IntersectionData::IntersectionData(KVORGeometryExporter& exporter, KVORIdentifier const& id) {
  Array<double> ts, xyzs, directions, first, second;
  result = exporter.GetIntersectionCurveData(id, count, ts.data, xyzs.data, directions.data,
                                             first.data, second.data, startLimit, endLimit);
  if (result != 0) return;
  parameters = ts.read(count);
  points = xyzs.read(3 * count);
  vectors = directions.read(3 * count);
  // Both must be null after a success: an untouched pointer would yield one element from the
  // placeholder. Reading also makes the destructor expect null.
  EXPECT_TRUE(first.read(1).empty() && second.read(1).empty());
  EXPECT_EQ(exporter.DeleteIntersectionCurveData(ts.data, xyzs.data, directions.data, first.data,
                                                 second.data),
            0);
}
