#pragma once

#include <chrono>
#include <functional>

namespace tabuleiro::engine {
class Engine;
}

namespace tabuleiro::tests {

// Steps `engine` one frame of virtual time at a time until `done`, for a test whose server
// answers in real time: a millisecond of real time between frames lets the answers come, and the
// wall-clock `limit` only keeps a broken run from hanging. False when the limit came first.
bool StepUntil(engine::Engine& engine, const std::function<bool()>& done, double frame,
               std::chrono::seconds limit = std::chrono::seconds(20));

}  // namespace tabuleiro::tests
