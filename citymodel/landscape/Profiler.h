#pragma once
// A shared stopwatch that writes elapsed times to the log. It runs on the engine's real
// clock, so it measures what a player waits, frame by frame.

#include <cstdint>
#include <string>

namespace Metrofab {

class Profiler {
public:
    static void Start();
    static void Sample(const std::string& label);
    static void Stop();

    // The text Sample writes for an elapsed time: hh:mm:ss.cc, hours wrapping at 24.
    static std::string FormatElapsed(std::int64_t nanoseconds);

private:
    struct Stopwatch {
        bool running = false;
        std::int64_t startedAt = 0;  // real-clock nanoseconds
        std::int64_t accumulated = 0;
        std::int64_t Elapsed() const;
    };
    static Stopwatch& stopWatch();
};

}  // namespace Metrofab
