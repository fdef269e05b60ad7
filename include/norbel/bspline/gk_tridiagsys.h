#pragma once

#include <norbel/base/KVORDynamicArray.h>
#include <norbel/export.h>

class Gk_Partition;
class KVORStreamFormatter;

/// A tri-diagonal matrix of n rows, of which row i is
/// lower[i]·X(i − 1) + diagonal[i]·X(i) + upper[i]·X(i + 1).
/// lower[0] and upper[n − 1] are the corners, which only a cyclic system uses. Copies share the
/// coefficients.
///
/// The rows are made by the constructor and by `addEquation`, which keep the pivots of their
/// elimination with them; a coefficient changed in its array leaves the pivots behind.
struct NORBEL_API Gk_TriDiagSys {
  /// No rows.
  Gk_TriDiagSys() = default;

  /// The matrix that takes the control points of a clamped cubic on `knots` to its interpolation
  /// rows: basis values for a point at a simple or double knot, identity rows for the rest.
  /// At an unclamped end the rows have no meaning.
  Gk_TriDiagSys(Gk_Partition const& knots, bool periodic);

  int size() const { return diagonal.size(); }

  /// Appends a row.
  void addEquation(double lowerEntry, double diagonalEntry, double upperEntry);

  /// Gives this system, for every holder, the rows of `other`, which takes the old ones.
  void swapRows(Gk_TriDiagSys& other);

  /// The pivots of elimination from the first row down without exchanges: p[0] = diagonal[0] and
  /// p[r] = diagonal[r] − (lower[r] / p[r − 1])·upper[r − 1]. Null without rows, and when the
  /// arrays were grown or rebound other than by `addEquation`.
  double const* pivots() const;

  /// Writes the rows as a staircase, and returns true.
  bool debug(KVORStreamFormatter& out) const;

  KVORDynamicArray<double> upper;
  KVORDynamicArray<double> diagonal;
  KVORDynamicArray<double> lower;

 private:
  bool pivotsFollowRows() const;

  // Made with the rows: the division of each pivot waits for the one before, and the rows' own
  // arithmetic fills that wait.
  KVORDynamicArray<double> pivots_;
};
