// Test entry point: every test runs inside one QApplication on the offscreen platform.
#include <QApplication>
#include <cstdio>
#include <cstdlib>
#include <gtest/gtest.h>

#if defined(__SANITIZE_ADDRESS__)
#include <sanitizer/common_interface_defs.h>

// The undefined-behaviour checks have a runtime of their own, which the death callback below
// does not reach: their report ends the program by a signal too (unless the environment says
// otherwise).
extern "C" const char *__ubsan_default_options()
{
    return "abort_on_error=1";
}
#endif

namespace {

// The last line of a run that reached its normal end: main returned 0 after every selected
// test ended and none failed. A test entry (tests/support/batch_tests.cmake) passes only on
// this line with the number of tests it names, so a test that ends the process early, even
// with status 0 (exit, _exit), fails its entry, as does a test that did not run; a skip shows
// in it. It is printed by a handler of the program's exit registered before the tests run, so
// after the application is destroyed and after every exit handler a test registers.
struct Tally {
    int ran, passed, skipped;
    bool ended;   // the tests' run came to its end and none failed
} tally;

void PrintEndLine(int status, void *)
{
    if (status != 0 || !tally.ended)
        return;
    std::printf("[ VLT-END ] tests ran: %d, passed: %d, skipped: %d\n", tally.ran, tally.passed,
                tally.skipped);
    std::fflush(stdout);
}

class EndLine : public ::testing::EmptyTestEventListener
{
public:
    EndLine()
    {
#if defined(__SANITIZE_ADDRESS__)
        // The leak check comes after the end line: a sanitizer's report ends the program by a
        // signal, which fails the entry whatever its output says.
        __sanitizer_set_death_callback(&std::abort);
#endif
        on_exit(&PrintEndLine, nullptr);
    }

    void OnTestEnd(const ::testing::TestInfo &test) override
    {
        ++tally.ran;
        if (test.result()->Skipped())
            ++tally.skipped;
        else if (test.result()->Passed())
            ++tally.passed;
    }

    void OnTestProgramEnd(const ::testing::UnitTest &unitTest) override
    {
        tally.ended = unitTest.Passed();
    }
};

} // namespace

int main(int argc, char **argv)
{
    if (!std::getenv("QT_QPA_PLATFORM"))
        setenv("QT_QPA_PLATFORM", "offscreen", 1);
    QApplication app(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);
    ::testing::UnitTest::GetInstance()->listeners().Append(new EndLine);
    return RUN_ALL_TESTS();
}
