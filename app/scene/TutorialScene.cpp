#include "app/scene/TutorialScene.h"

#include <functional>
#include <string>

#include "app/scene/CanvasWidgets.h"
#include "core/NuviTutorial.h"
#include "core/PiaTutorial.h"
#include "core/PreferenceKeys.h"
#include "core/SecaTutorial.h"
#include "core/StoredValue.h"
#include "ingame/BubbleLanguage.h"
#include "ingame/LanguageDocument.h"
#include "ingame/ManagerBubble.h"
#include "ingame/ManagerInGame.h"
#include "ingame/PanelLayout.h"
#include "platform/engine/Engine.h"
#include "platform/engine/SceneObject.h"
#include "platform/engine/SceneRegistry.h"
#include "platform/engine/Widgets.h"

namespace tabuleiro::scene {

namespace {

using engine::SceneObject;
namespace colour = ui::colour;

constexpr const char* kLanguages[] = {"English", "Portugues", "Francais", "Kriolu"};
// Over the far side of the board, clear of the near row the player touches.
constexpr engine::Rect kBubbleRect{260, 14, 1400, 300};

// A bubble: the computer's picture, the text in each language (child "English", ...), the button.
SceneObject& AddBubble(SceneObject& canvas, int number, const LanguageDocument& texts) {
  SceneObject& bubble =
      ui::AddImage(canvas, "Balao" + std::to_string(number), kBubbleRect, colour::kCream, 40);
  ui::AddImage(bubble, "Foto", {30, 30, 130, 130}, colour::kAvatar, 65)
      .GetComponent<engine::Image>()
      ->sprite = "pictures/MrNuvi.png";
  auto& language = bubble.AddComponent<BubbleLanguage>();
  for (std::size_t i = 0; i < 4; ++i) {
    SceneObject& text = ui::AddText(bubble, kLanguages[i], {190, 24, 1000, 252},
                                    texts.GetValue(kLanguages[i], "Bubble" + std::to_string(number)), 38,
                                    colour::kCard, false, engine::Text::Align::Left);
    text.SetActive(i == 0);
    language.itemsBubble[i] = &text;
  }
  ui::AddButton(bubble, "ButtonBubble" + std::to_string(number), {1220, 196, 150, 84}, colour::kGreen, "OK",
                40);
  bubble.SetActive(false);
  return bubble;
}

engine::Button* ButtonOf(const SceneObject& bubble, int number) {
  SceneObject* object = bubble.FindDescendant("ButtonBubble" + std::to_string(number));
  return object ? object->GetComponent<engine::Button>() : nullptr;
}

// What a bubble's button does besides hiding the bubble, before the game goes on.
void WireBubbles(TutorialScene& scene, engine::Engine& engine) {
  for (std::size_t i = 0; i < scene.bubbles.size(); ++i) {
    SceneObject* bubble = scene.bubbles[i];
    const bool first = i == 0;
    std::function<void()> goOn;
    if (SecaTutorial* seca = scene.secaTutorial) {
      goOn = [seca, first, &engine] {
        if (first) seca->DestroyAnim();
        seca->changeBalao();
        // A bubble that stopped the game lets it go on.
        if (engine.timeScale() == 0) seca->ChangeScale();
        seca->PdJogar();
      };
    } else if (PiaTutorial* pia = scene.piaTutorial) {
      goOn = [pia, first, &engine] {
        // The first bubble lets the scripted opponent open the match.
        if (first) {
          pia->DestroyAnim();
          pia->ChangeP2Play();
        }
        if (engine.timeScale() == 0) pia->ChangeScale();
        pia->PdJogar();
      };
    } else if (NuviTutorial* nuvi = scene.nuviTutorial) {
      goOn = [nuvi, i] { nuvi->BubbleClosed(static_cast<int>(i)); };
    }
    ButtonOf(*bubble, static_cast<int>(i))->AddListener([bubble, goOn] {
      bubble->SetActive(false);
      goOn();
    });
  }
}

// The pause menu hides the bubble that is up and brings it back on resume; a restart from the
// result screen starts the tutorial over, with the player to move first as the script needs.
void WireInGame(const TutorialScene& scene) {
  const GameCanvas& canvas = scene.game.canvas;
  ManagerBubble* bubbles = scene.managerBubble;
  ManagerInGame* manager = canvas.managerInGame;
  auto button = [](const SceneObject* parent, std::string_view name) -> engine::Button* {
    SceneObject* object = parent ? parent->FindDescendant(name) : nullptr;
    return object ? object->GetComponent<engine::Button>() : nullptr;
  };
  if (engine::Button* pause = button(canvas.canvasObject, "ButtonPause"))
    pause->AddListener([bubbles] { bubbles->disableBubble(); });
  if (engine::Button* resume = button(canvas.panelPauseMenu, panel::kButtonResume))
    resume->AddListener([bubbles] { bubbles->activeBubble(); });
  for (const SceneObject* result : {canvas.panelWin, canvas.panelLose, canvas.panelDraw}) {
    engine::Button* restart = button(result, panel::kButtonRestart);
    // Its last handler is the game's restart.
    if (restart && !restart->onClick.empty())
      restart->onClick.back() = [manager] { manager->RestartTutorial(); };
  }
}

}  // namespace

TutorialScene BuildTutorialScene(engine::Engine& engine, SceneObject& root) {
  TutorialScene scene;
  scene.game = BuildGameScene(engine, root);
  const int variant = ReadStoredInt(engine, keys::kTipoJogo, stored::kVariant);
  std::size_t bubbleCount = SecaTutorial::casosbalao.size();
  const char* bubbleTexts = "TutorialSecaBubbles";
  if (variant == 0) {
    scene.piaTutorial = &scene.game.modalidades->AddComponent<PiaTutorial>();
    bubbleCount = PiaTutorial::casosbalao.size();
    bubbleTexts = "TutorialPiaBubbles";
  } else if (variant == 2) {
    scene.nuviTutorial = &scene.game.modalidades->AddComponent<NuviTutorial>();
    bubbleCount = NuviTutorial::kStepCount;
    bubbleTexts = "TutorialNuviBubbles";
  } else {
    scene.secaTutorial = &scene.game.modalidades->AddComponent<SecaTutorial>();
  }

  SceneObject& canvas = *scene.game.canvas.canvasObject;
  scene.dimmer = &ui::AddImage(canvas, "PanelFundo", {0, 0, 1920, 1080}, {0.02f, 0.01f, 0.0f, 0.35f});
  // The dimmer darkens the board but lets the touch on the marked pit through.
  scene.dimmer->AddComponent<engine::CanvasGroup>().blocksTaps = false;
  scene.dimmer->SetActive(false);
  const LanguageDocument texts =
      LanguageDocument::Load(bubbleTexts, engine.services().dataFolder, &engine.log());
  for (int i = 0; i < static_cast<int>(bubbleCount); ++i)
    scene.bubbles.push_back(&AddBubble(canvas, i, texts));
  if (scene.piaTutorial) {
    scene.piaTutorial->balao = scene.bubbles;
    scene.piaTutorial->panelFundo = scene.dimmer;
  } else if (scene.nuviTutorial) {
    scene.nuviTutorial->balao = scene.bubbles;
    scene.nuviTutorial->panelFundo = scene.dimmer;
  } else {
    scene.secaTutorial->balao = scene.bubbles;
    scene.secaTutorial->panelFundo = scene.dimmer;
  }

  scene.managerBubble = &scene.game.canvas.managerGui->AddComponent<ManagerBubble>();
  scene.managerBubble->bubble = scene.bubbles;
  scene.managerBubble->panelLoadingMenu = scene.game.canvas.panelLoadingMenu;
  // The first bubble's button comes after a moment, so that the player reads it first.
  scene.game.canvas.managerInGame->objBtnNext = &ButtonOf(*scene.bubbles.front(), 0)->object();

  WireBubbles(scene, engine);
  WireInGame(scene);
  return scene;
}

void RegisterTutorialScene(engine::SceneRegistry& registry) {
  registry.Register(kTutorialSceneName,
                    [](engine::Engine& engine, SceneObject& root) { BuildTutorialScene(engine, root); });
}

}  // namespace tabuleiro::scene
