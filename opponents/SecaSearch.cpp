#include "opponents/SecaSearch.h"

#include <algorithm>
#include <atomic>
#include <bit>
#include <condition_variable>
#include <cstring>
#include <functional>
#include <map>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "opponents/SecaHeuristics.h"
#include "opponents/SecaPits.h"
#include "opponents/SecaPositionKey.h"
#include "opponents/SecaReferenceSearch.h"

namespace tabuleiro {
namespace {

constexpr int kInfinity = 1 << 24;
constexpr int kNoValue = -500;  // what a look-up of an absent position gives
constexpr int kFalseFire = 180;

// One remembered subtree: the bounds of its value relative to the running balance at its root, for
// the depth limit `limite`, and the move that was best or refuted the window.
struct TableEntry {
  std::uint64_t board;  // pits 0..7
  std::uint64_t rest;   // pits 8..11, depth, both sides' capture keys, search generation
  std::int32_t lower;
  std::int32_t upper;
  std::uint8_t limite;
  std::uint8_t move;
  std::uint8_t depthLeft;
};

// Small enough to stay in the processor's caches: most of its use is move ordering close to the leaves.
constexpr std::size_t kTableBuckets = std::size_t{1} << 14;

// Two entries, on one cache line: a probe is one memory access.
struct alignas(64) TableBucket {
  TableEntry entry[2];
};
constexpr std::uint8_t kNoMove = 0xFF;
constexpr int kSplitFrom = 10;  // the depth limit from which a search is shared between threads
constexpr int kMaxPly = 20;
// Move ordering: a guessed capture outweighs everything but the remembered move, and a sowing that
// stays in its own row outweighs the seeds sown.
constexpr int kCaptureWeight = 1 << 20;
constexpr int kOwnRowWeight = 1 << 12;

// Iterative deepening searches at the depth limits limite - 8 and limite - 4 (those of at least 4),
// then limite: each search's best moves order the next one's. A search at every second limit cost
// more than its ordering saved.
constexpr int kDeepeningStep = 4;
int FirstLimite(int limite) {
  int first = limite - 2 * kDeepeningStep;
  while (first < 4) first += kDeepeningStep;
  return first;
}

std::size_t BucketOf(std::uint64_t board, std::uint64_t rest) {
  std::uint64_t h = board * 0x9E3779B97F4A7C15ull ^ rest * 0xC2B2AE3D27D4EB4Full;
  h ^= h >> 29;
  return static_cast<std::size_t>(h) & (kTableBuckets - 1);
}

// Narrows the window [alpha, beta] of a node by what the table remembers of it (its bounds relative
// to the node's running balance `total`). True when that settles the node; its value is then in
// `value`.
bool SettledByEntry(const TableEntry& entry, int total, int& alpha, int& beta, int& value) {
  const int lower = entry.lower + total;
  const int upper = entry.upper + total;
  if (lower >= beta || lower == upper) {
    value = lower;
    return true;
  }
  if (upper <= alpha) {
    value = upper;
    return true;
  }
  alpha = std::max(alpha, lower);
  beta = std::min(beta, upper);
  return false;
}

// One test of a root column in a split search, "is the column worth at least `bound`?", at the node
// where side 0 replies: the replies are handed out to whichever threads are free.
struct ReplyTest {
  SecaPits child;  // the board after the root move
  int eu = 0;      // seeds the root move took
  int left = 0;    // seeds left on the board
  int bound = 0;
  int replies[6]{};
  int count = 0;
  // Under the split's lock:
  int taken = 0;    // replies handed out
  int running = 0;  // handed out and not valued yet
  int lowest = kInfinity;
  int lowestReply = kNoMove;
  bool failedLow = false;  // some reply is below the bound: the others need not be searched

  // The next reply to search, or -1 when there is none.
  int Take() {
    if (failedLow || taken == count) return -1;
    ++running;
    return replies[taken++];
  }
  void Valued(int reply, int v) {
    --running;
    if (v < lowest) {
      lowest = v;
      lowestReply = reply;
    }
    if (v < bound) failedLow = true;
  }
};

// What the threads of one split search share.
struct SplitState {
  std::mutex mutex;
  std::condition_variable changed;
  ReplyTest* open[6]{};  // the tests that may still have replies to hand out
  int openCount = 0;
  int columnsLeft = 0;  // root columns not finished yet
  std::atomic<int> nextColumn{0};
  // The best value some root column is known to reach, by depth limit (at limite / 2).
  std::atomic<int> floor[kMaxPly / 2 + 1];

