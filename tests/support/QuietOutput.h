#pragma once

#include <chrono>

// Lets the program under test run in pauses of settle until one whole pause passes with nothing
// printed, or timeout runs out: a key sent to it takes effect only once its event loop gets to
// it, which on a busy machine can take longer than one pause.
template <typename Program>
void waitUntilQuiet(Program& run, std::chrono::duration<double> settle,
                    std::chrono::duration<double> timeout) {
    const auto deadline = std::chrono::steady_clock::now() +
                          std::chrono::duration_cast<std::chrono::steady_clock::duration>(timeout);
    do {
        run.pause(settle);
    } while (!run.takeOutput().empty() && std::chrono::steady_clock::now() < deadline);
}
