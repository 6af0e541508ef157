// Short sounds played through the PulseAudio client library on a thread of their own.
#include "cueplayer.h"

#include "audiolibs.h"
#include "projectinfo.h"
#include "soundfile.h"

#include <algorithm>
#include <atomic>
#include <chrono>
#include <climits>
#include <cstdint>
#include <mutex>
#include <optional>
#include <thread>

#include <sys/eventfd.h>
#include <unistd.h>

namespace kp {

namespace {

using Clock = std::chrono::steady_clock;
using namespace std::chrono_literals;

// Connection attempts start only when a cue wants the server, and at most this often.
constexpr auto kConnectInterval = 1s;
// A server that hasn't finished the handshake by then (stopped, overloaded) is given up; the
// next cue after the interval tries again.
constexpr auto kConnectTimeout = 3s;
// A cue that can't start sounding this long after it was asked for is dropped: late, it would
// no longer belong to its move.
constexpr auto kFreshFor = 1500ms;
// A stream the server hasn't set up by then is closed, so a frozen server gets no backlog of
// stale cues to play all at once when it wakes.
constexpr auto kStartTimeout = 2s;
// Streams the server has left unanswered, past which it is taken to have stopped answering
// (stopped, hung) with its socket still open. The library lets go of such streams only with
// their connection, so that is dropped: otherwise every cue would leave one more behind for as
// long as the server stays like that. A server that answers at all keeps far fewer waiting.
constexpr std::size_t kMaxUnanswered = 8;
// Beyond the length of the sound, for a server that stops answering in the middle of it.
constexpr auto kDrainGrace = 3s;
// Short buffering, so that a cue starts as soon as its first samples arrive.
constexpr pa_usec_t kLatency = 40 * PA_USEC_PER_MSEC;
// The first write hands over up to this much, more than the server asks for: all of a usual
// cue (seconds of sound), so that it plays through even when this thread is held up on a busy
// machine. Well within the buffer any server grants a stream.
constexpr std::size_t kFirstWriteBytes = 1024 * 1024;

} // namespace

struct CuePlayer::Worker {
    Worker(std::vector<std::string> names, Gate cueGate);
    ~Worker();

    // What one cue is doing on the audio thread.
    struct Cue {
        std::string name;
        std::optional<DecodedSound> waiting;  // decoded, waiting for the server
        Clock::time_point askedAt;
        DecodedSound playing;
        std::size_t written = 0;  // samples of `playing` handed to the stream
        pa_stream *stream = nullptr;
        pa_operation *drain = nullptr;
        bool started = false;  // the server has set the stream up
        Clock::time_point deadline;
    };

    void start();
    void run();
    bool takeRequests();
    void play(Cue &cue, DecodedSound sound);
    void service();
    void serviceStream(Cue &cue, Clock::time_point now);
    void startStream(Cue &cue, Clock::time_point now);
    void stop(Cue &cue);
    void closeStreams();
    void connectIfDue(Clock::time_point now);
    void dropContext();
    void dropContextIfUnanswered();
    int timeoutUs(Clock::time_point now) const;
    bool contextReady() const { return context && pulse->pa_context_get_state(context) == PA_CONTEXT_READY; }

    static void wakeFdReadable(pa_mainloop_api *, pa_io_event *, int fd, pa_io_event_flags_t, void *)
    {
        std::uint64_t count;
        while (::read(fd, &count, sizeof count) > 0) {
        }
    }

    // Shared with the callers' threads, under `mutex`. A request wakes the loop through
    // `wakeFd`, which only the audio thread clears, and only before it looks at the requests:
    // no request can slip in unseen between the two.
    const std::size_t cueCount;
    std::mutex mutex;
    std::vector<std::optional<std::string>> requested;
    std::uint64_t asked = 0;  // requests made so far
    bool quit = false;
    int wakeFd = -1;

    // Written by the audio thread alone, read by any thread: the streams it holds as of its last
    // pass, and how many of the requests it has dealt with.
    std::atomic<std::size_t> streamsOpen{0};
    std::atomic<std::uint64_t> handled{0};