  SplitState() {
    for (std::atomic<int>& known : floor) known.store(-kInfinity, std::memory_order_relaxed);
  }
};

}  // namespace

// On cache lines of its own: the workers of a split search write their counters all the time.
class alignas(64) SecaSearch::Worker {
 public:
  // A root column's value, or when not exact, a value it is below and that some column reaches.
  struct ColumnValue {
    int value = 0;
    bool exact = false;
  };

  Worker() : table_(kTableBuckets) {}

  // Readies the worker for a search of a new position.
  void Begin(const SecaSearchRequest& request, const PackedPositionMap* learned);
  // Searches every root column at the deepening's depth limits up to limite; returns the best root
  // value and leaves the columns sharing it in `melhores`. `rootValues` orders the columns and is
  // left with each column's value or bound.
  int Deepen(const SecaPits& root, int seeds, int limite, SecaColumns& melhores, int* rootValues);
  // One root column, searched to the deepening's depth limits up to `limite`: its exact value, or a bound
  // below the value some other column is known to reach (the split's floor, which it raises).
  ColumnValue SearchColumn(const SecaPits& root, int seeds, int limite, int c, int guess, SplitState& split);
  // The value of the root move to `child` at the current depth limit, or a bound below a value some
  // column reaches; `shared`: its replies are shared with the threads that are free.
  ColumnValue BoundedValue(SplitState& split, const SecaPits& child, int eu, int left, int guess,
                           bool shared);
  // Searches replies of other threads' tests until every column is finished.
  void Help(SplitState& split, int limite);
  std::uint64_t Nodes() const { return nodes_; }

 private:
  int MaxNode(const SecaPits& b, int prof, int toteu, int totele, int seeds, int alpha, int beta);
  int MinNode(const SecaPits& b, int prof, int toteu, int totele, int seeds, int alpha, int beta);
  // A node of side 0 at the depth limit: its replies are valued by the leaf heuristic.
  int FrontierNode(const SecaPits& b, int toteu, int totele, int seeds, int alpha, int beta);
  int Heuristic(const SecaPits& b, int seeds) const;
  int LearnedValue(const SecaPits& b) const {
    const int* value = learned_->Find(b.Pack());
    return value == nullptr ? kNoValue : *value;
  }
  bool BothFarFromWinning(int toteu, int totele) const {
    return numPedras_[0] - totele < 20 && numPedras_[1] + toteu < 20;
  }

  // The columns of row p holding seeds, handed out best first: the remembered move, then the likely
  // captures, then the sowings that stay in their own row, fewer seeds first. Picked one at a time,
  // since a cut-off often comes after the first.
  class MovePicker {
   public:
    MovePicker(const SecaPits& b, int p, std::uint8_t remembered);
    int Count() const { return count_; }
    int Next();

   private:
    int moves_[7];  // one spare: the place after the last is written too
    int scores_[7];
    int count_ = 0;
    int taken_ = 0;
  };

  void MakeKey(const SecaPits& b, int prof, int toteu, int totele, std::uint64_t& board,
               std::uint64_t& rest) const;
  const TableEntry* Probe(std::uint64_t board, std::uint64_t rest) const;
  void Store(std::uint64_t board, std::uint64_t rest, int depthLeft, int lower, int upper, int move);

  int RootSearch(const SecaPits& root, int seeds, SecaColumns& melhores, int* rootValues);
  static void RaiseFloor(std::atomic<int>& floor, int value);
  // MinNode at depth 2 with the window (bound - 1, bound), its replies shared with the other threads.
  int SplitTest(SplitState& split, const SecaPits& child, int eu, int left, int bound);
  // The value of one reply of a test, as MinNode finds it.
  int ReplyValue(const ReplyTest& test, int reply);
  // The exact value of a root move, known to be at least `lower`, starting from a guess.
  int ExactValue(const SecaPits& child, int eu, int left, int guess, int lower);

  std::vector<TableBucket> table_;
  std::uint8_t generation_ = 0;
  const PackedPositionMap* learned_ = nullptr;
  // What the learned values widen the leaf heuristic's range to (nothing without them).
  int learnedLowest_ = kInfinity;
  int learnedHighest_ = -kInfinity;
  int numPedras_[2]{};
  int limite_ = 0;
  std::uint64_t nodes_ = 0;
};

// The threads of the split search beside the calling one, kept waiting between searches: starting
// them for each search would cost a good part of a short one.
class SecaSearch::Helpers {
 public:
  explicit Helpers(int count) : busy_(0) {
    for (int i = 1; i <= count; ++i) threads_.emplace_back([this, i] { Serve(i); });
  }
  ~Helpers() {
    {
      std::lock_guard<std::mutex> hold(mutex_);
      stop_ = true;
    }
    wake_.notify_all();
    for (std::thread& thread : threads_) thread.join();
  }
  Helpers(const Helpers&) = delete;
  Helpers& operator=(const Helpers&) = delete;

