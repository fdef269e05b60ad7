#pragma once

#include <norbel/bspline/KVORBSplineDef.h>
#include <norbel/curves/KVORCurveDef.h>

#include <vector>

#include "PrivateInterfaces/hull_screen.h"

// What inverting points onto a B-spline curve needs to know of the curve at large, worked out
// once: the Bézier points of every span, boxes over them and over the control points, so that a
// query looks at a few spans and control points instead of all of them.
namespace norbel {

/// Parameters from `lowEnd` to `highEnd`: lists of them, on every search, cost nothing to set up.
struct Range {
  double lowEnd;
  double highEnd;

  double low() const { return lowEnd; }
  double high() const { return highEnd; }
  Gk_Domain domain() const { return {lowEnd, highEnd}; }
};

/// A span of a curve: the control points from `first` on, one more than the degree, the
/// parameters that they govern, and a distance that no point of it comes nearer than. `bezier`,
/// when not null, holds its Bézier points, homogeneous; left out of a braced list, it is null.
struct CurveSpan {
  int first;
  Range range;
  double bound;
  double const* bezier;
};

using CurveSpans = Pile<CurveSpan, 64>;

/// A point of a curve with its first two derivatives.
template <int Dim>
using PointAndSlopes = Point<Dim>[3];

template <int Dim>
class CurveIndex {
 public:
  /// Over a spline that has a span and as many control points as its knots call for; see
  /// `canDescribe`.
  explicit CurveIndex(CurveSpline<Dim> const& spline);

  static bool canDescribe(CurveSpline<Dim> const& spline);

  /// Whether the degree, periodic flag, knot tolerance, every knot and every control point of
  /// `spline` are the
  /// ones that this index was worked out from, to the bit.
  bool describes(CurveSpline<Dim> const& spline) const;

  /// The control point nearest to `point` that a scan of them all in order finds by
  /// |W − w·p|² < d²·w², the first of equals: groups of points whose box lies farther than the best
  /// point of the nearest box are passed over, which changes nothing that the scan would find.
  int nearestControlPoint(Point<Dim> const& point) const;

  /// The point and its first two derivatives at t, from the Bézier piece of the span that holds t
  /// (the nearest span outside the domain of an open curve, folded into the domain of a periodic
  /// one), however short: at a break the span that starts there, but at the end of the domain.
  /// Beyond an end by no more than the knot tolerance they are those at that end. They agree with
  /// the spline's own evaluation to rounding.
  void evaluate(double t, PointAndSlopes<Dim>& at) const;

  /// The spans whose Bézier points' box comes nearer to `point` than `radius`, nearest first, with
  /// that box's distance as their bound and their Bézier points.
  CurveSpans spansNear(Point<Dim> const& point, double radius) const;

 private:
  static constexpr int kComponents = Dim + 1;

  struct Span {
    Range range;
    int first;  ///< Its first control point.
  };

  /// A box of Cartesian positions, which grows from nothing.
  struct Box {
    Box();
    void add(Point<Dim> const& p);
    void add(Box const& other);
    /// The box of all space, in finite numbers.
    static Box everywhere();

    double low[Dim];
    double high[Dim];
  };

  /// Boxes kept a component at a time, so that the distances to many are worked out side by side.
  class Boxes {
   public:
    Boxes() = default;
    explicit Boxes(std::vector<Box> const& boxes);

    int size() const { return size_; }

    /// Boxes are measured this many at a time.
    static constexpr int kBatch = 8;

    /// Writes the squared distances from `p` to `kBatch` boxes from `first` on: 0 inside one,
    /// infinite for an empty one and past the last.
    void gaps(double const* p, int first, double* gaps) const;

   private:
    int size_ = 0;
    std::vector<double> low_[Dim];
    std::vector<double> high_[Dim];
  };

  int spanOf(double t) const;

  int degree_;
  bool periodic_;
  double tolerance_;  ///< Of the knots.
  Gk_Domain domain_;
  std::vector<double> knots_;
  std::vector<WeightPoint<Dim>> points_;
  /// Component c of every control point, in `columns_[c]`, so that a scan reads each in order.
  std::vector<double> columns_[kComponents];

  std::vector<Span> spans_;
  std::vector<double> lows_;    ///< Of the spans, for the search of the span of a parameter.
  std::vector<double> bezier_;  ///< Per span, its order of homogeneous Bézier points.
  /// Level 0 holds the boxes of the spans' Bézier points, and each level above boxes over a batch
  /// of items of the one below.
  std::vector<Boxes> levels_;

  /// Per group of consecutive control points, the box of those of weight not 0, and the largest
  /// magnitude of their coordinates, which bounds the rounding of distances to them.
  Boxes groups_;
  std::vector<double> magnitudes_;
};

extern template class CurveIndex<2>;
extern template class CurveIndex<3>;

}  // namespace norbel
