#pragma once

#include <norbel/export.h>
#include <norbel/manifold/gk_manicontour.h>
#include <norbel/manifold/gk_region.h>
#include <norbel/manifold/gk_regionprocessor.h>

#include <memory>

/// The working copy of a face region, which can exchange its surface and keep its trimming arcs.
/// `Gk_SplineConvertor` works on it, and the source is never changed. It must outlive the use of
/// its contours and arcs.
class NORBEL_API Gk_ManiRegion : public Gk_Region {
 public:
  /// Copies `source`, which may be null, and adds the pole arcs. `pcurvesValid` says that the arcs'
  /// parameter curves fit the surface, and are to be read in place of inverting the edges.
  Gk_ManiRegion(Gk_Region const* source, bool pcurvesValid);

  Gk_ManiRegion(Gk_ManiRegion const&) = delete;
  Gk_ManiRegion& operator=(Gk_ManiRegion const&) = delete;

  /// Detaches the installed processor.
  ~Gk_ManiRegion() override;

  /// A new list of the working contours.
  KVORDynamicArray<Gk_ContourHandle> getContourList() const override;

  /// The source's span, or that of the last `computeAllParPlgn`. A conversion leaves angles in it
  /// where the net has other parameters; `computeSpan` gives those.
  Gk_Span getSpan() const override { return span_; }

  Gk_Surface3Handle getSurface() const override { return surface_; }
  preferedCurve getTrimCrvPref() const override { return preference_; }

  bool arePCurvesValid() const { return pcurvesValid_; }
  void setPCurvesValid(bool valid) { pcurvesValid_ = valid; }

  // The surface

  /// Moves the region and its arcs to `surface`, with its periods and poles. The span, the polygons
  /// and the parameter curves stay as they are.
  void substituteSurface(Gk_Surface3Handle surface);

  /// Half the period in u and in v; 0 in a direction that has none.
  KVORPoint2D const& halfPeriods() const { return halfPeriods_; }
  bool isPeriodic() const { return halfPeriods_[0] > 0.0 || halfPeriods_[1] > 0.0; }

  /// `point`, moved by the fewest whole periods to within half a period of `reference`.
  KVORPoint2D periodicAdjust(KVORPoint2D const& reference, KVORPoint2D point) const;

  /// The first pole nearer to `point` than `Gk_Def::FuzzPos`, or null. It lasts until the surface
  /// is exchanged.
  Gk_SurfacePole const* fetchPole(KVORPoint3D const& point) const;

  // The processor

  /// Installs and attaches `processor`, which may be null, and returns the one that it replaces.
  Gk_RegionProcessorHandle setProcessor(Gk_RegionProcessorHandle const& processor);

  /// Lets the installed processor, if any, rewrite a parameter point.
  virtual void traverseParPoint(KVORWeightPoint2D* point);

  // The arcs

  /// Fills and joins all polygons, brings the outer contour into the principal ranges and the
  /// others to the outer one, and stores their span.
  void computeAllParPlgn();

  /// Rebuilds all parameter curves from the polygons, and holds them valid from then on.
  void computeAllPCurveFromPlgn();

  /// The one after the other.
  void computeAllPCurves();

  /// The box of the contours' spans; it is not stored.
  Gk_Span computeSpan();

  /// What each contour's operation does, in list order.
  void validateJordonsForPoles();
  void adjustJordonsForPeriodicity();
  void traverseAllParPoints();
  void snapPCurvesEnds();

 private:
  friend class Gk_SplineConvertor;
  friend class Gk_TypedRegionProcessor;
  friend class norbel::RegionState;

  void gatherContours();

  /// Keeps what a conversion may change, to be put back if it refuses the face; `fresh` replaces a
  /// state that is kept already.
  void keepState(bool fresh = false);

  /// Puts the kept state back and forgets it; false when none is kept.
  bool restoreState();
  void forgetState() { kept_.reset(); }

  /// Fits every parameter curve to its edge within `tolerance`, within `bounds` and broken at the
  /// lines of `breaks` where given, and returns the first arc that cannot be fitted, or null.
  /// `distance` gets a bound on its distance from the edge.
  Gk_ManiJordon const* fitAllPCurves(double tolerance, Gk_Span const* bounds,
                                     norbel::NetBreaks const* breaks, double& distance);

  Gk_Span span_;
  KVORDynamicArray<Gk_ManiContourHandle> contours_;
  KVORPoint2D halfPeriods_;
  KVORDynamicArray<Gk_SurfacePole> poles_;
  Gk_Surface3Handle surface_;
  Gk_RegionProcessorHandle processor_;
  preferedCurve preference_ = kDefaultPreference;
  bool pcurvesValid_;
  std::shared_ptr<norbel::RegionState const> kept_;
};

using Gk_ManiRegionHandle = KVORHandle<Gk_ManiRegion>;
