// Reading uncompressed PCM WAV files into memory.
#include "wavfile.h"

#include <QtEndian>

namespace kp {

namespace {

quint16 u16(const QByteArray &b, qsizetype at) { return qFromLittleEndian<quint16>(b.constData() + at); }
quint32 u32(const QByteArray &b, qsizetype at) { return qFromLittleEndian<quint32>(b.constData() + at); }

} // namespace

// Walks the chunks after the 12-byte header and returns at the first "data" chunk, which needs an
// accepted "fmt " chunk before it; a later "fmt " replaces an earlier one.
std::optional<PcmSound> parseWav(const QByteArray &bytes)
{
    if (bytes.size() < 12 || !bytes.startsWith("RIFF") || bytes.mid(8, 4) != "WAVE")
        return std::nullopt;

    std::optional<QAudioFormat> format;
    // Chunks follow one another, each padded to an even length.
    for (qsizetype at = 12; at + 8 <= bytes.size();) {
        const QByteArray id = bytes.mid(at, 4);
        const qsizetype size = u32(bytes, at + 4);
        const qsizetype body = at + 8;
        // A chunk that claims more bytes than remain rejects the whole file instead of being cut
        // short.
        if (size > bytes.size() - body)
            return std::nullopt;
        if (id == "fmt ") {
            if (size < 16)
                return std::nullopt;
            const quint16 encoding = u16(bytes, body);
            const quint16 channels = u16(bytes, body + 2);
            const quint32 rate = u32(bytes, body + 4);
            // Offset 14 of the fmt body is bits per sample; the byte rate and block align at 8 and
            // 12 are not read.
            const quint16 bits = u16(bytes, body + 14);
            if (encoding != 1 || bits != 16 || channels < 1 || channels > 2 || rate < 8000 || rate > 192000)
                return std::nullopt;
            QAudioFormat f;
            f.setSampleFormat(QAudioFormat::Int16);
            f.setChannelCount(channels);
            f.setSampleRate(static_cast<int>(rate));
            format = f;
        } else if (id == "data") {
            if (!format)
                return std::nullopt;
            const qsizetype frame = format->bytesPerFrame();
            // Bytes of a trailing partial frame are dropped: stereo 16-bit frames take 4 bytes, so
            // a 1027-byte chunk keeps 1024.
            const qsizetype whole = size - size % frame;
            if (whole == 0)
                return std::nullopt;
            return PcmSound{*format, bytes.mid(body, whole)};
        }
        // An odd-sized chunk is followed by one pad byte, so a 5-byte chunk at 12 puts the next
        // one at 12 + 8 + 5 + 1 = 26.
        at = body + size + (size & 1);
    }
    return std::nullopt;
}

} // namespace kp
