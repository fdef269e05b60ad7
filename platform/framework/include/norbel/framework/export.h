#pragma once

/// Marks what libKVOROndrex exports; everything else in it is hidden.
#define KVOR_FRAMEWORK_API __attribute__((visibility("default")))
