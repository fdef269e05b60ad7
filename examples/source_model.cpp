#include "source_model.h"

#include <norbel/curves/KVORBSCurve.h>
#include <norbel/curves/KVOREllipse3D.h>
#include <norbel/curves/KVORLine.h>
#include <norbel/surfaces/gk_bssurface.h>
#include <norbel/surfaces/gk_cone.h>
#include <norbel/surfaces/gk_ellipsoid.h>
#include <norbel/surfaces/gk_plane.h>
#include <norbel/surfaces/gk_torus.h>

#include <array>
#include <cmath>

namespace example {
namespace {

constexpr double kPi = Gk_Def::KVORPI;
KVORPoint3D const kX(1, 0, 0), kY(0, 1, 0), kZ(0, 0, 1);

/// Only registered geometry can be named to a geometry exporter.
KVORCurve3DHandle registered(KVORBaseCurve3D* curve) { return KVORCurve3D::Create(curve, nullptr); }
Gk_Surface3Handle registered(Gk_BaseSurface3* surface) {
  return Gk_Surface3::Create(surface, true, Gk_BiLinMap());
}

/// A circle about the z axis. It is made of four edges because each edge is sampled at seven
/// points, however long it is.
using Rim = std::array<Edge*, 4>;

Rim addRim(MemoryDocument& document, double radius, double height) {
  KVORCurve3DHandle const circle =
      registered(new KVOREllipse3D(height * kZ, radius * kX, radius * kY));
  Rim rim;
  for (int i = 0; i < 4; ++i) {
    Gk_Domain const quarter(i * kPi / 2, (i + 1) * kPi / 2);
    rim[i] = document.add(
        Edge{document.add(Vertex{circle->eval(quarter.low())}), nullptr, circle, quarter});
  }
  for (int i = 0; i < 4; ++i) rim[i]->end = rim[(i + 1) % 4]->start;
  return rim;
}

Boundary along(Rim const& rim) {
  return {{rim[0], true}, {rim[1], true}, {rim[2], true}, {rim[3], true}};
}

Boundary against(Rim const& rim) {
  return {{rim[3], false}, {rim[2], false}, {rim[1], false}, {rim[0], false}};
}

/// The loop of the band between two rims, which runs up and down a seam over that part of a curve.
Boundary band(MemoryDocument& document, Rim const& lower, Rim const& upper, KVORBaseCurve3D* curve,
              Gk_Domain const& domain) {
  Edge* const seam =
      document.add(Edge{lower[0]->start, upper[0]->start, registered(curve), domain});
  Boundary loop = along(lower);
  loop.push_back({seam, true});
  for (Coedge const& coedge : against(upper)) loop.push_back(coedge);
  loop.push_back({seam, false});
  return loop;
}

Boundary straightBand(MemoryDocument& document, Rim const& lower, Rim const& upper) {
  KVORPoint3D const& from = lower[0]->start->position;
  return band(document, lower, upper, new KVORLine3D(from, upper[0]->start->position - from),
              {0, 1});
}

/// A cone that widens upwards from a circle in the plane z = 0. Its apex lies on the side of the
/// circle's normal, which must therefore point down.
Gk_Surface3Handle cone(double radius, double halfAngle) {
  KVOREllipseDef3D const base({0, 0, 0}, radius * kX, -radius * kY);
  return registered(new Gk_Cone3(base, std::cos(halfAngle), std::sin(halfAngle), 1.0));
}

/// The edge along a row or a column of a net that is clamped at both ends.
Edge* addSide(MemoryDocument& document, KVORBSplineNetDef3D const& net, bool alongU, int index,
              Vertex* start, Vertex* end) {
  KVORDynamicArray<KVORWeightPoint3D> points;
  for (int i = 0; i < (alongU ? net.uSize() : net.vSize()); ++i) {
    kvorArrayAdd(points, alongU ? net.controlPoint(i, index) : net.controlPoint(index, i));
  }
  // Without `Copy()` the curve would share the knots of the surface.
  KVORBSplineDef3D const side((alongU ? net.uKnots() : net.vKnots()).Copy(),
                              KVORPolygonWeight3D(points), false);
  return document.add(Edge{start, end, registered(new KVORBSCurve3D(side)), side.domain()});
}

/// A wave of 5 × 3 control points, cubic in u and quadratic in v.
KVORBSplineNetDef3D wave() {
  constexpr double kPoints[] = {
      // clang-format off
      1.0, 0.0, 0.0,   1.0, 0.5, 0.2,   1.0, 1.0, 0.0,
      1.4, 0.0, 0.3,   1.4, 0.5, 0.5,   1.4, 1.0, 0.2,
      2.0, 0.0, 0.0,   2.0, 0.5, 0.1,   2.0, 1.0, 0.1,
      2.6, 0.0, -0.2,  2.6, 0.5, 0.0,   2.6, 1.0, -0.3,
      3.0, 0.0, 0.1,   3.0, 0.5, 0.3,   3.0, 1.0, 0.0,
      // clang-format on
  };
  // In short form, a clamped end has the degree as its multiplicity.
  constexpr double kUKnots[] = {0.0, 0.4, 1.0}, kVKnots[] = {0.0, 1.0};
  constexpr int kUMultiplicities[] = {3, 1, 3}, kVMultiplicities[] = {2, 2};
  return KVORBSplineNetDef3D(3, 2, 5, 3, kPoints, nullptr, 3, kUKnots, kUMultiplicities, 2, kVKnots,
                             kVMultiplicities, false, false, false);
}

}  // namespace

void addTurnedPin(MemoryDocument& document) {
  constexpr double kRadius = 0.25, kLength = 1.5, kChamfer = 0.05, kFillet = 0.1;
  constexpr double kFilletAngle = kPi / 3;

  // The fillet is tangent to the cylinder and to the cap.
  constexpr double kSpine = kRadius - kFillet;
  auto* const filletArc = new KVOREllipse3D({kSpine, 0, kLength}, kFillet * kX, kFillet * kZ);
  KVORPoint3D const capStart = filletArc->eval(kFilletAngle);
  KVORPoint3D const capCenter = (kLength - kSpine * std::tan(kFilletAngle)) * kZ;
  double const capRadius = capStart.DistanceTo(capCenter);

  Rim const end = addRim(document, kRadius - kChamfer, 0);
  Rim const foot = addRim(document, kRadius, kChamfer);
  Rim const shoulder = addRim(document, kRadius, kLength);
  Rim const crown = addRim(document, capStart[0], capStart[2]);

  Gk_Torus3Def const torus(kLength * kZ, kZ, kSpine * kX, kFillet, false);
  Gk_Ellipsoid3Def const sphere(capCenter, capRadius * kX, capRadius * kY, capRadius * kZ);
  Shell* const shell = document.add(Shell{{
      document.addFace({against(end)}, registered(new Gk_Plane3({0, 0, 0}, kZ)), false),
      document.addFace({straightBand(document, end, foot)}, cone(kRadius - kChamfer, kPi / 4)),
      document.addFace({straightBand(document, foot, shoulder)}, cone(kRadius, 0)),
      document.addFace({band(document, shoulder, crown, filletArc, {0, kFilletAngle})},
                       registered(new Gk_Torus3(torus))),
      document.addFace({along(crown)}, registered(new Gk_Ellipsoid3(sphere))),
  }});
  document.add(Body{.lumps = {document.addLump(shell)}});
}

void addCurvedSheet(MemoryDocument& document) {
  KVORBSplineNetDef3D const net = wave();
  int const lastRow = net.uSize() - 1, lastColumn = net.vSize() - 1;
  auto const corner = [&](int i, int j) {
    return document.add(Vertex{net.controlPoint(i, j).GetCoords()});
  };
  Vertex* const a = corner(0, 0);
  Vertex* const b = corner(lastRow, 0);
  Vertex* const c = corner(lastRow, lastColumn);
  Vertex* const d = corner(0, lastColumn);

  Boundary const border = {
      {addSide(document, net, true, 0, a, b), true},
      {addSide(document, net, false, lastRow, b, c), true},
      {addSide(document, net, true, lastColumn, d, c), false},
      {addSide(document, net, false, 0, a, d), false},
  };
  Face* const face = document.addFace({border}, registered(new Gk_BSSurface3(net)));
  document.add(Body{.shells = {document.add(Shell{{face}})}});
}

}  // namespace example
