/*
 * Runs one process-wide stopwatch: Start resets it, Sample logs the reading without stopping it,
 * and Stop freezes it and logs a last sample.
 */
#include "citymodel/landscape/Profiler.h"

#include <fmt/format.h>

#include "platform/Debug.h"
#include "platform/Time.h"

namespace Metrofab {

Profiler::Stopwatch& Profiler::stopWatch() {
    static Stopwatch s;
    return s;
}

std::int64_t Profiler::Stopwatch::Elapsed() const {
    return accumulated + (running ? engine::Time::RealNanos() - startedAt : 0);
}

void Profiler::Start() {
    auto& s = stopWatch();
    s.accumulated = 0;
    s.startedAt = engine::Time::RealNanos();
    s.running = true;
}

void Profiler::Stop() {
    auto& s = stopWatch();
    if (s.running) {
        // The total is taken while running is still set, because Elapsed leaves out the live span
        // once it is cleared.
        s.accumulated = s.Elapsed();
        s.running = false;
    }
    Sample("end");
}

std::string Profiler::FormatElapsed(std::int64_t ns) {
    if (ns < 0) ns = 0;
    std::int64_t ms = ns / 1000000;
    // For example, 3,723,456 ms gives 01:02:03.45; hundredths are cut, not rounded.
    std::int64_t hours = (ms / 3600000) % 24, minutes = (ms / 60000) % 60, seconds = (ms / 1000) % 60;
    return fmt::format("{:02}:{:02}:{:02}.{:02}", hours, minutes, seconds, (ms % 1000) / 10);
}

void Profiler::Sample(const std::string& label) {
    engine::Debug::Log("Profiler: " + label + " = " + FormatElapsed(stopWatch().Elapsed()));
}

}  // namespace Metrofab
