// Loads a component library by path into the global symbol scope and
// creates its object through the library's "create_" + class name. Later
// libraries bind to the classes of earlier ones (libjobctl to libdevstat).
#pragma once

#include <string>

class DLClassLoader {
public:
    DLClassLoader(const std::string& directory, const std::string& file, const std::string& className);
    DLClassLoader(const std::string& path, const std::string& className);
    // Calls "destroy_" + class name with the object when both exist, then
    // closes the library. The maintenance program never runs it: its
    // components live to the end of the process.
    ~DLClassLoader();
    DLClassLoader(const DLClassLoader&) = delete;
    DLClassLoader& operator=(const DLClassLoader&) = delete;

    // The created object, or none (the reason written to standard error).
    void* CreateObject();

private:
    void Open();

    std::string m_path;
    std::string m_className;
    void* m_library = nullptr;
    void* m_object = nullptr;
};
