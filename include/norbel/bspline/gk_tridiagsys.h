#pragma once

#include <norbel/base/KVORDynamicArray.h>
#include <norbel/export.h>

class Gk_Partition;
class KVORStreamFormatter;

/// A tri-diagonal matrix of n rows, of which row i is
/// lower[i]·X(i − 1) + diagonal[i]·X(i) + upper[i]·X(i + 1).
/// lower[0] and upper[n − 1] are the corners, which only a cyclic system uses. Copies share the
/// coefficients.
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

  /// Writes the rows as a staircase, and returns true.
  bool debug(KVORStreamFormatter& out) const;

  KVORDynamicArray<double> upper;
  KVORDynamicArray<double> diagonal;
  KVORDynamicArray<double> lower;
};
