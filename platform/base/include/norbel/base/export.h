#pragma once

/// Marks what libKVORBase exports; everything else in it is hidden.
#define KVOR_BASE_API __attribute__((visibility("default")))
