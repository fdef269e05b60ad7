/*
 * Translates the parameter along a swept curve into that of the curve's spline. A factory visits
 * the curve and chooses the traverser for its kind, which the sweep then applies to u alone.
 */
#include <norbel/manifold/gk_paramtraverser.h>

double Gk_CurveParamTraverser::traverseParam(double t, Gk_Domain const&) { return map_.apply(t); }

double Gk_CurveParamTraverser::splineParam(double t, Gk_Domain range) {
  // The traverser maps t itself but expects a domain already mapped. For a plain curve the map and
  // its inverse cancel: under 2t + 1, 3 becomes 7 and then 3 again.
  range.apply(map_);
  return map_.invert(traverseParam(t, range));
}

double Gk_EllipseParamTraverser::traverseParam(double t, Gk_Domain const& domain) {
  return conic_.mapAngle(Gk_CurveParamTraverser::traverseParam(t, domain), domain);
}

void Gk_CrvPrmTraverserFactory::doCallback(KVORLineDef3D const&) {
  traverser_ = new Gk_CurveParamTraverser(map_);
}

void Gk_CrvPrmTraverserFactory::doCallback(KVOREllipseDef3D const&) {
  traverser_ = new Gk_EllipseParamTraverser(map_);
}

void Gk_CrvPrmTraverserFactory::doCallback(KVORBSCurveDef3D const&) {
  traverser_ = new Gk_CurveParamTraverser(map_);
}

Gk_SweepParamTraverser::Gk_SweepParamTraverser(Gk_SweptSurface3Def const* definition) {
  // Without a curve no traverser is made, and points later pass unchanged.
  if (!definition || !definition->SweptCurve()) return;
  Gk_CrvPrmTraverserFactory factory;
  definition->SweptCurve()->traverse(&factory);
  curveTraverser_.reset(factory.getTraverser());
}

void Gk_SweepParamTraverser::traverseParPoint(KVORPoint2D* point, Gk_Span const& span) {
  if (point && curveTraverser_)
    (*point)[0] = curveTraverser_->splineParam((*point)[0], span.uDomain);
}
