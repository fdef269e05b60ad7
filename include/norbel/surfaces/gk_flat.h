#pragma once

#include <norbel/base/KVORMatrix.h>
#include <norbel/base/KVORMorph.h>
#include <norbel/base/KVORPoint.h>
#include <norbel/base/KVORStreamFormatter.h>
#include <norbel/bspline/gk_bilinmap.h>
#include <norbel/export.h>

/// The frame of a surface at one parameter: element (i, j) is the derivative of order i in u and j
/// in v, and (0, 0) the point. Copies are independent; up to size 3 nothing is allocated.
///
/// The normal is cached, and writing elements does not touch the cache: to read the normal of a
/// reused frame, call `clearNormal` first.
class NORBEL_API Gk_Flat3 : public KVORMatrixOfKVORPoint3D {
 public:
  /// `size` × `size` zeros: 1 for the point alone, 2 for first derivatives, 3 for second.
  explicit Gk_Flat3(int size) : KVORMatrixOfKVORPoint3D(size, size) {}

  /// A frame of size 2, whose mixed derivative is zero.
  Gk_Flat3(KVORPoint3D const& point, KVORPoint3D const& du, KVORPoint3D const& dv);

  /// Frames with a given normal, which is not normalised.
  Gk_Flat3(KVORPoint3D const& point, KVORPoint3D const& du, KVORPoint3D const& dv,
           KVORPoint3D const& normal);
  Gk_Flat3(KVORMatrixOfKVORPoint3D const& elements, KVORPoint3D const& normal);

  /// The cached normal, or else Su × Sv, which is then cached: a unit vector unless it is no longer
  /// than `Gk_Def::FuzzReal`. Zero for a frame that has neither a normal nor first derivatives.
  KVORPoint3D normal() const;

  /// Reverses `normal()`; nothing happens to a frame that has none.
  void flipNormal();

  bool isNormalValid() const { return normalValid_; }
  void clearNormal() { normalValid_ = false; }
  void setNormal(KVORPoint3D const& normal) {
    normal_ = normal;
    normalValid_ = true;
  }

  /// Turns the derivatives into those by the parameters that `map` produces, and flips the normal
  /// if it reverses the orientation. The map keeps u and v apart or exchanges them.
  void apply(Gk_BiLinMap const& map);

  /// Moves the frame in space. A cached normal is mapped as a vector, and not normalised again.
  void apply(KVORMorph3D const& morph);

  /// Sets the elements of total order below `homogeneous.uSize()` from the derivatives of a
  /// rational surface's homogeneous point. A frame that is too small is reported, and gets those
  /// that it has.
  void extractDeriv(KVORMatrixOfKVORWeightPoint3D const& homogeneous);

  friend NORBEL_API KVORStreamFormatter& operator<<(KVORStreamFormatter& out, Gk_Flat3 const& flat);

 private:
  bool hasTangents() const { return uSize() >= 2 && vSize() >= 2; }

  mutable KVORPoint3D normal_;
  mutable bool normalValid_ = false;
};