  // Runs job(1) ... job(count) on the helpers and job(0) on the calling thread; returns when all
  // have returned.
  void Run(const std::function<void(int)>& job) {
    {
      std::lock_guard<std::mutex> hold(mutex_);
      job_ = &job;
      ++round_;
      busy_ = static_cast<int>(threads_.size());
    }
    wake_.notify_all();
    job(0);
    std::unique_lock<std::mutex> hold(mutex_);
    done_.wait(hold, [this] { return busy_ == 0; });
    job_ = nullptr;
  }

 private:
  void Serve(int index) {
    std::uint64_t seen = 0;
    std::unique_lock<std::mutex> hold(mutex_);
    for (;;) {
      wake_.wait(hold, [&] { return stop_ || round_ != seen; });
      if (stop_) return;
      seen = round_;
      const std::function<void(int)>& job = *job_;
      hold.unlock();
      job(index);
      hold.lock();
      if (--busy_ == 0) done_.notify_one();
    }
  }

  std::mutex mutex_;
  std::condition_variable wake_;
  std::condition_variable done_;
  const std::function<void(int)>* job_ = nullptr;
  std::uint64_t round_ = 0;
  int busy_;
  bool stop_ = false;
  std::vector<std::thread> threads_;
};

SecaSearch::SecaSearch(int threads) {
  const int count = std::clamp(threads, 1, kMaxThreads);
  for (int i = 0; i < count; ++i) workers_.push_back(std::make_unique<Worker>());
}
SecaSearch::~SecaSearch() = default;

SecaSearchResult SecaSearch::Search(const SecaSearchRequest& request, const PackedPositionMap* learned) {
  SecaSearchResult result;
  const SecaPits root = SecaPits::FromGrid(request.saveNumOru);
  const bool rowZeroEmpty = root.RowEmpty(0);
  for (int c = 0; c < 6; ++c) {
    if (rowZeroEmpty ? c + root.c[6 + c] >= 6 : root.c[6 + c] > 0) result.candidates.Add(c);
  }
  if (request.nivel != 1 && request.nivel != 2) return result;

  const int seeds = root.RowSum(0) + root.RowSum(1);
  const int limite = SecaSearch::Limite(request.nivel, request.iteracoes, request.totaloru);
  int melhor;
  // Shallow searches take less than waking the helpers does.
  if (workers_.size() == 1 || limite < kSplitFrom) {
    Worker& worker = *workers_.front();
    worker.Begin(request, learned);
    int rootValues[6] = {};
    melhor = worker.Deepen(root, seeds, limite, result.melhores, rootValues);
    result.nodes = worker.Nodes();
  } else {
    melhor = SplitSearch(request, learned, root, limite, result.melhores, result.nodes);
  }
  result.searched = true;
  result.limite = limite;
  result.melhor = melhor;
  std::sort(result.melhores.column, result.melhores.column + result.melhores.count);
  result.value = SecaSearch::RecordedValue(melhor, request.totaloru);
  return result;
}

int SecaSearch::SplitSearch(const SecaSearchRequest& request, const PackedPositionMap* learned,
                            const SecaPits& root, int limite, SecaColumns& melhores, std::uint64_t& nodes) {
  const int seeds = root.RowSum(0) + root.RowSum(1);
  // A shallow search orders the columns, the likely best first, so that its value bounds the
  // others' searches early.
  Worker& first = *workers_.front();
  first.Begin(request, learned);
  int rootValues[6] = {};
  SecaColumns shallowBest;
  first.Deepen(root, seeds, 4, shallowBest, rootValues);
  int order[6];
  int count = 0;
  for (int c = 0; c < 6; ++c) {
    if (root.c[6 + c] > 0) order[count++] = c;
  }
  std::stable_sort(order, order + count, [&](int x, int y) { return rootValues[x] > rootValues[y]; });

  // Each column is searched by one worker, the workers taking the next column as they finish; a
  // worker with no column left helps with the replies of the others' tests.
  Worker::ColumnValue values[6];
  SplitState split;
  split.columnsLeft = count;
  const std::function<void(int)> work = [&](int w) {
    Worker& worker = *workers_[static_cast<std::size_t>(w)];
    if (w > 0) worker.Begin(request, learned);
    for (int i = split.nextColumn.fetch_add(1); i < count; i = split.nextColumn.fetch_add(1)) {
      const int c = order[i];
      values[c] = worker.SearchColumn(root, seeds, limite, c, rootValues[c], split);
      {
        std::lock_guard<std::mutex> hold(split.mutex);
        --split.columnsLeft;
      }
      split.changed.notify_all();
    }
    worker.Help(split, limite);
  };
  // Started by the first search that needs them.
  if (!helpers_) helpers_ = std::make_unique<Helpers>(static_cast<int>(workers_.size()) - 1);
  helpers_->Run(work);

  nodes = 0;
  for (const std::unique_ptr<Worker>& worker : workers_) nodes += worker->Nodes();
  // Every column is either known exactly or known to be below one that is: the best value and the
  // columns sharing it are the same as a search of one column after the other finds.
  int melhor = kNoValue;
  for (int i = 0; i < count; ++i) {
    const Worker::ColumnValue& value = values[order[i]];
    if (value.exact) melhor = std::max(melhor, value.value);
  }
  for (int c = 0; c < 6; ++c) {
    if (root.c[6 + c] > 0 && values[c].exact && values[c].value == melhor) melhores.Add(c);
  }
  return melhor;
}

bool SecaSearch::ExactWith(const PackedPositionMap& learned) {
  // A leaf is worth at most 148 beyond its learned value (the line's balance, the win bonus), so
  // below 352 no value reaches 500; the window bounds are far below the least value.
  return learned.Highest() < 500 - 148 && learned.Lowest() > -(1 << 22);
}

SecaSearchResult SecaSearch::Choose(const SecaSearchRequest& request, const PackedPositionMap& learned) {
  if (ExactWith(learned)) return Search(request, &learned);
  std::map<std::string, int> byText;
  learned.ForEach([&](std::uint64_t key, int value) { byText[SecaPositionKey::TextOfPacked(key)] = value; });
  return SecaReferenceSearch(&byText).CallMax(request);
}

int SecaSearch::Limite(int nivel, int iteracoes, int totaloru) {
  const int base = nivel == 1 ? 0 : 6;
  if (iteracoes <= 18) return 4 + base;
  if (totaloru <= 10) return 10 + base;
  if (totaloru <= 15) return 8 + base;
  return 6 + base;
}

int SecaSearch::RecordedValue(int melhor, int totaloru) {
  if (melhor == 0) return 0;
  int m = melhor;
  if (m >= 48) m -= 100;
  if (m <= -48) m += 100;
  return std::clamp(m, -totaloru, totaloru);
}

void SecaSearch::Worker::Begin(const SecaSearchRequest& request, const PackedPositionMap* learned) {
  learned_ = learned != nullptr && !learned->Empty() ? learned : nullptr;
  learnedLowest_ = learned_ != nullptr ? learned_->Lowest() : kInfinity;
  learnedHighest_ = learned_ != nullptr ? learned_->Highest() : -kInfinity;
  numPedras_[0] = request.numPedras[0];
  numPedras_[1] = request.numPedras[1];
  nodes_ = 0;
  if (++generation_ == 0) {
    std::fill(table_.begin(), table_.end(), TableBucket{});
    generation_ = 1;
  }
}

int SecaSearch::Worker::Deepen(const SecaPits& root, int seeds, int limite, SecaColumns& melhores,
                               int* rootValues) {
  int melhor = kNoValue;
  for (limite_ = FirstLimite(limite); limite_ <= limite; limite_ += kDeepeningStep) {
    melhores = SecaColumns{};
    melhor = RootSearch(root, seeds, melhores, rootValues);
  }
  return melhor;
}

SecaSearch::Worker::ColumnValue SecaSearch::Worker::SearchColumn(const SecaPits& root, int seeds, int limite,
                                                                 int c, int guess, SplitState& split) {
  SecaPits child = root;
  const int eu = child.Play(1, c);
  ++nodes_;
  const int left = seeds - eu;
  if (child.RowEmpty(0)) {
    const int v = child.CanReach(1) ? -kFalseFire : eu + left;
    for (std::atomic<int>& floor : split.floor) RaiseFloor(floor, v);
    return {v, true};
  }
  // Shallower searches of the column first: they order the deeper ones, and the columns bound
  // each other at every depth.
  ColumnValue value{guess, false};
  for (limite_ = FirstLimite(limite); limite_ <= limite; limite_ += kDeepeningStep)
    value = BoundedValue(split, child, eu, left, value.value, limite_ == limite);
  return value;
}

SecaSearch::Worker::ColumnValue SecaSearch::Worker::BoundedValue(SplitState& split, const SecaPits& child,
                                                                 int eu, int left, int guess, bool shared) {
  std::atomic<int>& floor = split.floor[limite_ / 2];
  // As ExactValue, but every test is at least at the best value some column is known to reach: a
  // column below it cannot be among the best, and that is all there is to know about it.
  int lower = -kInfinity;
  int upper = kInfinity;
  int g = guess;
  while (lower < upper) {
    const int known = floor.load(std::memory_order_relaxed);
    if (upper < known) return {upper, false};
    const int bound = std::max(g == lower ? g + 1 : g, known);
    g = shared ? SplitTest(split, child, eu, left, bound) : MinNode(child, 2, eu, 0, left, bound - 1, bound);
    if (g < bound) {
      upper = g;
    } else {
      lower = g;
      RaiseFloor(floor, g);
    }
  }
  return {g, true};
}

int SecaSearch::Worker::SplitTest(SplitState& split, const SecaPits& child, int eu, int left, int bound) {
  std::uint64_t keyBoard;
  std::uint64_t keyRest;
  MakeKey(child, 2, eu, 0, keyBoard, keyRest);
  std::uint8_t remembered = kNoMove;
  if (const TableEntry* entry = Probe(keyBoard, keyRest)) {
    remembered = entry->move;
    int alpha = bound - 1;
    int beta = bound;
    int settled;
    if (entry->limite == limite_ && SettledByEntry(*entry, eu, alpha, beta, settled)) return settled;
  }
  ReplyTest test;
  test.child = child;
  test.eu = eu;
  test.left = left;
  test.bound = bound;
  MovePicker picker(child, 0, remembered);
  while (test.count < picker.Count()) test.replies[test.count++] = picker.Next();
  // The first reply alone, before the test is shared: more often than not it refutes the test,
  // and then no other reply is searched.
  const int first = test.Take();
  test.Valued(first, ReplyValue(test, first));
  std::unique_lock<std::mutex> hold(split.mutex);
  if (test.taken < test.count && !test.failedLow) {
    split.open[split.openCount++] = &test;
    split.changed.notify_all();
    for (int reply = test.Take(); reply >= 0; reply = test.Take()) {
      hold.unlock();
      const int v = ReplyValue(test, reply);
      hold.lock();
      test.Valued(reply, v);
    }
    ReplyTest** const end = split.open + split.openCount;
    ReplyTest** const at = std::find(split.open, end, &test);
    std::copy(at + 1, end, at);
    --split.openCount;
    split.changed.wait(hold, [&] { return test.running == 0; });
  }
  const int best = test.lowest;
  const int w = best - eu;
  Store(keyBoard, keyRest, limite_ - 2, best >= bound ? w : -kInfinity, best < bound ? w : kInfinity,
        test.lowestReply);
  return best;
}

int SecaSearch::Worker::ReplyValue(const ReplyTest& test, int reply) {
  SecaPits b = test.child;
  const int el = b.Play(0, reply);
  ++nodes_;
  const int left = test.left - el;
  if (b.RowEmpty(1)) return b.CanReach(0) ? test.eu + kFalseFire : test.eu - el - left;
  if (learned_ != nullptr && BothFarFromWinning(test.eu, -el)) {
    const int cv = LearnedValue(b);
    if (cv != kNoValue) return cv + test.eu - el;
  }
  return MaxNode(b, 3, test.eu, -el, left, test.bound - 1, test.bound);
}

void SecaSearch::Worker::Help(SplitState& split, int limite) {
  limite_ = limite;
  std::unique_lock<std::mutex> hold(split.mutex);
  while (split.columnsLeft > 0) {
    ReplyTest* test = nullptr;
    int reply = -1;
    for (int i = 0; i < split.openCount && reply < 0; ++i) {
      test = split.open[i];
      reply = test->Take();
    }
    if (reply < 0) {
      split.changed.wait(hold);
      continue;
    }
    hold.unlock();
    const int v = ReplyValue(*test, reply);
    hold.lock();
    test->Valued(reply, v);
    split.changed.notify_all();
  }
}

void SecaSearch::Worker::RaiseFloor(std::atomic<int>& floor, int value) {
  int known = floor.load(std::memory_order_relaxed);
  while (known < value && !floor.compare_exchange_weak(known, value, std::memory_order_relaxed)) {
  }
}

int SecaSearch::Worker::ExactValue(const SecaPits& child, int eu, int left, int guess, int lower) {
  // Null-window tests closing in on the value from the guess (the values are small integers, and
  // the guess from the shallower search is usually close).
  int upper = kInfinity;
  int g = guess;
  while (lower < upper) {
    const int bound = g == lower ? g + 1 : g;
    g = MinNode(child, 2, eu, 0, left, bound - 1, bound);
    if (g < bound) {
      upper = g;
    } else {
      lower = g;
    }
  }
  return g;
}

int SecaSearch::Worker::RootSearch(const SecaPits& root, int seeds, SecaColumns& melhores, int* rootValues) {
  int order[6];
  int count = 0;
  for (int c = 0; c < 6; ++c) {
    if (root.c[6 + c] > 0) order[count++] = c;
  }
  // Most promising first (by the last iteration's values), so later columns fail low quickly.
  std::stable_sort(order, order + count, [&](int x, int y) { return rootValues[x] > rootValues[y]; });
  int melhor = kNoValue;
  for (int i = 0; i < count; ++i) {
    const int c = order[i];
    SecaPits child = root;
    const int eu = child.Play(1, c);
    ++nodes_;
    const int left = seeds - eu;
    int v;
    if (child.RowEmpty(0)) {
      v = child.CanReach(1) ? -kFalseFire : eu + left;
    } else if (melhores.count == 0) {
      v = ExactValue(child, eu, left, rootValues[c], -kInfinity);
    } else {
      // Worse than the best so far is all we need to know about most columns, and equal to it all
      // we need about a tie; only a better one needs its exact value.
      v = MinNode(child, 2, eu, 0, left, melhor - 1, melhor);
      if (v >= melhor) {
        v = MinNode(child, 2, eu, 0, left, melhor, melhor + 1);
        v = v <= melhor ? melhor : ExactValue(child, eu, left, v, v);
      }
    }
    rootValues[c] = v;
    if (v > melhor) {
      melhor = v;
      melhores = SecaColumns{};
      melhores.Add(c);
    } else if (v == melhor) {
      melhores.Add(c);
    }
  }
  return melhor;
}

void SecaSearch::Worker::MakeKey(const SecaPits& b, int prof, int toteu, int totele, std::uint64_t& board,
                                 std::uint64_t& rest) const {
  std::memcpy(&board, b.c, sizeof board);
  std::uint32_t tail;
  std::memcpy(&tail, b.c + 8, sizeof tail);
  const std::uint64_t gained = static_cast<std::uint64_t>(std::min(numPedras_[1] + toteu, 25));
  const std::uint64_t lost = static_cast<std::uint64_t>(std::min(numPedras_[0] - totele, 25));
  rest = tail | static_cast<std::uint64_t>(prof) << 32 | gained << 40 | lost << 48 |
         static_cast<std::uint64_t>(generation_) << 56;
}

const TableEntry* SecaSearch::Worker::Probe(std::uint64_t board, std::uint64_t rest) const {
  const TableBucket& bucket = table_[BucketOf(board, rest)];
  for (const TableEntry& entry : bucket.entry) {
    if (entry.board == board && entry.rest == rest) return &entry;
  }
  return nullptr;
}

void SecaSearch::Worker::Store(std::uint64_t board, std::uint64_t rest, int depthLeft, int lower, int upper,
                               int move) {
  TableBucket& bucket = table_[BucketOf(board, rest)];
  TableEntry* target = nullptr;
  for (TableEntry& entry : bucket.entry) {
    if (entry.board == board && entry.rest == rest) target = &entry;
  }
  if (target != nullptr && target->limite == limite_) {
    // Same subtree, same tree: both bounds hold, keep the tighter ones.
    lower = std::max(lower, static_cast<int>(target->lower));
    upper = std::min(upper, static_cast<int>(target->upper));
  } else if (target == nullptr) {
    TableEntry& deep = bucket.entry[0];
    const bool deepStale = static_cast<std::uint8_t>(deep.rest >> 56) != generation_;
    target = deepStale || depthLeft >= deep.depthLeft ? &deep : &bucket.entry[1];
  }
  *target = TableEntry{board,
                       rest,
                       lower,
                       upper,
                       static_cast<std::uint8_t>(limite_),
                       static_cast<std::uint8_t>(move),
                       static_cast<std::uint8_t>(depthLeft)};
}

SecaSearch::Worker::MovePicker::MovePicker(const SecaPits& b, int p, std::uint8_t remembered) {
  const std::uint8_t* row = b.c + 6 * p;
  // Every column is scored and written at the end of the list, which only grows past a filled
  // one: no branch to guess. No two columns score alike. (Killer moves and history, learned as
  // the search goes, ordered worse than this fixed rule: their trees were nearly twice as large.)
  for (int c = 0; c < 6; ++c) {
    const int n = row[c];
    int score = b.CaptureGuess(p, c) * kCaptureWeight + (c + n < 6) * kOwnRowWeight + (48 - n) * 8 + 7 - c;
    score = c == remembered ? kInfinity : score;
    moves_[count_] = c;
    scores_[count_] = score;
    count_ += n != 0;
  }
}

int SecaSearch::Worker::MovePicker::Next() {
  // The best of the rest (the first of equals).
  int best = taken_;
  for (int i = 1; i < 6; ++i) {
    const bool better = (i > taken_) & (i < count_) & (scores_[i] > scores_[best]);
    best = better ? i : best;
  }
  std::swap(moves_[taken_], moves_[best]);
  std::swap(scores_[taken_], scores_[best]);
  return moves_[taken_++];
}

int SecaSearch::Worker::MaxNode(const SecaPits& b, int prof, int toteu, int totele, int seeds, int alpha,
                                int beta) {
  const int total = toteu + totele;
  const int depthLeft = limite_ - prof;
  std::uint64_t keyBoard = 0;
  std::uint64_t keyRest = 0;
  MakeKey(b, prof, toteu, totele, keyBoard, keyRest);
  std::uint8_t remembered = kNoMove;
  if (const TableEntry* entry = Probe(keyBoard, keyRest)) {
    remembered = entry->move;
    int settled;
    if (entry->limite == limite_ && SettledByEntry(*entry, total, alpha, beta, settled)) return settled;
  }
  const int alphaIn = alpha;
  MovePicker picker(b, 1, remembered);
  const int count = picker.Count();
  int best = -kInfinity;
  int bestMove = kNoMove;
  for (int i = 0; i < count; ++i) {
    const int c = picker.Next();
    SecaPits child = b;
    const int eu = child.Play(1, c);
    ++nodes_;
    const int left = seeds - eu;
    int v;
    if (child.RowEmpty(0)) {
      v = total + (child.CanReach(1) ? -kFalseFire : eu + left);
    } else {
      const int floor = std::max(alpha, best);
      if (prof + 1 >= limite_) {
        // The replies are leaves (what MinNode would do, without its set-up).
        if (i == 0) {
          v = FrontierNode(child, toteu + eu, totele, left, floor, beta);
        } else {
          v = FrontierNode(child, toteu + eu, totele, left, floor, floor + 1);
          if (v > floor && v < beta) v = FrontierNode(child, toteu + eu, totele, left, floor, beta);
        }
      } else if (i == 0) {
        v = MinNode(child, prof + 1, toteu + eu, totele, left, floor, beta);
      } else {
        v = MinNode(child, prof + 1, toteu + eu, totele, left, floor, floor + 1);
        if (v > floor && v < beta) v = MinNode(child, prof + 1, toteu + eu, totele, left, floor, beta);
      }
    }
    if (v > best) {
      best = v;
      bestMove = c;
      if (best >= beta) break;
    }
  }
  const int w = best - total;
  Store(keyBoard, keyRest, depthLeft, best > alphaIn ? w : -kInfinity, best < beta ? w : kInfinity, bestMove);
  return best;
}

int SecaSearch::Worker::MinNode(const SecaPits& b, int prof, int toteu, int totele, int seeds, int alpha,
                                int beta) {
  const int total = toteu + totele;
  const int depthLeft = limite_ - prof;
  if (prof >= limite_) return FrontierNode(b, toteu, totele, seeds, alpha, beta);
  std::uint64_t keyBoard;
  std::uint64_t keyRest;
  MakeKey(b, prof, toteu, totele, keyBoard, keyRest);
  std::uint8_t remembered = kNoMove;
  if (const TableEntry* entry = Probe(keyBoard, keyRest)) {
    remembered = entry->move;
    int settled;
    if (entry->limite == limite_ && SettledByEntry(*entry, total, alpha, beta, settled)) return settled;
  }
  const int betaIn = beta;
  MovePicker picker(b, 0, remembered);
  const int count = picker.Count();
  int best = kInfinity;
  int bestMove = kNoMove;
  for (int i = 0; i < count; ++i) {
    const int c = picker.Next();
    SecaPits child = b;
    const int el = child.Play(0, c);
    ++nodes_;
    const int left = seeds - el;
    int v;
    if (child.RowEmpty(1)) {
      v = child.CanReach(0) ? total + kFalseFire : total - el - left;
    } else {
      const int lost = totele - el;
      int cv = kNoValue;
      if (learned_ != nullptr && prof <= 4 && BothFarFromWinning(toteu, lost)) cv = LearnedValue(child);
      if (cv != kNoValue) {
        v = cv + toteu + lost;
      } else {
        const int ceiling = std::min(beta, best);
        if (i == 0) {
          v = MaxNode(child, prof + 1, toteu, lost, left, alpha, ceiling);
        } else {
          v = MaxNode(child, prof + 1, toteu, lost, left, ceiling - 1, ceiling);
          if (v < ceiling && v > alpha) v = MaxNode(child, prof + 1, toteu, lost, left, alpha, ceiling);
        }
      }
    }
    if (v < best) {
      best = v;
      bestMove = c;
      if (best <= alpha) break;
    }
  }
  const int w = best - total;
  Store(keyBoard, keyRest, depthLeft, best > alpha ? w : -kInfinity, best < betaIn ? w : kInfinity, bestMove);
  return best;
}

int SecaSearch::Worker::FrontierNode(const SecaPits& b, int toteu, int totele, int seeds, int alpha,
                                     int beta) {
  const int total = toteu + totele;
  // Every reply is played first and given the least and the greatest value its leaf could have.
  // When those bounds already settle the window nothing is valued; otherwise the replies are
  // valued from the least up, and a reply whose least value cannot undercut the minimum so far (or
  // the window's top) is never valued, nor is any after it.
  struct Reply {
    SecaPits board;
    int least;
    int most;
    int base;  // the line's balance and win bonus at the leaf
    int left;
    bool ended;
  };
  Reply replies[6];
  int count = 0;
  int lowest = kInfinity;
  // The win bonus at these leaves: +100 when side 1 reaches 25 captured seeds along the line (the
  // node's), −100 when side 0 does (a reply taking at least `lossMark` seeds).
  const int gainBonus = numPedras_[1] <= 24 && numPedras_[1] + toteu >= 25 ? 100 : 0;
  const int lossMark = numPedras_[0] <= 24 ? 25 - numPedras_[0] + totele : kInfinity;
  for (std::uint64_t filled = b.FilledPits(0); filled != 0; filled &= filled - 1) {
    const int c = std::countr_zero(filled) >> 3;
    Reply& reply = replies[count];
    reply.board = b;
    const int el = reply.board.Play(0, c);
    ++nodes_;
    reply.left = seeds - el;
    reply.ended = reply.board.RowEmpty(1);
    if (reply.ended) {
      reply.least = reply.most = reply.board.CanReach(0) ? total + kFalseFire : total - el - reply.left;
    } else {
      int low;
      int high;
      reply.board.HeuristicRange(reply.left, low, high);
      low = std::min(low, learnedLowest_);
      high = std::max(high, learnedHighest_);
      reply.base = total - el + gainBonus - (el >= lossMark ? 100 : 0);
      reply.least = reply.base + low;
      reply.most = reply.base + high;
    }
    // One reply that cannot be worth more than the window's floor settles the node.
    if (reply.most <= alpha) return reply.most;
    lowest = std::min(lowest, reply.least);
    ++count;
  }
  if (lowest >= beta) return lowest;
  int best = kInfinity;
  // From the least up (the first of equals first), picked as needed: usually one or two are.
  unsigned waiting = (1u << count) - 1;
  while (waiting != 0) {
    int pick = std::countr_zero(waiting);
    for (unsigned rest = waiting & (waiting - 1); rest != 0; rest &= rest - 1) {
      const int i = std::countr_zero(rest);
      pick = replies[i].least < replies[pick].least ? i : pick;
    }
    waiting &= ~(1u << pick);
    const Reply& reply = replies[pick];
    if (reply.least >= std::min(best, beta)) return std::min(best, reply.least);
    const int v = reply.ended || reply.least == reply.most ? reply.least
                                                           : reply.base + Heuristic(reply.board, reply.left);
    if (v < best) {
      best = v;
      if (best <= alpha) break;
    }
  }
  return best;
}

int SecaSearch::Worker::Heuristic(const SecaPits& b, int seeds) const {
  const int cv = learned_ != nullptr ? LearnedValue(b) : kNoValue;
  if (cv != kNoValue) return cv;
  if (seeds <= 10)
    return SecaHeuristics::CorriOruValue(b.RowSum(1), b.RowSum(0), b.Mobility(1) - b.Mobility(0));
  if (seeds >= 14) return b.ExtremeHouseValue(b.Mobility(1) - b.Mobility(0), seeds);
  return 0;
}

}  // namespace tabuleiro
