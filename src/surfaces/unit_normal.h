#pragma once

#include <norbel/surfaces/gk_surface.h>

// The field of unit normals along which a registered surface is offset.
namespace norbel {

/// The size of a frame that holds the second derivatives, from which those of the normal follow.
constexpr int kCurvatureFrameSize = 3;

/// The unit normal at one parameter, and its derivatives. All zero where there is no normal.
struct UnitNormal {
  KVORPoint3D direction;
  KVORPoint3D du;
  KVORPoint3D dv;
};

/// The normal at `uv`, where `frame` has been evaluated; at a pole, its limit from the inside. The
/// derivatives can be relied on only for a frame of at least `kCurvatureFrameSize`.
UnitNormal unitNormal(Gk_Surface3 const& surface, KVORPoint2D const& uv, Gk_Flat3 const& frame);

/// Whether the mirrored surface has the mirrored normal, rather than its opposite.
bool mirrorsItsNormal(Gk_Surface3 const& surface);

}  // namespace norbel
