// GoogleTest's plain main for the Windows layer's tests, except that a filter that selects no
// test fails the run.
#include "tests/support/run_selected_tests.h"

int main(int argc, char** argv)
{
    ::testing::InitGoogleTest(&argc, argv);
    return kestil::test::runSelectedTests();
}
