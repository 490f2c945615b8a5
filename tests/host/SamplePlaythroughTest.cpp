// The sample game played through in the headless player with the input script in tests/e2e: the
// game is built from its JSON sources with build-sample.sh (which checks it with zan-data), then the
// same script runs to three points: the village after the talks and the herb, the house after the
// chest, and the end, after saving, F12, continuing from the save and one more step.
#include "support/PlayerProcess.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <cstdlib>
#include <fstream>
#include <sstream>

namespace {

const std::string kSource = ZAN_SOURCE_DIR;

std::string Quoted(const std::string& text) {
  std::string out = "'";
  for (char c : text) out += c == '\'' ? std::string("'\\''") : std::string(1, c);
  return out + "'";
}

std::string ReadText(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream text;
  text << in.rdbuf();
  return text.str();
}

// Builds the sample game once for all cases: each case copies it, so a save written by one run
// never reaches another.
class SamplePlaythrough : public testing::Test {
protected:
  static void SetUpTestSuite() {
    Built = new TTempDir;
    const std::filesystem::path log = Built->Path() / "build.log";
    const std::string command = "bash " + Quoted(kSource + "/samples/build-sample.sh") + " " +
                                Quoted(ZAN_BINARY_DIR) + " " + Quoted((Built->Path() / "game").string()) +
                                " >" + Quoted(log.string()) + " 2>&1";
    BuildStatus = std::system(command.c_str());
    BuildLog = ReadText(log);
  }
  static void TearDownTestSuite() {
    delete Built;
    Built = nullptr;
  }

  // Runs the playthrough up to `frames` in a fresh copy of the built game.
  TPlayerResult Play(int frames) {
    std::filesystem::copy(Built->Path() / "game", Dir.Path() / "game",
                          std::filesystem::copy_options::recursive);
    return RunPlayer({"--headless", "--seed", "1", "--frames", std::to_string(frames), "--input",
                      kSource + "/tests/e2e/sample-playthrough.input", "--game",
                      (Dir.Path() / "game").string()});
  }

