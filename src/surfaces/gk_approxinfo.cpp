#include <norbel/surfaces/gk_approxinfo.h>

Gk_SurfApproxInfo::Gk_SurfApproxInfo(Gk_Span span, Gk_Span originalSpan, Enum state,
                                     double maxDeviation, Form netForm)
    : Gk_ApproxInfo(maxDeviation, netForm),
      state_(state),
      span_(span),
      originalSpan_(originalSpan) {}

void Gk_SurfApproxInfo::traverseParPoint(KVORWeightPoint2D*) {}

void Gk_SurfApproxInfo::traverseParCurve(KVORBSplineDef2D&) {}
