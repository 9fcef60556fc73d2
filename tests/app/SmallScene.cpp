/*
 * Builds a twelve-pit board with a camera, a hand and a canvas, in a builder function handed to
 * the engine under the scene's name. The pits form a ring: a tap passes a pit's seeds to the
 * sibling after it, so the order in which the pits are added is part of the behaviour. Taps and
 * clicks are written straight into the SmallScene that registered the builder, which therefore has
 * to outlive the scene.
 */
#include "tests/app/SmallScene.h"

#include "app/scene/GameWorld.h"
#include "platform/engine/Animator.h"
#include "platform/engine/Camera.h"
#include "platform/engine/Engine.h"
#include "platform/engine/RigidBody.h"
#include "platform/engine/Widgets.h"

namespace tabuleiro::tests {

namespace {

// Walks round the board: 0 to 5 run towards positive x at negative z, 6 to 11 come back at
// positive z. Ring 5 gives x = -0.35 + 0.70 = 0.35 and ring 6 starts at the same x across from it,
// so neighbours in number are neighbours on the board.
engine::Vec3 PitPosition(int ring) {
  int row = ring / 6, k = ring % 6;
  float x = row == 0 ? -0.35f + 0.14f * k : 0.35f - 0.14f * k;
  float z = row == 0 ? -scene::kRowOffset : scene::kRowOffset;
  return engine::Vec3{x, 0, z} * scene::kBoardScale;
}

// Moves every seed of its pit into the next pit and counts the tap.
class SmallPit : public engine::Component {
 public:
  SmallPit(SmallScene& owner, int ring) : owner_(owner), ring_(ring) {}
  void OnTap() override {
    ++owner_.taps[ring_];
    engine::SceneObject& pit = object();
    // The next pit is found by child index, so the holder may contain nothing but pits, in ring
    // order; 11 wraps to 0. The loop below ends because each reparented seed leaves this pit.
    engine::SceneObject* next = pit.parent()->Child((ring_ + 1) % 12);
    while (pit.ChildCount() > 0) pit.Child(0)->SetParent(next, false);
  }

 private:
  SmallScene& owner_;
  int ring_;
};

template <typename T>
T& AddWidget(engine::SceneObject& parent, const std::string& name, engine::Rect rect) {
  engine::SceneObject& object = parent.AddChild(name);
  T& widget = object.AddComponent<T>();
  widget.rect = rect;
  return widget;
}

}  // namespace

void SmallScene::Register(engine::Engine& engine) {
  engine.scenes().Register(kName, [this](engine::Engine&, engine::SceneObject& root) {
    engine::SceneObject& camera = root.AddChild("Main Camera");
    camera.localPosition = {0, 10, 0};
    camera.localRotation = engine::Quat::Euler(90, 0, 0);
    camera.AddComponent<engine::Camera>().orthographicSize = 1.25f;

    engine::SceneObject& holder = root.AddChild("Buracos");
    for (int ring = 0; ring < 12; ++ring) {
      engine::SceneObject& pit = holder.AddChild(std::to_string(ring / 6) + "-" + std::to_string(ring % 6));
      pit.localPosition = PitPosition(ring);
      pit.AddComponent<SmallPit>(*this, ring);
      for (int i = 0; i < 4; ++i) {
        engine::SceneObject& seed = pit.AddChild("Pedra");
        // A 2 x 2 grid: each offset is -0.045 or +0.045 before the pit's own position is added.
        seed.localPosition = {(i % 2 - 0.5f) * 0.09f, 0, (i / 2 - 0.5f) * 0.09f};
        seed.localScale = {0.074f + 0.002f * i, 0.08f, 0.078f - 0.002f * i};
        seed.AddComponent<engine::RigidBody>().Sleep();
      }
    }

    engine::SceneObject& hand = root.AddChild("Mao0");
    hand.localPosition = scene::kRestPositions[0];
    engine::SceneObject& model = hand.AddChild("Modelo");
    model.localRotation = engine::Quat::Euler(0, -60, 0);
    model.AddComponent<engine::Animator>();
    model.AddChild("Sementes");

    engine::SceneObject& canvasObject = root.AddChild("Canvas");
    canvasObject.AddComponent<engine::Canvas>();
    engine::Text& title = AddWidget<engine::Text>(canvasObject, "Title", {660, 40, 600, 80});
    title.text = "Tabuleiro";
    title.fontSize = 56;
    title.bold = true;
    for (int ring = 0; ring < 12; ++ring) {
      engine::Vec3 p = PitPosition(ring);
      // Canvas y grows downwards, hence the minus for z. 4.444 is 2 * 1.25 * 1920 / 1080, so it
      // has to change together with the camera's orthographicSize.
      float x = 960 + p.x / 4.444f * 1920, y = 540 - p.z / 4.444f * 1920;
      engine::Text& count = AddWidget<engine::Text>(canvasObject, "Count" + std::to_string(ring),
                                                    {x - 40, ring < 6 ? y + 90 : y - 150, 80, 60});
      // Written once: a tap moves seeds without touching this text, so the live count is the pit's
      // number of children.
      count.text = "4";
    }
    engine::Button& pause = AddWidget<engine::Button>(canvasObject, "Pause", {40, 40, 200, 90});
    pause.color = {0.85f, 0.45f, 0.2f, 1};
    engine::Text& label = AddWidget<engine::Text>(pause.object(), "Label", {0, 0, 200, 90});
    label.text = "Pause";
    engine::SceneObject& panel = canvasObject.AddChild("Pause Menu");
    engine::Image& dimmer = panel.AddComponent<engine::Image>();
    dimmer.rect = {0, 0, 1920, 1080};
    dimmer.color = {0, 0, 0, 0.5f};
    engine::Button& resume = AddWidget<engine::Button>(panel, "ButtonResume", {760, 480, 400, 120});
    resume.color = {0.2f, 0.6f, 0.3f, 1};
    panel.SetActive(false);
    pause.AddListener([this, &panel] {
      ++pauseClicks;
      panel.SetActive(true);
    });
    resume.AddListener([this, &panel] {
      ++resumeClicks;
      panel.SetActive(false);
    });
  });
}

}  // namespace tabuleiro::tests
