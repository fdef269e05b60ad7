#pragma once

#include <norbel/nets/KVORBSplineNetDef3D.h>

#include <array>
#include <functional>
#include <vector>

// Nets read from plain arrays, as a converter hands them over from a file.

/// Breaks in short form: each value and its multiplicity.
struct Breaks {
  std::vector<double> values;
  std::vector<int> multiplicities;
};

/// The knots of these breaks, with the knot tolerance.
Gk_Partition partitionOf(int degree, Breaks const& breaks);

/// A control point (x, y, z) and its weight at row i of `rows` and column j of `columns`.
using PointAt = std::function<std::array<double, 4>(int i, int j, int rows, int columns)>;

/// The net of these arrays; a periodic direction repeats its first points at its end, and
/// `pointAt` is asked for those of one period.
KVORBSplineNetDef3D readNet(int p, int q, Breaks const& u, Breaks const& v, bool uPeriodic,
                            bool vPeriodic, PointAt const& pointAt);
