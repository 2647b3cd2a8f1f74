// The tests that the entries tests/support/batch_tests.cmake writes must carry whole: a type
// name and printed parameters holding CMake's list characters and line breaks, tests that end
// the process early with status 0 or change its status at exit, skips, a failure and a
// disabled test. Not a test program of its own: check.cmake writes this program's entries,
// runs them and checks each entry's result against what its tests did.
#include <gtest/gtest.h>

#include <cstdlib>
#include <ostream>
#include <string>
#include <unistd.h>

namespace {

int Twice(int n)
{
    return n * 2;
}

// A suite whose listed name holds an open bracket: the suites listed after it keep their entries.
struct BracketName {
    template <typename T>
    static std::string GetName(int)
    {
        return "[";
    }
};
template <typename T>
class Typed : public ::testing::Test
{
};
TYPED_TEST_SUITE(Typed, ::testing::Types<int>, BracketName);
TYPED_TEST(Typed, Holds)
{
    EXPECT_EQ(sizeof(TypeParam), sizeof(int));
}

// Every test after the one that ends the process fails with it.
TEST(EndsEarly, Passes)
{
    EXPECT_EQ(Twice(3), 6);
}
TEST(EndsEarly, ExitsWithZero)
{
    std::exit(0);
}
TEST(EndsEarly, NeverRuns)
{
    EXPECT_EQ(Twice(4), 8);
}

TEST(QuickExit, EndsWithUnderscoreExit)
{
    _exit(0);
}

// The tests pass; an exit handler the test registers ends the program with status 3.
TEST(ExitHandler, ChangesTheStatus)
{
    std::atexit([] { std::_Exit(3); });
    EXPECT_EQ(Twice(1), 2);
}

TEST(Skips, Passes)
{
    EXPECT_EQ(Twice(5), 10);
}
TEST(Skips, IsSkipped)
{
    GTEST_SKIP() << "skipped on purpose";
}

TEST(Fails, Passes)
{
    EXPECT_EQ(Twice(6), 12);
}
TEST(Fails, Fails)
{
    EXPECT_EQ(Twice(7), 15) << "fails on purpose";
}

// Five plain tests: a batch and one that the check's ALONE runs by itself.
TEST(Passes, One)
{
    EXPECT_EQ(Twice(8), 16);
}
TEST(Passes, Two)
{
    EXPECT_EQ(Twice(9), 18);
}
TEST(Passes, Three)
{
    EXPECT_EQ(Twice(10), 20);
}
TEST(Passes, Four)
{
    EXPECT_EQ(Twice(11), 22);
}
TEST(Passes, Five)
{
    EXPECT_EQ(Twice(12), 24);
}

TEST(Off, DISABLED_NeverRuns)
{
    ADD_FAILURE() << "a disabled test ran";
}

#if defined(__SANITIZE_ADDRESS__)
// The leak check at exit comes after the end line.
TEST(Leaks, DropsABlock)
{
    char *volatile block = new char[64];
    block[0] = 1;
}
#endif

// A parameter printed as it stands.
struct Printed {
    const char *text;
};
void PrintTo(const Printed &p, std::ostream *os)
{
    *os << p.text;
}

class Params : public ::testing::TestWithParam<Printed>
{
};
TEST_P(Params, Value)
{
    EXPECT_NE(GetParam().text[0], '\0');
}
INSTANTIATE_TEST_SUITE_P(Printed, Params,
                         ::testing::Values(Printed{"["}, Printed{"a;b\n  Fake\n]=]"}));

} // namespace
