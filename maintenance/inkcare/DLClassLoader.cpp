// Component loader: see DLClassLoader.h.
#include "maintenance/inkcare/DLClassLoader.h"

#include <cstdio>
#include <dlfcn.h>

namespace {

// Prints the loader's own text for the last failure, so callers must clear dlerror before the call
// that may fail, or an older message could be shown.
void ReportLoaderError()
{
    const char* error = dlerror();
    std::fprintf(stderr, "ERROR: %s\n", error ? error : "unknown loader error");
}

}  // namespace

DLClassLoader::DLClassLoader(const std::string& directory, const std::string& file,
                             const std::string& className)
    : m_path(directory + file), m_className(className)
{
    Open();
}

DLClassLoader::DLClassLoader(const std::string& path, const std::string& className)
    : m_path(path), m_className(className)
{
    Open();
}

void DLClassLoader::Open()
{
    // Clears any earlier loader error so that a failed dlopen reports its own reason.
    dlerror();
    m_library = dlopen(m_path.c_str(), RTLD_LAZY | RTLD_GLOBAL);
    if (!m_library)
        ReportLoaderError();
}

DLClassLoader::~DLClassLoader()
{
    // Without a library no object was created and nothing is closed.
    if (!m_library)
        return;
    if (m_object) {
        using Destroy = int (*)(void*);
        // A library without a destroy_ function leaves the object alive, and its int result is
        // ignored.
        if (auto destroy = reinterpret_cast<Destroy>(dlsym(m_library, ("destroy_" + m_className).c_str())))
            destroy(m_object);
    }
    dlclose(m_library);
}

void* DLClassLoader::CreateObject()
{
    if (!m_library)
        return nullptr;
    // Cleared again so that a missing create_ symbol reports its own lookup error.
    dlerror();
    using Create = void* (*)();
    auto create = reinterpret_cast<Create>(dlsym(m_library, ("create_" + m_className).c_str()));
    if (!create) {
        ReportLoaderError();
        return nullptr;
    }
    // Only the latest object is kept: a second call replaces it, and the destructor destroys only
    // that one.
    m_object = create();
    return m_object;
}
