#pragma once

#include <norbel/base/KVORPoint.h>
#include <norbel/bspline/KVORPolygonNet.h>
#include <norbel/export.h>

#include <utility>

/// The control net of a surface: row i holds the points of u index i, which run along v. All rows
/// are as long as the first.
class NORBEL_API KVORPolynetWeightPoint3D : public KVORPolygonNetWeight3D {
 public:
  /// No rows.
  KVORPolynetWeightPoint3D() = default;

  /// Shares the rows of `net`.
  KVORPolynetWeightPoint3D(KVORPolygonNetWeight3D net) : KVORPolygonNetWeight3D(std::move(net)) {}

  /// Every row has points of its own; a count below 1 gives none.
  KVORPolynetWeightPoint3D(int rows, int columns, KVORWeightPoint3D const& point);
};

/// Tests and edits of the rows (U polygons) and columns (V polygons) of a net. Every holder of the
/// net sees an edit. A row or column that does not exist is not collapsed, and is left alone.
class NORBEL_API KVORPolynetUtil {
 public:
  /// Whether the squared steps between the positions along row i, or column j, add up to at most
  /// tol². With `collapse`, one that passes is then collapsed exactly.
  static bool isUPlgnCollapsed(KVORPolygonNetWeight3D& net, int i, bool collapse, double tol);
  static bool isVPlgnCollapsed(KVORPolygonNetWeight3D& net, int j, bool collapse, double tol);

  /// Move every point of row i, or column j, to the position of its first, and keep the weights.
  /// Always true.
  static bool collapseUPlgn(KVORPolygonNetWeight3D& net, int i);
  static bool collapseVPlgn(KVORPolygonNetWeight3D& net, int j);

  /// Whether the first and the last row, or column, agree within `tol` as homogeneous points.
  static bool isUPlgnClosed(KVORPolygonNetWeight3D const& net, double tol);
  static bool isVPlgnClosed(KVORPolygonNetWeight3D const& net, double tol);

  /// Overwrite the points of the first row, or column, with those of the last.
  static void snapUplgn(KVORPolygonNetWeight3D& net);
  static void snapVplgn(KVORPolygonNetWeight3D& net);

  /// The place on the polygon of column j that is nearest to p, as `findLocation` of
  /// `KVORTPolygonUtil3D` gives it. When no segment has a length, −1 with fraction and distance 0.
  static int findNearestColumnLocation(KVORPolygonNetWeight3D const& net, int j,
                                       KVORPoint3D const& p, double* fraction, double* distance);
};

/// (p − A) · (B − A), from the position A of point (i, j) to the position B of the next one
/// `alongU`, or else along v; 0 unless both exist.
NORBEL_API double intrvlDotPoint(KVORPolygonNetWeight3D const& net, int i, int j,
                                 KVORPoint3D const& p, bool alongU);
