#include <norbel/nets/gk_bsplnetdiscutil.h>

#include <array>
#include <vector>

#include "PrivateInterfaces/bezier_joints.h"
#include "PrivateInterfaces/clamped_knots.h"
#include "nets/directions.h"

using namespace norbel;

namespace {

/// One direction of a net, with the lines that run along it: the columns for u, the rows for v.
class Direction : public NetLines {
 public:
  static Direction u(KVORBSplineNetDef3D& net) { return {net, true}; }
  static Direction v(KVORBSplineNetDef3D& net) { return {net, false}; }

  Gk_Partition const& knots() const { return alongU_ ? net_.uKnots() : net_.vKnots(); }
  bool isPeriodic() const { return alongU_ ? net_.isUPeriodic() : net_.isVPeriodic(); }
  bool isClamped() const { return alongU_ ? net_.isUClampedEnds() : net_.isVClampedEnds(); }
  bool isRational() const { return alongU_ ? net_.isURational() : net_.isVRational(); }

  /// After how many points a line repeats itself; its length when it does not.
  int period() const { return isPeriodic() ? knots().pointPeriod() : length(); }

  /// Whether it is a sound spline of degree 2 or more.
  bool canBeSmoothed() const {
    return knots().degree() >= 2 && knots().hasSpan() && length() >= knots().pointCount();
  }

  bool isPolyline() const { return knots().degree() == 1 && knots().n_knots() > 0 && length() > 2; }

  std::vector<Joint> joints() const {
    return canBeSmoothed() ? jointsOf(knots()) : std::vector<Joint>();
  }

 private:
  Direction(KVORBSplineNetDef3D& net, bool alongU)
      : NetLines(net.controlNet(), !alongU), net_(net), alongU_(alongU) {}

  KVORBSplineNetDef3D const& net_;
  bool alongU_;
};

bool coincide(KVORPoint3D const& a, KVORPoint3D const& b) {
  return a.IsWithinTolerance(b, Gk_Def::FuzzPos);
}

double getDeviationRatio(KVORPoint3D const& a, KVORPoint3D const& b, KVORPoint3D const& c) {
  return coincide(a, c) ? 0.0 : deviationFromChord(a, b, c);
}

/// Moves b onto the line through a and c, if they define one.
void linearizePoints(KVORPoint3D const& a, KVORPoint3D& b, KVORPoint3D const& c) {
  if (!coincide(a, c)) b = footOnChord(a, b, c);
}

/// The positions of the nine control points around the crossing of a u joint with a v joint.
using Crossing = std::array<std::array<KVORPoint3D, 3>, 3>;

/// Brings all nine into the plane that the two chords through the centre span, and those between
/// the corners into line. False, with no change, when the chords span none, as at a pole.
bool flatten(Crossing& g) {
  if (coincide(g[0][1], g[2][1]) || coincide(g[1][0], g[1][2])) return false;
  KVORPoint3D const across =
      KVORPoint3D::VectorProduct((g[2][1] - g[0][1]).Normalize(), (g[1][2] - g[1][0]).Normalize());
  if (across.Length() <= Gk_Def::FuzzReal) return false;

  KVORPoint3D const normal = across.Normalize();
  KVORPoint3D const centre = g[1][1];
  for (auto& row : g) {
    for (KVORPoint3D& point : row) point -= ((point - centre) * normal) * normal;
  }
  for (int side : {0, 2}) {
    linearizePoints(g[0][side], g[1][side], g[2][side]);
    linearizePoints(g[side][0], g[side][1], g[side][2]);
  }
  linearizePoints(g[1][0], g[1][1], g[1][2]);
  return true;
}

/// Moves point (i, j), and its copies whole periods away. Each keeps its weight.
void moveWithCopies(KVORBSplineNetDef3D& net, int i, int j, KVORPoint3D const& position) {
  int const uPeriod = Direction::u(net).period();
  int const vPeriod = Direction::v(net).period();
  for (int row = i % uPeriod; row < net.uSize(); row += uPeriod) {
    for (int column = j % vPeriod; column < net.vSize(); column += vPeriod) {
      moveOnto(net.controlPoint(row, column), {position, 1.0, true});
    }
  }
}

void flattenCrossing(KVORBSplineNetDef3D& net, int i, int j) {
  Crossing g;
  for (int r = 0; r < 3; ++r) {
    for (int c = 0; c < 3; ++c) g[r][c] = net.controlPoint(i - 1 + r, j - 1 + c).GetCoords();
  }
  if (!flatten(g)) return;
  for (int r = 0; r < 3; ++r) {
    for (int c = 0; c < 3; ++c) moveWithCopies(net, i - 1 + r, j - 1 + c, g[r][c]);
  }
}

bool isSeamSmooth(Direction const& along, double tolerance) {
  if (!along.isPeriodic() || !along.isClamped()) return false;
  if (along.count() > 0 && !endsAtItsEndPoints(along.knots(), along.length())) return false;
  for (int line = 0; line < along.count(); ++line) {
    auto const at = [&](int k) { return along.position(line, k); };
    if (getDeviationRatio(at(along.length() - 2), at(0), at(1)) > tolerance) return false;
  }
  return true;
}

void smoothJoints(Direction const& along) {
  for (auto const [k, fraction] : along.joints()) {
    for (int line = 0; line < along.count(); ++line) {
      modifyBezPoints(along.point(line, k - 1), along.point(line, k), along.point(line, k + 1),
                      fraction);
    }
  }
}

void smoothSeam(Direction const& along) {
  double const fraction = seamFraction(along.knots());
  int const last = along.length() - 1;
  for (int line = 0; line < along.count(); ++line) {
    KVORWeightPoint3D& first = along.point(line, 0);
    modifyBezPoints(along.point(line, last - 1), first, along.point(line, 1), fraction);
    along.point(line, last) = first;
  }
}

std::vector<Joint> removableJoints(Direction const& along) {
  return along.isRational() ? std::vector<Joint>() : along.joints();
}

/// The ruled surface between the first and the last row, which it shares.
KVORBSplineNetDef3D betweenOuterRows(KVORBSplineNetDef3D const& net) {
  KVORPolygonNetWeight3D const rows{net.controlNet().front(), net.controlNet().back()};
  return {{linearSpanOf(net.uKnots()), rows, false}, net.isVPeriodic(), net.vKnots()};
}

}  // namespace

