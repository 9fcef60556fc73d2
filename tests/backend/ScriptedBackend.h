#pragma once

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "backend/QueryManager.h"
#include "platform/engine/Engine.h"
#include "platform/preferences/MemoryPreferences.h"
#include "tests/support/ScriptedHttp.h"

namespace tabuleiro::tests {

// A reachability check that comes back when the test says so.
class ScriptedProbe : public ConnectivityProbe {
 public:
  void Start() override {
    ++started;
    running = true;
  }
  bool Answered() override { return running && answers; }
  void Cancel() override { running = false; }

  bool answers = false;
  bool running = false;
  int started = 0;
};

// A scene holding "QueryObject" whose QueryManager talks to a ScriptedHttp, so every request is
// answered within the next frame and the loops run on the engine's virtual clocks.
class ScriptedBackend : public ::testing::Test {
 protected:
  static constexpr double kFrame = 1.0 / 60;
  static constexpr const char* kHost = "http://backend.test/";

  void SetUp() override {
    engine.scenes().Register("Menu", [this](engine::Engine&, engine::SceneObject& root) {
      query = &root.AddChild("QueryObject")
                   .AddComponent<QueryManager>(
                       BackendSettings{kHost, BackendSettings::DefaultAILearnerUrl(kHost)});
      auto scripted = std::make_unique<ScriptedProbe>();
      probe = scripted.get();
      query->probe = std::move(scripted);
      Prepare(*query, root);
    });
    http.AnswerOthers("");
  }
  // Sets the scene's other parts up before it starts.
  virtual void Prepare(QueryManager&, engine::SceneObject&) {}
  void Load() {
    engine.LoadScene("Menu");
    engine.Step(kFrame);
  }
  void Frames(int count) {
    for (int i = 0; i < count; ++i) engine.Step(kFrame);
  }
  void RunFor(double seconds) { engine.RunFor(seconds, kFrame); }
  // When each request of that name was sent, in real seconds.
  std::vector<double> SentTimes(const std::string& name) const {
    std::vector<double> times;
    for (const SentRequest& sent : http.SentNamed(name)) times.push_back(sent.sentAt);
    return times;
  }
  // The gaps between consecutive requests of that name, rounded to a tenth of a second.
  std::vector<double> Gaps(const std::string& name) const {
    std::vector<double> times = SentTimes(name), gaps;
    for (std::size_t i = 1; i < times.size(); ++i)
      gaps.push_back(std::round((times[i] - times[i - 1]) * 10) / 10);
    return gaps;
  }

  preferences::MemoryPreferences preferences;
  ScriptedHttp http{[this] { return engine.time().realtime; }};
  engine::Engine engine{{.preferences = &preferences, .http = &http}};
  QueryManager* query = nullptr;
  ScriptedProbe* probe = nullptr;
};

}  // namespace tabuleiro::tests
