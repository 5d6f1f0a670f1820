#pragma once

#include <algorithm>
#include <chrono>
#include <thread>

// Lets a program under test run for duration in short naps, calling collect before each nap and
// once at the end, so that the program never blocks on a full output pipe.
template <typename Collect>
void pauseCollecting(std::chrono::duration<double> duration, Collect&& collect) {
    const auto deadline = std::chrono::steady_clock::now() +
                          std::chrono::duration_cast<std::chrono::steady_clock::duration>(duration);
    for (;;) {
        collect();
        const auto now = std::chrono::steady_clock::now();
        if (now >= deadline) {
            return;
        }
        std::this_thread::sleep_for(std::min<std::chrono::steady_clock::duration>(
            deadline - now, std::chrono::milliseconds(20)));
    }
}
