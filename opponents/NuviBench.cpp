/*
 * Builds Nuvi search requests from a fixed table and from simulated matches, then times the fast
 * search or checks it against the step-by-step one. RunBench and Verify draw on the same two
 * sources, Positions and GamePositions. The matches are played by the live rules from a seeded
 * generator, so runs of one build meet the same positions and their node totals can be compared.
 */
#include "opponents/NuviBench.h"

#include <algorithm>
#include <chrono>
#include <numeric>
#include <ostream>
#include <random>
#include <string>

#include "core/NuviSowing.h"
#include "opponents/BenchSignature.h"
#include "opponents/NuviReferenceSearch.h"
#include "opponents/NuviSearch.h"

namespace tabuleiro {
namespace {

// One row of the table: the seeds by ring index and the round's conquista. The depth limit is
// added when the requests are made.
struct BenchPosition {
  NuviBoard board;
  int conquista;
};

// Round openings at several share-outs, middle games and an ending.
const BenchPosition kPositions[] = {
    {{4, 4, 4, 4, 4, 4, 4, 4, 4, 4, 4, 4}, 6},  {{4, 4, 4, 4, 4, 4, 4, 4, 4, 4, 4, 4}, 8},
    {{4, 4, 4, 4, 4, 4, 4, 4, 4, 4, 4, 4}, 4},  {{4, 4, 4, 4, 4, 4, 4, 4, 4, 4, 4, 4}, 2},
    {{4, 4, 4, 4, 4, 4, 4, 4, 4, 4, 4, 4}, 10}, {{5, 0, 6, 1, 7, 2, 0, 5, 6, 1, 3, 0}, 6},
    {{0, 2, 9, 1, 3, 0, 4, 7, 0, 2, 1, 3}, 5},  {{1, 1, 0, 2, 2, 0, 3, 1, 2, 0, 0, 4}, 7},
    {{6, 0, 0, 3, 5, 1, 2, 8, 0, 3, 2, 2}, 3},  {{0, 0, 1, 0, 2, 0, 0, 3, 0, 1, 1, 0}, 6},
    {{2, 5, 3, 0, 1, 6, 2, 0, 7, 3, 1, 2}, 9},
};

std::string Describe(const NuviSearchRequest& position) {
  std::string text = "board";
  for (int seeds : position.clonevalores) text += " " + std::to_string(seeds);
  return text + " conquista " + std::to_string(position.conquista);
}

std::string Rings(const NuviRings& rings) {
  std::string text = "[";
  // A length above 1 means that a ring already follows the bracket, so commas stand only between
  // rings: 3 and 7 give "[3,7]".
  for (int r : rings) text += (text.size() > 1 ? "," : "") + std::to_string(r);
  return text + "]";
}

// A player's move by a look one move ahead: the most seeds captured for the mover, the first such.
int GreedyMove(const NuviBoard& valores, int boardSeeds, const NuviOwnership& ownership, int mover) {
  // -1000 lies below any possible gain, so the first filled pit is taken even at a loss. The
  // result is -1 only when the mover has no seeds to sow.
  int best = -1, bestGain = -1000;
  for (int ring : ownership.Pits(mover)) {
    if (valores[ring] == 0) continue;
    NuviBoard board = valores;
    int seeds = boardSeeds;
    std::array<int, 2> captured{};
    NuviLiveMove(board, seeds, captured, ownership, mover, ring).PlayOut();
    // Captures for either player count: 8 for the mover and 4 for the other make a gain of 4.
    const int gain = captured[mover] - captured[1 - mover];
    if (gain > bestGain) best = ring, bestGain = gain;
  }
  return best;
}

int RandomMove(const NuviBoard& valores, const NuviOwnership& ownership, int mover, std::mt19937& random) {
  std::vector<int> pits;
  for (int ring : ownership.Pits(mover))
    if (valores[ring] > 0) pits.push_back(ring);
  // The mover must have a filled pit, since with an empty list size() - 1 wraps round to a huge
  // index. The standard leaves this distribution's method to the library, so another standard
  // library may draw other moves from the same seed.
  return pits[std::uniform_int_distribution<std::size_t>(0, pits.size() - 1)(random)];
}

struct Timing {
  double median = 0;
  double worst = 0;
};

Timing Summarise(std::vector<double> milliseconds) {
  if (milliseconds.empty()) return {};
  std::sort(milliseconds.begin(), milliseconds.end());
  // With an even count this is the upper of the two middle values: 1, 2, 3 and 4 ms give 3. The
  // list was passed by value, so sorting leaves the caller's order alone.
  return {milliseconds[milliseconds.size() / 2], milliseconds.back()};
}

template <typename Search>
double Milliseconds(Search&& search) {
  // The steady clock does not jump when the system time is adjusted.
  const auto start = std::chrono::steady_clock::now();
  search();
  return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
}

}  // namespace

NuviSearchRequest NuviBench::Request(const NuviBoard& board, int conquista, int limite) {
  NuviSearchRequest request;
  request.clonevalores = board;
  request.cloneboardSeeds = std::accumulate(board.begin(), board.end(), 0);
  request.conquista = conquista;
  request.limite = limite;
  return request;
}

std::vector<NuviSearchRequest> NuviBench::Positions(int limite) {
  std::vector<NuviSearchRequest> positions;
  for (const BenchPosition& position : kPositions)
    positions.push_back(Request(position.board, position.conquista, limite));
  return positions;
}

// Plays the matches with player 0 choosing greedily and player 1 by search, and collects the
// positions that player 1 searches. One search object serves all games; each search sets up its
// own state.
std::vector<NuviSearchRequest> NuviBench::GamePositions(int games, std::uint32_t seed, int limite) {
  std::vector<NuviSearchRequest> positions;
  std::mt19937 random(seed);
  NuviSearch search;
  // A cap for matches in which neither player comes to win everything.
  constexpr int kMaxMoves = 1500;
  for (int game = 0; game < games; ++game) {
    NuviBoard valores;
    valores.fill(4);
    int boardSeeds = 48;
    std::array<int, 2> seeds{};
    int conquista = 6;
    // Games 0, 2 and so on are opened by player 0, the odd ones by player 1.
    int firstPlayer = game % 2;
    int vez = firstPlayer;
    for (int moves = 0; moves < kMaxMoves; ++moves) {
      const NuviOwnership ownership(conquista);
      int ring;
      // The random move is tried before the search, so player 1's positions answered this way are
      // not collected.
      if (random() % 4 == 0) {
        ring = RandomMove(valores, ownership, vez, random);
      } else if (vez == 1) {
        NuviSearchRequest request;
        request.clonevalores = valores;
        request.cloneboardSeeds = boardSeeds;
        request.conquista = conquista;
        request.limite = 4;
        positions.push_back(request);
        // Only the stored copy gets the caller's limite. The game itself goes on at 4 plies, so
        // the positions met are the same whatever depth is asked for.
        positions.back().limite = limite;
        // melhores stays empty when no root move could be played to its end; a random pit is sown
        // then.
        const NuviSearchResult result = search.Search(request);
        ring = result.melhores.count > 0
                   ? result.melhores.ring[random() % static_cast<unsigned>(result.melhores.count)]
                   : RandomMove(valores, ownership, vez, random);
      } else {
        ring = GreedyMove(valores, boardSeeds, ownership, vez);
      }
      NuviLiveMove move(valores, boardSeeds, seeds, ownership, vez, ring);
      move.PlayOut();
      if (move.roundOver()) {
        // Player 0's captures set the next round's conquista: 28 seeds give 7. At 0 or 12 one
        // player has it all and the match ends; otherwise the board is refilled with 48 seeds.
        conquista = seeds[0] / 4;
        if (conquista == 0 || conquista == 12) break;
        valores.fill(4);
        boardSeeds = 48;
        seeds = {0, 0};
        firstPlayer = NuviRound::FirstMover(conquista, firstPlayer);
        vez = firstPlayer;
      } else if (!NuviRound::CamposVazio(valores, ownership, 1 - vez)) {
        // The turn passes only when the other side has seeds to sow; otherwise the same player
        // moves again. This also keeps RandomMove from being called with no filled pit.
        vez = 1 - vez;
      }
    }
  }
  return positions;
}

std::uint64_t NuviBench::RunBench(std::ostream& out) {
  NuviSearch search;
  NuviReferenceSearch reference;
  std::uint64_t nodes = 0;
  double spentMs = 0;  // in the searches whose nodes are counted
  for (int limite : {4, 10}) {
    int index = 0;
    for (const NuviSearchRequest& position : Positions(limite)) {
      NuviSearchResult result;
      // Only the search is inside the timed call, so building the description and printing do not
      // count.
      const double ms = Milliseconds([&] { result = search.Search(position); });
      nodes += result.nodes;
      spentMs += ms;
      out << "limite " << limite << " position " << ++index << " " << Describe(position) << ": melhor "
          << result.melhor << " melhores " << Rings(result.melhores) << " nodes " << result.nodes << " ms "
          << ms << "\n";
    }
  }
  const std::vector<NuviSearchRequest> game = GamePositions(3, 2026, 10);
  const std::pair<const char*, std::vector<NuviSearchRequest>> sets[] = {{"bench positions", Positions(10)},
                                                                         {"game positions", game}};
  for (const auto& [name, positions] : sets) {
    std::vector<double> fast, literal;
    for (const NuviSearchRequest& position : positions) {
      NuviSearchResult result;
      fast.push_back(Milliseconds([&] { result = search.Search(position); }));
      // The step-by-step search gets the same positions as the fast one, so the two medians
      // describe the same work.
      literal.push_back(Milliseconds([&] { reference.CallMax(position); }));
      if (positions.size() == game.size()) {
        nodes += result.nodes;
        spentMs += fast.back();
      }
    }
    const Timing before = Summarise(literal), after = Summarise(fast);
    out << "Level 2 (10 plies), " << positions.size() << " " << name << ": step-by-step search median "
        << before.median << " ms, worst " << before.worst << " ms; fast search median " << after.median
        << " ms, worst " << after.worst << " ms\n";
  }
  // Milliseconds become seconds for the rate: 2000000 nodes in 500 ms print as 4000000 per second.
  // The node count is the repeatable figure; the rate varies with the machine.
  PrintBenchSignature(out, nodes, spentMs / 1000);
  return nodes;
}

bool NuviBench::Verify(std::ostream& out) {
  NuviSearch search;
  NuviReferenceSearch reference;
  std::vector<NuviSearchRequest> positions = Positions(4);
  for (const NuviSearchRequest& position : Positions(10)) positions.push_back(position);
  for (const NuviSearchRequest& position : GamePositions(3, 2026, 10)) positions.push_back(position);
  bool agree = true;
  for (const NuviSearchRequest& position : positions) {
    const NuviSearchResult fast = search.Search(position);
    const NuviSearchResult expected = reference.CallMax(position);
    // The best value, the kept rings and the depth limit must match; node counts are not compared.
    if (fast.melhor == expected.melhor && fast.melhores == expected.melhores &&
        fast.limite == expected.limite)
      continue;
    agree = false;
    out << "limite " << position.limite << " " << Describe(position) << ": expected melhor "
        << expected.melhor << " " << Rings(expected.melhores) << ", found " << fast.melhor << " "
        << Rings(fast.melhores) << "\n";
  }
  out << (agree ? "The Nuvi search agrees with the step-by-step search on every position.\n"
                : "The Nuvi search disagrees with the step-by-step search.\n");
  return agree;
}

}  // namespace tabuleiro
