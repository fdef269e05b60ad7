#pragma once

#include <norbel/base/KVORHandle.h>

#include <type_traits>

class KVORBaseCurve2D;
class KVORBaseCurve3D;
class KVORCurveCallback2D;
class KVORCurveCallback3D;

using KVORBaseCurve2DHandle = KVORHandle<KVORBaseCurve2D>;
using KVORBaseCurve3DHandle = KVORHandle<KVORBaseCurve3D>;

namespace norbel {

/// Lets code that is written once for both dimensions name a class that is not.
template <int Dim, class For2D, class For3D>
using ByDimension = std::conditional_t<Dim == 2, For2D, For3D>;

template <int Dim>
using BaseCurve = ByDimension<Dim, KVORBaseCurve2D, KVORBaseCurve3D>;

template <int Dim>
using BaseCurveHandle = KVORHandle<BaseCurve<Dim>>;

template <int Dim>
using CurveCallback = ByDimension<Dim, KVORCurveCallback2D, KVORCurveCallback3D>;

}  // namespace norbel
