#pragma once

#include <sys/types.h>

#include <functional>

namespace tabuleiro::tests {

// Runs `body` in a forked copy of the test process, which ends with the value it returns (or 100
// when it throws) and never comes back into the test framework.
pid_t StartChild(const std::function<int()>& body);
// Waits for the child: its exit code, or -1 when a signal ended it.
int WaitForChild(pid_t pid);
inline int RunInChild(const std::function<int()>& body) {
  return WaitForChild(StartChild(body));
}

}  // namespace tabuleiro::tests
