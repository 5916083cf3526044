#pragma once
// Compares what a GL back end's screen shows with a reference PNG.
//
//   EXPECT_TRUE(test_support::ScreenMatches(device.backend(), "tests/engine/ui/render/references", "popup"));
//
// A missing reference, or UPDATE_REFERENCES=1 in the environment, writes the picture as the
// reference and fails, so every new reference is looked at before it is committed. The
// picture of each run is also written to the test's temporary folder.

#include <gtest/gtest.h>

#include <string>

#include "engine/render/GlBackend.h"

namespace test_support {

// `folder` is relative to the source root. A channel may differ by `tolerance`, and at most
// `badFraction` of the pixels may differ by more.
::testing::AssertionResult ScreenMatches(engine::GlBackend& gl, const std::string& folder,
                                         const std::string& name, int tolerance = 8,
                                         double badFraction = 0.002);

}  // namespace test_support
