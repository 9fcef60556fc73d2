// Challenges between friends: sending, polling for received ones and for answers, accepting,
// refusing and playing them; and the record of a random pairing.

#include <utility>

#include "backend/AnswerText.h"
#include "backend/QueryManager.h"
#include "core/PreferenceKeys.h"
#include "platform/engine/Engine.h"
#include "platform/engine/SceneObject.h"
#include "platform/preferences/Preferences.h"

namespace tabuleiro {

// Runs the exchange of challenges as two polling loops that hand over to each other by routine
// name. VerificaConvite looks for challenges sent to this player; once an invitation of the
// player's own is stored, InserirConvite stops it and starts ProcurarConviteVisto, which looks for
// the reply. A received challenge stops the reply loop; a reply stops the invitation loop, then
// leads to the match through Jogar or back to polling. The answer handlers steer the loops through
// encontroudesaf and viramdesaf, which each loop clears at the start of a turn and reads at its
// end.
void QueryManager::StartVerificaConvite() {
  StartRoutine(VerificaConvite(), "VerificaConvite");
}

void QueryManager::StopVerificaConvite() {
  StopRoutine("VerificaConvite");
}

// Stopping first keeps a second invitation loop from running beside the old one; the fresh loop
// clears encontroudesaf, so polling resumes even after a challenge was found.
void QueryManager::ResetarConvitesVisto() {
  StopVerificaConvite();
  StartVerificaConvite();
}

void QueryManager::ResetarConvites() {
  engine().log().Write("Resetar Convites");
  // Row 0 is left alone, and tamanho comes from the last GetDesafio answer: with 2, the loop asks
  // for children 1 and 2 and passes over a missing one.
  for (int row = 1; GmObjChallenge != nullptr && row <= tamanho; ++row) {
    if (engine::SceneObject* child = GmObjChallenge->Child(static_cast<std::size_t>(row))) child->Destroy();
  }
  ResetarConvitesVisto();
}

void QueryManager::RejectChallenge(const engine::SceneObject& card) {
  StartRoutine(RejeitarDesafio(card.name()), "RejeitarDesafio");
}

void QueryManager::DontPlay(const engine::SceneObject& button) {
  // A button without a parent sends no refusal, but the steps below still run.
  if (button.parent() != nullptr) StartRoutine(RejeitarDesafio(button.parent()->name()), "RejeitarDesafio");
  // Left running, the timer would later hide the whole card and restart the invitation loop.
  StopRoutine("DesatChallengeVisto");
  if (GmObjChallengeVisto != nullptr) {
    if (engine::SceneObject* first = GmObjChallengeVisto->Child(0)) first->SetActive(false);
  }
}

engine::Routine QueryManager::DesatChallengeVisto() {
  co_await engine::WaitForSeconds{kVistoShown};
  if (GmObjChallengeVisto != nullptr) GmObjChallengeVisto->SetActive(false);
  ResetarConvitesVisto();
}

void QueryManager::StopVerificaDesafioVisto() {
  StopRoutine("ProcurarConviteVisto");
  StopRoutine("VerificaDesafioVisto");
}

engine::Routine QueryManager::VerificaConvite() {
  while (true) {
    encontroudesaf = false;
    co_await engine::WaitForSeconds{kConviteWait};
    engine().log().Write("Procurando Convites");
    StartRoutine(VerificaDesafio(), "VerificaDesafio");
    // The request runs as its own routine, so a turn lasts about 3 + 1.4 = 4.4 seconds however
    // slow the answer is. An answer that comes during the next turn's 3-second wait still sets the
    // flag, but one more request goes out before the loop reads it.
    co_await engine::WaitForSeconds{kConviteRecheck};
    if (encontroudesaf) co_return;
  }
}

engine::Routine QueryManager::VerificaDesafio() {
  http::FormFields fields = {{"player", std::to_string(Stored(keys::kIdPlayer))}};
  co_await PostRequest(
      Desafiourl, "GetDesafio", std::move(fields),
      [this](const std::string& answer) {
        const std::string text = answer::Trim(answer);
        // No challenge is waiting: the flag stays false and VerificaConvite takes another turn.
        if (text.empty() || text == "null") return;
        encontroudesaf = true;
        // A received challenge takes precedence over waiting for a reply to the player's own.
        StopVerificaDesafioVisto();
        strs = answer::Split(text, '+');
        // One less than the number of pieces, as ResetarConvites counts rows from 1: three pieces
        // give 2, a text without "+" gives 0.
        tamanho = static_cast<int>(strs.size()) - 1;
        if (hooks.apanharDesafio) hooks.apanharDesafio(strs[0]);
      },
      OnFailure::Ignore);
}

void QueryManager::Convidar(const std::string& par) {
  if (Animation != nullptr) Animation->SetActive(true);
  StartRoutine(InserirConvite(par), "InserirConvite");
}

engine::Routine QueryManager::InserirConvite(std::string par) {
  http::FormFields fields = {
      {"player", std::to_string(Stored(keys::kIdPlayer))},
      {"aposta", std::to_string(Stored(keys::kAposta))},
      {"gmode", std::to_string(Stored(keys::kTipoJogo))},
      {"guest", std::move(par)},
  };
  // The switch from the invitation loop to the reply loop happens only in the success handler, so
  // a failed send leaves the polling as it was and just logs the error.
  co_await PostRequest(
      Desafiourl, "InserirDesafio", std::move(fields),
      [this](const std::string& answer) {
        engine().log().Write("Convidar com notificacao");
        if (hooks.notifyChallenge) hooks.notifyChallenge(answer::Trim(answer));
        if (hooks.waitFriend) hooks.waitFriend();
        StopVerificaConvite();
        StartRoutine(ProcurarConviteVisto(), "ProcurarConviteVisto");
        TextSeconds = "60";
      },
      OnFailure::Ignore,
      [this](const std::string& error) { engine().log().Write("ERROR: " + answer::ErrorTail(error)); });
}

// Awaits each request directly, unlike VerificaConvite, so its requests do not overlap and the
// flag is read after the answer was handled. A failed request leaves viramdesaf false, and the
// loop asks again after a second.
engine::Routine QueryManager::ProcurarConviteVisto() {
  while (true) {
    viramdesaf = false;
    co_await VerificaDesafioVisto();
    co_await engine::WaitForSeconds{kVistoRecheck};
    if (viramdesaf) co_return;
  }
}

engine::Routine QueryManager::VerificaDesafioVisto() {
  // This lookup sends the text id, where GetDesafio sends the number under kIdPlayer.
  http::FormFields fields = {{"player", StoredText(keys::kFbORappleID)}};
  co_await PostRequest(
      Desafiourl, "GetDesafioVisto", std::move(fields),
      [this](const std::string& answer) {
        const std::string text = answer::Trim(answer);
        if (text == "null" || text.empty()) return;
        viramdesaf = true;
        StopVerificaConvite();
        encontroudesaf = true;
        strsV = answer::Split(text, '+');
        // Only the first "+" piece is read. In "77_2_x_30_1", 77 is the friend's id, 2 means
        // accepted, and 30 and 1 are the numbers checked below; "77_1" or a bare "77" counts as a
        // refusal.
        const std::vector<std::string> record = answer::Split(strsV[0], '_');
        const std::string& friendId = record[0];
        const bool accepted = record.size() > 1 && answer::ToInt(record[1]) == 2;
        if (accepted) {
          // An accepted answer names the room's move time and variant as whole numbers.
          if (record.size() < 5 || !answer::ToInt(record[3]) || !answer::ToInt(record[4])) return;
          // Both calls start routines of their own, so neither request waits for the other's
          // answer.
          CallAmbosViram(friendId);
          Jogar(friendId);
        } else {
          if (hooks.desafioRejeitado) hooks.desafioRejeitado(friendId);
          // The loop was stopped above, so after a refusal it has to be started again for new
          // challenges to be found.
          StartVerificaConvite();
        }
      },
      OnFailure::Ignore,
      [this](const std::string& error) {
        engine().log().Write("There was an error getting the Challenge Seen: " + error);
      });
}

engine::Routine QueryManager::AceitarDesafio(std::string desafiador) {
  engine().log().Write("Desafiador: " + desafiador);
  const std::string ownId = StoredText(keys::kFbORappleID);
  // Without a social login or a stored id, guestfb is sent as "-1" and the numeric player id is
  // added as guest to tell who accepted.
  const bool social = hooks.socialLoggedIn && hooks.socialLoggedIn() && !ownId.empty();
  http::FormFields fields = {{"player", std::move(desafiador)}, {"guestfb", social ? ownId : "-1"}};
  if (!social) fields.emplace_back("guest", std::to_string(Stored(keys::kIdPlayer)));
  co_await PostRequest(
      Desafiourl, "AcceptDesafio", std::move(fields),
      [this](const std::string& answer) {
        engine().log().Write(" Convite Aceite : " + answer);
        if (hooks.waitFriend) hooks.waitFriend();
        if (hooks.splitDados) hooks.splitDados(answer);
      },
      OnFailure::Ignore,
      [this](const std::string& error) { engine().log().Write(answer::ErrorTail(error)); });
}

engine::Routine QueryManager::RejeitarDesafio(std::string desafiador) {
  http::FormFields fields = {{"player", std::move(desafiador)}, {"guest", StoredText(keys::kFbORappleID)}};
  co_await PostRequest(
      Desafiourl, "RejectDesafio", std::move(fields),
      [this](const std::string& answer) { engine().log().Write(answer); }, OnFailure::Ignore,
      [this](const std::string& error) { engine().log().Write(answer::ErrorTail(error)); });
}

void QueryManager::Jogar(const std::string& idadversa) {
  StartRoutine(Play(idadversa), "Play");
  StopRoutine("DesatChallengeVisto");
}

engine::Routine QueryManager::Play(std::string idadversa) {
  http::FormFields fields = {{"player", StoredText(keys::kFbORappleID)}, {"guest", std::move(idadversa)}};
  co_await PostRequest(
      Desafiourl, "Jogar", std::move(fields),
      [this](const std::string& answer) {
        // After an accepted challenge the invitation loop is still stopped from
        // VerificaDesafioVisto; it resumes here, before the hook receives the answer.
        StartVerificaConvite();
        if (hooks.splitDados) hooks.splitDados(answer);
      },
      OnFailure::Ignore,
      [this](const std::string& error) {
        engine().log().Write("There was an error getting the high score: " + error);
      });
}

void QueryManager::CallAmbosViram(const std::string& idadvers) {
  http::FormFields fields = {{"player", StoredText(keys::kFbORappleID)}, {"guest", idadvers}};
  StartRoutine(PostRequest(Desafiourl, "VistoPorAmbos", std::move(fields)), "VistoPorAmbos");
}

void QueryManager::CallMatchRandom(int advers) {
  http::FormFields fields = {
      {"modalidade", std::to_string(Stored(keys::kTipoJogo))},
      {"player", std::to_string(Stored(keys::kIdPlayer))},
      {"adversario", std::to_string(advers)},
      {"aposta", std::to_string(Stored(keys::kAposta))},
  };
  // With the default OnFailure::Log, PostRequest itself reports a failure; the caller gets no
  // result back.
  StartRoutine(PostRequest(Desafiourl, "InserirMatchRandom", std::move(fields),
                           [this](const std::string& answer) { engine().log().Write("Result: " + answer); }),
               "InserirMatchRandom");
}

}  // namespace tabuleiro
