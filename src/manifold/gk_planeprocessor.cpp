#include <norbel/manifold/gk_planeprocessor.h>

Gk_SplineProcessorHandle Gk_PlaneProcessor::convertToBSpline(double tolerance) {
  Gk_BaseSurface3Handle const plane = new Gk_Plane3(definition_);
  sampleOn(plane);
  return adopt(approximate(*plane, tolerance));
}