  static TTempDir* Built;
  static int BuildStatus;
  static std::string BuildLog;
  TTempDir Dir;
};

TTempDir* SamplePlaythrough::Built = nullptr;
int SamplePlaythrough::BuildStatus = -1;
std::string SamplePlaythrough::BuildLog;

// The page each event of the current map shows, by event ID.
std::map<int, int> Pages(const nlohmann::json& state) {
  std::map<int, int> pages;
  for (const auto& event : state["events"]) pages[event["id"].get<int>()] = event["page"].get<int>();
  return pages;
}

struct THeroState {
  int Id, Hp, MaxHp, Mp;
  bool operator==(const THeroState&) const = default;
};
std::ostream& operator<<(std::ostream& out, const THeroState& h) {
  return out << "hero " << h.Id << " HP " << h.Hp << "/" << h.MaxHp << " MP " << h.Mp;
}
std::vector<THeroState> Heroes(const nlohmann::json& state) {
  std::vector<THeroState> heroes;
  for (const auto& h : state["heroes"])
    heroes.push_back({h["id"].get<int>(), h["hp"].get<int>(), h["max_hp"].get<int>(), h["mp"].get<int>()});
  return heroes;
}

TEST_F(SamplePlaythrough, BuildsAndPassesTheDataCheck) {
  EXPECT_EQ(BuildStatus, 0) << BuildLog;
  EXPECT_NE(BuildLog.find(" 0 failed"), std::string::npos) << BuildLog;
  for (const char* file : {"ZAN_RT.kdb", "ZAN_RT.kmt", "Map0001.kmu", "Map0002.kmu", "Map0003.kmu",
                           "ZAN_RT.ini", "ChipSet/World.png", "FaceSet/Faces.png", "Panorama/Sky.png",
                           "Music/Village.mid", "Sound/Decision.wav"})
    EXPECT_TRUE(std::filesystem::is_regular_file(Built->Path() / "game" / file)) << file;
}

TEST_F(SamplePlaythrough, VillageAfterTheElderHanaAndTheHerb) {
  ASSERT_EQ(BuildStatus, 0) << BuildLog;
  const TPlayerResult run = Play(1925);
  ASSERT_EQ(run.ExitStatus, 0) << run.Stderr;
  const nlohmann::json& s = run.State;
  EXPECT_EQ(s["scene"], 0);
  EXPECT_EQ(s["map"], 1);
  EXPECT_EQ(s["x"], 12);
  EXPECT_EQ(s["y"], 15);
  EXPECT_EQ(s["message"], nullptr) << "the herb's message was dismissed";
  // The elder's key, no chest yet, the herb taken; 12 steps entered, two talks with Hana.
  EXPECT_EQ(s["switches"], nlohmann::json::parse("[true, false, true]"));
  EXPECT_EQ(s["variables"], nlohmann::json::parse("[12, 2]"));
  EXPECT_EQ(s["items"], nlohmann::json::parse(R"({"4": 1})"));
  EXPECT_EQ(s["gold"], 0);
  const std::map<int, int> pages = Pages(s);
  EXPECT_EQ(pages.at(1), 2) << "the elder after giving the key";
  EXPECT_EQ(pages.at(2), 2) << "the door is open";
  EXPECT_EQ(pages.at(3), 2) << "Hana's page for a second talk";
  EXPECT_EQ(pages.at(4), 2) << "the herb is gone";
}

TEST_F(SamplePlaythrough, HouseAfterTheChest) {
  ASSERT_EQ(BuildStatus, 0) << BuildLog;
  const TPlayerResult run = Play(2805);
  ASSERT_EQ(run.ExitStatus, 0) << run.Stderr;
  const nlohmann::json& s = run.State;
  EXPECT_EQ(s["map"], 2);
  EXPECT_EQ(s["x"], 10);
  EXPECT_EQ(s["y"], 8);
  EXPECT_EQ(s["music"], "House");
  EXPECT_EQ(s["switches"], nlohmann::json::parse("[true, true, true]"));
  EXPECT_EQ(s["items"], nlohmann::json::parse(R"({"2": 1, "4": 1})"));
  EXPECT_EQ(s["gold"], 50);
  const std::map<int, int> pages = Pages(s);
  EXPECT_EQ(pages.at(1), 2) << "Lily's page after the chest";
  EXPECT_EQ(pages.at(2), 2) << "the chest stays open";
}

TEST_F(SamplePlaythrough, EndsOnTheHillAsSavedAfterF12AndContinue) {
  ASSERT_EQ(BuildStatus, 0) << BuildLog;
  const TPlayerResult run = Play(4815);
  ASSERT_EQ(run.ExitStatus, 0) << run.Stderr;
  const nlohmann::json& s = run.State;
  EXPECT_EQ(s["error"], nullptr);
  EXPECT_EQ(s["scene"], 0);
  EXPECT_EQ(s["map"], 3);
  // Saved at (7, 6); the step west after saving was undone by loading, then one step down.
  EXPECT_EQ(s["x"], 7);
  EXPECT_EQ(s["y"], 7);
  EXPECT_EQ(s["direction"], 2);
  EXPECT_EQ(s["music"], "Dusk");
  EXPECT_EQ(s["switches"], nlohmann::json::parse("[true, true, true, true]"));
  EXPECT_EQ(s["variables"], nlohmann::json::parse("[12, 2]"));
  EXPECT_EQ(s["items"], nlohmann::json::parse(R"({"4": 1})")) << "the Potion was used in the menu";
  EXPECT_EQ(s["gold"], 50);
  EXPECT_EQ(s["party"], nlohmann::json::parse("[1, 2]"));
  EXPECT_EQ(s["counters"]["saves"], 1);
  // The thorns took 25 HP from both; the Potion healed Alex, Heal (3 MP) healed Mira.
  const std::vector<THeroState> heroes{{1, 40, 40, 40}, {2, 40, 40, 37}};
  EXPECT_EQ(Heroes(s), heroes);
  const std::map<int, int> pages = Pages(s);
  EXPECT_EQ(pages.at(4), 2) << "the thorns after they hurt";
  EXPECT_FALSE(s["events"][0]["active"].get<bool>()) << "the dusk event erased itself";
  EXPECT_TRUE(std::filesystem::is_regular_file(Dir.Path() / "game" / "Save01.ksd"));
}

} // namespace
