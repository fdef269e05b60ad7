#pragma once

#include <norbel/curves/KVORBaseCurve.h>
#include <norbel/export.h>
#include <norbel/framework/KVORGeometryExporter.h>
#include <norbel/framework/KVORIdentifier.h>

/// Builds a kernel curve from what any geometry exporter says of one curve.
///
/// Each call gives a new curve, which nothing holds yet and which is not registered; or null when
/// there is no exporter, its data query fails, or its answer describes no curve. An answer that
/// describes no curve is reported: a line whose direction, once scaled, is zero or not finite or
/// too long or short to be measured, or whose root is not finite; an ellipse whose radii are not
/// finite positive numbers, whose centre is not finite, or whose normal is zero or along its major
/// axis; a B-spline whose arrays describe none, with points that are not finite, weights that are
/// not positive, or weights whose squares are not ordinary numbers (beyond about 1e-154 to 1e154),
/// which evaluation would carry into infinities and NaN. Once registered without a map, a line or a
/// B-spline has the parameter that the exporter's curve has.
class NORBEL_API KVORGkGeometryImporter {
 public:
  /// The exporter is not owned.
  KVORGkGeometryImporter(KVORGeometryExporter* exporter, KVORIdentifier const& curve)
      : exporter_(exporter), curve_(curve) {}

  /// One of the three kinds below, as the exporter tells; null for any other.
  [[nodiscard]] KVORBaseCurve3D* CreateGKCurve() const;

  [[nodiscard]] KVORBaseCurve3D* CreateGKLine() const;

  /// Takes over the sense of the parameter, but neither its scale nor its shift. The normal and the
  /// major direction are taken as directions, whatever their lengths: the radii alone give the
  /// size. A major direction that leans out of the plane of the normal is made perpendicular to
  /// it, in the plane that the two span, and is refused only when it lies along the normal.
  [[nodiscard]] KVORBaseCurve3D* CreateGKEllipse() const;

  /// Periodic when the exporter calls it closed or periodic. Null when the exporter's parameter
  /// leaves the knots without a span, or carries one past the largest number.
  [[nodiscard]] KVORBaseCurve3D* CreateGKBSpline() const;

 private:
  KVORGeometryExporter* exporter_;
  KVORIdentifier curve_;
};
