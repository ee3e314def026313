#pragma once
#include "engine/base/Utilities.h"

#include <gtest/gtest.h>

#include <source_location>

namespace testing_support
{

// Declares the engine debug halts the test provoked on purpose since the last declaration: checks their
// count and takes them off the count the test main checks when the test ends, where a halt no declaration
// took fails the test.
// The message tells the case apart when the count is wrong.
inline void ExpectDebugHalts(int nCount, const testing::Message& message = testing::Message(),
                             std::source_location where = std::source_location::current())
{
    testing::ScopedTrace trace(where.file_name(), static_cast<int>(where.line()), "ExpectDebugHalts");
    EXPECT_EQ(DebugHaltCount(), nCount) << message << "; the last debug halt: " << DebugHaltLastMessage();
    DebugHaltReset();
}

} // namespace testing_support
