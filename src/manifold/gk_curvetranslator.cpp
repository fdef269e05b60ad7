/*
 * Makes a moved copy of the line, ellipse or spline that a curve hands over when it is traversed.
 * Each callback builds the copy, and moveAndRegister applies the morph and keeps the registered
 * result.
 */
#include <norbel/curves/KVORBSCurve.h>
#include <norbel/curves/KVOREllipse3D.h>
#include <norbel/curves/KVORLine.h>
#include <norbel/curves/KVORPeriodicCurve3D.h>
#include <norbel/manifold/gk_curvetranslator.h>

void Gk_CurveTranslator::doCallback(KVORLineDef3D const& line) {
  moveAndRegister(new KVORLine3D(line));
}

void Gk_CurveTranslator::doCallback(KVOREllipseDef3D const& ellipse) {
  moveAndRegister(new KVORPeriodicCurve3D(new KVOREllipse3D(ellipse), {0.0, Gk_Def::KVOR2PI}));
}

void Gk_CurveTranslator::doCallback(KVORBSCurveDef3D const& curve) {
  KVORBSplineDef3D const& spline = curve.getData();
  KVORBaseCurve3DHandle copy = new KVORBSCurve3D(spline.Copy());
  // The period is taken from the spline's own domain, and the wrapping comes before the move.
  if (spline.isPeriodic()) copy = new KVORPeriodicCurve3D(copy, spline.domain());
  moveAndRegister(copy);
}

void Gk_CurveTranslator::moveAndRegister(KVORBaseCurve3DHandle const& copy) {
  copy->apply(morph_);
  result_ = KVORCurve3D::Create(copy, &map_);
}
