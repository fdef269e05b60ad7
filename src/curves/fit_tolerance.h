#pragma once

#include <norbel/base/gk_def.h>
#include <norbel/curves/KVORSnapper.h>

namespace norbel {

/// How far a point may lie from a curve that is fitted with the help of `snapper`, which may be
/// null or without a controller.
template <int Dim>
double fitTolerance(Snapper<Dim> const* snapper) {
  SnapController<Dim> const* const controller = snapper ? snapper->getCntl() : nullptr;
  return controller ? controller->getPosTol() : Gk_Def::FuzzPos;
}

}  // namespace norbel
