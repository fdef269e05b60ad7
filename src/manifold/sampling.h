#pragma once

#include <norbel/base/gk_domain.h>
#include <norbel/bspline/KVORBSplineDef.h>
#include <norbel/bspline/KVORPolygon.h>

#include <span>
#include <vector>

// A parameter polygon holds the (u, v) of n points of an arc in n + 2 entries. The second and the
// last but one are slots for the end tangents. The points lie at ascending parameters of the arc;
// where two follow each other at the same parameter, the curve through them breaks there, with a
// knot of full multiplicity, and each piece is a cubic of its own.
namespace norbel {

/// How many points of an arc a conversion takes at first, whatever its tolerance.
constexpr int kSamplesPerArc = 7;

/// Parameter i of `count` that are evenly spaced from end to end; a single one lies in the middle.
inline double sampleParameter(Gk_Domain const& domain, int i, int count) {
  return domain.locate(count == 1 ? 0.5 : i / (count - 1.0));
}

/// `count` parameters evenly spaced over `domain`.
std::vector<double> evenParameters(Gk_Domain const& domain, int count);

/// The parameter polygon of the points `uvAt(t)` at `parameters`, at least two, which are asked for
/// in ascending order.
template <class UvAt>
KVORPolygonWeight2D sampledPolygon(std::span<double const> parameters, UvAt uvAt) {
  int const count = static_cast<int>(parameters.size());
  KVORPolygonWeight2D polygon;
  polygon.endGrow(count + 2);
  for (int i = 0; i < count; ++i) {
    int const slotsBefore = (i > 0) + (i == count - 1);
    polygon[i + slotsBefore] = {uvAt(parameters[i]), 1.0, true};
  }
  return polygon;
}

/// The same at `count` ≥ 2 parameters evenly spaced over `domain`.
template <class UvAt>
KVORPolygonWeight2D sampledPolygon(Gk_Domain const& domain, int count, UvAt uvAt) {
  return sampledPolygon(std::span<double const>(evenParameters(domain, count)), uvAt);
}

/// Entry i of a polygon of `count` points, past its tangent slots.
inline int entryOf(int i, int count) { return i + (i > 0) + (i == count - 1); }

/// The cubic through the points of a parameter polygon at `parameters`, one for each, with the end
/// tangents of parabolas on each piece; those of the first and the last land in the two slots.
/// Empty when there are fewer than two points, or when two parameters that do not break the curve
/// lie within the knot tolerance.
KVORBSplineDef2D cubicThrough(KVORPolygonWeight2D& polygon, std::span<double const> parameters);

/// The same at parameters evenly spaced over `domain`.
KVORBSplineDef2D cubicThrough(KVORPolygonWeight2D& polygon, Gk_Domain const& domain);

}  // namespace norbel
