#pragma once

#include <norbel/surfaces/gk_flat.h>

#include <optional>

namespace norbel {

constexpr int kMaxNewtonSteps = 50;

/// The frame that a Newton iteration works in: the caller's, replaced unless it holds exactly the
/// second derivatives, or else a new one in `spare`.
inline Gk_Flat3& newtonFrame(Gk_Flat3* flat, std::optional<Gk_Flat3>& spare) {
  constexpr int kSize = 3;
  if (!flat) return spare.emplace(kSize);
  if (flat->uSize() != kSize || flat->vSize() != kSize) *flat = Gk_Flat3(kSize);
  return *flat;
}

}  // namespace norbel
