#pragma once

#include <norbel/base/KVORMorph.h>
#include <norbel/curves/KVORCurve.h>
#include <norbel/framework/KVORGeometryExporter.h>
#include <norbel/surfaces/gk_surface.h>

// Kernel geometry from the plain numbers of any geometry exporter. Each result is new, shares
// nothing with the source, and has been moved by `morph`. It is null when a query fails, and for a
// kind that is not read here.
namespace example {

/// A line, an ellipse or a B-spline, with the parameter that the exporter's curve has.
KVORCurve3DHandle readCurve(KVORGeometryExporter& geometry, KVORIdentifier const& curve,
                            KVORMorph3D const& morph);

/// A plane, a cone, a sphere, a torus or a B-spline surface. It has the normal of the exporter's
/// surface if `forward`, and else the opposite one; but it has parameters of its own.
Gk_Surface3Handle readSurface(KVORGeometryExporter& geometry, KVORIdentifier const& surface,
                              bool forward, KVORMorph3D const& morph);

}  // namespace example
