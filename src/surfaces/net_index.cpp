#include "surfaces/net_index.h"

#include <norbel/base/small_array.h>
#include <norbel/surfaces/gk_bssurface.h>

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <limits>
#include <utility>

#include "PrivateInterfaces/below_radius.h"
#include "PrivateInterfaces/bezier_pieces.h"
#include "PrivateInterfaces/exact_scale.h"
#include "PrivateInterfaces/net_index_hold.h"

namespace norbel {
namespace {

/// Bézier points of spans up to bicubic stay on the stack.
constexpr int kBezierOnStack = 64;
/// The most numbers of Bézier points that an index keeps: 2 MiB, the points of 4096 bicubic spans.
constexpr std::size_t kMostKeptBezierNumbers = std::size_t{1} << 18;

/// Leaves hold no more items than this, which a plain loop scans faster than nodes would sort.
constexpr int kLeafItems = 16;

double squaredGap(SpaceBox const& box, KVORPoint3D const& p) {
  double square = 0.0;
  for (int c = 0; c < 3; ++c) {
    // The greater of the two sides, cleared by a mask where it is negative: a branch on it could
    // not be foreseen. A number that is not one stays, as with a maximum.
    double const side = std::max(box.low[c] - p[c], p[c] - box.high[c]);
    std::uint64_t const keep = side < 0.0 ? 0 : ~std::uint64_t{0};
    double const gap = std::bit_cast<double>(std::bit_cast<std::uint64_t>(side) & keep);
    square += gap * gap;
  }
  return square;
}

std::vector<double> knotList(Gk_Partition const& knots) {
  std::span<double const> const values = knots.knotValues();
  return {values.begin(), values.end()};
}

bool sameNumbers(std::span<double const> given, std::vector<double> const& kept) {
  return given.size() == kept.size() &&
         (kept.empty() ||
          std::memcmp(given.data(), kept.data(), kept.size() * sizeof(double)) == 0);
}

/// The parameters that the `degree` + 1 control points from `first` on govern, in short-form
/// knots.
Gk_Domain windowRange(std::vector<double> const& knots, int degree, int first) {
  // Past the last knot, as on a net with more points than its knots govern, the last one.
  auto const knot = [&](int k) {
    return knots.empty() ? 0.0 : knots[std::min<std::size_t>(k, knots.size() - 1)];
  };
  int const last = first + degree;
  return {knot(last - 1), knot(last)};
}

}  // namespace

// Boxes

void SpaceBox::add(double const* p) {
  for (int c = 0; c < 3; ++c) {
    low[c] = std::min(low[c], p[c]);
    high[c] = std::max(high[c], p[c]);
  }
}

void SpaceBox::add(SpaceBox const& other) {
  for (int c = 0; c < 3; ++c) {
    low[c] = std::min(low[c], other.low[c]);
    high[c] = std::max(high[c], other.high[c]);
  }
}

double SpaceBox::distanceTo(KVORPoint3D const& p) const { return std::sqrt(squaredGap(*this, p)); }

BoxGrid::BoxGrid(int rows, int columns, std::vector<SpaceBox> items)
    : columns_(columns), items_(std::move(items)) {
  if (rows < 1 || columns < 1) return;
  int const allRows[2] = {0, rows};
  int const allColumns[2] = {0, columns};
  build(allRows, allColumns);
}

int BoxGrid::build(int const* rows, int const* columns) {
  int const index = static_cast<int>(nodes_.size());
  nodes_.push_back({{}, {rows[0], rows[1]}, {columns[0], columns[1]}, 0});
  int const height = rows[1] - rows[0];
  int const width = columns[1] - columns[0];
  SpaceBox box;
  if (height * width <= kLeafItems) {
    for (int r = rows[0]; r < rows[1]; ++r) {
      for (int c = columns[0]; c < columns[1]; ++c) box.add(item(r, c));
    }
  } else if (height >= width) {
    int const middle = rows[0] + height / 2;
    int const firstRows[2] = {rows[0], middle};
    int const secondRows[2] = {middle, rows[1]};
    box.add(nodes_[build(firstRows, columns)].box);
    box.add(nodes_[build(secondRows, columns)].box);
  } else {
    int const middle = columns[0] + width / 2;
    int const firstColumns[2] = {columns[0], middle};
    int const secondColumns[2] = {middle, columns[1]};
    box.add(nodes_[build(rows, firstColumns)].box);
    box.add(nodes_[build(rows, secondColumns)].box);
  }
  nodes_[index].box = box;
  nodes_[index].next = static_cast<int>(nodes_.size());
  return index;
}

// The index

NetIndex::NetIndex(KVORBSplineNetDef3D const& net)
    : uDegree_(net.uDegree()),
      vDegree_(net.vDegree()),
      uPole_(net.uPole()),
      vPole_(net.vPole()),
      uSize_(net.uSize()),
      vSize_(net.vSize()),
      uKnots_(knotList(net.uKnots())),
      vKnots_(knotList(net.vKnots())) {
  net_.reserve(static_cast<std::size_t>(uSize_) * vSize_);
  for (KVORPolygonWeight3D const& row : net.controlNet())
    net_.insert(net_.end(), row.begin(), row.end());
  double size = 0.0;
  constexpr double kInfinity = std::numeric_limits<double>::infinity();
  double low[3] = {kInfinity, kInfinity, kInfinity}, high[3] = {-kInfinity, -kInfinity, -kInfinity};
  for (KVORWeightPoint3D const& q : net_) {
    if (q.GetWeight() == 0.0) continue;
    KVORPoint3D const p = q.GetCoords();
    for (int c = 0; c < 3; ++c) {
      if (!std::isfinite(p[c])) continue;
      size = std::max(size, std::abs(p[c]));
      low[c] = std::min(low[c], p[c]);
      high[c] = std::max(high[c], p[c]);
    }
  }
  unitScale_ = exactScaleToOne(size);
  for (int c = 0; c < 3; ++c) extent_ = std::max(extent_, high[c] - low[c]);
  auto const at = [&](int row, int column) -> KVORWeightPoint3D const& {
    return net_[row * vSize_ + column];
  };

  // The same rows and columns as the scan for the nearest control point always left out.
  firstRow_ = uPole_ == KVORBSplineNetDef3D::kFirstPole ? 1 : 0;
  int const endRow = uSize_ - (uPole_ == KVORBSplineNetDef3D::kLastPole ? 1 : 0);
  firstColumn_ = vPole_ & KVORBSplineNetDef3D::kFirstPole ? 1 : 0;
  int const endColumn = vSize_ - (vPole_ & KVORBSplineNetDef3D::kLastPole ? 1 : 0);
  int const rows = std::max(endRow - firstRow_, 0);
  int const columns = std::max(endColumn - firstColumn_, 0);
  std::vector<SpaceBox> points(static_cast<std::size_t>(rows) * columns);
  for (int i = 0; i < rows; ++i) {
    for (int j = 0; j < columns; ++j) {
      KVORWeightPoint3D const& q = at(firstRow_ + i, firstColumn_ + j);
      if (q.GetWeight() != 0.0) points[i * columns + j].add(&q.GetCoords()[0]);
    }
  }
  // A point's square is that of its box's gap, which is |q − p| in each component; a box that is
  // not a single point, as one of weight 0 or of a component that is not a number, is nowhere.
  pointCoordinates_.resize(points.size() * 3);
  for (std::size_t k = 0; k < points.size(); ++k) {
    SpaceBox const& box = points[k];
    bool const isPoint = std::ranges::equal(box.low, box.high);
    for (int c = 0; c < 3; ++c) {
      pointCoordinates_[3 * k + c] = isPoint ? box.low[c] : std::numeric_limits<double>::infinity();
    }
  }
  points_ = BoxGrid(rows, columns, std::move(points));

  // A span is named by its first control row and column; one of no parameters gets no box.
  int const spanRows = uDegree_ >= 1 ? uSize_ - uDegree_ : 0;
  int const spanColumns = vDegree_ >= 1 ? vSize_ - vDegree_ : 0;
  if (spanRows < 1 || spanColumns < 1) return;
  std::vector<SpaceBox> spans(static_cast<std::size_t>(spanRows) * spanColumns);
  for (int i = 0; i < spanRows; ++i) {
    if (!(windowRange(uKnots_, uDegree_, i).length() > 0.0)) continue;
    for (int j = 0; j < spanColumns; ++j) {
      if (!(windowRange(vKnots_, vDegree_, j).length() > 0.0)) continue;
      SpaceBox& box = spans[i * spanColumns + j];
      for (int k = i; k <= i + uDegree_; ++k) {
        for (int l = j; l <= j + vDegree_; ++l) box.add(&at(k, l).GetCoords()[0]);
      }
    }
  }
  spans_ = BoxGrid(spanRows, spanColumns, std::move(spans));
  bezierBoxes_.resize(static_cast<std::size_t>(spanRows) * spanColumns);
  bezierAt_.resize(bezierBoxes_.size(), -1);
  hasBezierBox_.resize(bezierBoxes_.size(), false);
  mayProveWhole_.resize(bezierBoxes_.size(), false);
  uMatrices_.resize(static_cast<std::size_t>(spanRows) * (uDegree_ + 1) * (uDegree_ + 1));
  for (int i = 0; i < spanRows; ++i) {
    bezierMatrix(net.uKnots(), i, &uMatrices_[i * (uDegree_ + 1) * (uDegree_ + 1)]);
  }
  vMatrices_.resize(static_cast<std::size_t>(spanColumns) * (vDegree_ + 1) * (vDegree_ + 1));
  for (int j = 0; j < spanColumns; ++j) {
    bezierMatrix(net.vKnots(), j, &vMatrices_[j * (vDegree_ + 1) * (vDegree_ + 1)]);
  }
}

NetIndex::~NetIndex() = default;

// Pole codes are worked out afresh at the new size, where the position tolerance means what it
// means at ordinary sizes.
Gk_BSSurface3 const& NetIndex::scaled(KVORBSplineNetDef3D const& net, double scale) const {
  if (scaled_ && scale_ == scale) return *scaled_;
  KVORBSplineNetDef3D copy = net.Copy();
  for (KVORPolygonWeight3D& row : copy.controlNet()) {
    for (KVORWeightPoint3D& q : row) q.SetWeightedCoords(scale * q.GetWeightedCoords());
  }
  if (copy.uDegree() > 0 && copy.vDegree() > 0) copy.setPoles(false, Gk_Def::FuzzPos);
  scaled_ = std::make_unique<Gk_BSSurface3>(copy);
  scale_ = scale;
  return *scaled_;
}

bool NetIndex::describes(KVORBSplineNetDef3D const& net) const {
  if (net.uDegree() != uDegree_ || net.vDegree() != vDegree_ || net.uPole() != uPole_ ||
      net.vPole() != vPole_ || net.uSize() != uSize_ ||
      !sameNumbers(net.uKnots().knotValues(), uKnots_) ||
      !sameNumbers(net.vKnots().knotValues(), vKnots_)) {
    return false;
  }
  // Bit for bit, so that a component that is not a number is not taken for a change every time.
  // The points' table pointers, one for all of them, compare equal with the rest.
  KVORWeightPoint3D const* kept = net_.data();
  std::size_t const bytes = vSize_ * sizeof(KVORWeightPoint3D);
  for (KVORPolygonWeight3D const& row : net.controlNet()) {
    // Rows without points may have no storage at all, which `memcmp` must not be handed.
    if (row.size() != vSize_ ||
        (bytes != 0 && std::memcmp(static_cast<void const*>(row.begin()),
                                   static_cast<void const*>(kept), bytes) != 0)) {
      return false;
    }
    kept += vSize_;
  }
  return true;
}

std::pair<int, int> NetIndex::nearestControlPoint(KVORPoint3D const& point) const {
  std::vector<BoxGrid::Node> const& nodes = points_.nodes();
  if (nodes.empty()) return {firstRow_, -1};
  double least = std::numeric_limits<double>::infinity();
  int nearest = -1;
  int const columns = points_.columns();
  auto const scan = [&](BoxGrid::Node const& leaf) {
    for (int r = leaf.rows[0]; r < leaf.rows[1]; ++r) {
      double const* q = &pointCoordinates_[3 * (r * columns + leaf.columns[0])];
      for (int c = leaf.columns[0]; c < leaf.columns[1]; ++c, q += 3) {
        double const dx = q[0] - point[0];
        double const dy = q[1] - point[1];
        double const dz = q[2] - point[2];
        double const square = dx * dx + dy * dy + dz * dz;
        int const index = r * columns + c;
        if (square < least || (square == least && index < nearest)) {
          least = square;
          nearest = index;
        }
      }
    }
  };
  auto const isLeaf = [&](int k) { return nodes[k].next == k + 1; };

  // Down the nearer half to a leaf first, so that the walk after it prunes from the start. Equal
  // squares go to the first in the order of rows and columns, whichever leaf is scanned first.
  int k = 0;
  while (!isLeaf(k)) {
    int const first = k + 1;
    int const second = nodes[first].next;
    k = squaredGap(nodes[first].box, point) <= squaredGap(nodes[second].box, point) ? first
                                                                                    : second;
  }
  scan(nodes[k]);
  int const scanned = k;
  for (k = 0; k < static_cast<int>(nodes.size());) {
    BoxGrid::Node const& node = nodes[k];
    if (squaredGap(node.box, point) > least) {
      k = node.next;
      continue;
    }
    if (isLeaf(k) && k != scanned) scan(node);
    ++k;
  }
  if (nearest < 0) return {firstRow_, -1};
  return {firstRow_ + nearest / points_.columns(), firstColumn_ + nearest % points_.columns()};
}

SpaceBox const& NetIndex::bezierBox(int row, int column) const {
  int const k = row * spans_.columns() + column;
  if (hasBezierBox_[k]) return bezierBoxes_[k];
  int const rows = uDegree_ + 1;
  int const columns = vDegree_ + 1;
  int const size = rows * columns * 4;
  // The points are kept while they take little room beside the net's own, as on the nets of most
  // faces; past that they are worked out again for each query.
  bool const keeps = bezierPoints_.size() + size <= kMostKeptBezierNumbers;
  SmallArray<double, kBezierOnStack> scratch(keeps ? 0 : size);
  int const first = static_cast<int>(bezierPoints_.size());
  if (keeps) bezierPoints_.resize(bezierPoints_.size() + size);
  double* const points = keeps ? &bezierPoints_[first] : scratch.data();
  for (int i = 0; i < rows; ++i) {
    for (int j = 0; j < columns; ++j) {
      KVORWeightPoint3D const& q = net_[(row + i) * vSize_ + column + j];
      for (int c = 0; c < 4; ++c) points[(i * columns + j) * 4 + c] = q[c];
    }
  }
  applyBezierMatrix(&vMatrices_[column * columns * columns], columns, points, 4, 4, rows,
                    columns * 4);
  applyBezierMatrix(&uMatrices_[row * rows * rows], rows, points, columns * 4, 4, columns, 4);
  SpaceBox box;
  for (int k2 = 0; k2 < rows * columns; ++k2) {
    double const* const h = &points[k2 * 4];
    if (!(h[3] > 0.0)) {
      // A hull of points that are not all of positive weight holds nothing.
      box = SpaceBox::everywhere();
      break;
    }
    double const cartesian[3] = {h[0] / h[3], h[1] / h[3], h[2] / h[3]};
    box.add(cartesian);
  }
  bezierBoxes_[k] = box;
  hasBezierBox_[k] = true;
  mayProveWhole_[k] = mayProveAroundFoot(points, uDegree_, vDegree_);
  if (keeps) bezierAt_[k] = first;
  return bezierBoxes_[k];
}

double const* NetIndex::bezierPoints(int row, int column) const {
  int const at = bezierAt_[row * spans_.columns() + column];
  return at < 0 ? nullptr : &bezierPoints_[at];
}

bool NetIndex::isBeyondPlane(BallScreen<3> const& screen, int row, int column) const {
  for (int i = row; i <= row + uDegree_; ++i) {
    for (int j = column; j <= column + vDegree_; ++j) {
      if (!screen.isBeyondPlane(net_[i * vSize_ + j])) return false;
    }
  }
  return true;
}

NetSpans NetIndex::spansNear(KVORPoint3D const& point, double radius,
                             KVORPoint3D const* foot) const {
  NetSpans spans;
  BallScreen<3> const screen(point, radius, foot);
  BelowRadius const isNear(radius);
  std::vector<BoxGrid::Node> const& nodes = spans_.nodes();
  for (int k = 0; k < static_cast<int>(nodes.size());) {
    BoxGrid::Node const& node = nodes[k];
    if (!isNear(squaredGap(node.box, point))) {
      k = node.next;
      continue;
    }
    if (node.next == k + 1) {
      for (int r = node.rows[0]; r < node.rows[1]; ++r) {
        for (int c = node.columns[0]; c < node.columns[1]; ++c) {
          // The boxes first: the Bézier points' box turns away most spans that reach the ball, at
          // the cost of one gap, where the plane takes a test of every control point.
          double const outerSquare = squaredGap(spans_.item(r, c), point);
          if (!isNear(outerSquare)) continue;
          double const innerSquare = squaredGap(bezierBox(r, c), point);
          if (!isNear(innerSquare) || isBeyondPlane(screen, r, c)) continue;
          double const bound = std::max(std::sqrt(outerSquare), std::sqrt(innerSquare));
          spans.add({r,
                     c,
                     {windowRange(uKnots_, uDegree_, r), windowRange(vKnots_, vDegree_, c)},
                     bound,
                     nullptr,
                     &uMatrices_[r * (uDegree_ + 1) * (uDegree_ + 1)],
                     &vMatrices_[c * (vDegree_ + 1) * (vDegree_ + 1)]});
        }
      }
    }
    ++k;
  }
  // The points of a span made during the walk may move those made before.
  for (NetSpan& span : spans) {
    span.bezier = bezierPoints(span.row, span.column);
    span.mayProveWhole = mayProveWhole_[span.row * spans_.columns() + span.column];
  }
  std::sort(spans.begin(), spans.end(), [](NetSpan const& a, NetSpan const& b) {
    if (a.bound != b.bound) return a.bound < b.bound;
    return a.row != b.row ? a.row < b.row : a.column < b.column;
  });
  return spans;
}

// The cache

NetIndexCache::NetIndexCache() noexcept = default;
NetIndexCache::NetIndexCache(NetIndexCache const& /*other*/) noexcept {}
NetIndexCache::~NetIndexCache() = default;

// What it holds is compared with the net before each use, so that what it held before serves.
NetIndexCache& NetIndexCache::operator=(NetIndexCache const& /*other*/) noexcept { return *this; }

NetIndex const* NetIndexCache::of(KVORBSplineNetDef3D const& net) const {
  if (index_ && (index_->isHeld() || index_->describes(net))) return index_.get();
  auto const isOfLength = [&](KVORPolygonWeight3D const& row) { return row.size() == net.vSize(); };
  if (!std::ranges::all_of(net.controlNet(), isOfLength)) {
    index_.reset();
    return nullptr;
  }
  index_ = std::make_unique<NetIndex>(net);
  return index_.get();
}

// The hold

NetIndexHold::NetIndexHold(Gk_BaseSurface3Handle surface) : surface_(std::move(surface)) {
  auto const* const spline = dynamic_cast<Gk_BSSurface3 const*>(surface_.get());
  if (!spline) return;
  index_ = spline->index_.of(*spline);
  if (index_) index_->hold();
}

NetIndexHold::~NetIndexHold() {
  if (index_) index_->release();
}

}  // namespace norbel
