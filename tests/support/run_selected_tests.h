#pragma once
// RUN_ALL_TESTS for the test mains, failing a run whose filter selects no test: a ctest entry
// whose filter no longer names a test (a renamed case, a changed seed) must not pass having run
// nothing. Listing the tests or printing the help runs none and is no failure.

#include <cstdio>
#include <gtest/gtest.h>

namespace kestil::test {

inline int runSelectedTests()
{
    // Set when GoogleTest goes through the selected tests; listing and the help never do.
    static bool iterated = false;
    struct Iterated : ::testing::EmptyTestEventListener
    {
        void OnTestIterationStart(const ::testing::UnitTest&, int) override { iterated = true; }
    };
    ::testing::UnitTest& unit = *::testing::UnitTest::GetInstance();
    unit.listeners().Append(new Iterated);
    const int result = RUN_ALL_TESTS();
    if (iterated && unit.test_to_run_count() == 0) {
        std::fprintf(stderr, "No test ran: the filter \"%s\" selects none of the %d tests.\n",
                     GTEST_FLAG_GET(filter).c_str(), unit.total_test_count());
        return 1;
    }
    return result;
}

} // namespace kestil::test
