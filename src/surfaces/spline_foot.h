#pragma once

#include <norbel/nets/KVORBSplineNetDef3D.h>
#include <norbel/surfaces/gk_basesurf.h>

#include "PrivateInterfaces/hull_screen.h"

// The global part of inverting a point onto a surface over a B-spline net: which spans of the net
// may hold a point nearer than a foot already found, and the search of those spans.
namespace norbel {

/// A span of a net: the control points from (`row`, `column`) on, one more than the degree in
/// each direction, and the rectangle of parameters that they govern.
struct NetSpan {
  int row;
  int column;
  Gk_Span range;
  double bound;  ///< No point of the surface over `range` is nearer to the point than this.
  /// When not null, the span's Bézier points, homogeneous, row after row.
  double const* bezier = nullptr;
  /// Otherwise, when not null, the matrices that take the span's control points to its Bézier
  /// points along u and along v, as `bezierMatrix` gives them.
  double const* uMatrix = nullptr;
  double const* vMatrix = nullptr;
  /// Whether the proof that no point of the span is nearer than a foot in it may hold on the span
  /// as a whole; where it may not, only patches cut from it around the foot are tried.
  bool mayProveWhole = true;
};

/// Whether the Bézier patch of `bezier`, homogeneous, row after row, of degrees `uDegree` and
/// `vDegree`, is shown to hold no point nearer than its middle to a point just off the middle along
/// the normal there, by the bound that `searchPatches` uses on a patch around a foot. Where that
/// fails, the patch folds back across its tangent planes or its weights hide how fast it leaves a
/// foot, and the same bound mostly fails for every foot and point. It depends on the patch alone.
bool mayProveAroundFoot(double const* bezier, int uDegree, int vDegree);

/// A few spans without the heap, more with it.
using NetSpans = Pile<NetSpan, 64>;

/// The spans of the net whose control points' box comes nearer to `point` than `radius`, nearest
/// first. A `foot` at that distance also screens out every span whose control points all lie
/// beyond the plane that touches the ball there. Reads the net without a search of its knots, and
/// allocates only for more than a few spans.
NetSpans spansNear(KVORBSplineNetDef3D const& net, KVORPoint3D const& point, double radius,
                   KVORPoint3D const* foot);

/// A parameter pair and the distance of its surface point from the point searched for.
struct Foot {
  KVORPoint2D uv;
  double distance;
};

/// Takes a start to a foot, first within a cell of parameters around it.
class Refiner {
 public:
  template <class Refine>
  explicit Refiner(Refine const& refine)
      : state_(&refine),
        call_([](void const* state, KVORPoint2D const& start, Gk_Span const& cell) {
          return (*static_cast<Refine const*>(state))(start, cell);
        }) {}

  KVORPoint2D operator()(KVORPoint2D const& start, Gk_Span const& cell) const {
    return call_(state_, start, cell);
  }

 private:
  void const* state_;
  KVORPoint2D (*call_)(void const*, KVORPoint2D const&, Gk_Span const&);
};

/// The nearest foot of `point` over `spans` of the net, or `best`, whose surface point is
/// `bestPoint`, when none is nearer by more than a thousandth of `tol`, the tolerance of positions.
/// Each span becomes its Bézier patch, and patches are cut in two, least bound first, while the
/// hull of one may hold a point nearer than the best: its box, or its extent along and across the
/// line from the point to the best foot, or a line beside that foot that the hull lies beyond, says
/// when none can; so does a proof that the squared distance less that of the best, times the
/// squared weight, is positive over the patch: by its Bernstein coefficients; by its value and
/// slopes at the parameters of the patch nearest to the best foot, less what the least curvature
/// that its coefficients allow can take off; or by its being convex there, so above its tangent
/// plane at those parameters, moved by Newton's steps held in the patch towards its least value,
/// and that plane positive over it. On a patch around the best foot, often a whole span and else
/// mostly a small patch cut from it, a bound of how fast the surface leaves the foot across the
/// line to the point, against how fast it bends towards the point, shows the same without the
/// squared distance. The corners of the patches lie on the surface but where it jumps; one that
/// evaluation puts nearer than the best is taken to a foot by `refine`. Allocates only for high
/// degrees or many patches.
///
/// After some hundreds of patches `polish` takes the best foot found so far downhill as far as it
/// goes, and the search goes on from the nearer of the two, but stops as soon as no patch left may
/// hold a point nearer than the best by `tol`: where the surface keeps about the same distance
/// along a whole curve of parameters, as round the axis of a cylinder or where weights far apart
/// fold a patch onto a curve. After some thousands it gives up, and `polish` walks on from the best
/// once more: the nearer of the two is the answer. That is never farther than `best`, but it may
/// then be farther than the nearest point by more than `tol`, and a point that lies on the surface
/// may come back away from itself: where the surface crowds around the point in a narrow curved
/// valley, as between weights some 1e5 apart.
Foot searchPatches(Gk_BaseSurface3 const& surface, KVORBSplineNetDef3D const& net,
                   KVORPoint3D const& point, NetSpans& spans, Foot best,
                   KVORPoint3D const& bestPoint, double tol, Refiner const& refine,
                   Refiner const& polish);

}  // namespace norbel
