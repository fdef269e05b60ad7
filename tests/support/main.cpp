/*
 * Runs the GoogleTest tests with error reports being recorded.
 */
#include <gtest/gtest.h>

#include "support/reports.h"

int main(int argc, char** argv) {
  testing::InitGoogleTest(&argc, argv);
  recordReports();
  return RUN_ALL_TESTS();
}
