/*
 * Keeps started coroutines in entries and drives them from one wait to the next. Start runs a
 * routine to its first suspension; later passes ask Ready about its pending wait and hand due
 * frames to Run, which afterwards calls Kill if the routine finished or was stopped. Finished
 * entries stay listed with an empty root until Compact runs outside passes and executing routines,
 * so indices and references hold meanwhile.
 */
#include "platform/engine/RoutineScheduler.h"

#include <algorithm>
#include <exception>

namespace tabuleiro::engine {

RoutineScheduler::~RoutineScheduler() {
  for (auto& entry : entries_) Kill(*entry);
}

RoutineHandle RoutineScheduler::Start(const Component& owner, Routine routine, std::string name) {
  if (!routine.Valid() || routine.Done()) return {};
  auto entry = std::make_unique<detail::RoutineEntry>();
  detail::RoutineEntry& e = *entry;
  e.id = nextId_++;
  e.owner = &owner;
  e.name = std::move(name);
  e.root = routine.Release();
  e.root.promise().scheduler = this;
  e.root.promise().entry = &e;
  // Stored before the first run: the routine may start others at once, and their higher ids must
  // land behind this one for FindEntry's search by sorted id.
  entries_.push_back(std::move(entry));
  Run(e, e.root);
  return RoutineHandle{e.id};
}

void RoutineScheduler::Stop(RoutineHandle handle, const Component& owner) {
  detail::RoutineEntry* entry = FindEntry(handle.id);
  if (entry && entry->owner == &owner) Kill(*entry);
}

void RoutineScheduler::Stop(const Component& owner, std::string_view name) {
  for (std::size_t i = 0; i < entries_.size(); ++i) {
    detail::RoutineEntry& e = *entries_[i];
    if (e.owner == &owner && e.alive() && e.name == name) Kill(e);
  }
}

void RoutineScheduler::StopAll(const Component& owner) {
  for (std::size_t i = 0; i < entries_.size(); ++i) {
    detail::RoutineEntry& e = *entries_[i];
    if (e.owner != &owner) continue;
    // With the link cut, a component later built at the same address cannot match this entry,
    // which may linger while its routine is still executing.
    e.owner = nullptr;
    Kill(e);
  }
}

bool RoutineScheduler::IsRunning(RoutineHandle handle) const {
  const detail::RoutineEntry* entry = FindEntry(handle.id);
  return entry && entry->alive();
}

bool RoutineScheduler::IsRunning(const Component& owner, std::string_view name) const {
  return std::any_of(entries_.begin(), entries_.end(),
                     [&](const auto& e) { return e->owner == &owner && e->alive() && e->name == name; });
}

std::size_t RoutineScheduler::RunningCount() const {
  return static_cast<std::size_t>(
      std::count_if(entries_.begin(), entries_.end(), [](const auto& e) { return e->alive(); }));
}

void RoutineScheduler::ResumeDue() {
  ResumePass(Pass::Frame);
}

void RoutineScheduler::ResumeEndOfFrame() {
  ResumePass(Pass::EndOfFrame);
}

void RoutineScheduler::Compact() {
  if (passes_ > 0 || executing_ > 0) return;
  std::erase_if(entries_, [](const auto& e) { return !e->root && !e->executing; });
}

void RoutineScheduler::EndByException(detail::RoutineEntry& entry, std::string_view what) {
  std::string line = "Routine";
  if (!entry.name.empty()) line += " '" + entry.name + "'";
  line += " ended by an exception: ";
  line += what;
  log_.Write(line);
  entry.stopped = true;
}

void RoutineScheduler::ResumePass(Pass pass) {
  ++passes_;
  // Routines started during this pass are appended and wait for the next one.
  const std::size_t count = entries_.size();
  for (std::size_t i = 0; i < count; ++i) {
    detail::RoutineEntry& e = *entries_[i];
    if (!e.alive() || e.executing) continue;
    // Outer frames are suspended on their child, so the innermost frame holds the wait to check
    // and is the one to resume.
    Routine::Handle leaf = e.root;
    while (leaf.promise().child) leaf = leaf.promise().child;
    bool ready = false;
    try {
      ready = Ready(leaf.promise().wait, pass);
    } catch (const std::exception& error) {
      EndByException(e, error.what());
    } catch (...) {
      EndByException(e, "unknown exception");
    }
    if (e.stopped) {
      Kill(e);
      continue;
    }
    if (!ready) continue;
    // Cleared before resuming, because Run may leave a new wait here or destroy the frame;
    // clearing afterwards would wipe that wait or touch freed memory.
    leaf.promise().wait = std::monostate{};
    Run(e, leaf);
  }
  --passes_;
}

bool RoutineScheduler::Ready(const detail::Wait& wait, Pass pass) const {
  if (const auto* w = std::get_if<detail::EndOfFrameWait>(&wait))
    return pass == Pass::EndOfFrame && w->frame <= time_.frameCount;
  if (pass != Pass::Frame) return false;
  // Strictly later: afterFrame 10 is ready at frame 11, whereas an end-of-frame wait for frame 10
  // is met within frame 10.
  if (const auto* w = std::get_if<detail::FrameWait>(&wait)) return time_.frameCount > w->afterFrame;
  if (const auto* w = std::get_if<detail::GameTimeWait>(&wait))
    return time_.time >= w->until - kWaitTolerance;
  if (const auto* w = std::get_if<detail::RealTimeWait>(&wait))
    return time_.realtime >= w->until - kWaitTolerance;
  if (const auto* w = std::get_if<detail::PredicateWait>(&wait)) return w->ready();
  // If the awaited routine is earlier in the list and ends in this pass, the waiter resumes in the
  // same pass; if it is later, the waiter resumes in the next frame pass. An unknown id counts as
  // finished.
  if (const auto* w = std::get_if<detail::RoutineWait>(&wait)) return !IsRunning(RoutineHandle{w->routineId});
  return false;
}

void RoutineScheduler::Run(detail::RoutineEntry& entry, Routine::Handle frame) {
  entry.executing = true;
  ++executing_;
  frame.resume();
  --executing_;
  entry.executing = false;
  // The root is tested, not the resumed frame: an inner frame can finish while the outer routine
  // goes on.
  if (entry.stopped || entry.root.done()) Kill(entry);
}

void RoutineScheduler::Kill(detail::RoutineEntry& entry) {
  entry.stopped = true;
  if (entry.executing || !entry.root) return;
  // Cleared first: destroying the frame runs destructors, which may call back into the scheduler.
  Routine::Handle root = std::exchange(entry.root, {});
  root.destroy();
}

// Ids grow with insertion and erasing keeps the order, so a binary search works. Ids start at 1,
// so 0 finds nothing.
detail::RoutineEntry* RoutineScheduler::FindEntry(std::uint64_t id) const {
  auto it = std::lower_bound(entries_.begin(), entries_.end(), id,
                             [](const auto& e, std::uint64_t wanted) { return e->id < wanted; });
  return it != entries_.end() && (*it)->id == id ? it->get() : nullptr;
}

}  // namespace tabuleiro::engine
