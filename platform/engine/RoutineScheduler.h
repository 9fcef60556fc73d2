#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/engine/Log.h"
#include "platform/engine/Routine.h"
#include "platform/engine/Time.h"

namespace tabuleiro::engine {

class Component;

namespace detail {
// One started routine: the outermost coroutine frame (nested ones hang below it) and who owns it.
struct RoutineEntry {
  std::uint64_t id = 0;
  const Component* owner = nullptr;
  std::string name;
  Routine::Handle root;
  bool stopped = false;    // never resumed again; the frame goes as soon as it is not executing
  bool executing = false;  // some frame of this routine is on the stack right now
  bool alive() const { return root && !stopped; }
};
}  // namespace detail

// Runs the routines of all components: starts them, checks their waits once per frame and resumes
// the ones that are due, in the order they were started. Stopping is always safe: a routine that
// is executing (it stopped itself, or its owner went away under it) is only marked, and its frame
// is destroyed when control comes back here.
class RoutineScheduler {
 public:
  RoutineScheduler(const Time& time, Log& log) : time_(time), log_(log) {}
  ~RoutineScheduler();
  RoutineScheduler(const RoutineScheduler&) = delete;
  RoutineScheduler& operator=(const RoutineScheduler&) = delete;

  // Runs the routine at once up to its first wait.
  RoutineHandle Start(const Component& owner, Routine routine, std::string name);
  void Stop(RoutineHandle handle, const Component& owner);
  void Stop(const Component& owner, std::string_view name);
  void StopAll(const Component& owner);
  bool IsRunning(RoutineHandle handle) const;
  bool IsRunning(const Component& owner, std::string_view name) const;
  std::size_t RunningCount() const;

  // Resumes the routines whose waits are over (frame, seconds, conditions, other routines).
  void ResumeDue();
  // Resumes the routines waiting for the end of the frame.
  void ResumeEndOfFrame();
  // Drops the bookkeeping of finished routines; the engine calls it between frames.
  void Compact();

  const Time& time() const { return time_; }
  bool executing() const { return executing_ > 0; }  // some routine is on the stack
  // A routine let an exception escape: it is logged and the whole routine ends.
  void EndByException(detail::RoutineEntry& entry, std::string_view what);

 private:
  enum class Pass { Frame, EndOfFrame };
  void ResumePass(Pass pass);
  bool Ready(const detail::Wait& wait, Pass pass) const;
  void Run(detail::RoutineEntry& entry, Routine::Handle frame);
  void Kill(detail::RoutineEntry& entry);
  detail::RoutineEntry* FindEntry(std::uint64_t id) const;

  const Time& time_;
  Log& log_;
  std::vector<std::unique_ptr<detail::RoutineEntry>> entries_;  // in start order, so by id
  std::uint64_t nextId_ = 1;
  int executing_ = 0;
  int passes_ = 0;
};

}  // namespace tabuleiro::engine
