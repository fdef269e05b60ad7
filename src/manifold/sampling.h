#pragma once

#include <norbel/base/gk_domain.h>
#include <norbel/bspline/KVORBSplineDef.h>
#include <norbel/bspline/KVORPolygon.h>

#include <bit>
#include <cstdint>
#include <span>
#include <vector>

class Gk_Surface3;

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

/// The feet of the first point of a loop's first arc and of the last point of the arc sampled last,
/// as the loop's arcs are sampled in turn: where an arc starts at the very point at which the one
/// before it ended, or ends where the first began, the foot is the same.
class LoopEnds {
 public:
  /// The foot of `point` on `surface`, from `invert` unless it is one of the two kept; kept as the
  /// first or as the last.
  template <class Invert>
  KVORPoint2D footOf(Gk_Surface3 const* surface, KVORPoint3D const& point, bool isLast,
                     Invert invert) {
    KVORPoint2D const* const seen = known(surface, point);
    KVORPoint2D const foot = seen ? *seen : invert(point);
    End& kept = isLast || first_.surface ? last_ : first_;
    kept = {surface, point, foot};
    return foot;
  }

 private:
  struct End {
    Gk_Surface3 const* surface = nullptr;
    KVORPoint3D point;
    KVORPoint2D foot;
  };

  /// The same bits, so that −0 and 0, which an arc tangent tells apart, are two points.
  static bool isSame(KVORPoint3D const& a, KVORPoint3D const& b) {
    for (int axis = 0; axis < 3; ++axis) {
      if (std::bit_cast<std::uint64_t>(a[axis]) != std::bit_cast<std::uint64_t>(b[axis])) {
        return false;
      }
    }
    return true;
  }

  KVORPoint2D const* known(Gk_Surface3 const* surface, KVORPoint3D const& point) const {
    for (End const* end : {&last_, &first_}) {
      if (end->surface == surface && isSame(end->point, point)) return &end->foot;
    }
    return nullptr;
  }

  End first_;
  End last_;
};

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
