#pragma once
// Render-test helpers shared by the skeleton and particle pictures: one headless 256 x 256
// device per program, and comparison of the screen with a reference PNG.
//
// A missing reference, or UPDATE_REFERENCES=1, writes the picture as the reference and fails,
// so every new reference is looked at before it is committed.

#include <gtest/gtest.h>

#include <string>

#include "engine/render/GraphicsDevice.h"

namespace engine::test {

GraphicsDevice& PictureDevice();

// `folder` is relative to the source root ("tests/engine/skeleton/render/references").
::testing::AssertionResult ScreenMatches(const std::string& folder, const std::string& name,
                                         int tolerance = 8, double badFraction = 0.002);

}  // namespace engine::test
