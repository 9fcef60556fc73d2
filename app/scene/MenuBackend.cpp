/*
 * Connects the finished menu to its back-end components. Data flows through callbacks:
 * QueryManager's hooks refresh ManagerMenu or open a panel, and Ranking's two callbacks turn its
 * results into RankRow lists that ShowRankRows draws. Taps go the other way, from buttons found by
 * name to the client or the news post. The callbacks hold references and pointers into the menu
 * scene, so the canvas and its managers must be built first and must live as long as these
 * components.
 */
#include "app/scene/MenuBackend.h"

#include <algorithm>
#include <functional>
#include <utility>

#include "app/scene/CanvasWidgets.h"
#include "app/scene/MenuScene.h"
#include "backend/NewPostManager.h"
#include "backend/QueryManager.h"
#include "backend/Ranking.h"
#include "core/PreferenceKeys.h"
#include "core/StoredValue.h"
#include "ingame/PanelParts.h"
#include "menu/ManagerMenu.h"
#include "menu/ManagerMenuLanguage.h"
#include "platform/engine/Engine.h"
#include "platform/engine/SceneObject.h"
#include "platform/engine/Widgets.h"
#include "platform/preferences/Preferences.h"

namespace tabuleiro::scene {

namespace {

namespace colour = ui::colour;

constexpr const char* kRows = "Rows";
constexpr const char* kNotice = "Text";  // a list's notice while it has no row
constexpr float kRowHeight = 72;
constexpr std::size_t kRowsShown = 5;  // what the list's 400 pixels hold

// The login when the menu starts, for a player with a nickname: anonymously, which registers this
// device the first time. A player logged in to the social network is logged in by that service.
class LoginAtStart : public engine::Component {
 public:
  explicit LoginAtStart(QueryManager& query) : query_(query) {}
  void Start() override {
    // An unset hook counts as not logged in to the social network. The anonymous login then
    // depends on the stored name: with an empty one no login is made here.
    if (query_.hooks.socialLoggedIn && query_.hooks.socialLoggedIn()) return;
    if (!engine().preferences().GetString(keys::kP1Name).empty()) query_.LoginAnonim();
  }

