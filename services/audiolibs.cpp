// The sound libraries, loaded by the audio thread rather than with the program.
#include "audiolibs.h"

#include "projectinfo.h"

#include <dlfcn.h>

namespace kp {

namespace {

// Finds every function of `Library` (listed by `forEach`) in `file`; all or nothing.
template <typename Library, typename ForEach>
std::unique_ptr<const Library> load(const char *file, ForEach forEach)
{
    // Local: the library's names never stand in for anybody else's.
    void *handle = ::dlopen(file, RTLD_NOW | RTLD_LOCAL);
    if (!handle)
        return nullptr;
    auto library = std::make_unique<Library>();
    bool complete = true;
    forEach(*library, [&](auto &pointer, const char *name) {
        pointer = reinterpret_cast<std::remove_reference_t<decltype(pointer)>>(::dlsym(handle, name));
        complete = complete && pointer;
    });
    if (!complete) {
        ::dlclose(handle);
        return nullptr;
    }
    // The handle is never closed: the pointers found here are all the caller keeps, and they
    // must stay good for as long as it holds them (the system's, for the rest of the run).
    // libpulse could not be unloaded anyway: it is linked never to be (-z nodelete).
    return library;
}

#define KP_RESOLVE(name) resolve(library.name, #name);

} // namespace

std::unique_ptr<const PulseLibrary> loadPulseLibrary(const char *file)
{
    return load<PulseLibrary>(file, [](PulseLibrary &library, auto resolve) { KP_PULSE_FUNCTIONS(KP_RESOLVE) });
}

std::unique_ptr<const SndfileLibrary> loadSndfileLibrary(const char *file)
{
    return load<SndfileLibrary>(file, [](SndfileLibrary &library, auto resolve) { KP_SNDFILE_FUNCTIONS(KP_RESOLVE) });
}

#undef KP_RESOLVE

const PulseLibrary *pulseLibrary()
{
    static const std::unique_ptr<const PulseLibrary> library = loadPulseLibrary(project::kPulseLibrary);
    return library.get();
}

const SndfileLibrary *sndfileLibrary()
{
    static const std::unique_ptr<const SndfileLibrary> library = loadSndfileLibrary(project::kSndfileLibrary);
    return library.get();
}

} // namespace kp
