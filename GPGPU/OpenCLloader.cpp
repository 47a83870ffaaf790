#include "GPGPU/OpenCLloader.h"

#include <dlfcn.h>

#include <cstdlib>

extern "C" {

#define OMBRI_CLEW_DEFINE(name) PFN_cl##name __clew##name = nullptr;
OMBRI_CLEW_ENTRIES(OMBRI_CLEW_DEFINE)
#undef OMBRI_CLEW_DEFINE

} // extern "C"

namespace {

void* g_library = nullptr;
bool g_exitHandlerRegistered = false;

void clearTable()
{
#define OMBRI_CLEW_CLEAR(name) __clew##name = nullptr;
    OMBRI_CLEW_ENTRIES(OMBRI_CLEW_CLEAR)
#undef OMBRI_CLEW_CLEAR
}

// Runs after main: the table is cleared with the handle, so that a call from a
// late destructor meets a null entry (an error code) instead of unmapped code.
void closeAtExit()
{
    clearTable();
    if (g_library) {
        dlclose(g_library);
        g_library = nullptr;
    }
}

} // namespace

extern "C" int clewInit(const char* path)
{
    if (g_library)
        return 0;
    // dlopen("") would hand back the program itself.
    if (!path || !*path)
        return -1;
    // RTLD_NODELETE: the exit handler closes the handle, but the code stays
    // mapped, since the ICD loader and its driver may still have threads and
    // exit handlers of their own running at that point.
    void* handle = dlopen(path, RTLD_NOW | RTLD_GLOBAL | RTLD_NODELETE);
    if (!handle)
        return -1;
    if (!g_exitHandlerRegistered) {
        if (std::atexit(&closeAtExit) != 0) {
            dlclose(handle);
            return -2;
        }
        g_exitHandlerRegistered = true;
    }
    g_library = handle;
#define OMBRI_CLEW_LOAD(name) __clew##name = reinterpret_cast<PFN_cl##name>(dlsym(handle, "cl" #name));
    OMBRI_CLEW_ENTRIES(OMBRI_CLEW_LOAD)
#undef OMBRI_CLEW_LOAD
    bool complete = true;
#define OMBRI_CLEW_CHECK(name) complete = complete && __clew##name != nullptr;
    OMBRI_CLEW_REQUIRED(OMBRI_CLEW_CHECK)
#undef OMBRI_CLEW_CHECK
    if (!complete) {
        clearTable();
        dlclose(handle);
        g_library = nullptr;
        return -3;
    }
    return 0;
}

extern "C" int clewIsLoaded(void)
{
    return g_library != nullptr;
}
