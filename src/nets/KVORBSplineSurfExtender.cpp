/*
 * Extends or trims a net by running a curve edit over its rows, which changes v; for u the net is
 * transposed, edited the same way and transposed back. The edit is passed as a member pointer, so
 * both operations share one path. The versions for a single direction replace the net they are
 * given, while those for both directions read the stored net and write to a separate result.
 */
#include <norbel/bspline/KVORBSpline3DExtender.h>
#include <norbel/nets/KVORBSplineSurfExtender.h>

namespace {

using Net = KVORBSplineNetDef3D;
using CurveEdit = bool (KVORBSpline3DExtender::*)(Gk_Domain const&, KVORBSpline3D&) const;

constexpr CurveEdit kExtend = &KVORBSpline3DExtender::Extend;
constexpr CurveEdit kTrim = &KVORBSpline3DExtender::Trim;

/// Edits every row as an open curve. They all come back on the same knots.
Net editedInV(Net const& net, CurveEdit edit, Gk_Domain const& target) {
  KVORPolygonNetWeight3D rows;
  // Each row overwrites this curve; after the loop it holds the last one, whose knots become the v
  // knots of the net.
  KVORBSpline3D edited;
  for (KVORPolygonWeight3D const& row : net.controlNet()) {
    (KVORBSpline3DExtender({net.vKnots(), row, false}).*edit)(target, edited);
    rows.add(edited.controlPoints());
  }
  // Both directions come back marked as not periodic, whichever was edited.
  return {net.uKnots().Copy(), edited.knots(), rows, false, false};
}

Net editedInU(Net const& net, CurveEdit edit, Gk_Domain const& target) {
  return editedInV(net.transpose(), edit, target).transpose();
}

// The v edit runs on the rows that the u edit has left, not on those of the original net.
Net editedInBoth(Net const& net, CurveEdit edit, Gk_Span const& target) {
  return editedInV(editedInU(net, edit, target.uDomain), edit, target.vDomain);
}

}  // namespace

bool KVORBSplineSurfExtender::ExtendU(Gk_Domain const& target, Net& net) {
  net = editedInU(net, kExtend, target);
  return true;
}

bool KVORBSplineSurfExtender::ExtendV(Gk_Domain const& target, Net& net) {
  net = editedInV(net, kExtend, target);
  return true;
}

bool KVORBSplineSurfExtender::TrimU(Gk_Domain const& target, Net& net) {
  net = editedInU(net, kTrim, target);
  return true;
}

bool KVORBSplineSurfExtender::TrimV(Gk_Domain const& target, Net& net) {
  net = editedInV(net, kTrim, target);
  return true;
}

bool KVORBSplineSurfExtender::ExtendUV(Gk_Span const& target, Net& out) const {
  out = editedInBoth(net_, kExtend, target);
  return true;
}

bool KVORBSplineSurfExtender::TrimUV(Gk_Span const& target, Net& out) const {
  out = editedInBoth(net_, kTrim, target);
  return true;
}
