#pragma once

#include <norbel/manifold/gk_maniregion.h>

#include <vector>

#include "PrivateInterfaces/check.h"

// A conversion either gives a face whose every parameter curve follows its edge within the
// tolerance, or gives nothing, leaves the working region as it found it, and reports why. The rules
// by which it refuses a face are these.
namespace norbel {

constexpr Check kToleranceNotFinite{"gk_splineprocessor", 300,
                                    "the tolerance of a conversion is not a finite number"};
constexpr Check kNoProcessor{"gk_splineprocessor", 301,
                             "no processor converts a face on this kind of surface"};
constexpr Check kNoArea{"gk_splineprocessor", 302,
                        "the loops of the face cover no area of the parameter plane"};
constexpr Check kNoFiniteNet{"gk_splineprocessor", 303,
                             "the surface gives no finite net over the face"};
constexpr Check kCurveMissesEdge{"gk_splineprocessor", 304,
                                 "a rebuilt parameter curve misses its edge by more than the "
                                 "tolerance, however densely its arc is sampled"};
constexpr Check kCurveNotFinite{"gk_splineprocessor", 305,
                                "a rebuilt parameter curve is not finite"};
constexpr Check kNotConverted{"gk_splineprocessor", 306, "the processor gives up on the face"};
constexpr Check kLoopNotFinite{"gk_splineprocessor", 311,
                               "a number in the loops of the face is not finite"};
constexpr Check kLonePointOffSurface{"gk_splineprocessor", 312,
                                     "a lone point of a loop lies off the surface by more than the "
                                     "tolerance"};
constexpr Check kLoopOpen{"gk_splineprocessor", 313,
                          "an arc ends away from the start of the next one in its loop"};
constexpr Check kBelowPositionTolerance{
    "gk_splineprocessor", 314,
    "a rebuilt parameter curve misses its edge by more than the tolerance, which is tighter than "
    "the library's positional tolerance"};
constexpr Check kNetMissesSurface{"gk_splineprocessor", 310,
                                  "the net of the surface misses it by more than the tolerance"};

/// What a conversion may change in a working region: its surface, span, flag and processor, the
/// arcs of its contours, and each arc's polygon, parameter curve and place in the ring.
class RegionState {
 public:
  explicit RegionState(Gk_ManiRegion const& region);

  /// Puts it all back into `region`, the one that it was taken from.
  void restore(Gk_ManiRegion& region) const;

 private:
  struct Arc {
    Gk_ManiJordonHandle arc;
    KVORCurve2DHandle pcurve;
    KVORPolygonWeight2D polygon;  ///< A copy of its own, since remapping edits in place.
    std::vector<double> parameters;
    bool adjusted;
    bool restsInPole;
  };
  struct Contour {
    Gk_ManiContourHandle contour;
    std::vector<Arc> arcs;
  };

  Gk_Span span_;
  Gk_Surface3Handle surface_;
  Gk_RegionProcessorHandle processor_;
  bool pcurvesValid_;
  std::vector<Contour> contours_;
};

/// Reports that a conversion refuses a face of `region`, which may be null, because it breaks
/// `rule`: at `arc`, named by its place in the region's loops, and by `distance`, where given.
void reportRefusal(Check const& rule, Gk_ManiRegion const* region, Gk_Jordon const* arc = nullptr,
                   double const* distance = nullptr);

}  // namespace norbel
