#pragma once

#include <norbel/base/KVORPoint.h>
#include <norbel/base/KVORStreamFormatter.h>
#include <norbel/base/gk_domain.h>

#include <gtest/gtest.h>

#include <ostream>
#include <string>

/// Whether all stored components agree, a weight included: the norm of the difference is at most
/// `tol`. NaN is near nothing.
testing::AssertionResult isNear(KVORPoint2D const& actual, KVORPoint2D const& expected,
                                double tol = 1e-12);
testing::AssertionResult isNear(KVORPoint3D const& actual, KVORPoint3D const& expected,
                                double tol = 1e-12);
testing::AssertionResult isNear(KVORWeightPoint2D const& actual, KVORWeightPoint2D const& expected,
                                double tol = 1e-12);
testing::AssertionResult isNear(KVORWeightPoint3D const& actual, KVORWeightPoint3D const& expected,
                                double tol = 1e-12);

/// Whether both domains are empty, or neither is and their ends agree.
testing::AssertionResult isNear(Gk_Domain const& actual, Gk_Domain const& expected,
                                double tol = 1e-12);

/// What `<<` writes to a fresh formatter.
template <class T>
std::string dumped(T const& value) {
  KVORStringOutputStream stream;
  KVORStreamFormatter out(&stream);
  out << value;
  return stream.str();
}

std::ostream& operator<<(std::ostream& out, KVORPoint const& point);
std::ostream& operator<<(std::ostream& out, Gk_Domain const& domain);
