// A modal box runs no event pump: while one is open, SIGTERM and SIGINT
// must end the program by themselves.
#include <gtest/gtest.h>

#include <csignal>

#include "platform/common/backend.h"

namespace {

TEST(CloseSignals, EndTheProgramWhileABoxIsOpen)
{
    for (int signal : {SIGTERM, SIGINT}) {
        EXPECT_EXIT(
            {
                platform_catch_close_signals();
                close_signals_end_program();
                raise(signal);
                _exit(3);  // reached only when the signal was swallowed
            },
            testing::KilledBySignal(signal), "")
            << signal;
    }
}

TEST(CloseSignals, OneThatAlreadyCameIsReportedSoNoBoxOpens)
{
    EXPECT_EXIT(
        {
            platform_catch_close_signals();
            raise(SIGTERM);
            _exit(close_signals_end_program() ? 0 : 4);
        },
        testing::ExitedWithCode(0), "");
}

}  // namespace
