#pragma once

#include <ostream>
#include <string>
#include <string_view>
#include <vector>

namespace tabuleiro::engine {
class Engine;
}

namespace tabuleiro::app {

// Drives the menu scene by its buttons, as a player would, and reports each press on `out` as a
// JSON line ({"menu":"ButtonSeca"}), then the scene it led to ({"scene":"Game"}).
class MenuScript {
 public:
  // The presses of a menu path, and the scene it ends in:
  //   offline,VARIANT,1,LEVEL   against the computer at LEVEL 0, 1 or 2
  //   offline,VARIANT,2         two people on this device
  //   offline,again             the offline menu's bar that repeats the last choice
  //   tutorial,VARIANT          the variant's tutorial
  //   resume,yes                the offer of a kept match answered Yes: it goes on
  //   resume,no                 answered No: it is given up, and the run stays in the menu
  //   online,VARIANT            online against anyone, at the lowest stake
  // A UsageError names what is wrong.
  struct Path {
    // Each press names the button, or the buttons of which the one shown is pressed.
    std::vector<std::vector<std::string>> presses;
    std::string scene;
    int variant = -1;        // the variant chosen on the way; -1 when the path repeats the last choice
    bool resume = false;     // answers the offer of a kept match (the run keeps matches as the game does)
    std::string otherScene;  // a scene the path may end in instead (a bot's match for online)
  };
  static Path Parse(std::string_view text);

  MenuScript(engine::Engine& engine, std::ostream& out) : engine_(engine), out_(out) {}

  // Presses the buttons in order, each once it is shown and can be pressed, then waits for the
  // path's scene to start. False (with an error line) when a button never comes or the scene
  // never loads.
  bool Run(const Path& path);
  // Frames take their length in real time too, and the path's scene may take as long as another
  // person takes to come.
  void PaceInRealTime();

 private:
  bool Press(const std::vector<std::string>& alternatives);
  void StepFrame();

  engine::Engine& engine_;
  std::ostream& out_;
  bool paced_ = false;
  double sceneWait_ = 60;  // seconds the path's scene may take to come
};

}  // namespace tabuleiro::app
