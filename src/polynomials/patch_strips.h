#pragma once

#include <norbel/polynomials/vave_pp_surf.h>

#include <memory>
#include <vector>

#include "polynomials/patch_geometry.h"

namespace norbel::patches {

/// Consecutive columns or rows, and the parameters before, between and after them.
struct StripRun {
  int firstStrip = 0;
  std::vector<double> breaks;
};

}  // namespace norbel::patches

/// A view of the grid as the strips that follow each other in one direction: its columns in u, or
/// its rows in v. The first patch of a strip gives its range.
class VAVE_PP_Surf::Strips {
 public:
  Strips(VAVE_PP_Surf const& surface, norbel::patches::Direction direction)
      : surface_(surface), direction_(direction) {}

  int count() const { return inU() ? surface_.m_NumU : surface_.m_NumV; }
  int patchesPerStrip() const { return inU() ? surface_.m_NumV : surface_.m_NumU; }

  /// Patch k of strip i; null for a missing one and for any index out of range.
  VAVE_PP_Patch* patch(int i, int k) const {
    return inU() ? surface_.patchAt(i, k) : surface_.patchAt(k, i);
  }

  /// The strip of a parameter, the later one on a border.
  int indexOf(double parameter) const;

  /// The strips that a range reaches into, with its ends as the outer breaks. No breaks when the
  /// range is empty, ends off a surface of several strips, or meets a strip without a range.
  norbel::patches::StripRun runOver(double low, double high) const;

  std::unique_ptr<VAVE_PP_Crv> isoCurve(double parameter) const;

  /// Snaps the end of patch k of strip i onto the start of that of strip `next`, if both exist.
  void snap(int i, int next, int k) const;

  /// Decides an undecided condition, and snaps the seam of a closed direction.
  void settle(EndCond& condition) const;

 private:
  bool inU() const { return direction_ == norbel::patches::kU; }

  /// Of a strip whose first patch exists.
  VAVE_Interval range(int i) const { return norbel::patches::rangeOf(*patch(i, 0), direction_); }

  template <class Reaches>
  int firstStripWhoseEnd(Reaches reaches) const;
  int firstStripAfter(double low) const;
  int lastStripBefore(double high) const;
  bool isSingleLinearSpan() const;
  bool boundariesMeet() const;

  VAVE_PP_Surf const& surface_;
  norbel::patches::Direction direction_;
};

inline VAVE_PP_Surf::Strips VAVE_PP_Surf::columns() const { return {*this, norbel::patches::kU}; }
inline VAVE_PP_Surf::Strips VAVE_PP_Surf::rows() const { return {*this, norbel::patches::kV}; }
