#pragma once

/// Marks what libnorbel exports; everything else in it is hidden. An instance of a template is
/// exported only when its arguments are too.
#define NORBEL_API __attribute__((visibility("default")))
