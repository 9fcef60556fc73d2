/*
 * Produces test input for the Seca search by playing whole games. Each position is stored turned
 * round so that the side to move is row 1, while the move itself is made on the unturned live
 * board before the sides swap. Learned values are then given to boards reached by short random
 * play from those positions, and can be packed into the map form.
 */
#include "tests/opponents/SecaGamePositions.h"

#include <random>

#include "core/SecaSowing.h"
#include "opponents/SecaPositionKey.h"
#include "opponents/SecaSearch.h"

namespace tabuleiro::tests {
namespace {

// Picks among row 1's playable columns. When row 0 is empty, only columns where Ondefica returns 0
// or more count. The modulo needs at least one, so the caller ends the game first when the mover's
// row is empty or podepassar fails.
int RandomLegal(const SecaGrid& board, std::mt19937& random) {
  int legal[6];
  int count = 0;
  const bool starving = SecaSowing::siCampoVazio(board, 0);
  for (int c = 0; c < 6; ++c) {
    if (starving ? SecaSowing::Ondefica(board, c, 1) >= 0 : board[1][c] > 0) legal[count++] = c;
  }
  return legal[random() % count];
}

}  // namespace

std::vector<SecaSearchRequest> SecaGamePositions(int games, std::uint32_t seed, int nivel) {
  std::mt19937 random(seed);
  SecaSearch search;
  std::vector<SecaSearchRequest> positions;
  for (int game = 0; game < games; ++game) {
    SecaGrid live;
    for (auto& row : live) {
      for (int& pit : row) pit = 4;
    }
    int captured[2] = {0, 0};
    int vez = static_cast<int>(random() % 2);
    for (int iteracoes = 0; iteracoes < 150; ++iteracoes) {
      if (SecaSowing::siCampoVazio(live, vez)) break;
      if (SecaSowing::siCampoVazio(live, 1 - vez) && !SecaSowing::podepassar(live, vez)) break;
      SecaSearchRequest request;
      for (int k = 0; k < 6; ++k) {
        request.saveNumOru[1][k] = live[vez][k];
        request.saveNumOru[0][k] = live[1 - vez][k];
      }
      request.numPedras[1] = captured[vez];
      request.numPedras[0] = captured[1 - vez];
      request.iteracoes = iteracoes;
      request.totaloru = SecaSowing::Total(live);
      request.nivel = 1;
      const SecaSearchResult chosen = search.Search(request, nullptr);
      const int campo = random() % 4 == 0 || chosen.melhores.count == 0
                            ? RandomLegal(request.saveNumOru, random)
                            : chosen.melhores.column[random() % chosen.melhores.count];
      // The move was chosen at level 1; the stored request carries the caller's level.
      request.nivel = nivel;
      positions.push_back(request);
      SecaCaptures captures;
      SecaSowing::SiMoverPedras(live, campo, vez, vez, captures);
      const int taken = vez == 1 ? captures.eucomi : captures.elecomeu;
      if (SecaSowing::siFogoFalso(live, 1 - vez) != 0) break;
      captured[vez] += taken;
      vez = 1 - vez;
    }
  }
  return positions;
}

std::map<std::string, int> SecaLearnedValuesNear(const std::vector<SecaSearchRequest>& positions,
                                                 std::uint32_t seed) {
  std::mt19937 random(seed);
  std::map<std::string, int> values;
  for (const SecaSearchRequest& position : positions) {
    // A few random lines of 2 to 8 plies from the position; learned values for where they end.
    for (int line = 0; line < 12; ++line) {
      SecaGrid board;
      for (int p = 0; p < 2; ++p) {
        for (int k = 0; k < 6; ++k) board[p][k] = position.saveNumOru[p][k];
      }
      // The count is even (2, 4, 6 or 8), so row 1 is to move again where the line ends, as in the
      // given positions.
      const int plies = 2 + 2 * static_cast<int>(random() % 4);
      bool ended = false;
      for (int ply = 0; ply < plies && !ended; ++ply) {
        const int player = ply % 2 == 0 ? 1 : 0;
        int legal[6];
        int count = 0;
        for (int c = 0; c < 6; ++c) {
          if (board[player][c] > 0) legal[count++] = c;
        }
        if (count == 0) {
          ended = true;
          break;
        }
        SecaCaptures captures;
        SecaSowing::SiMoverPedras(board, legal[random() % count], player, player, captures);
        ended = SecaSowing::siCampoVazio(board, 1 - player);
      }
      // Values run from -20 to 20, and a board reached twice keeps the later one.
      if (!ended) values[SecaPositionKey::Text(board)] = static_cast<int>(random() % 41) - 20;
    }
  }
  return values;
}

PackedPositionMap PackLearnedValues(const std::map<std::string, int>& values) {
  PackedPositionMap packed;
  // Each key must be one that PackText accepts, because the optional is dereferenced unchecked.
  for (const auto& [key, value] : values) packed.Set(*SecaPositionKey::PackText(key), value);
  return packed;
}

}  // namespace tabuleiro::tests
