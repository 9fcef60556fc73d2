#pragma once

#include <coroutine>
#include <cstdint>
#include <functional>
#include <string>
#include <type_traits>
#include <utility>
#include <variant>

namespace tabuleiro::engine {

class RoutineScheduler;
namespace detail {
struct RoutineEntry;
}

// What a suspended routine waits for; checked by the scheduler once per frame.
struct NextFrame {};
struct EndOfFrame {};
struct WaitForSeconds {
  double seconds;  // game time: stops while the time scale is 0
};
struct WaitForSecondsRealtime {
  double seconds;  // real time: goes on during a pause
};
namespace detail {
// GCC 12 destroys a temporary closure inside a co_await expression twice, so a lambda written
// in the wait may only capture what needs no destruction (pointers, references, numbers). A
// condition that must own something (a shared request) is built first and handed over named.
template <typename F>
concept SafeInCoAwait =
    std::is_lvalue_reference_v<F> || std::is_trivially_destructible_v<std::remove_cvref_t<F>> ||
    std::is_same_v<std::remove_cvref_t<F>, std::function<bool()>>;
}  // namespace detail

struct WaitUntil {
  template <typename F>
  requires std::is_invocable_r_v<bool, F&>
  explicit WaitUntil(F&& f) : condition(std::forward<F>(f)) {
    static_assert(detail::SafeInCoAwait<F>,
                  "capture only pointers or references here, or pass a named std::function<bool()>");
  }
  std::function<bool()> condition;
};
struct WaitWhile {
  template <typename F>
  requires std::is_invocable_r_v<bool, F&>
  explicit WaitWhile(F&& f) : condition(std::forward<F>(f)) {
    static_assert(detail::SafeInCoAwait<F>,
                  "capture only pointers or references here, or pass a named std::function<bool()>");
  }
  std::function<bool()> condition;
};
// Waits for a routine started elsewhere (by its handle) to finish.
struct WaitForRoutine {
  std::uint64_t routineId;
};

namespace detail {
struct GameTimeWait {
  double until;
};
struct RealTimeWait {
  double until;
};
struct FrameWait {
  std::uint64_t afterFrame;  // resumes in the first frame whose number is greater
};
struct EndOfFrameWait {
  std::uint64_t frame;
};
struct PredicateWait {
  std::function<bool()> ready;
};
struct RoutineWait {
  std::uint64_t routineId;
};
struct ChildWait {};  // a nested routine is running; the scheduler follows it
using Wait = std::variant<std::monostate, FrameWait, EndOfFrameWait, GameTimeWait, RealTimeWait,
                          PredicateWait, RoutineWait, ChildWait>;
}  // namespace detail

// A routine: a C++20 coroutine a component starts with StartRoutine, suspended on the waits above
// (`co_await WaitForSeconds{0.5};`) and resumed by the engine's scheduler. A routine may also
// `co_await` another routine object directly: the inner one starts at once, runs nested, and the
// outer one goes on in the same frame the inner one ends. Owning a Routine owns its coroutine
// frame; destroying it (or stopping it through its component) destroys nested routines too.
class [[nodiscard]] Routine {
 public:
  struct promise_type {
    RoutineScheduler* scheduler = nullptr;
    detail::RoutineEntry* entry = nullptr;       // the started routine this frame runs for
    std::coroutine_handle<promise_type> parent;  // the routine awaiting this one, if nested
    std::coroutine_handle<promise_type> child;   // the nested routine this one awaits
    detail::Wait wait;

    Routine get_return_object() { return Routine{std::coroutine_handle<promise_type>::from_promise(*this)}; }
    std::suspend_always initial_suspend() noexcept { return {}; }
    // At the end a nested routine hands control back to the routine awaiting it.
    struct FinalAwaiter {
      bool await_ready() noexcept { return false; }
      std::coroutine_handle<> await_suspend(std::coroutine_handle<promise_type> self) noexcept;
      void await_resume() noexcept {}
    };
    FinalAwaiter final_suspend() noexcept { return {}; }
    void return_void() {}
    void unhandled_exception();

    std::suspend_always await_transform(NextFrame);
    std::suspend_always await_transform(EndOfFrame);
    std::suspend_always await_transform(WaitForSeconds wait);
    std::suspend_always await_transform(WaitForSecondsRealtime wait);
    std::suspend_always await_transform(WaitUntil wait);
    std::suspend_always await_transform(WaitWhile wait);
    std::suspend_always await_transform(WaitForRoutine wait);
    Routine&& await_transform(Routine&& nested) { return std::move(nested); }
  };
  using Handle = std::coroutine_handle<promise_type>;

  Routine() = default;
  explicit Routine(Handle handle) : handle_(handle) {}
  Routine(Routine&& other) noexcept : handle_(other.handle_) { other.handle_ = {}; }
  Routine& operator=(Routine&& other) noexcept;
  Routine(const Routine&) = delete;
  Routine& operator=(const Routine&) = delete;
  ~Routine();

  bool Valid() const { return static_cast<bool>(handle_); }
  bool Done() const { return !handle_ || handle_.done(); }
  Handle handle() const { return handle_; }
  Handle Release() {
    Handle h = handle_;
    handle_ = {};
    return h;
  }

  // Awaiting a nested routine.
  bool await_ready() const noexcept { return Done(); }
  std::coroutine_handle<> await_suspend(Handle parent) noexcept;
  void await_resume() const noexcept {}

 private:
  Handle handle_;
};

// A running routine as its starter sees it: an id the scheduler knows it by.
struct RoutineHandle {
  std::uint64_t id = 0;
  explicit operator bool() const { return id != 0; }
};

}  // namespace tabuleiro::engine
