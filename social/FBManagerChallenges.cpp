// Challenges between friends on the social side: the card of a received challenge (the
// challenger's name and picture, the variant, answered or refused by itself after a minute), the
// notice that a challenged friend cannot play now, and the hand-over to the room the back end
// chose.
#include "backend/AnswerText.h"
#include "backend/QueryManager.h"
#include "core/PreferenceKeys.h"
#include "menu/ManagerMenu.h"
#include "online/ConnectionUI.h"
#include "platform/engine/Engine.h"
#include "platform/engine/Widgets.h"
#include "platform/preferences/Preferences.h"
#include "platform/social/SocialNetwork.h"
#include "social/FBManager.h"

namespace tabuleiro {

namespace {

using json = nlohmann::json;

// Takes a null card and gives null back, so it can be nested in SetText, whose own null check ends
// the chain: a scene without the card or without the named child is simply skipped.
engine::SceneObject* Part(engine::SceneObject* card, const char* name) {
  return card == nullptr ? nullptr : card->FindDescendant(name);
}

void SetText(engine::SceneObject* object, const std::string& text) {
  if (object == nullptr) return;
  if (auto* widget = object->GetComponentInChildren<engine::Text>()) widget->text = text;
}

// A profile whose name is missing or not text gives an empty string instead of an exception; a
// longer name is cut to its first 64 bytes.
std::string FirstName(const json& profile) {
  return profile.contains("first_name") && profile["first_name"].is_string()
             ? profile["first_name"].get<std::string>().substr(0, 64)
             : std::string();
}

}  // namespace

// `result` refers to a variable in the awaiting routine, so callers must co_await this and keep
// that variable alive until it ends. It is reset first, so a null pointer afterwards means that
// there was no network or that every try failed.
engine::Routine FBManager::GraphWithRetries(std::string pathAndQuery,
                                            std::shared_ptr<social::GraphResult>& result) {
  social::SocialNetwork* network = engine().services().social;
  result.reset();
  for (int attempt = 0; network != nullptr && attempt < kGraphTries; ++attempt) {
    // The wait stands between tries, not before the first: five failed tries contain four waits, 4
    // seconds on top of the requests themselves.
    if (attempt > 0) co_await engine::WaitForSecondsRealtime{kGraphRetryWait};
    auto answer = network->Graph(pathAndQuery);
    // The condition holds a raw pointer; `answer`, kept in this routine's frame, is what keeps the
    // object alive during the wait.
    co_await engine::WaitUntil{[p = answer.get()] { return p->done; }};
    if (answer->error.empty()) {
      result = std::move(answer);
      co_return;
    }
    // Only the path before the question mark is logged; a request without a query is logged whole.
    engine().log().Write(pathAndQuery.substr(0, pathAndQuery.find('?')) + ": " + answer->error);
  }
}

// Reads a record of the form id_variant_stake_text. "123_2_50_abc" gives idfc "123", variant 2
// (shown as "Nuvi"), apostaDesafio 50, and the texts "50" and "abc". Missing fields after the id
// count as 0 or as empty text.
void FBManager::ApanharDesafio(const std::string& concatenado) {
  engine().log().Write("COncatenado: " + concatenado);
  const std::vector<std::string> fields = answer::Split(concatenado, '_');
  // The id goes into graph paths: only an id as the network issues them is taken.
  if (!PlainSocialId(fields[0])) {
    engine().log().Write("Challenge refused: the challenger's id is not an id");
    return;
  }
  idfc = fields[0];
  const int variant = fields.size() > 1 ? answer::ToIntOrZero(fields[1]) : 0;
  // The variant waits under a provisional key and becomes the game's variant only in
  // AceitarDesafio, so a refused challenge does not change the player's own choice.
  engine().preferences().SetInt(keys::kModalprovisor, variant);
  apostaDesafio = fields.size() > 2 ? answer::ToIntOrZero(fields[2]) : 0;
  if (GmObjChallenge != nullptr) {
    GmObjChallenge->SetName(idfc);
    SetText(Part(GmObjChallenge, "Modo"), variant == 0 ? "Pia" : variant == 1 ? "Seca" : "Nuvi");
    SetText(Part(GmObjChallenge, "Texto1"), fields.size() > 2 ? fields[2] : "");
    SetText(Part(GmObjChallenge, "Texto2"), fields.size() > 3 ? fields[3] : "");
  }
  fotopronto = false;
  // Both routines of an earlier challenge must end here: its name or picture could still land on
  // the new card, and its timer would refuse the new challenge, because RecusarDesafio reads the
  // current idfc.
  StopRoutine("PrepareChallengeCard");
  StopRoutine("RefuseWhenUnanswered");
  StartRoutine(PrepareChallengeCard(idfc), "PrepareChallengeCard");
}

// Fetches the name and then the picture, one after the other, and activates the card only when
// both requests have ended, whether they succeeded or not. The id is taken by value because the
// routine outlives the call that started it.
engine::Routine FBManager::PrepareChallengeCard(std::string id) {
  std::shared_ptr<social::GraphResult> profile;
  co_await GraphWithRetries("/" + id + "?fields=first_name", profile);
  if (profile) {
    challengername = {{"first_name", FirstName(profile->dictionary)}};
    nomeJogador = challengername["first_name"];
    SetText(Part(GmObjChallenge, "Nome"), nomeJogador);
  }
  std::shared_ptr<social::GraphResult> picture;
  co_await GraphWithRetries(GetPictureQuery(id, 100, 100, "", false), picture);
  if (!picture) {
    engine().log().Write("Erro ao apanhar foto");
  } else if (engine::SceneObject* place = Part(GmObjChallenge, "Foto")) {
    if (auto* image = place->GetComponent<engine::Image>()) {
      image->color = {1, 1, 1, 1};
      image->picture = std::make_shared<const std::string>(std::move(picture->picture));
    }
    fotopronto = true;
  }
  // Without the picture the card still shows, so that the challenge can be answered.
  if (GmObjChallenge != nullptr) GmObjChallenge->SetActive(true);
  // The minute counts from the moment the card shows, so slow or repeated requests take nothing
  // from the player's time to answer.
  StartRoutine(RefuseWhenUnanswered(), "RefuseWhenUnanswered");
}

engine::Routine FBManager::RefuseWhenUnanswered() {
  co_await engine::WaitForSeconds{kChallengeShown};
  engine().log().Write("Challenge expired");
  RecusarDesafio();
}

// The refuse button and the expired timer share this path, so the back end is told the same in
// both cases. PrepareChallengeCard is stopped as well, since it would otherwise activate the
// hidden card again when its requests end.
void FBManager::RecusarDesafio() {
  StopRoutine("RefuseWhenUnanswered");
  StopRoutine("PrepareChallengeCard");
  if (GmObjChallenge != nullptr) GmObjChallenge->SetActive(false);
  if (QueryManager* query = QueryManager::Of(engine())) {
    query->StartRoutine(query->RejeitarDesafio(idfc), "RejeitarDesafio");
    // The next challenge is looked for again.
    query->ResetarConvitesVisto();
  }
}

void FBManager::AceitarDesafio() {
  engine().log().Write("Aceitando Desafio");
  // Without this stop the timer would go on and refuse the accepted challenge when its minute is
  // over.
  StopRoutine("RefuseWhenUnanswered");
  StopRoutine("PrepareChallengeCard");
  if (GmObjChallenge != nullptr) GmObjChallenge->SetActive(false);
  QueryManager* query = QueryManager::Of(engine());
  if (query != nullptr) query->StartRoutine(query->AceitarDesafio(idfc), "AceitarDesafio");
  preferences::Preferences& stored = engine().preferences();
  stored.SetInt(keys::kTipoJogo, stored.GetInt(keys::kModalprovisor));
  // A stake of 0, which is also what a record without a stake field gives, leaves the stored stake
  // as it was.
  if (apostaDesafio > 0) stored.SetInt(keys::kAposta, apostaDesafio);
  if (managerMenu != nullptr) {
    managerMenu->OpenMenu();
    managerMenu->ShowMenu(ManagerMenu::kMenuOnline);
    managerMenu->CloseAllMenuOnline();
    managerMenu->WaitSecundPlayer();
    ManagerMenu::DesableChild(GmObjChallenge);
  }
  engine().log().Write("Called all desafio methods");
}

// Takes the room record up to the first plus sign and ignores the rest. "77_1_sala9+x" gives idV
// "77", gameMode 1 and sala "sala9", stores variant 1 and enters the room.
void FBManager::SplitDados(const std::string& resposta) {
  const std::string first = answer::Split(answer::Trim(resposta), '+')[0];
  const std::vector<std::string> fields = answer::Split(first, '_');
  const std::optional<int> mode = fields.size() > 1 ? answer::ToInt(fields[1]) : std::nullopt;
  // The whole record is checked before a member is written, so a refused one leaves idV, gameMode,
  // sala and the stored variant untouched. The size test comes first because fields[2] may be read
  // only when it holds.
  if (fields.size() < 3 || !mode || *mode < 0 || *mode > 2 || fields[2].empty()) {
    engine().log().Write("Challenge room refused: not a room record: " + first.substr(0, 80));
    return;
  }
  idV = fields[0];
  gameMode = *mode;
  sala = fields[2];
  engine().preferences().SetInt(keys::kTipoJogo, gameMode);
  PlayGameToCreateRoom();
}

// Expects `sala` to be filled in already, as SplitDados does just before calling this.
void FBManager::PlayGameToCreateRoom() {
  auto* connection = engine().FindComponent<online::ConnectionUI>();
  if (connection == nullptr) {
    engine().log().Write("No multiplayer connection in this scene");
    return;
  }
  // The room is entered without a search; whoever comes first waits in it for the other. The
  // relay takes a player only under its own id, which this device's secret proves, so the id is
  // the user name and `nomeJogador` only what the cards show.
  online::ConnectionUI::Random = false;
  connection->OnLoginButtonClick(sala, std::to_string(engine().preferences().GetInt(keys::kIdPlayer)));
}

void FBManager::DesafioRejeitado(const std::string& idadv) {
  if (!PlainSocialId(idadv)) {
    engine().log().Write("Refusal notice dropped: the friend's id is not an id");
    return;
  }
  // From here IDfacebook() returns the friend who refused, no longer the last challenger.
  idfc = idadv;
  StopRoutine("ShowRefusal");
  StartRoutine(ShowRefusal(idadv), "ShowRefusal");
}

engine::Routine FBManager::ShowRefusal(std::string id) {
  if (GmObjChallengeVisto == nullptr) co_return;
  // One notice at a time: an earlier one goes.
  for (const auto& child : GmObjChallengeVisto->children()) {
    if (child->name() == panelDesafRejeitado.name) child->Destroy();
  }
  // The notice bears the template's name, by which the loop above finds it when the next refusal
  // arrives.
  engine::SceneObject& notice = GmObjChallengeVisto->AddChild(panelDesafRejeitado.name);
  if (panelDesafRejeitado.build) panelDesafRejeitado.build(notice);
  std::shared_ptr<social::GraphResult> profile;
  co_await GraphWithRetries("/" + id + "?fields=first_name", profile);
  // With the first name "Ana" the notice reads "Ana Nao Pode jogar agora"; when the profile could
  // not be fetched, the sentence stands without a name.
  SetText(&notice, (profile ? FirstName(profile->dictionary) : std::string()) + " Nao Pode jogar agora");
  notice.SetActive(true);
  GmObjChallengeVisto->SetActive(true);
  // This comes last, after the notice has been activated, so a routine stopped by a newer refusal
  // while still fetching the name does not report its own as seen.
  if (QueryManager* query = QueryManager::Of(engine())) query->CallAmbosViram(id);
}

}  // namespace tabuleiro
