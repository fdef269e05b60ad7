#pragma once

#include <norbel/surfaces/gk_basesurf.h>

namespace norbel {

class NetIndex;

/// While it lives, a B-spline surface inverts points with the index of its net as the net stood
/// when the hold began, instead of comparing the whole net with it on every inversion: for a run of
/// inversions on a net that nothing edits meanwhile. On other kinds of surface it does nothing.
class NetIndexHold {
 public:
  explicit NetIndexHold(Gk_BaseSurface3Handle surface);
  ~NetIndexHold();
  NetIndexHold(NetIndexHold const&) = delete;
  NetIndexHold& operator=(NetIndexHold const&) = delete;

 private:
  Gk_BaseSurface3Handle surface_;
  NetIndex const* index_ = nullptr;
};

}  // namespace norbel
