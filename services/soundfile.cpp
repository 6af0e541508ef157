// Reading a cue's WAV file from disk into 16-bit samples, with libsndfile.
#include "soundfile.h"

#include "audiolibs.h"

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstring>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace kp {

namespace {

// A cue longer than this is cut: a compressed file within the size limit could otherwise
// unfold into hundreds of megabytes of samples.
constexpr sf_count_t kMaxSeconds = 60;

// The whole of a regular file of at most kMaxSoundFileBytes, or nothing. The file is opened
// without blocking and checked on the open descriptor, so a pipe, a device or a folder put in
// its place (even between a check and the open) is refused rather than read.
std::optional<std::vector<unsigned char>> readRegularFile(const std::string &path)
{
    const int fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY);
    if (fd < 0)
        return std::nullopt;
    std::optional<std::vector<unsigned char>> bytes;
    struct stat st {};
    if (::fstat(fd, &st) == 0 && S_ISREG(st.st_mode) && st.st_size <= kMaxSoundFileBytes) {
        // Read until the end rather than trusting the size: the file may be changing under us.
        std::vector<unsigned char> data(std::size_t(st.st_size) + 1);
        std::size_t have = 0;
        for (;;) {
            if (have == data.size()) {
                if (data.size() > std::size_t(kMaxSoundFileBytes))
                    break;
                data.resize(std::min(data.size() * 2, std::size_t(kMaxSoundFileBytes) + 1));
            }
            const ssize_t got = ::read(fd, data.data() + have, data.size() - have);
            if (got > 0) {
                have += std::size_t(got);
            } else if (got == 0) {
                data.resize(have);
                bytes = std::move(data);
                break;
            } else if (errno != EINTR) {
                break;
            }
        }
    }
    ::close(fd);
    return bytes;
}

// libsndfile reads the file from memory through these.
struct MemoryFile {
    const std::vector<unsigned char> &bytes;
    sf_count_t at = 0;
};

sf_count_t memoryLength(void *user) { return sf_count_t(static_cast<MemoryFile *>(user)->bytes.size()); }

sf_count_t memorySeek(sf_count_t offset, int whence, void *user)
{
    auto *file = static_cast<MemoryFile *>(user);
    const sf_count_t size = sf_count_t(file->bytes.size());
    sf_count_t to = offset;
    if (whence == SEEK_CUR)
        to += file->at;
    else if (whence == SEEK_END)
        to += size;
    if (to < 0 || to > size)
        return -1;
    file->at = to;
    return to;
}

sf_count_t memoryRead(void *into, sf_count_t count, void *user)
{
    auto *file = static_cast<MemoryFile *>(user);
    const sf_count_t n = std::clamp<sf_count_t>(sf_count_t(file->bytes.size()) - file->at, 0, count);
    std::memcpy(into, file->bytes.data() + file->at, std::size_t(n));
    file->at += n;
    return n;
}

sf_count_t memoryWrite(const void *, sf_count_t, void *) { return 0; }

sf_count_t memoryTell(void *user) { return static_cast<MemoryFile *>(user)->at; }

bool isWavContainer(int format)
{
    const int container = format & SF_FORMAT_TYPEMASK;
    return container == SF_FORMAT_WAV || container == SF_FORMAT_WAVEX || container == SF_FORMAT_RF64;
}

} // namespace

std::optional<DecodedSound> readSoundFile(const std::string &path)
{
    const SndfileLibrary *sndfile = sndfileLibrary();
    if (!sndfile)
        return std::nullopt;
    const std::optional<std::vector<unsigned char>> bytes = readRegularFile(path);
    if (!bytes)
        return std::nullopt;

    MemoryFile memory{*bytes};
    SF_VIRTUAL_IO io{memoryLength, memorySeek, memoryRead, memoryWrite, memoryTell};
    SF_INFO info{};
    SNDFILE *file = sndfile->sf_open_virtual(&io, SFM_READ, &info, &memory);
    if (!file)
        return std::nullopt;

    std::optional<DecodedSound> sound;
    if (isWavContainer(info.format) && info.channels >= 1 && info.channels <= 8 && info.samplerate >= 1000
        && info.samplerate <= 384000) {
        DecodedSound decoded;
        decoded.rate = info.samplerate;
        decoded.channels = info.channels;
        // Read as floats from -1 to 1 (libsndfile scales every encoding so) and clip to
        // 16 bits; read in blocks up to the end, as the header's frame count may lie.
        const sf_count_t maxFrames = kMaxSeconds * info.samplerate;
        constexpr sf_count_t kBlock = 4096;
        std::vector<float> block(std::size_t(kBlock * info.channels));
        sf_count_t frames = 0;
        while (frames < maxFrames) {
            const sf_count_t got = sndfile->sf_readf_float(file, block.data(), std::min(kBlock, maxFrames - frames));
            if (got <= 0)
                break;
            for (sf_count_t i = 0; i < got * info.channels; ++i) {
                const float v = std::clamp(block[std::size_t(i)], -1.0f, 1.0f);
                decoded.samples.push_back(std::int16_t(std::lrint(v * 32767.0f)));
            }
            frames += got;
        }
        decoded.samples.resize(std::size_t(frames * info.channels));
        if (frames > 0)
            sound = std::move(decoded);
    }
    sndfile->sf_close(file);
    return sound;
}

} // namespace kp
