#pragma once

// Allocations serve as the clock that times an abort. Counting them also finds what a leak checker
// cannot: an object that only its registry still names.

inline long allocations = 0;
inline long blocksInUse = 0;

/// The value of `allocations` at which an abort is requested; 0 for never.
inline long abortAt = 0;
