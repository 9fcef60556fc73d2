/*
 * Loads the top lists and the friends' rankings for three variants, each set by three routines
 * started together that take turns through the flags in toppronto and piapronto. The top lists
 * start by themselves once the social service is ready, the friends' rankings when ConcatIdPlayers
 * is called. GetTopRun sends its request at once and waits only before using the answer; GetDados
 * waits before it sends. Each set shares one member list, so a list must be shown before the next
 * variant is released.
 */
#include "backend/Ranking.h"

#include <algorithm>
#include <utility>

#include "backend/AnswerText.h"
#include "backend/QueryManager.h"
#include "platform/engine/Engine.h"
#include "platform/engine/SceneObject.h"

namespace tabuleiro {

void Ranking::Start() {
  for (bool& flag : piapronto) flag = false;
  for (bool& flag : toppronto) flag = false;
  JaChamouRanking = false;
  JaCarregouTop = false;
  // An address set beforehand is kept; the host's script is only the default.
  if (QueryManager* query = QueryManager::Of(engine()); query != nullptr && url.empty()) {
    url = query->host() + "Zuvani/nuvi/ranking.php?";
  }
  StartRoutine(CorGetTopRun(), "CorGetTopRun");
}

engine::Routine Ranking::CorGetTopRun() {
  co_await engine::WaitUntil{[this] { return !socialReady || socialReady(); }};
  // Tested after the wait, so two calls that waited together do not both start the loads.
  if (JaChamouRanking) co_return;
  JaChamouRanking = true;
  lista_toprunners.clear();
  for (int variant = 0; variant < 3; ++variant) StartRoutine(GetTopRun(variant), "GetTopRun");
}

engine::Routine Ranking::GetTopRun(int variant) {
  QueryManager* query = QueryManager::Of(engine());
  if (query == nullptr) co_return;
  http::FormFields fields = {{"tipojogo", std::to_string(variant)}, {"country", country}};
  bool arrived = false;
  std::string answer;
  std::string error;
  co_await query->PostRequest(
      url, "GetTopRunModalidade", std::move(fields),
      [&](const std::string& text) {
        arrived = true;
        answer = text;
      },
      QueryManager::OnFailure::Ignore,
      [&](const std::string& why) {
        arrived = true;
        error = why;
      });
  if (!arrived) co_return;
  // Answers may come in any order. Waiting here keeps the display order and leaves the shared list
  // alone until the variant before has handed it to showTop.
  if (variant > 0) {
    const int before = variant - 1;
    co_await engine::WaitUntil{[this, before] { return toppronto[before]; }};
    JaCarregouTop = false;
    lista_toprunners.clear();
  }
  if (!error.empty()) {
    engine().log().Write("Erro " + error);
    co_return;
  }
  const std::vector<std::string> records = answer::Split(answer, '+');
  // The last piece is left out, so three pieces give two entries. Within a record the order is id,
  // points, name.
  for (std::size_t i = 0; i + 1 < records.size(); ++i) {
    const std::vector<std::string> record = answer::Split(records[i], '_');
    lista_toprunners.push_back(TopRunners{.pontosT = record.size() > 1 ? answer::ToIntOrZero(record[1]) : 0,
                                          .idfbT = record[0],
                                          .nomeT = record.size() > 2 ? record[2] : std::string()});
  }
  JaCarregouTop = true;
  if (showTop) showTop(variant, lista_toprunners);
  // There are two flags for three variants because nothing waits for the last one.
  if (variant < 2) toppronto[variant] = true;
  JaChamouRanking = false;
}

void Ranking::ConcatIdPlayers() {
  if (!socialLoggedIn || !socialLoggedIn()) return;
  for (bool& flag : piapronto) flag = false;
  for (int variant = 0; variant < 3; ++variant) StartRoutine(GetDados(variant), "GetDados");
}

engine::Routine Ranking::GetDados(int variant) {
  if (variant > 0) {
    const int before = variant - 1;
    // The wait must come before the ids are gathered. The answer holds bare numbers matched by
    // position, and the variant before re-sorts lista_Players, so ids read earlier could stand in
    // another order than the list the points are dealt to.
    co_await engine::WaitUntil{[this, before] { return piapronto[before]; }};
  }
  QueryManager* query = QueryManager::Of(engine());
  if (query == nullptr) co_return;
  std::string ids;
  for (const Players& entry : lista_Players) ids += entry.idfb + "_";
  // Copied before ids is moved into the form. Each id is followed by "_", so "a" and "b" give
  // "a_b_".
  idFriends = ids;
  http::FormFields fields = {{"idPlayers", std::move(ids)}, {"tipojogo", std::to_string(variant)}};
  std::optional<std::string> answer;
  co_await query->PostRequest(
      url, "GetRankingModalidade", std::move(fields), [&](const std::string& text) { answer = text; },
      QueryManager::OnFailure::Ignore,
      [this](const std::string& why) { engine().log().Write("Erro " + why); });
  if (!answer) co_return;
  const std::vector<std::string> points = answer::Split(*answer, '_');
  // Each number goes to the entry at the front, which moves to the back: with one number per
  // entry the list comes round to its order with the new points.
  for (std::size_t i = 0; i + 1 < points.size() && !lista_Players.empty(); ++i) {
    Players entry = lista_Players.front();
    lista_Players.erase(lista_Players.begin());
    entry.pontos = answer::ToIntOrZero(points[i]);
    lista_Players.push_back(std::move(entry));
  }
  // Points 5, 9 and 7 for A, B and C give the order B, C, A. Equal points keep the order they had
  // in the list.
  std::stable_sort(lista_Players.begin(), lista_Players.end(),
                   [](const Players& a, const Players& b) { return a.pontos > b.pontos; });
  co_await engine::EndOfFrame{};
  if (showFriends) showFriends(variant, lista_Players);
  if (variant < 2) piapronto[variant] = true;
}

}  // namespace tabuleiro