 private:
  QueryManager& query_;
};

// A name that matches no button is skipped silently, so a renamed button shows up as one that does
// nothing.
void OnClick(const MenuScene& scene, const std::string& name, std::function<void()> handler) {
  if (engine::Button* button = scene.canvas.Named(name)) button->AddListener(std::move(handler));
}

// Gives null when the rank panel, the variant's page or the list is absent; the callbacks then
// drop the result.
engine::SceneObject* RankList(const ManagerMenu& menu, int variant, int list) {
  engine::SceneObject* page =
      menu.panelMainRank ? menu.panelMainRank->FindDescendant("Page" + std::to_string(variant)) : nullptr;
  return page ? page->FindDescendant("List" + std::to_string(list)) : nullptr;
}

void WireClient(QueryManager& query, const MenuScene& scene, engine::Engine& engine) {
  ManagerMenu& menu = *scene.managerMenu;
  query.PanelUpdate = scene.canvas.panelUpdate;
  query.hooks.updateInfoMainMenu = [&menu] { menu.UpdateInfoMainMenu(); };
  query.hooks.managerProfile = [&menu](int variant) { menu.ManagerProfile(variant); };
  // The flag is ignored. The variant is read from the preferences when the hook runs, not when it
  // is wired, so the profile follows the latest stored choice.
  query.hooks.updateInfoPlayer = [&menu, &engine](bool) {
    menu.ManagerProfile(ReadStoredInt(engine, keys::kTipoJogo, stored::kVariant));
  };
  engine::SceneObject* refused = scene.canvas.panelLoginRefused;
  ManagerMenuLanguage* language = scene.managerMenuLanguage;
  // The texts are rewritten before the panel is shown, so it does not appear with stale wording.
  query.hooks.loginRefused = [refused, language] {
    language->RewriteTexts(refused);
    refused->SetActive(true);
  };
  OnClick(scene, "ButtonLoginRefusedOk", [refused] { refused->SetActive(false); });
  engine::SceneObject* update = scene.canvas.panelUpdate;
  OnClick(scene, "ButtonUpdate", [&query, update] {
    query.GoToStore();
    update->SetActive(false);
  });
  OnClick(scene, "ButtonUpdateClose", [update] { update->SetActive(false); });
}

void WireNewPost(NewPostManager& post, const MenuScene& scene) {
  post.versaoDb = kNewsPostVersion;
  post.objPanelNewPost = scene.canvas.panelNewPost;
  // The panel must contain an object named "Picture" with an Image, since the lookup result is
  // used directly.
  post.imgView = scene.canvas.panelNewPost->FindDescendant("Picture")->GetComponent<engine::Image>();
  scene.managerMenu->checkPeltoNew = true;
  engine::SceneObject* panel = scene.canvas.panelNewPost;
  OnClick(scene, "ButtonNewPost", [&post] { post.OpenLink(); });
  OnClick(scene, "ButtonNewPostClose", [panel] { panel->SetActive(false); });
}

void WireRanking(Ranking& ranking, const ManagerMenu& menu) {
  // `variant` picks the page; the top players go to list 0 of that page and the friends, below, to
  // list 1.
  ranking.showTop = [&menu](int variant, const std::vector<Ranking::TopRunners>& top) {
    std::vector<RankRow> rows;
    for (const Ranking::TopRunners& runner : top) rows.push_back({runner.nomeT, runner.pontosT});
    if (engine::SceneObject* list = RankList(menu, variant, 0)) ShowRankRows(*list, rows);
  };
  ranking.showFriends = [&menu](int variant, const std::vector<Ranking::Players>& players) {
    std::vector<RankRow> rows;
    for (const Ranking::Players& player : players) rows.push_back({player.nome, player.pontos});
    if (engine::SceneObject* list = RankList(menu, variant, 1)) ShowRankRows(*list, rows);
  };
}

}  // namespace

// The row group is made at the first call and reused afterwards, with its old children destroyed
// before the new ones are added. With empty `rows` the list ends up with neither rows nor notice.
void ShowRankRows(engine::SceneObject& list, const std::vector<RankRow>& rows) {
  engine::SceneObject* group = list.FindDescendant(kRows);
  if (group == nullptr) group = &ui::AddGroup(list, kRows);
  for (const auto& row : group->children()) row->Destroy();
  // The notice says the list cannot be reached; an answered list, even an empty one, replaces it.
  SetShown(list.FindDescendant(kNotice), false);
  // Extra rows are dropped, not scrolled. The fifth row starts at y = 20 + 4 x 72 = 308 and is 64
  // high, so it ends at 372, inside the 400 of the list.
  const std::size_t shown = std::min(rows.size(), kRowsShown);
  for (std::size_t i = 0; i < shown; ++i) {
    const float y = 20 + kRowHeight * static_cast<float>(i);
    engine::SceneObject& line = ui::AddImage(*group, "Row" + std::to_string(i), {40, y, 1120, kRowHeight - 8},
                                             colour::kCardLight, 20);
    ui::AddText(line, "Posicao", {10, 0, 90, kRowHeight - 8}, std::to_string(i + 1), 36, colour::kGold, true);
    ui::AddImage(line, "Foto", {110, 6, 52, 52}, colour::kAvatar, 26);
    ui::AddText(line, "Nome", {190, 0, 640, kRowHeight - 8}, rows[i].name, 36, colour::kCream, false,
                engine::Text::Align::Left);
    ui::AddText(line, "Pontos", {840, 0, 260, kRowHeight - 8}, std::to_string(rows[i].points) + " pts", 36,
                colour::kCream, true, engine::Text::Align::Right);
  }
}

// `scene` must already have its canvas and both managers, because the wiring reads them at once.
MenuBackend AddMenuBackend(engine::Engine& engine, engine::SceneObject& root, const MenuScene& scene) {
  MenuBackend backend;
  engine::SceneObject& holder = root.AddChild("QueryObject");
  backend.query = &holder.AddComponent<QueryManager>();
  holder.AddComponent<LoginAtStart>(*backend.query);
  WireClient(*backend.query, scene, engine);

  engine::SceneObject* social = root.FindDescendant("FBManager");
  // An existing "FBManager" is reused, so that Ranking joins whatever that object already holds; a
  // new one is made when there is none.
  if (social == nullptr) social = &root.AddChild("FBManager");
  backend.ranking = &social->AddComponent<Ranking>();
  WireRanking(*backend.ranking, *scene.managerMenu);

  backend.newPost = &root.AddChild("NewPost").AddComponent<NewPostManager>();
  WireNewPost(*backend.newPost, scene);
  return backend;
}

}  // namespace tabuleiro::scene
