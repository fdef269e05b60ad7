#pragma once

#include "memory_document.h"

// What a converter would read from a file. All lengths are in inches.
namespace example {

/// A solid about the z axis: a planar end, a conical chamfer, a cylinder, a toroidal fillet and a
/// spherical cap.
void addTurnedPin(MemoryDocument& document);

/// A sheet of one B-spline face, bounded by the four sides of its surface.
void addCurvedSheet(MemoryDocument& document);

}  // namespace example
