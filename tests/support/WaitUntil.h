#pragma once

#include <chrono>
#include <functional>
#include <thread>

// Polls cond until it holds or the deadline has passed; the result is cond's
// last answer. Tests wait for what they expect with a deadline generous
// enough for a sanitized build on a loaded machine, never for a fixed time.
inline bool WaitUntil(const std::function<bool()>& cond,
    std::chrono::milliseconds deadline = std::chrono::seconds(10),
    std::chrono::milliseconds poll = std::chrono::milliseconds(20))
{
    const auto end = std::chrono::steady_clock::now() + deadline;
    while (!cond()) {
        if (std::chrono::steady_clock::now() >= end)
            return cond();
        std::this_thread::sleep_for(poll);
    }
    return true;
}
