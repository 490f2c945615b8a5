// The monster game with a stage that records what a battle action shows, and the actions on it.
#pragma once

#include "battle/KyrBattleActions.h"
#include "world/KyrgScreen.h"
#include "world/MonsterWorld.h"

#include <array>
#include <filesystem>
#include <string>
#include <vector>

// What an action showed, one entry per stage call: "pause 4 4", "line 1: text", "clear 1",
// "window", and "sound <name>" for each sound played before it.
class TRecordingStage : public IKyrBattleStage {
public:
  explicit TRecordingStage(TRecordingCadenza& cadenza) : Cadenza_(cadenza) {}

  void Pause(int32_t minimum, int32_t maximum) override {
    TakeSounds();
    Events.push_back("pause " + std::to_string(minimum) + " " + std::to_string(maximum));
    // The frames run as with the decide button held: the shortest the pause allows.
    const int32_t frames = minimum < maximum ? minimum + 1 : maximum;
    for (int32_t f = 0; f < frames; ++f) {
      if (KyrgScreen) KyrgScreen->Update();
      if (KyrgMonster) {
        KyrgMonster->UpdateEffects();
        KyrgMonster->UpdateGroup();
      }
      ++Frames;
    }
    TakeSounds();
  }
  void SetMessageLine(int32_t line, const std::string& text) override {
    TakeSounds();
    Lines.at(static_cast<size_t>(line)) = text;
    Events.push_back("line " + std::to_string(line) + ": " + text);
  }
  void ClearMessageLines(int32_t from) override {
    TakeSounds();
    for (int32_t i = from; i < 4; ++i) Lines.at(static_cast<size_t>(i)).clear();
    Events.push_back("clear " + std::to_string(from));
  }
  void ClearMessageWindow() override {
    TakeSounds();
    for (std::string& line : Lines) line.clear();
    Events.push_back("window");
  }
  bool FirstStrike() const override { return FirstStrikeTurn; }

  // The texts written, in order.
  std::vector<std::string> Written() const {
    std::vector<std::string> texts;
    for (const std::string& e : Events)
      if (e.rfind("line ", 0) == 0) texts.push_back(e.substr(e.find(": ") + 2));
    return texts;
  }
  // The sounds played, in order.
  std::vector<std::string> Sounds() {
    TakeSounds();
    std::vector<std::string> names;
    for (const std::string& e : Events)
      if (e.rfind("sound ", 0) == 0) names.push_back(e.substr(6));
    return names;
  }
  bool Wrote(const std::string& text) const {
    for (const std::string& t : Written())
      if (t == text) return true;
    return false;
  }
  void Forget() {
    TakeSounds();
    Events.clear();
  }

  std::vector<std::string> Events;
  std::array<std::string, 4> Lines;
  int64_t Frames = 0;
  bool FirstStrikeTurn = false;

private:
  void TakeSounds() {
    for (const std::string& line : Cadenza_.Log()) {
      if (line.rfind("PlaySoundEx ", 0) != 0) continue;
      const std::string path = line.substr(12, line.find(' ', 12) - 12);
      Events.push_back("sound " + std::filesystem::path(path).stem().string());
    }
    Cadenza_.ClearLog();
  }
  TRecordingCadenza& Cadenza_;
};

class BattleWorld : public MonsterWorld {
protected:
  TRecordingStage Stage{Cadenza};
  TKyrBattleActions Actions{Stage};
};

// The same with the troop in the battle: the slime and the bat against the party.
class BattleTroopWorld : public BattleWorld {
protected:
  void SetUp() override {
    BattleWorld::SetUp();
    SetUpTroop();
  }
  TKyrgMonsterItem& Slime() { return Monster(0); }
  TKyrgMonsterItem& Bat() { return Monster(1); }
};
