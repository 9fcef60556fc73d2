#pragma once

#include <functional>
#include <string>
#include <vector>

#include "platform/engine/Component.h"
#include "platform/engine/Routine.h"

namespace tabuleiro {

// The rank screen's data: for each variant the friends (and the player) ordered by their points,
// and the back end's top players. Variants are loaded in the order 0, 1, 2, each released by the
// one before it. The requests go through the scene's QueryManager (object "QueryObject"), so they
// share its request frame; the menu draws the rows from the lists it is handed.
class Ranking : public engine::Component {
 public:
  struct Players {
    std::string foto;
    int pontos = 0;
    std::string idfb;
    std::string nome;
  };
  struct TopRunners {
    std::string fotoT;
    int pontosT = 0;
    std::string idfbT;
    std::string nomeT;
  };

  std::string url;  // the ranking script, ending with "?"; taken from the QueryManager's host
  std::vector<Players> lista_Players;
  std::vector<TopRunners> lista_toprunners;
  bool piapronto[2] = {false, false};
  bool toppronto[2] = {false, false};
  bool JaChamouRanking = false;
  bool JaCarregouTop = false;
  inline static std::string idFriends;
  inline static std::string country;

  // Where the lists go: the friends ranking and the top list of a variant, in the order to show.
  std::function<void(int variant, const std::vector<Players>&)> showFriends;
  std::function<void(int variant, const std::vector<TopRunners>&)> showTop;
  // Whether the player is logged in to the social network, and whether its service is ready
  // (unset: logged out, and ready).
  std::function<bool()> socialLoggedIn;
  std::function<bool()> socialReady;

  void Start() override;
  engine::Routine CorGetTopRun();
  engine::Routine GetTopRun(int variant);
  // Loads the three friends rankings from `lista_Players`, unless logged out of the social network.
  void ConcatIdPlayers();
  engine::Routine GetDados(int variant);
};

}  // namespace tabuleiro
