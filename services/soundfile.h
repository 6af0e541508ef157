// Reading a cue's WAV file from disk into 16-bit samples, with libsndfile.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace kp {

// Far more than a short cue needs (a minute of CD-quality stereo is about 10 MiB).
constexpr std::int64_t kMaxSoundFileBytes = 16 * 1024 * 1024;

// A decoded sound: interleaved signed 16-bit samples in the machine's byte order.
struct DecodedSound {
    int rate = 0;
    int channels = 0;
    std::vector<std::int16_t> samples;

    std::size_t frames() const { return channels ? samples.size() / std::size_t(channels) : 0; }
};

// The sound of the WAV file at `path` (any encoding libsndfile reads from a RIFF/WAVE or RF64
// container), or nothing when it is missing, not a regular file, larger than
// kMaxSoundFileBytes, not a WAV, or holds no samples, or when libsndfile is missing. Never
// blocks on a pipe or a device that stands in the file's place, and reads the file whole each
// call.
std::optional<DecodedSound> readSoundFile(const std::string &path);

} // namespace kp