void Gk_BSplNetDiscUtil::makeG1() {
  makeG1KnotRemoval();
  makeG1BezFootTweak();
}

void Gk_BSplNetDiscUtil::makeG1KnotRemoval() {
  if (!net_) return;
  auto const uJoints = removableJoints(Direction::u(*net_));
  auto const vJoints = removableJoints(Direction::v(*net_));
  if (uJoints.empty() && vJoints.empty()) return;

  KVORPolygonNetWeight3D rows = withoutMiddles(net_->controlNet(), uJoints);
  for (KVORPolygonWeight3D& row : rows) row = withoutMiddles(row, vJoints);
  Gk_Partition u = uJoints.empty() ? net_->uKnots().Copy() : withJointsLowered(net_->uKnots());
  Gk_Partition v = vJoints.empty() ? net_->vKnots().Copy() : withJointsLowered(net_->vKnots());

  net_->controlNet() = std::move(rows);
  net_->uKnots() = std::move(u);
  net_->vKnots() = std::move(v);
}

void Gk_BSplNetDiscUtil::makeG1BezFootTweak() {
  if (!net_) return;
  Direction const u = Direction::u(*net_);
  Direction const v = Direction::v(*net_);

  auto const vJoints = v.joints();
  for (Joint const& row : u.joints()) {
    for (Joint const& column : vJoints) flattenCrossing(*net_, row.middle, column.middle);
  }
  for (Direction const& along : {u, v}) {
    smoothJoints(along);
    if (along.canBeSmoothed() && isSeamSmooth(along, deviationTolerance_)) smoothSeam(along);
  }
}

void Gk_BSplNetDiscUtil::removeFirstOrderKnots() {
  if (!net_) return;
  if (Direction::u(*net_).isPolyline()) *net_ = betweenOuterRows(*net_).Copy();
  if (Direction::v(*net_).isPolyline()) *net_ = betweenOuterRows(net_->transpose()).transpose();
}

bool Gk_BSplNetDiscUtil::isG1AtUSeam() const {
  return net_ && isSeamSmooth(Direction::u(*net_), deviationTolerance_);
}

bool Gk_BSplNetDiscUtil::isG1AtVSeam() const {
  return net_ && isSeamSmooth(Direction::v(*net_), deviationTolerance_);
}
