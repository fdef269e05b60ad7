/*
 * Names the surface classes and their definitions without defining them, so headers that use them
 * only by pointer or reference, such as the visitor's, need no full class.
 */
#pragma once

#include <norbel/base/KVORHandle.h>

class Gk_BaseSurface3;
class Gk_Surface3;
class Gk_SurfaceCallback3;

class Gk_BSSurface3Def;
class Gk_Cone3Def;
class Gk_Ellipsoid3Def;
class Gk_OffsetSurface3Def;
class Gk_Plane3Def;
class Gk_SpunSurface3Def;
class Gk_SweptSurface3Def;
class Gk_Torus3Def;
class KVORConstRadiusRBBlendDef;

using Gk_BaseSurface3Handle = KVORHandle<Gk_BaseSurface3>;
using Gk_Surface3Handle = KVORHandle<Gk_Surface3>;
