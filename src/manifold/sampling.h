#pragma once

#include <norbel/base/gk_domain.h>
#include <norbel/bspline/KVORBSplineDef.h>
#include <norbel/bspline/KVORPolygon.h>

// A parameter polygon holds the (u, v) of n evenly spaced points of an arc in n + 2 entries. The
// second and the last but one are slots for the end tangents.
namespace norbel {

/// How many points of an arc a conversion takes, whatever its tolerance.
constexpr int kSamplesPerArc = 7;

/// Parameter i of `count` that are evenly spaced from end to end; a single one lies in the middle.
inline double sampleParameter(Gk_Domain const& domain, int i, int count) {
  return domain.locate(count == 1 ? 0.5 : i / (count - 1.0));
}

/// The parameter polygon of `count` ≥ 2 points `uvAt(t)`, which are asked for in ascending order.
template <class UvAt>
KVORPolygonWeight2D sampledPolygon(Gk_Domain const& domain, int count, UvAt uvAt) {
  KVORPolygonWeight2D polygon;
  polygon.endGrow(count + 2);
  for (int i = 0; i < count; ++i) {
    int const slotsBefore = (i > 0) + (i == count - 1);
    polygon[i + slotsBefore] = {uvAt(sampleParameter(domain, i, count)), 1.0, true};
  }
  return polygon;
}

/// The cubic over `domain` through the points of a parameter polygon, with the end tangents of
/// parabolas, which it leaves in the two slots. Empty when there are fewer than two points, or the
/// domain is too short to give each a knot of its own.
KVORBSplineDef2D cubicThrough(KVORPolygonWeight2D& polygon, Gk_Domain const& domain);

}  // namespace norbel
