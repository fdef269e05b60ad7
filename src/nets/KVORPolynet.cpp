/*
 * Tests and edits the lines of a control net: whether one has shrunk to a point, whether the outer
 * two meet, and how to force either. Each public function picks a view of the rows or of the
 * columns and passes the work to it, so the logic exists once for both directions. The views refer
 * to the net and copy nothing, so an edit through them changes the caller's points at once.
 */
#include <norbel/base/gk_def.h>
#include <norbel/bspline/gk_polygonutil.h>
#include <norbel/nets/KVORPolynet.h>

#include "nets/directions.h"

using namespace norbel;

namespace {

using Net = KVORPolygonNetWeight3D;

/// The tests and edits that rows and columns have in common.
class Lines : NetLines {
 public:
  // A const net does not stop the edits below: point() hands out a writable reference even then.
  static Lines rowsOf(Net const& net) { return {net, true}; }
  static Lines columnsOf(Net const& net) { return {net, false}; }

  // A sum of squares only grows, and stays no number once it is none: the first step that takes it
  // past the tolerance settles the answer.
  bool isCollapsed(int line, bool makeExact, double tol) const {
    if (!exists(line)) return false;
    double squares = 0.0;
    // With a tolerance of 1, two steps of 0.8 each fail: 0.64 passes, but 1.28 exceeds 1. A line
    // of a single point takes no step and counts as collapsed.
    for (int k = 1; k < length(); ++k) {
      KVORPoint3D const step = position(line, k) - position(line, k - 1);
      squares += step * step;
      if (!Gk_Func::lesseq(squares, 0.0, tol * tol)) return false;
    }
    bool const collapsed = Gk_Func::lesseq(squares, 0.0, tol * tol);
    if (collapsed && makeExact) collapse(line);
    return collapsed;
  }

  // Every point takes the position of the first one but keeps its own weight.
  void collapse(int line) const {
    if (!exists(line)) return;
    for (int k = 1; k < length(); ++k) {
      point(line, k) = KVORWeightPoint3D(position(line, 0), point(line, k).GetWeight(), true);
    }
  }

  bool lastMeetsFirst(double tol) const {
    for (int k = 0; exists(0) && k < length(); ++k) {
      if (!Gk_Func::equal((point(0, k) - point(count() - 1, k)).Length(), 0.0, tol)) return false;
    }
    return true;
  }

  void copyLastToFirst() const {
    for (int k = 0; exists(0) && k < length(); ++k) point(0, k) = point(count() - 1, k);
  }

  // The product is not divided by the squared length of the segment: from x = 0 to x = 2, a point
  // at x = 1 gives 1 * 2 = 2, and the far end gives 4. An index outside the net gives 0, just as a
  // point level with the start does.
  double dotWithSegment(int line, int k, KVORPoint3D const& p) const {
    if (!exists(line) || k < 0 || k >= length() - 1) return 0.0;
    return (p - position(line, k)) * (position(line, k + 1) - position(line, k));
  }

 private:
  using NetLines::NetLines;

  bool exists(int line) const { return line >= 0 && line < count(); }
};

}  // namespace

KVORPolynetWeightPoint3D::KVORPolynetWeightPoint3D(int rows, int columns,
                                                   KVORWeightPoint3D const& point) {
  array().reserve(rows);
  for (int i = 0; i < rows; ++i) add(KVORPolygonWeight3D(columns, point));
}

// Here U polygon i is row i and V polygon j is column j.
bool KVORPolynetUtil::isUPlgnCollapsed(Net& net, int i, bool collapse, double tol) {
  return Lines::rowsOf(net).isCollapsed(i, collapse, tol);
}

bool KVORPolynetUtil::isVPlgnCollapsed(Net& net, int j, bool collapse, double tol) {
  return Lines::columnsOf(net).isCollapsed(j, collapse, tol);
}

bool KVORPolynetUtil::collapseUPlgn(Net& net, int i) {
  Lines::rowsOf(net).collapse(i);
  return true;
}

bool KVORPolynetUtil::collapseVPlgn(Net& net, int j) {
  Lines::columnsOf(net).collapse(j);
  return true;
}

bool KVORPolynetUtil::isUPlgnClosed(Net const& net, double tol) {
  return Lines::rowsOf(net).lastMeetsFirst(tol);
}

bool KVORPolynetUtil::isVPlgnClosed(Net const& net, double tol) {
  return Lines::columnsOf(net).lastMeetsFirst(tol);
}

void KVORPolynetUtil::snapUplgn(Net& net) { Lines::rowsOf(net).copyLastToFirst(); }

void KVORPolynetUtil::snapVplgn(Net& net) { Lines::columnsOf(net).copyLastToFirst(); }

int KVORPolynetUtil::findNearestColumnLocation(Net const& net, int j, KVORPoint3D const& p,
                                               double* fraction, double* distance) {
  // Both outputs are optional, and are zeroed before the search starts. The index returned counts
  // the points of the extracted column, which leaves out rows too short to reach j.
  if (fraction) *fraction = 0.0;
  if (distance) *distance = 0.0;
  return KVORTPolygonUtil3D(columnOf(net, j)).findLocation(p, fraction, distance);
}

double intrvlDotPoint(Net const& net, int i, int j, KVORPoint3D const& p, bool alongU) {
  return alongU ? Lines::columnsOf(net).dotWithSegment(j, i, p)
                : Lines::rowsOf(net).dotWithSegment(i, j, p);
}
