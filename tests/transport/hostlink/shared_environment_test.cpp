// The environment variables that signal between the transport's print
// thread, the status and print-engine libraries and the maintenance program
// are read and set under one lock. This program replaces the C library's
// environment functions with counting wrappers: every call touches one plain
// counter, so ThreadSanitizer reports a race as soon as a reader or writer
// anywhere in the process bypasses the transport's lock.
#include <dlfcn.h>

#include <atomic>
#include <cstdlib>
#include <thread>

#include <gtest/gtest.h>

#include "maintenance/devstat/BackendExiting.h"
#include "transport/hostlink/Environment.h"
#include "transport/interface/SharedEnvironment.h"

namespace {

using GetenvFn = char* (*)(const char*);
using SetenvFn = int (*)(const char*, const char*, int);
using UnsetenvFn = int (*)(const char*);

// Deliberately not atomic: it is what the race detector watches.
unsigned long g_environmentCalls = 0;

template <typename Fn>
Fn Next(const char* symbol)
{
    static_assert(sizeof(Fn) == sizeof(void*), "function pointers fit a data pointer");
    return reinterpret_cast<Fn>(dlsym(RTLD_NEXT, symbol));
}

GetenvFn RealGetenv()
{
    static const GetenvFn fn = Next<GetenvFn>("getenv");
    return fn;
}
SetenvFn RealSetenv()
{
    static const SetenvFn fn = Next<SetenvFn>("setenv");
    return fn;
}
UnsetenvFn RealUnsetenv()
{
    static const UnsetenvFn fn = Next<UnsetenvFn>("unsetenv");
    return fn;
}

}  // namespace

extern "C" {

char* getenv(const char* name) noexcept
{
    ++g_environmentCalls;
    return RealGetenv()(name);
}

int setenv(const char* name, const char* value, int overwrite) noexcept
{
    ++g_environmentCalls;
    return RealSetenv()(name, value, overwrite);
}

int unsetenv(const char* name) noexcept
{
    ++g_environmentCalls;
    return RealUnsetenv()(name);
}

}  // extern "C"

namespace {

class SharedEnvironmentTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        hdcenv::Unset("BACKEND_EXITING");
        hdcenv::Unset("END_OF_JOB_STOP_IT");
    }
    void TearDown() override { SetUp(); }
};

TEST_F(SharedEnvironmentTest, OutsideCodeFindsTheTransportsAccessors)
{
    ASSERT_TRUE(hdcenv::UsesTransportLock());
    EXPECT_FALSE(devstat::BackendExiting());
    // Set by the transport, seen by the status library.
    hostlink::env::Set("BACKEND_EXITING", " ");
    EXPECT_TRUE(devstat::BackendExiting());
    hostlink::env::Unset("BACKEND_EXITING");
    EXPECT_FALSE(devstat::BackendExiting());
    // Set by the maintenance program, seen by the transport, value kept.
    hdcenv::Set("END_OF_JOB_STOP_IT", " ");
    EXPECT_TRUE(hostlink::env::IsSet("END_OF_JOB_STOP_IT"));
    EXPECT_EQ(" ", hostlink::env::Get("END_OF_JOB_STOP_IT"));
    const unsigned long before = g_environmentCalls;
    (void)devstat::BackendExiting();
    EXPECT_GT(g_environmentCalls, before) << "the wrappers are in use, so the race check below is live";
}

TEST_F(SharedEnvironmentTest, NullArgumentsAreRefused)
{
    EXPECT_EQ(0, HDCEnvironmentIsSet(nullptr));
    HDCEnvironmentSet(nullptr, " ");
    HDCEnvironmentSet("END_OF_JOB_STOP_IT", nullptr);
    HDCEnvironmentUnset(nullptr);
    EXPECT_FALSE(hostlink::env::IsSet("END_OF_JOB_STOP_IT"));
}

// The print thread sets BACKEND_EXITING, the maintenance program's main
// thread sets END_OF_JOB_STOP_IT, and the status and print-engine code polls
// BACKEND_EXITING while the transport reads its own settings. A bypass of the
// lock on any side is a race on the counter above.
TEST_F(SharedEnvironmentTest, ReadersAndWritersOnThreadsShareOneLock)
{
    constexpr int kRounds = 2000;
    std::atomic<int> seenExiting{0};
    std::thread printThread([] {
        for (int i = 0; i < kRounds; ++i) {
            hostlink::env::Set("BACKEND_EXITING", " ");
            (void)hostlink::env::IsSet("END_OF_JOB_STOP_IT");
            hostlink::env::Unset("BACKEND_EXITING");
        }
        hostlink::env::Set("BACKEND_EXITING", " ");
    });
    std::thread statusPoller([&seenExiting] {
        for (int i = 0; i < kRounds; ++i)
            if (devstat::BackendExiting())
                seenExiting.fetch_add(1, std::memory_order_relaxed);
    });
    for (int i = 0; i < kRounds; ++i) {
        hdcenv::Set("END_OF_JOB_STOP_IT", " ");
        (void)hostlink::env::GetUnsigned("CIRCULARBUFFERSIZE", 0);
        hdcenv::Unset("END_OF_JOB_STOP_IT");
    }
    printThread.join();
    statusPoller.join();
    EXPECT_TRUE(devstat::BackendExiting()) << "the print thread's last word stands";
    EXPECT_LE(seenExiting.load(), kRounds);
}

}  // namespace
