#pragma once

#include <cstddef>
#include <vector>

namespace norbel {

/// A view of control points in plain numbers, as rows that run along the direction of the knots. A
/// curve is one row.
struct ControlRows {
  double* values;
  int dim;
  int rowCount;
  std::ptrdiff_t pointStride;
  std::ptrdiff_t rowStride;

  double* point(int row, int i) const { return values + row * rowStride + i * pointStride; }
};

/// Whether a removal passes when it deviates by exactly the tolerance.
enum class AtTolerance { kRemove, kKeep };

/// A knot of an expanded knot vector: its value, the index of its last copy, and how many it has.
struct RepeatedKnot {
  double value;
  int last;
  int multiplicity;
};

/// Knot removal within the VAVE tolerance, from all rows at once (Piegl and Tiller, A5.8).
///
/// What has been removed leaves one gap in the arrays, which moves along with the work. So knots
/// that are taken in ascending order cost one pass over the arrays in all.
class KnotRemoval {
 public:
  /// `knots` are expanded and in full form: `pointCount` + `degree` + 1 of them.
  KnotRemoval(int degree, int pointCount, double* knots, ControlRows rows, AtTolerance rule);

  /// Removes copies of the knot until one fails, at most `times`, and returns how many went: none
  /// unless it lies inside the domain. Its index is that after the earlier removals.
  int remove(RepeatedKnot knot, int times);

  /// Closes the gap, so that the new knots and points stand at the front of their arrays.
  void finish() { moveGapTo(pointCount_); }

 private:
  /// The attempt at one more copy of a knot. It affects the points `first` to `last`, of which the
  /// middle `done` are left over from the copies before it.
  struct Attempt {
    double u;
    int done;
    int first;
    int last;
  };

  bool tryToRemove(Attempt const& attempt);
  double solveRow(Attempt const& attempt, int row);
  void storeRow(Attempt const& attempt, int row);
  double* candidate(Attempt const& attempt, int row, int i);

  void discard(int firstPoint, int lastKnot, int count);
  void moveGapTo(int point);
  void movePointsDown(int first, int end, int places) const;

  int degree_;
  int pointCount_;
  double* knots_;
  ControlRows rows_;
  AtTolerance rule_;
  double tolerance_;

  int gapStart_ = 0;  ///< The points before the gap; of the knots, degree + 1 more lie before it.
  int gapSize_ = 0;
  std::vector<double> candidates_;
};

/// A whole `KnotRemoval` of one knot. Returns how many copies went.
int removeKnot(int degree, int pointCount, double* knots, ControlRows rows, AtTolerance rule,
               RepeatedKnot knot, int times);

}  // namespace norbel
