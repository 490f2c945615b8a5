// The sample game played through in the headless player with the input scripts in tests/e2e: the
// game is built from its JSON sources with build-sample.sh (which checks it with zan-data), then
// sample-playthrough.input runs to points along the way: the name entry, the village after the
// talks and the herb, the house after the chest, the hill after saving, F12 and continuing, a won
// random battle, the won boss fight, the movie, the shop, the inn, and the end after a second save
// and continue. sample-defeat.input loses the boss fight and reaches the game-over picture and the
// title; sample-debug.input turns a switch on in the debug screen of a test play. The playthrough's
// own expectation lines are run by the test runner too.
#include "data/DataBaseObj.h"
#include "data/SystemRecords.h"
#include "support/PlayerProcess.h"
#include "support/Screenshot.h"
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

  // Runs an input script of tests/e2e up to `frames` in a fresh copy of the built game (a save of an
  // earlier run never reaches it); `extra`
  // arguments (screenshots, the test-play mode) follow.
  TPlayerResult Play(int frames, const std::string& script = "sample-playthrough.input",
                     const std::vector<std::string>& extra = {}) {
    std::filesystem::remove_all(Dir.Path() / "game");
    std::filesystem::copy(Built->Path() / "game", Dir.Path() / "game",
                          std::filesystem::copy_options::recursive);
    std::vector<std::string> arguments{"--headless",
                                       "--seed",
                                       "1",
                                       "--frames",
                                       std::to_string(frames),
                                       "--input",
                                       kSource + "/tests/e2e/" + script,
                                       "--game",
                                       (Dir.Path() / "game").string()};
    arguments.insert(arguments.end(), extra.begin(), extra.end());
    return RunPlayer(arguments);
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

// Level and experience of each party member, in party order.
struct TGrowth {
  int Level, Exp;
  bool operator==(const TGrowth&) const = default;
};
std::ostream& operator<<(std::ostream& out, const TGrowth& g) {
  return out << "level " << g.Level << " exp " << g.Exp;
}
std::vector<TGrowth> Growth(const nlohmann::json& state) {
  std::vector<TGrowth> growth;
  for (const auto& h : state["heroes"]) growth.push_back({h["level"].get<int>(), h["exp"].get<int>()});
  return growth;
}

// The counters of the state file that follow battles and saves.
struct TTally {
  int Battles, Victories, Defeats, Escapes, Saves;
  bool operator==(const TTally&) const = default;
};
std::ostream& operator<<(std::ostream& out, const TTally& t) {
  return out << t.Battles << " battles, " << t.Victories << " won, " << t.Defeats << " lost, " << t.Escapes
             << " escaped, " << t.Saves << " saves";
}
TTally Tally(const nlohmann::json& state) {
  const nlohmann::json& c = state["counters"];
  return {c["battles"].get<int>(), c["victories"].get<int>(), c["defeats"].get<int>(),
          c["escapes"].get<int>(), c["saves"].get<int>()};
}

TEST_F(SamplePlaythrough, BuildsAndPassesTheDataCheck) {
  EXPECT_EQ(BuildStatus, 0) << BuildLog;
  EXPECT_NE(BuildLog.find(" 0 failed"), std::string::npos) << BuildLog;
  for (const char* file :
       {"ZAN_RT.kdb", "ZAN_RT.kmt", "Map0001.kmu", "Map0002.kmu", "Map0003.kmu", "ZAN_RT.ini",
        "ChipSet/World.png", "FaceSet/Faces.png", "Panorama/Sky.png", "Music/Village.mid",
        "Sound/Decision.wav", "Monster/Bramble.png", "Backdrop/Hill.png", "GameOver/GameOver.png",
        "Music/Battle.mid", "Movie/Moonrise.avi"})
    EXPECT_TRUE(std::filesystem::is_regular_file(Built->Path() / "game" / file)) << file;
}

// Every text the player shows from the vocabulary is filled in, so no message of the sample game
// ends in a gap (an evaded attack, the shop's equipped count, a critical hit). The inns' further
// greeting lines are the only texts the player leaves out when they are empty.
TEST_F(SamplePlaythrough, EveryVocabularyTextThePlayerShowsIsFilledIn) {
  ASSERT_EQ(BuildStatus, 0) << BuildLog;
  TKyrDataBase database;
  database.LoadDataBase(Built->Path() / "game");
  TKyrVocabulary& vocabulary = *database.Vocabulary;
  std::vector<std::string> empty;
  for (const TCatalogField& field : vocabulary.Table().Fields()) {
    if (field.Kind != vkString) continue;
    const std::string name = field.Name;
    if (name.ends_with("_greeting_extra")) continue;
    if (field.String(vocabulary).empty()) empty.push_back(name);
  }
  EXPECT_TRUE(empty.empty()) << "empty vocabulary texts: " << testing::PrintToString(empty);
}

TEST_F(SamplePlaythrough, VillageAfterTheElderHanaAndTheHerb) {
  ASSERT_EQ(BuildStatus, 0) << BuildLog;
  const TPlayerResult run = Play(2425);
  ASSERT_EQ(run.ExitStatus, 0) << run.Stderr;
  const nlohmann::json& s = run.State;
  EXPECT_EQ(s["scene"], 0);
  EXPECT_EQ(s["map"], 1);
  EXPECT_EQ(s["x"], 12);
  EXPECT_EQ(s["y"], 15);
  EXPECT_EQ(s["message"], nullptr) << "the herb's message was dismissed";
  // The elder's key, no chest yet, the herb taken; 12 steps entered, two talks with Hana.
  EXPECT_EQ(s["switches"], nlohmann::json::parse("[true, false, true, false, true]"));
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
  const TPlayerResult run = Play(3305);
  ASSERT_EQ(run.ExitStatus, 0) << run.Stderr;
  const nlohmann::json& s = run.State;
  EXPECT_EQ(s["map"], 2);
  EXPECT_EQ(s["x"], 10);
  EXPECT_EQ(s["y"], 8);
  EXPECT_EQ(s["music"], "House");
  EXPECT_EQ(s["switches"], nlohmann::json::parse("[true, true, true, false, true]"));
  EXPECT_EQ(s["items"], nlohmann::json::parse(R"({"2": 1, "4": 1})"));
  EXPECT_EQ(s["gold"], 50);
  const std::map<int, int> pages = Pages(s);
  EXPECT_EQ(pages.at(1), 2) << "Lily's page after the chest";
  EXPECT_EQ(pages.at(2), 2) << "the chest stays open";
}

TEST_F(SamplePlaythrough, OnTheHillAsSavedAfterF12AndContinue) {
  ASSERT_EQ(BuildStatus, 0) << BuildLog;
  const TPlayerResult run = Play(5315);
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
  EXPECT_EQ(s["switches"], nlohmann::json::parse("[true, true, true, true, true]"));
  EXPECT_EQ(s["variables"], nlohmann::json::parse("[12, 2]"));
  EXPECT_EQ(s["items"], nlohmann::json::parse(R"({"4": 1})")) << "the Potion was used in the menu";
  EXPECT_EQ(s["gold"], 50);
  EXPECT_EQ(s["party"], nlohmann::json::parse("[1, 2]"));
  EXPECT_EQ(s["counters"]["saves"], 1);
  // The thorns took 25 HP from both; the Potion healed Zed, Heal (3 MP) healed Mira.
  const std::vector<THeroState> heroes{{1, 40, 40, 40}, {2, 40, 40, 37}};
  EXPECT_EQ(Heroes(s), heroes);
  const std::map<int, int> pages = Pages(s);
  EXPECT_EQ(pages.at(4), 2) << "the thorns after they hurt";
  EXPECT_FALSE(s["events"][0]["active"].get<bool>()) << "the dusk event erased itself";
  EXPECT_TRUE(std::filesystem::is_regular_file(Dir.Path() / "game" / "Save01.ksd"));
}

TEST_F(SamplePlaythrough, NameEntryAtTheStartNamesTheHero) {
  ASSERT_EQ(BuildStatus, 0) << BuildLog;
  const TPlayerResult during = Play(800);
  ASSERT_EQ(during.ExitStatus, 0) << during.Stderr;
  EXPECT_EQ(during.State["scene"], 4) << "the name entry is open";
  EXPECT_EQ(during.State["heroes"][0]["name"], "Alex") << "nothing is named before Done";
  const TPlayerResult after = Play(900);
  ASSERT_EQ(after.ExitStatus, 0) << after.Stderr;
  const nlohmann::json& s = after.State;
  EXPECT_EQ(s["scene"], 0);
  // Each letter of the grid is a cell of two bytes, the letter and a space.
  EXPECT_EQ(s["heroes"][0]["name"], "Zed");
  EXPECT_EQ(s["heroes"][1]["name"], "Mira");
  EXPECT_EQ(s["switches"], nlohmann::json::parse("[false, false, false, false, true]"));
  EXPECT_EQ(s["message"], nlohmann::json::parse(R"(["Welcome to Zan, Zed!"])"));
}

TEST_F(SamplePlaythrough, RandomBattleInTheTallGrassIsWon) {
  ASSERT_EQ(BuildStatus, 0) << BuildLog;
  const TPlayerResult fight = Play(5700);
  ASSERT_EQ(fight.ExitStatus, 0) << fight.Stderr;
  EXPECT_EQ(fight.State["scene"], 2);
  ASSERT_TRUE(fight.State["battle"].is_object());
  EXPECT_EQ(fight.State["battle"]["troop"], 1) << "two slimes, met on the first step into the grass";
  const TPlayerResult run = Play(6690);
  ASSERT_EQ(run.ExitStatus, 0) << run.Stderr;
  const nlohmann::json& s = run.State;
  EXPECT_EQ(s["scene"], 0);
  EXPECT_EQ(s["map"], 3);
  EXPECT_EQ(s["x"], 13);
  EXPECT_EQ(s["y"], 10);
  EXPECT_EQ(s["battle"], nullptr);
  EXPECT_EQ(s["music"], "Dusk") << "the map's music is back";
  // 2 x 6 G and 2 x 4 experience; one slime dropped a Potion.
  EXPECT_EQ(s["gold"], 62);
  EXPECT_EQ(s["items"], nlohmann::json::parse(R"({"2": 1, "4": 1})"));
  EXPECT_EQ(Growth(s), (std::vector<TGrowth>{{1, 8}, {1, 8}}));
  EXPECT_EQ(Tally(s), (TTally{1, 1, 0, 0, 1}));
}

TEST_F(SamplePlaythrough, BossFightWithATroopPageIsWon) {
  ASSERT_EQ(BuildStatus, 0) << BuildLog;
  const TPlayerResult speech = Play(7690);
  ASSERT_EQ(speech.ExitStatus, 0) << speech.Stderr;
  EXPECT_EQ(speech.State["scene"], 2);
  EXPECT_EQ(speech.State["battle"]["troop"], 3);
  EXPECT_EQ(speech.State["message"],
            nlohmann::json::parse(
                R"(["Bramble: Who tramples my hill?", "My roses drink the moonlight... and you!"])"))
      << "the troop page speaks in the second turn";
  const TPlayerResult run = Play(9360);
  ASSERT_EQ(run.ExitStatus, 0) << run.Stderr;
  const nlohmann::json& s = run.State;
  EXPECT_EQ(s["scene"], 0);
  EXPECT_EQ(s["map"], 3);
  EXPECT_EQ(s["switches"][5], true) << "the victory case of the event ran";
  EXPECT_EQ(Pages(s).at(7), 2) << "the Bramble is gone";
  // 60 G, 30 experience and the Bronze Sword it always drops; level 2 at 38 experience.
  EXPECT_EQ(s["gold"], 122);
  EXPECT_EQ(s["items"], nlohmann::json::parse(R"({"1": 1, "2": 1, "4": 1})"));
  EXPECT_EQ(Growth(s), (std::vector<TGrowth>{{2, 38}, {2, 38}}));
  EXPECT_EQ(Tally(s), (TTally{2, 2, 0, 0, 1}));
}

TEST_F(SamplePlaythrough, KentasMoviePlaysInItsRectangle) {
  ASSERT_EQ(BuildStatus, 0) << BuildLog;
  const std::filesystem::path during = Dir.Path() / "during.png", after = Dir.Path() / "after.png";
  const TPlayerResult run =
      Play(9860, "sample-playthrough.input",
           {"--screenshot", "9740:" + during.string(), "--screenshot", "9850:" + after.string()});
  ASSERT_EQ(run.ExitStatus, 0) << run.Stderr;
  EXPECT_EQ(run.Stderr.find("Moonrise"), std::string::npos) << "the movie was not left out: " << run.Stderr;
  EXPECT_EQ(run.State["message"], nlohmann::json::parse(R"(["Kenta: Beautiful, isn't it?"])"))
      << "the event went on after the movie";
  const TScreenshot movie = ReadScreenshot(during), map = ReadScreenshot(after);
  ASSERT_EQ(movie.Width, 320);
  ASSERT_EQ(map.Width, 320);
  // The movie covers (80, 60)-(240, 180): inside, the pictures differ from the map seen after it;
  // outside (above the message window's place) the map is unchanged.
  int inside = 0, outside = 0;
  for (int y = 0; y < 150; ++y)
    for (int x = 0; x < 320; ++x) {
      const bool differs = !(movie.At(x, y) == map.At(x, y));
      if (x >= 80 && x < 240 && y >= 60 && y < 150)
        inside += differs;
      else if (y < 50 || x < 70 || x >= 250)
        outside += differs;
    }
  EXPECT_GT(inside, 160 * 90 * 3 / 4);
  EXPECT_LT(outside, 2000) << "only the rain moves outside the movie";
}

TEST_F(SamplePlaythrough, ShopSellsAndBuysBackAndTheInnHeals) {
  ASSERT_EQ(BuildStatus, 0) << BuildLog;
  const TPlayerResult shop = Play(11020);
  ASSERT_EQ(shop.ExitStatus, 0) << shop.Stderr;
  // A Potion bought for 20 G, the Bronze Sword sold back for half its price, 50 G.
  EXPECT_EQ(shop.State["map"], 1);
  EXPECT_EQ(shop.State["gold"], 152);
  EXPECT_EQ(shop.State["items"], nlohmann::json::parse(R"({"2": 2, "4": 1})"));
  EXPECT_EQ(Heroes(shop.State), (std::vector<THeroState>{{1, 28, 43, 16}, {2, 32, 43, 37}}));
  const TPlayerResult inn = Play(12100);
  ASSERT_EQ(inn.ExitStatus, 0) << inn.Stderr;
  EXPECT_EQ(inn.State["gold"], 142) << "a night costs 10 G";
  EXPECT_EQ(Heroes(inn.State), (std::vector<THeroState>{{1, 43, 43, 43}, {2, 43, 43, 43}}));
  EXPECT_EQ(inn.State["music"], "Village") << "the village's music returns in the morning";
}

TEST_F(SamplePlaythrough, EndsInTheVillageAsSavedAfterTheSecondContinue) {
  ASSERT_EQ(BuildStatus, 0) << BuildLog;
  const TPlayerResult run = Play(13070);
  ASSERT_EQ(run.ExitStatus, 0) << run.Stderr;
  const nlohmann::json& s = run.State;
  EXPECT_EQ(s["error"], nullptr);
  EXPECT_EQ(s["scene"], 0);
  EXPECT_EQ(s["map"], 1);
  // Saved at (6, 13) by the inn, then one step up after loading.
  EXPECT_EQ(s["x"], 6);
  EXPECT_EQ(s["y"], 12);
  EXPECT_EQ(s["gold"], 142);
  EXPECT_EQ(s["items"], nlohmann::json::parse(R"({"2": 2, "4": 1})"));
  EXPECT_EQ(s["heroes"][0]["name"], "Zed");
  EXPECT_EQ(Growth(s), (std::vector<TGrowth>{{2, 38}, {2, 38}}));
  EXPECT_EQ(Tally(s), (TTally{2, 2, 0, 0, 2}));
  EXPECT_EQ(s["switches"], nlohmann::json::parse("[true, true, true, true, true, true]"));
}

// The same script carries its own expectations along the way: under the test runner every one of
// them holds, and the JUnit report lists them all with no failure.
TEST_F(SamplePlaythrough, TheScriptsExpectationsAllHoldUnderTheTestRunner) {
  ASSERT_EQ(BuildStatus, 0) << BuildLog;
  std::filesystem::copy(Built->Path() / "game", Dir.Path() / "game",
                        std::filesystem::copy_options::recursive);
  const std::filesystem::path report = Dir.Path() / "report.xml";
  const TPlayerResult run = RunPlayer({"test", kSource + "/tests/e2e/sample-playthrough.input", "--game",
                                       (Dir.Path() / "game").string(), "--junit", report.string()},
                                      false);
  EXPECT_EQ(run.ExitStatus, 0) << run.Stdout << run.Stderr;
  EXPECT_NE(run.Stdout.find("42 expectations, 0 failed"), std::string::npos) << run.Stdout;
  const std::string xml = ReadText(report);
  EXPECT_NE(xml.find("tests=\"42\""), std::string::npos) << xml.substr(0, 400);
  EXPECT_EQ(xml.find("<failure"), std::string::npos) << xml;
}

TEST_F(SamplePlaythrough, LostBossFightLeadsToGameOverAndTheTitle) {
  ASSERT_EQ(BuildStatus, 0) << BuildLog;
  const TPlayerResult over = Play(3650, "sample-defeat.input");
  ASSERT_EQ(over.ExitStatus, 0) << over.Stderr;
  EXPECT_EQ(over.State["scene"], 7) << "the game-over scene";
  for (const auto& hero : over.State["heroes"]) EXPECT_EQ(hero["hp"], 0);
  EXPECT_EQ(over.State["music"], "GameOver");
  const TPlayerResult title = Play(3900, "sample-defeat.input");
  ASSERT_EQ(title.ExitStatus, 0) << title.Stderr;
  EXPECT_EQ(title.State["scene"], 6) << "a key on the game-over picture returns to the title";
  EXPECT_EQ(title.State["gold"], 0);
}

TEST_F(SamplePlaythrough, DebugScreenInTestPlayTurnsASwitchOn) {
  ASSERT_EQ(BuildStatus, 0) << BuildLog;
  const TPlayerResult inside = Play(690, "sample-debug.input", {"TestPlay"});
  ASSERT_EQ(inside.ExitStatus, 0) << inside.Stderr;
  EXPECT_EQ(inside.State["scene"], 8);
  const TPlayerResult run = Play(800, "sample-debug.input", {"TestPlay"});
  ASSERT_EQ(run.ExitStatus, 0) << run.Stderr;
  const nlohmann::json& s = run.State;
  EXPECT_EQ(s["scene"], 0);
  EXPECT_EQ(s["heroes"][0]["name"], "Alex") << "Done on an empty name keeps the name";
  EXPECT_EQ(s["switches"], nlohmann::json::parse("[true, false, false, false, true]"));
  EXPECT_EQ(Pages(s).at(1), 2) << "the elder's page after the key";
  EXPECT_EQ(Pages(s).at(2), 2) << "the door opened with the switch";
}

} // namespace
