/*
 * Fits the face's edges on the exact plane before its net is built and adopted.
 */
#include <norbel/manifold/gk_planeprocessor.h>

Gk_SplineProcessorHandle Gk_PlaneProcessor::convertToBSpline(double tolerance) {
  Gk_BaseSurface3Handle const plane = new Gk_Plane3(definition_);
  if (!sampleOn(plane, tolerance)) return {};
  return adopt(approximate(*plane, tolerance), tolerance);
}
