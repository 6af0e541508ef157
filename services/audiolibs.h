// The sound libraries, libpulse and libsndfile, loaded by the audio thread rather than with
// the program: loading them and the libraries they bring took a good part of the program's
// start, and the audio thread starts once the window is up. Without them the game plays on
// in silence.
#pragma once

#include <pulse/pulseaudio.h>
#include <sndfile.h>

#include <memory>

namespace kp {

// The functions the sound cues call, each under its own name and with its own type.
#define KP_PULSE_FUNCTIONS(F)                                                                       \
    F(pa_channel_map_init_extend) F(pa_context_connect) F(pa_context_disconnect)                   \
    F(pa_context_get_state) F(pa_context_new_with_proplist) F(pa_context_unref)                    \
    F(pa_mainloop_dispatch) F(pa_mainloop_free) F(pa_mainloop_get_api) F(pa_mainloop_new)          \
    F(pa_mainloop_poll) F(pa_mainloop_prepare) F(pa_operation_cancel) F(pa_operation_get_state)    \
    F(pa_operation_unref) F(pa_proplist_free) F(pa_proplist_new) F(pa_proplist_sets)               \
    F(pa_sample_spec_valid) F(pa_stream_connect_playback) F(pa_stream_disconnect)                  \
    F(pa_stream_drain) F(pa_stream_get_state) F(pa_stream_new_with_proplist) F(pa_stream_unref)    \
    F(pa_stream_writable_size) F(pa_stream_write) F(pa_usec_to_bytes)
#define KP_SNDFILE_FUNCTIONS(F) F(sf_close) F(sf_open_virtual) F(sf_readf_float)

#define KP_FUNCTION_POINTER(name) decltype(&::name) name = nullptr;

struct PulseLibrary {
    KP_PULSE_FUNCTIONS(KP_FUNCTION_POINTER)
};

struct SndfileLibrary {
    KP_SNDFILE_FUNCTIONS(KP_FUNCTION_POINTER)
};

#undef KP_FUNCTION_POINTER

// The library in `file` (a name the dynamic loader looks up, or a path) with every function
// found, or nothing when the file is missing or lacks one of them. A loaded library stays.
std::unique_ptr<const PulseLibrary> loadPulseLibrary(const char *file);
std::unique_ptr<const SndfileLibrary> loadSndfileLibrary(const char *file);

// The system's libraries, loaded by the first call from any thread; nullptr without them.
const PulseLibrary *pulseLibrary();
const SndfileLibrary *sndfileLibrary();

} // namespace kp
