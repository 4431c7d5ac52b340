// One lock for the environment variables that the transport and the
// programs loading it use to signal each other (BACKEND_EXITING, set by the
// print thread; END_OF_JOB_STOP_IT, set by the maintenance program's main
// thread). libhostlink exports the locked accessors below; the status and
// print-engine libraries and the maintenance program find them in the global
// symbol scope at each call, so they share libhostlink's lock once it is
// loaded, and fall back to a lock of their own while it is not.
#pragma once

#include <dlfcn.h>

#include <atomic>
#include <cstdlib>
#include <mutex>

extern "C" {

// 1 when the variable is set (any value), else 0.
int HDCEnvironmentIsSet(const char* name);
void HDCEnvironmentSet(const char* name, const char* value);
void HDCEnvironmentUnset(const char* name);
// Asks the transport's waits to give up, as END_OF_JOB_STOP_IT does. Only
// sets a lock-free flag, so a signal handler may call it through a pointer
// looked up beforehand (dlsym is not safe in a handler).
void HDCRequestStop(void);

}  // extern "C"

namespace hdcenv {

namespace detail {

using IsSetFn = int (*)(const char*);
using SetFn = void (*)(const char*, const char*);
using UnsetFn = void (*)(const char*);

// Used only while libhostlink is not loaded.
inline std::mutex& FallbackLock()
{
    static std::mutex lock;
    return lock;
}

// A found accessor is kept; a missing one is looked up again next time,
// since libhostlink may be loaded later.
template <typename Fn>
Fn Find(std::atomic<Fn>& cache, const char* symbol)
{
    Fn fn = cache.load(std::memory_order_acquire);
    if (fn == nullptr) {
        fn = reinterpret_cast<Fn>(dlsym(RTLD_DEFAULT, symbol));
        if (fn != nullptr)
            cache.store(fn, std::memory_order_release);
    }
    return fn;
}

inline std::atomic<IsSetFn>& IsSetCache()
{
    static std::atomic<IsSetFn> fn{nullptr};
    return fn;
}
inline std::atomic<SetFn>& SetCache()
{
    static std::atomic<SetFn> fn{nullptr};
    return fn;
}
inline std::atomic<UnsetFn>& UnsetCache()
{
    static std::atomic<UnsetFn> fn{nullptr};
    return fn;
}

}  // namespace detail

// True when libhostlink's accessors are reachable from here.
inline bool UsesTransportLock()
{
    return detail::Find(detail::IsSetCache(), "HDCEnvironmentIsSet") != nullptr;
}

inline bool IsSet(const char* name)
{
    if (auto fn = detail::Find(detail::IsSetCache(), "HDCEnvironmentIsSet"))
        return fn(name) != 0;
    std::lock_guard<std::mutex> guard(detail::FallbackLock());
    return std::getenv(name) != nullptr;
}

inline void Set(const char* name, const char* value)
{
    if (auto fn = detail::Find(detail::SetCache(), "HDCEnvironmentSet"))
        return fn(name, value);
    std::lock_guard<std::mutex> guard(detail::FallbackLock());
    setenv(name, value, 1);
}

inline void Unset(const char* name)
{
    if (auto fn = detail::Find(detail::UnsetCache(), "HDCEnvironmentUnset"))
        return fn(name);
    std::lock_guard<std::mutex> guard(detail::FallbackLock());
    unsetenv(name);
}

}  // namespace hdcenv
