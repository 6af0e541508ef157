// Reading uncompressed PCM WAV files into memory.
#pragma once

#include <QAudioFormat>
#include <QByteArray>

#include <optional>

namespace kp {

struct PcmSound {
    QAudioFormat format;
    QByteArray samples;  // interleaved, little-endian, as in the file
};

// The sound in a RIFF/WAVE file of 16-bit PCM, mono or stereo. Anything else (another
// encoding, a truncated or garbled file) gives no sound.
std::optional<PcmSound> parseWav(const QByteArray &bytes);

} // namespace kp