    // The audio thread's own.
    const Gate gate;
    const PulseLibrary *pulse = nullptr;
    pa_mainloop *loop = nullptr;
    pa_io_event *wakeEvent = nullptr;
    pa_context *context = nullptr;
    Clock::time_point connectStarted;
    Clock::time_point nextAttempt;
    std::vector<Cue> cues;
    // Streams done with. The library can't close a stream the server is still setting up, so
    // such a stream waits here until the server answers, or until its connection is dropped.
    std::vector<pa_stream *> closing;

    // The caller's: the audio thread itself, once start() has run.
    std::thread thread;
};

CuePlayer::Worker::Worker(std::vector<std::string> names, Gate cueGate)
    : cueCount(names.size())
    , requested(names.size())
    , gate(std::move(cueGate))
{
    for (std::string &name : names)
        cues.push_back(Cue{std::move(name), {}, {}, {}, 0, nullptr, nullptr, false, {}});
    wakeFd = ::eventfd(0, EFD_NONBLOCK | EFD_CLOEXEC);
}

void CuePlayer::Worker::start()
{
    if (thread.joinable() || wakeFd < 0)
        return;
    try {
        thread = std::thread([this] { run(); });
    } catch (const std::system_error &) {
        // No thread, no sound; the requests are noted and never played.
    }
}

CuePlayer::Worker::~Worker()
{
    if (thread.joinable()) {
        {
            const std::lock_guard lock(mutex);
            quit = true;
        }
        const std::uint64_t one = 1;
        [[maybe_unused]] const ssize_t n = ::write(wakeFd, &one, sizeof one);
        thread.join();
    }
    if (wakeFd >= 0)
        ::close(wakeFd);
}

void CuePlayer::Worker::run()
{
    // The library is loaded here, off the game's thread; without it the cues stay silent.
    pulse = pulseLibrary();
    loop = pulse ? pulse->pa_mainloop_new() : nullptr;
    if (!loop)
        return;
    pa_mainloop_api *api = pulse->pa_mainloop_get_api(loop);
    wakeEvent = api->io_new(api, wakeFd, PA_IO_EVENT_INPUT, wakeFdReadable, nullptr);
    while (wakeEvent && takeRequests()) {
        service();
        streamsOpen = closing.size()
            + std::size_t(std::count_if(cues.begin(), cues.end(), [](const Cue &c) { return c.stream != nullptr; }));
        // Sleeps until the server, a request or the nearest deadline needs attention; with
        // nothing playing and nothing waiting there is no deadline at all.
        if (pulse->pa_mainloop_prepare(loop, timeoutUs(Clock::now())) < 0 || pulse->pa_mainloop_poll(loop) < 0
            || pulse->pa_mainloop_dispatch(loop) < 0)
            break;
    }
    for (Cue &cue : cues)
        stop(cue);
    dropContext();
    streamsOpen = 0;
    if (wakeEvent)
        api->io_free(wakeEvent);
    pulse->pa_mainloop_free(loop);
}

bool CuePlayer::Worker::takeRequests()
{
    std::vector<std::optional<std::string>> taken(cueCount);
    std::uint64_t seen = 0;
    {
        const std::lock_guard lock(mutex);
        if (quit)
            return false;
        taken.swap(requested);
        seen = asked;
    }
    for (std::size_t i = 0; i < taken.size(); ++i) {
        if (!taken[i])
            continue;
        // A new request cuts off the same cue, whether or not its new file plays.
        stop(cues[i]);
        cues[i].waiting.reset();
        if (gate && !gate())
            continue;
        // The file is read again every time: a replaced file is heard at the next cue, and a
        // broken one silences this cue only.
        if (std::optional<DecodedSound> sound = readSoundFile(*taken[i]))
            play(cues[i], std::move(*sound));
    }
    handled = seen;
    return true;
}

void CuePlayer::Worker::play(Cue &cue, DecodedSound sound)
{
    const Clock::time_point now = Clock::now();
    dropContextIfUnanswered();
    if (contextReady()) {
        cue.playing = std::move(sound);
        startStream(cue, now);
        return;
    }
    cue.waiting = std::move(sound);
    cue.askedAt = now;
    connectIfDue(now);
}

void CuePlayer::Worker::service()
{
    const Clock::time_point now = Clock::now();
    closeStreams();
    dropContextIfUnanswered();
    if (context) {
        const pa_context_state_t state = pulse->pa_context_get_state(context);
        if (!PA_CONTEXT_IS_GOOD(state) || (state != PA_CONTEXT_READY && now - connectStarted > kConnectTimeout))
            dropContext();
    }
    for (Cue &cue : cues) {
        if (cue.waiting && now - cue.askedAt > kFreshFor)
            cue.waiting.reset();
        if (cue.waiting && contextReady()) {
            cue.playing = std::move(*cue.waiting);
            cue.waiting.reset();
            startStream(cue, now);
        }
        if (cue.stream)
            serviceStream(cue, now);
    }
    if (std::any_of(cues.begin(), cues.end(), [](const Cue &c) { return c.waiting.has_value(); }))
        connectIfDue(now);
}

void CuePlayer::Worker::startStream(Cue &cue, Clock::time_point now)
{
    const pa_sample_spec format{PA_SAMPLE_S16NE, std::uint32_t(cue.playing.rate), std::uint8_t(cue.playing.channels)};
    if (!pulse->pa_sample_spec_valid(&format))
        return;
    pa_channel_map map;
    pulse->pa_channel_map_init_extend(&map, format.channels, PA_CHANNEL_MAP_WAVEEX);
    pa_proplist *props = pulse->pa_proplist_new();
    pulse->pa_proplist_sets(props, PA_PROP_MEDIA_ROLE, "event");
    pulse->pa_proplist_sets(props, PA_PROP_EVENT_ID, cue.name.c_str());
    cue.stream = pulse->pa_stream_new_with_proplist(context, cue.name.c_str(), &format, &map, props);
    pulse->pa_proplist_free(props);
    if (!cue.stream)
        return;
    pa_buffer_attr buffer;
    buffer.maxlength = std::uint32_t(-1);
    buffer.tlength = std::uint32_t(pulse->pa_usec_to_bytes(kLatency, &format));
    buffer.prebuf = std::uint32_t(-1);
    buffer.minreq = std::uint32_t(-1);
    buffer.fragsize = std::uint32_t(-1);
    if (pulse->pa_stream_connect_playback(cue.stream, nullptr, &buffer, PA_STREAM_ADJUST_LATENCY, nullptr, nullptr) < 0) {
        stop(cue);
        return;
    }
    cue.written = 0;
    cue.started = false;
    cue.deadline = now + kStartTimeout;
}

void CuePlayer::Worker::serviceStream(Cue &cue, Clock::time_point now)
{
    const pa_stream_state_t state = pulse->pa_stream_get_state(cue.stream);
    if (!PA_STREAM_IS_GOOD(state) || now > cue.deadline) {
        stop(cue);
        return;
    }
    if (state != PA_STREAM_READY)
        return;
    if (!cue.started) {
        cue.started = true;
        const auto length = std::chrono::microseconds(
            std::int64_t(cue.playing.frames()) * 1000000 / cue.playing.rate);
        cue.deadline = now + length + kDrainGrace;
    }
    // Hands over the sound at once, or the first part of a long one; the rest goes as the
    // server asks for it.
    const std::size_t frameBytes = sizeof(std::int16_t) * std::size_t(cue.playing.channels);
    std::size_t writable = pulse->pa_stream_writable_size(cue.stream);
    const std::size_t left = (cue.playing.samples.size() - cue.written) * sizeof(std::int16_t);
    if (writable != std::size_t(-1) && left > 0) {
        if (cue.written == 0)
            writable = std::max(writable, kFirstWriteBytes);
        const std::size_t bytes = std::min(writable, left) / frameBytes * frameBytes;
        if (bytes > 0 && pulse->pa_stream_write(cue.stream, cue.playing.samples.data() + cue.written, bytes, nullptr, 0,
                                         PA_SEEK_RELATIVE) == 0)
            cue.written += bytes / sizeof(std::int16_t);
    }
    if (cue.written < cue.playing.samples.size())
        return;
    if (!cue.drain) {
        // Draining also starts a sound shorter than the start-up buffer.
        cue.drain = pulse->pa_stream_drain(cue.stream, nullptr, nullptr);
        if (!cue.drain)
            stop(cue);
    } else if (pulse->pa_operation_get_state(cue.drain) != PA_OPERATION_RUNNING) {
        // Played out: nothing stays open on the server.
        stop(cue);
    }
}

void CuePlayer::Worker::stop(Cue &cue)
{
    if (cue.drain) {
        pulse->pa_operation_cancel(cue.drain);
        pulse->pa_operation_unref(cue.drain);
        cue.drain = nullptr;
    }
    if (cue.stream) {
        closing.push_back(cue.stream);
        cue.stream = nullptr;
        closeStreams();
    }
    cue.playing = {};
    cue.written = 0;
}

void CuePlayer::Worker::closeStreams()
{
    std::erase_if(closing, [this](pa_stream *stream) {
        const pa_stream_state_t state = pulse->pa_stream_get_state(stream);
        if (state == PA_STREAM_CREATING)
            return false;
        if (state == PA_STREAM_READY)
            pulse->pa_stream_disconnect(stream);
        pulse->pa_stream_unref(stream);
        return true;
    });
}

void CuePlayer::Worker::connectIfDue(Clock::time_point now)
{
    if (context || now < nextAttempt)
        return;
    nextAttempt = now + kConnectInterval;
    pa_proplist *props = pulse->pa_proplist_new();
    pulse->pa_proplist_sets(props, PA_PROP_APPLICATION_NAME, project::kName);
    pulse->pa_proplist_sets(props, PA_PROP_APPLICATION_ID, project::kAppId);
    pulse->pa_proplist_sets(props, PA_PROP_APPLICATION_ICON_NAME, project::kAppId);
    context = pulse->pa_context_new_with_proplist(pulse->pa_mainloop_get_api(loop), nullptr, props);
    pulse->pa_proplist_free(props);
    if (!context)
        return;
    // Never starts a server of its own: the desktop's server, or silence.
    connectStarted = now;
    if (pulse->pa_context_connect(context, nullptr, PA_CONTEXT_NOAUTOSPAWN, nullptr) < 0)
        dropContext();
}

void CuePlayer::Worker::dropContext()
{
    if (!context)
        return;
    for (Cue &cue : cues)
        stop(cue);
    // Disconnecting the context ends its streams, those still being set up included.
    for (pa_stream *stream : closing)
        pulse->pa_stream_unref(stream);
    closing.clear();
    pulse->pa_context_disconnect(context);
    pulse->pa_context_unref(context);
    context = nullptr;
}

void CuePlayer::Worker::dropContextIfUnanswered()
{
    if (closing.size() >= kMaxUnanswered)
        dropContext();
}

int CuePlayer::Worker::timeoutUs(Clock::time_point now) const
{
    std::optional<Clock::time_point> next;
    const auto consider = [&next](Clock::time_point t) { next = next ? std::min(*next, t) : t; };
    if (context && pulse->pa_context_get_state(context) != PA_CONTEXT_READY)
        consider(connectStarted + kConnectTimeout);
    for (const Cue &cue : cues) {
        if (cue.waiting) {
            consider(cue.askedAt + kFreshFor);
            if (!context)
                consider(nextAttempt);
        }
        if (cue.stream)
            consider(cue.deadline);
    }
    if (!next)
        return -1;
    // Rounded up, so the loop wakes after the deadline rather than just before it.
    const auto us = std::chrono::ceil<std::chrono::microseconds>(*next - now).count() + 1000;
    return int(std::clamp<std::int64_t>(us, 0, INT_MAX));
}

CuePlayer::CuePlayer(std::vector<std::string> cueNames, bool startNow, Gate gate)
    : worker_(std::make_unique<Worker>(std::move(cueNames), std::move(gate)))
{
    if (startNow)
        start();
}

void CuePlayer::start()
{
    worker_->start();
}

CuePlayer::~CuePlayer() = default;

std::size_t CuePlayer::streamsOpen() const
{
    return worker_->streamsOpen;
}

bool CuePlayer::caughtUp() const
{
    const std::lock_guard lock(worker_->mutex);
    return worker_->handled == worker_->asked;
}

void CuePlayer::request(std::size_t cue, std::string path)
{
    Worker &w = *worker_;
    if (cue >= w.cueCount || w.wakeFd < 0)
        return;
    {
        const std::lock_guard lock(w.mutex);
        w.requested[cue] = std::move(path);
        ++w.asked;
    }
    const std::uint64_t one = 1;
    [[maybe_unused]] const ssize_t n = ::write(w.wakeFd, &one, sizeof one);
}

} // namespace kp
