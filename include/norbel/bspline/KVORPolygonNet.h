#pragma once

#include <norbel/bspline/KVORPolygon.h>
#include <norbel/bspline/control_sequence.h>
#include <norbel/export.h>

/// A net of polygon rows of any kind. Its operations are those of `norbel::ControlSequence`.
class NORBEL_API KVORPolygonNet : public norbel::ControlSequence<KVORPolygonNet, KVORPolygon> {
 public:
  /// Row i, for 0 ≤ i < `size()`.
  virtual KVORPolygon& GetPolygon(int i) = 0;
  virtual KVORPolygon const& GetPolygon(int i) const = 0;

 protected:
  KVORPolygonNet() = default;
  KVORPolygonNet(KVORPolygonNet const&) = default;
  KVORPolygonNet& operator=(KVORPolygonNet const&) = default;
};

/// Writes the net's `Dump`.
NORBEL_API KVORStreamFormatter& operator<<(KVORStreamFormatter& out, KVORPolygonNet const& net);

namespace norbel {

/// A net of one kind of row, with the members of `ControlArray`. Copies share their rows, and a
/// row that is put into a net shares its points with the polygon that it came from.
template <class Row>
class NORBEL_API PolygonNet : public ControlArray<PolygonNet<Row>, KVORPolygonNet, Row> {
 public:
  using ControlArray<PolygonNet, KVORPolygonNet, Row>::ControlArray;

  KVORPolygon& GetPolygon(int i) final { return (*this)[i]; }
  KVORPolygon const& GetPolygon(int i) const final { return (*this)[i]; }
};

}  // namespace norbel

using KVORPolygonNetWeight2D = norbel::PolygonNet<KVORPolygonWeight2D>;
using KVORPolygonNetWeight3D = norbel::PolygonNet<KVORPolygonWeight3D>;
