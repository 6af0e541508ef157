// Plays the game's sound cues from a folder, as the game does, on commands read from stdin,
// one a line: "welcome", "click", "sleep <ms>", "events off" and "events on", which stand for the
// desktop's switch for event sounds as the cues ask it, or "streams", which waits until the audio thread
// has taken up every request before it and prints how many streams the cues hold on the server
// and its own resident memory ("streams <n> rss <kB>"). At the end of
// input it prints the longest time a play request took ("longest request <us> us") and ends,
// cutting off what still sounds.
//   playcue <folder>
#include "services/cueplayer.h"
#include "services/soundcues.h"

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <fstream>
#include <iostream>
#include <string>
#include <thread>

namespace {

// VmRSS of this process, in kB; -1 if /proc doesn't say.
long residentKb()
{
    std::ifstream status("/proc/self/status");
    std::string key;
    while (status >> key) {
        if (key == "VmRSS:") {
            long kb = -1;
            status >> kb;
            return kb;
        }
        status.ignore(4096, '\n');
    }
    return -1;
}

} // namespace

int main(int argc, char *argv[])
{
    if (argc != 2) {
        std::fputs("usage: playcue <folder>  (commands on stdin: welcome, click, sleep <ms>, events off|on, streams)\n",
                   stderr);
        return 2;
    }
    using Clock = std::chrono::steady_clock;
    Clock::duration longest{};
    {
        std::atomic<bool> eventSounds{true};
        kp::WavSoundCues cues(QString::fromLocal8Bit(argv[1]), kp::WavSoundCues::Start::Now,
                              [&eventSounds] { return eventSounds.load(); });
        std::string word;
        while (std::cin >> word) {
            if (word == "sleep") {
                int ms = 0;
                std::cin >> ms;
                std::this_thread::sleep_for(std::chrono::milliseconds(ms));
                continue;
            }
            if (word == "events") {
                std::string state;
                std::cin >> state;
                eventSounds = state != "off";
                continue;
            }
            if (word == "streams") {
                // Once the audio thread has taken up what was asked for before.
                while (!cues.player().caughtUp())
                    std::this_thread::sleep_for(std::chrono::milliseconds(1));
                std::printf("streams %zu rss %ld\n", cues.player().streamsOpen(), residentKb());
                std::fflush(stdout);
                continue;
            }
            const Clock::time_point start = Clock::now();
            if (word == "welcome")
                cues.playWelcome();
            else if (word == "click")
                cues.playClick();
            else
                std::fprintf(stderr, "playcue: unknown command %s\n", word.c_str());
            longest = std::max(longest, Clock::now() - start);
        }
    }
    std::printf("longest request %lld us\n",
                static_cast<long long>(std::chrono::duration_cast<std::chrono::microseconds>(longest).count()));
    return 0;
}
