#pragma once

#include <norbel/manifold/gk_region.h>

#include <functional>
#include <string>
#include <vector>

// Faces as a converter hands them over, drawn in the parameters of any base surface:
//
//   faceOn(cylinder, {rectangle({{0, 2}, {0, kTurn}}), hole(circle({1, 4.7}, 0.3))}, placement)
namespace faces {

constexpr double kTurn = Gk_Def::KVOR2PI;

/// The (u, v) at each fraction of an edge, from 0 to 1.
using Path = std::function<KVORPoint2D(double)>;

/// The paths of a loop, with the face on their left in the (u, v) plane.
using Outline = std::vector<Path>;

Path line(KVORPoint2D const& from, KVORPoint2D const& to);

/// Lines from each corner to the next, and back to the first.
Outline polygon(std::vector<KVORPoint2D> const& corners);

/// Both run counter-clockwise; the circle, or the part of one, in equal pieces.
Outline rectangle(Gk_Span const& span);
Outline circle(KVORPoint2D const& center, double radius, int pieces = 1, double angle = kTurn);

/// The same loop the other way round.
Outline hole(Outline const& outline);

/// The same loop, listed from another path.
Outline startingAt(int first, Outline outline);

/// How a face's surface is registered, and whether its arcs get parameter curves.
struct Placement {
  std::string name;
  Gk_BiLinMap map = {};
  bool forward = true;
  bool withPCurves = false;
};

/// Plain, reversed, and under scaling, reversing and crossing maps, with and without curves.
std::vector<Placement> samplePlacements();

/// The domain of the arcs that are made here.
inline Gk_Domain arcDomain() { return {0.5, 2.0}; }

/// An arc whose edge is exactly the image of `path`, which is in the parameters of the base.
Gk_JordonHandle arcAlong(Gk_Surface3Handle const& surface, Path const& path,
                         bool withPCurve = false);

/// An arc without a curve.
Gk_JordonHandle arcAt(Gk_Surface3Handle const& surface, KVORPoint3D const& point,
                      Gk_Domain const& domain = {0.0, 1.0});

/// The face of these arcs, as they are. The first loop is the outer one.
Gk_RegionHandle faceOf(Gk_Surface3Handle const& surface,
                       std::vector<std::vector<Gk_JordonHandle>> const& loops);

/// Registers `base`, which must not be registered yet, and makes the face inside the outlines, of
/// which the first is the outer one. They are turned round where the placement turns the normal. A
/// path along a pole gets no arc, unless it is all of its loop: that becomes a lone vertex.
Gk_RegionHandle faceOn(Gk_BaseSurface3Handle const& base, std::vector<Outline> const& outlines,
                       Placement const& placement = {});

}  // namespace faces
