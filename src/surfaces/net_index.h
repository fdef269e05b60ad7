#pragma once

#include <norbel/nets/KVORBSplineNetDef3D.h>

#include <limits>
#include <memory>
#include <utility>
#include <vector>

#include "surfaces/spline_foot.h"

class Gk_BSSurface3;

// Boxes over a net, worked out once, that let the queries of inversion look at a few control
// points and spans instead of all of them.
namespace norbel {

/// A box in space, which grows from nothing.
struct SpaceBox {
  void add(double const* p);
  void add(SpaceBox const& other);

  /// From `p` to the nearest point of the box; 0 inside it, infinite for an empty box.
  double distanceTo(KVORPoint3D const& p) const;

  /// The box of all space.
  static SpaceBox everywhere() {
    SpaceBox box;
    for (int c = 0; c < 3; ++c) std::swap(box.low[c], box.high[c]);
    return box;
  }

  double low[3] = {kEmpty, kEmpty, kEmpty};
  double high[3] = {-kEmpty, -kEmpty, -kEmpty};

 private:
  static constexpr double kEmpty = std::numeric_limits<double>::infinity();
};

/// A hierarchy of boxes over a grid of items that each have a box: each node holds a rectangle of
/// the grid, halved across its longer side down to a few items. The nodes are stored depth first,
/// so that a walk skips a node's whole subtree in one step.
class BoxGrid {
 public:
  struct Node {
    SpaceBox box;
    int rows[2];
    int columns[2];
    int next;  ///< The node after this one's subtree; the node after it holds its first half.
  };

  BoxGrid() = default;

  /// Over `rows` × `columns` items whose boxes are given row after row.
  BoxGrid(int rows, int columns, std::vector<SpaceBox> items);

  int columns() const { return columns_; }
  SpaceBox const& item(int row, int column) const { return items_[row * columns_ + column]; }
  std::vector<Node> const& nodes() const { return nodes_; }

 private:
  int build(int const* rows, int const* columns);

  int columns_ = 0;
  std::vector<SpaceBox> items_;
  std::vector<Node> nodes_;
};

/// What inverting a point onto a net needs to know of the net at large: the control point nearest
/// to the point, and the spans that may come nearer than a foot already found. It keeps a copy of
/// every number that it was worked out from, and so tells whether a net still holds them.
class NetIndex {
 public:
  /// Over a net whose rows are all as long as the first.
  explicit NetIndex(KVORBSplineNetDef3D const& net);
  ~NetIndex();
  NetIndex(NetIndex const&) = delete;
  NetIndex& operator=(NetIndex const&) = delete;

  /// Whether every knot, degree, pole code and control point of `net` is the one that this index
  /// was worked out from, to the bit.
  bool describes(KVORBSplineNetDef3D const& net) const;

  /// While held, the index is taken to describe its net without a comparison.
  bool isHeld() const { return holds_ > 0; }
  void hold() const { ++holds_; }
  void release() const { --holds_; }

  /// The row and column of the control point nearest to `point`, the first of equals in the order
  /// of rows and columns. Rows and columns collapsed to a pole, and points of weight 0, take no
  /// part; without any other point, the first row that may take part and column −1.
  std::pair<int, int> nearestControlPoint(KVORPoint3D const& point) const;

  /// Those that `spansNear` gives over the net that this index describes, less those whose Bézier
  /// points' box comes no nearer than `radius`; that box's distance is the bound where it is the
  /// greater. Each span carries its Bézier points, which stay where they are until the next call.
  NetSpans spansNear(KVORPoint3D const& point, double radius, KVORPoint3D const* foot) const;

  /// The power of two that brings the largest magnitude of a coordinate of the control points
  /// whose weight is not 0 to about 1 when it lies outside the plain sizes, and 1 otherwise.
  double unitScale() const { return unitScale_; }

  /// The longest side of the box of the finite control points whose weight is not 0; 0 without any.
  double extent() const { return extent_; }

  /// The surface of `net`, which this index describes, with the coordinates of its control points
  /// times `scale` and their weights as they are; made on the first call, and kept for the scale
  /// of that call.
  Gk_BSSurface3 const& scaled(KVORBSplineNetDef3D const& net, double scale) const;

 private:
  bool isBeyondPlane(BallScreen<3> const& screen, int row, int column) const;

  /// The box of the span's Bézier points, which hug it far closer than its control points; worked
  /// out, with the points, the first time it is asked for.
  SpaceBox const& bezierBox(int row, int column) const;

  /// The span's Bézier points, homogeneous, row after row, once its box has been asked for; null
  /// where they are not kept.
  double const* bezierPoints(int row, int column) const;

  int uDegree_;
  int vDegree_;
  KVORBSplineNetDef3D::Pole uPole_;
  KVORBSplineNetDef3D::Pole vPole_;
  int uSize_;
  int vSize_;
  std::vector<double> uKnots_;
  std::vector<double> vKnots_;
  std::vector<KVORWeightPoint3D> net_;  ///< Row after row.

  int firstRow_ = 0;  ///< Of the rows that take part in the search for the nearest control point.
  int firstColumn_ = 0;
  BoxGrid points_;                        ///< Over the control points that may be the nearest.
  std::vector<double> pointCoordinates_;  ///< Of those points, three a point, in the grid's order.
  BoxGrid spans_;  ///< Over the spans, by the first row and column of their control points.
  std::vector<double> uMatrices_;  ///< Per span row, that which takes it to Bézier points.
  std::vector<double> vMatrices_;  ///< Per span column, the same.
  mutable std::vector<SpaceBox> bezierBoxes_;  ///< Per span, where `bezierAt_` is not negative.
  /// Per span, where its Bézier points begin in `bezierPoints_`; negative until they are made,
  /// and for good once they would pass `kMostKeptBezierNumbers`.
  mutable std::vector<int> bezierAt_;
  mutable std::vector<double> bezierPoints_;
  mutable std::vector<bool> hasBezierBox_;
  /// Per span, once its box has been asked for, what `mayProveAroundFoot` says of it.
  mutable std::vector<bool> mayProveWhole_;
  double unitScale_ = 1.0;
  double extent_ = 0.0;
  mutable double scale_ = 1.0;
  mutable std::unique_ptr<Gk_BSSurface3> scaled_;
  mutable int holds_ = 0;
};

}  // namespace norbel
