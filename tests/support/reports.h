#pragma once

#include <gtest/gtest.h>

#include <string>
#include <vector>

// Every report of the error manager is recorded. One that the test has not claimed by its end
// fails it.

/// Claims the reports made since the last claim, each as "source:number", or as its text when it
/// has no source.
std::vector<std::string> takeReports();

/// Claims those reports and compares them: `EXPECT_TRUE(reported({"gk_partition:78"}))`.
testing::AssertionResult reported(std::vector<std::string> const& expected);

/// Claims those reports; succeeds when the text of one of them holds `words`.
testing::AssertionResult reportedThat(std::string const& words);

/// Starts the recording; the test programs' `main` calls it.
void recordReports();
