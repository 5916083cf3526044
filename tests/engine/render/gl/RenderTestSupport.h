#pragma once
// Shared pieces of the render tests: one headless device for the whole program, and PNG
// comparison against references under tests/engine/render/gl/references/.
//
// A missing reference, or UPDATE_REFERENCES=1 in the environment, writes the picture there
// and fails, so a new reference is always looked at before it is committed.

#include <gtest/gtest.h>

#include <string>

#include "engine/render/GraphicsDevice.h"

namespace engine::test {

// Made on first use and kept for the run: context creation is the slow part on llvmpipe.
GraphicsDevice& Device();

// Compares the screen with the reference `name`.png: a channel may differ by `tolerance`,
// and at most `badFraction` of the pixels may differ more.
::testing::AssertionResult MatchesReference(const std::string& name, int tolerance = 8,
                                            double badFraction = 0.002);

}  // namespace engine::test
