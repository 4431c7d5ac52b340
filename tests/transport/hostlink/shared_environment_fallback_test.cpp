// Without the transport library in the process, the environment accessors
// of the status library and the maintenance program fall back to a lock of
// their own and keep the variables' meaning.
#include <cstdlib>
#include <thread>

#include <gtest/gtest.h>

#include "maintenance/devstat/BackendExiting.h"
#include "transport/interface/SharedEnvironment.h"

namespace {

TEST(SharedEnvironmentFallbackTest, WorksWithoutTheTransport)
{
    ASSERT_FALSE(hdcenv::UsesTransportLock());
    hdcenv::Unset("BACKEND_EXITING");
    EXPECT_FALSE(devstat::BackendExiting());
    hdcenv::Set("BACKEND_EXITING", " ");
    EXPECT_TRUE(devstat::BackendExiting());
    EXPECT_STREQ(" ", std::getenv("BACKEND_EXITING"));
    hdcenv::Unset("BACKEND_EXITING");
    EXPECT_FALSE(devstat::BackendExiting());
}

TEST(SharedEnvironmentFallbackTest, ThreadsShareTheFallbackLock)
{
    std::thread writer([] {
        for (int i = 0; i < 1000; ++i) {
            hdcenv::Set("END_OF_JOB_STOP_IT", " ");
            hdcenv::Unset("END_OF_JOB_STOP_IT");
        }
    });
    for (int i = 0; i < 1000; ++i)
        (void)devstat::BackendExiting();
    writer.join();
    EXPECT_FALSE(hdcenv::IsSet("END_OF_JOB_STOP_IT"));
}

}  // namespace
