#pragma once

#include <norbel/base/gk_def.h>
#include <norbel/nets/KVORBSplineNetPoint3D.h>

#include <algorithm>
#include <cmath>
#include <utility>

#include "PrivateInterfaces/check.h"
#include "PrivateInterfaces/exact_scale.h"

/// A place on a control net: a control point, and fractions towards the next row and column.
struct Gk_PrxmtyNode {
  double uFraction = 0.0;
  double vFraction = 0.0;
  int row = 0;
  int column = 0;
  double distance = 0.0;  ///< From the point that is searched for.
};

/// Refines a guess of where a point lies over a control net, to seed the inversion of the surface.
/// It shares the net, only reads it, and allocates nothing.
class KVORBSplineNetProximity3D {
 public:
  KVORBSplineNetProximity3D(KVORBSplineNetPoint3D net, KVORPoint3D const& point)
      : net_(std::move(net)), point_(point) {}

  /// Moves a node from its control point to the nearest place on the up to four triangles around
  /// that, the earlier of two that tie; it stays if all are degenerate. Either way its fractions
  /// are then corrected for the weights. A negative column is the first, and a negative row is
  /// reported. Nothing happens with a null node, or on a net without points.
  void findClosestCV(Gk_PrxmtyNode* node) const {
    if (!node || net_.vSize() == 0 || !norbel::require(node->row >= 0, kNoSeed)) return;
    int const i = node->row;
    int const j = node->column = std::max(node->column, 0);
    moveToNearestTriangle(*node, i, cornerColumn(j), j);

    if (node->row < net_.uSize() - 1) {
      node->uFraction = Gk_Func::projectConvexRatio(node->uFraction, weight(node->row, j),
                                                    weight(node->row + 1, j));
    }
    if (node->column < net_.vSize() - 1) {
      node->vFraction = Gk_Func::projectConvexRatio(node->vFraction, weight(i, node->column),
                                                    weight(i, node->column + 1));
    }
  }

  /// The foot a + s·(b − a) + t·(c − a) of the point on the triangle's plane, with s and t each
  /// clamped to [0, 1]. `distance` may be null, and so may the pair of `s` and `t`. False, with
  /// nothing written, for a triangle without area.
  bool findClosestTriangPrm(KVORPoint3D const& a, KVORPoint3D const& b, KVORPoint3D const& c,
                            double* distance, double* s, double* t) const {
    double const area = 0.5 * KVORPoint3D::VectorProduct(b - a, c - a).Length();
    // The determinant is a product of two squares, which sides of 1e38 would overflow.
    constexpr int kLargestExponent = 128;
    auto const largestOf = [](KVORPoint3D const& v) {
      return std::max({std::abs(v[0]), std::abs(v[1]), std::abs(v[2])});
    };
    // Measured by the largest coordinate, since a length itself overflows beyond 1e154. Below
    // 2^129 the scale is 1, which ordinary sizes learn without a call.
    double const largest = std::max(largestOf(b - a), largestOf(c - a));
    double const scale = largest < std::ldexp(1.0, kLargestExponent + 1)
                             ? 1.0
                             : norbel::exactScaleBelow(largest, kLargestExponent);
    KVORPoint3D const e1 = scale * (b - a);
    KVORPoint3D const e2 = scale * (c - a);
    double const g11 = e1 * e1, g12 = e1 * e2, g22 = e2 * e2;
    double const determinant = g11 * g22 - g12 * g12;
    if (!(area > Gk_Def::FuzzReal) || determinant == 0.0) return false;

    KVORPoint3D const d = scale * (point_ - a);
    double const d1 = d * e1, d2 = d * e2;
    double const along1 = std::clamp((g22 * d1 - g12 * d2) / determinant, 0.0, 1.0);
    double const along2 = std::clamp((g11 * d2 - g12 * d1) / determinant, 0.0, 1.0);
    if (s && t) {
      *s = along1;
      *t = along2;
    }
    if (distance) {
      double const scaled = (d - along1 * e1 - along2 * e2).Length();
      *distance = scale == 1.0 ? scaled : scaled / scale;
    }
    return true;
  }

 private:
  static constexpr norbel::Check kNoSeed{"gk_cntlprxmty", 209, "the search starts from no row"};

  KVORPoint3D position(int i, int j) const { return net_.controlPoint(i, j).GetCoords(); }
  double weight(int i, int j) const { return net_.controlPoint(i, j).GetWeight(); }

  /// Triangles with their corner on a collapsed column have no area, so the next column lends it.
  int cornerColumn(int j) const {
    int const last = net_.vSize() - 1;
    if (j == 0 && last > 0 && (net_.vPole() & KVORBSplineNetDef3D::kFirstPole)) return 1;
    if (j == last && last > 0 && (net_.vPole() & KVORBSplineNetDef3D::kLastPole)) return last - 1;
    return j;
  }

  /// The triangles have their corner at (i, j). One that is lent opens only towards `seedColumn`.
  void moveToNearestTriangle(Gk_PrxmtyNode& node, int i, int j, int seedColumn) const {
    KVORPoint3D const corner = position(i, j);
    bool found = false;
    for (int const row : {i - 1, i + 1}) {
      if (row < 0 || row >= net_.uSize()) continue;
      for (int const column : {j - 1, j + 1}) {
        if (column < 0 || column >= net_.vSize()) continue;
        if (j != seedColumn && column != seedColumn) continue;

        double distance = 0.0, s = 0.0, t = 0.0;
        bool const solved =
            findClosestTriangPrm(corner, position(row, j), position(i, column), &distance, &s, &t);
        if (!solved || (found && !(distance < node.distance))) continue;
        node = {row < i ? 1.0 - s : s, column < j ? 1.0 - t : t, std::min(row, i),
                std::min(column, j), distance};
        found = true;
      }
    }
  }

  KVORBSplineNetPoint3D net_;
  KVORPoint3D point_;
};
