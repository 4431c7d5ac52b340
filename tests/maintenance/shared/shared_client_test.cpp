// libdevstat and libjobctl each carry a build of the status classes; loaded
// into the global symbol scope with libdevstat first, libjobctl's references
// bind to libdevstat's definitions, so the process has one NPA client and
// one alert handler, the engine libjobctl makes is the one the alert
// handler calls, and the stop check that engine hands on is the one the
// client's waits read.
#include "maintenance/devstat/AlertHandler.h"
#include "maintenance/devstat/Communications.h"
#include "maintenance/devstat/IPrintEngine.h"
#include "maintenance/devstat/PrinterDictionary.h"
#include "maintenance/devstat/UserIO.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <dlfcn.h>
#include <string>

namespace {

void* Load(const char* name)
{
    const char* dir = std::getenv("VSD_LIB_DIR");
    std::string path = std::string(dir ? dir : ".") + "/" + name;
    void* handle = dlopen(path.c_str(), RTLD_LAZY | RTLD_GLOBAL);
    EXPECT_NE(handle, nullptr) << dlerror();
    return handle;
}

bool AlwaysStop()
{
    return true;
}

template <typename Fn>
Fn Symbol(void* handle, const char* name)
{
    void* symbol = dlsym(handle, name);
    EXPECT_NE(symbol, nullptr) << name << ": " << dlerror();
    return reinterpret_cast<Fn>(symbol);
}

TEST(SharedClient, BothLibrariesShareOneClientAndOneAlertHandler)
{
    void* dictionaryLib = Load("libmodeldict.so");
    void* panelLib = Load("libpanelio.so");
    void* devstat = Load("libdevstat.so");
    void* jobctl = Load("libjobctl.so");
    ASSERT_TRUE(dictionaryLib && panelLib && devstat && jobctl);

    using CreateClient = Communications* (*)();
    auto devstatCreate = Symbol<CreateClient>(devstat, "create_NPA407Comm");
    auto jobctlCreate = Symbol<CreateClient>(jobctl, "create_NPA407Comm");
    ASSERT_NE(reinterpret_cast<void*>(devstatCreate), reinterpret_cast<void*>(jobctlCreate))
        << "each library exports a create function of its own build";
    Communications* client = jobctlCreate();
    EXPECT_EQ(client, devstatCreate());

    // Either library's code finds the same handler.
    using GetHandler = AlertHandler* (*)();
    const char* getHandler = "_ZN12AlertHandler11GetInstanceEv";
    AlertHandler* handler = Symbol<GetHandler>(jobctl, getHandler)();
    EXPECT_EQ(handler, Symbol<GetHandler>(devstat, getHandler)());
    EXPECT_EQ(*Symbol<AlertHandler**>(devstat, "_ZN12AlertHandler10m_InstanceE"), handler);

    // The engine that libjobctl makes is the one the handler calls.
    static PrinterDictionary* dictionary =
        Symbol<PrinterDictionary* (*)()>(dictionaryLib, "create_PrinterDictionary")();
    static UserIO* ui = Symbol<UserIO* (*)()>(panelLib, "create_UIO_CMD")();
    IPrintEngine* engine = Symbol<IPrintEngine* (*)()>(jobctl, "create_PrintEngine")();
    ASSERT_NE(engine, nullptr);
    EXPECT_EQ(engine->Initialize(dictionary, ui, nullptr, client), 0);
    EXPECT_EQ(handler->GetPrintEngine(), engine);

    // An alert code queued on the shared client and announced to the
    // handler is drained by the engine's error handling.
    client->COMM_PushErrorQueue(static_cast<COMM_ErrCode>(16));
    using Update = void (*)(AlertHandler*, COMM_ErrCode);
    Symbol<Update>(devstat, "_ZN12AlertHandler6UpdateE12COMM_ErrCode")(handler, static_cast<COMM_ErrCode>(16));
    EXPECT_EQ(client->COMM_GetErrorQueueSize(), 0);
    EXPECT_EQ(engine->GetCurrentState(), 0);

    // The program's stop request, handed to the engine, reaches the waits
    // of libdevstat's client.
    using StopRequested = bool (*)();
    const char* stopRequested = "_ZN7devstat13StopRequestedEv";
    EXPECT_FALSE(Symbol<StopRequested>(devstat, stopRequested)());
    engine->SetCancelJobPtr(&AlwaysStop);
    EXPECT_TRUE(Symbol<StopRequested>(devstat, stopRequested)());
    EXPECT_TRUE(Symbol<StopRequested>(jobctl, stopRequested)());

    Symbol<int (*)(IPrintEngine*)>(jobctl, "destroy_PrintEngine")(engine);
    EXPECT_EQ(handler->GetPrintEngine(), nullptr) << "a destroyed engine is forgotten";
    EXPECT_FALSE(Symbol<StopRequested>(devstat, stopRequested)()) << "and so is its stop check";
}

}  // namespace
