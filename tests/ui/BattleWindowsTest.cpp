// The battle's windows: where the status window puts each member's name, condition, hit and magic
// points and in which colours; which monsters the monster window offers; the four message lines;
// the command rows with their colours.
#include "WindowTestRig.h"

#include "data/DataBaseObj.h"
#include "ui/BattleWindows.h"
#include "world/KyrgMonster.h"
#include "world/KyrgPartyInfo.h"
#include "world/KyrgPlayer.h"

#include <tuple>
#include <vector>

namespace {

// What a window drew: position, text and colour of every text.
struct TDrawn {
  int X, Y;
  std::string Text;
  int Color;
  bool operator==(const TDrawn&) const = default;
};

// Spies on a window class: the override notes a text and passes the same arguments on to TBase, so
// the window still draws as usual. The immediate flag is passed on but not recorded.
template <class TBase> class TRecording : public TBase {
public:
  std::vector<TDrawn> Drawn;
  void DrawTextAt(int x, int y, std::string_view text, int color, bool immediate = false) override {
    Drawn.push_back({x, y, std::string(text), color});
    TBase::DrawTextAt(x, y, text, color, immediate);
  }
};

class BattleWindows : public WindowRig {
protected:
  // The rig comes first, then the data base records, then the objects built on them: SetUpTroop(1)
  // needs monster group 1 filled in. The global pointers refer to members of this fixture.
  void SetUp() override {
    WindowRig::SetUp();
    DataBase = std::make_unique<TKyrDataBase>();
    DataBase->Vocabulary->HpShort = "HP";
    DataBase->Vocabulary->MpShort = "MP";
    DataBase->Vocabulary->NormalState = "Fine";
    DataBase->Player->Get(1).Name = "Alex";
    DataBase->Player->Get(2).Name = "Bea";
    TKyrStatusItem& poison = DataBase->Status->Get(1);
    poison.Name = "Down";
    poison.Color = 5;
    for (int32_t id : {1, 2, 3}) {
      TKyrMonsterItem& monster = DataBase->Monster->Get(id);
      monster.Name = id == 1 ? "Slime" : id == 2 ? "Bat" : "Ghost";
      monster.MaxHp = 30;
    }
    TKyrMonGroupItem& troop = DataBase->MonGroup->Get(1);
    // Members count from 1 here, while the tests reach the troop through CheckedIndex from 0:
    // member 3, the hidden Ghost, is index 2.
    for (int32_t i = 1; i <= 3; ++i) troop.Members.Get(i).MonsterId = i;
    troop.Members.Get(3).Hidden = 1;
    Players.Reset();
    KyrgPlayer = &Players;
    KyrgPartyInfo = &Party;
    Party.AddMember(1);
    Party.AddMember(2);
    KyrgMonster = &Troop;
    Troop.SetUpTroop(1);
  }
  // Lets the globals go before the objects they point to, and clears the troop while the data base
  // it was set up from still exists.
  void TearDown() override {
    KyrgMonster = nullptr;
    KyrgPartyInfo = nullptr;
    KyrgPlayer = nullptr;
    Troop.Clear();
    DataBase.reset();
    WindowRig::TearDown();
  }
  TKyrgPlayerItem& Hero(int32_t id) { return Players.CheckedGet(id); }

  std::unique_ptr<TKyrDataBase> DataBase;
  TKyrgPlayer Players;
  TKyrgPartyInfo Party;
  TKyrgMonster Troop;
};

TEST_F(BattleWindows, TheStatusWindowShowsEachMemberOnItsRowInItsColumnsAndColours) {
  TKyrgPlayerItem& alex = Hero(1);
  alex.Hp = 0;
  alex.AddCondition(1);
  TKyrgPlayerItem& bea = Hero(2);
  // A quarter of the maximum selects the low colour 4. The max keeps the value above zero when the
  // division rounds down to 0, which would select colour 5 as for Alex.
  bea.Hp = std::max(1, bea.MaxHp() / 4);
  TRecording<TKyrBattleStatusWindow> window;
  window.Setup(76);
  EXPECT_EQ(window.Left, 76);
  EXPECT_EQ(window.Top, 160);
  EXPECT_EQ(window.Width, 244);
  EXPECT_EQ(window.Height, 80);
  EXPECT_EQ(window.ItemCount, 2) << "a cursor row per member";
  auto number = [](const char* format, int value) {
    char text[16];
    std::snprintf(text, sizeof text, format, value);
    return std::string(text);
  };
  // The order counts as well as the content: seven texts a member, rows 16 pixels apart. Letters
  // are six pixels wide, so "HP" at 146 puts its number at 158 and, three digits on, the slash at
  // 176.
  const std::vector<TDrawn> expected{
      {8, 8, "Alex", 0},
      {90, 8, "Down", 5},
      {146, 8, "HP", 1},
      {158, 8, "  0", 5},
      {176, 8, number("/%3d", alex.MaxHp()), 0},
      {206, 8, "MP", 1},
      {218, 8, number("%3d", alex.Mp), alex.MpColour()},
      {8, 24, "Bea", 0},
      {90, 24, "Fine", 0},
      {146, 24, "HP", 1},
      {158, 24, number("%3d", bea.Hp), 4},
      {176, 24, number("/%3d", bea.MaxHp()), 0},
      {206, 24, "MP", 1},
      {218, 24, number("%3d", bea.Mp), bea.MpColour()},
  };
  // A wrong count does not end the test: the loop runs to the shorter list, so the differing texts
  // are still reported without reading past either end.
  EXPECT_EQ(window.Drawn.size(), expected.size());
  for (size_t i = 0; i < std::min(expected.size(), window.Drawn.size()); ++i) {
    const TDrawn& d = window.Drawn[i];
    EXPECT_EQ(std::tie(d.X, d.Y, d.Text, d.Color),
              std::tie(expected[i].X, expected[i].Y, expected[i].Text, expected[i].Color))
        << i << ": " << d.Text;
  }
}

TEST_F(BattleWindows, TheMonsterWindowOffersOnlyMonstersThatArePresentAndStanding) {
  Troop.CheckedIndex(1).Hp = 0;
  TRecording<TKyrBattleMonsterWindow> window;
  window.Setup();
  // Positions holds troop indices, not row numbers: further down a list with a single row selects
  // monster 2.
  EXPECT_EQ(window.Positions(), (std::vector<int32_t>{0}));
  EXPECT_EQ(window.SelectedPosition(), 0);
  ASSERT_EQ(window.Drawn.size(), 1u);
  EXPECT_EQ(window.Drawn[0].Text, "Slime");
  EXPECT_EQ(window.Width, 136);
  // The ghost appears, the slime falls: the list follows, the cursor stays on the list.
  Troop.CheckedIndex(2).Present = 1;
  Troop.CheckedIndex(0).Hp = 0;
  window.Drawn.clear();
  window.Refresh();
  EXPECT_EQ(window.Positions(), (std::vector<int32_t>{2}));
  EXPECT_EQ(window.SelectedPosition(), 2);
  // An empty list has no row to map to a monster, so a caller has to check for -1 before indexing
  // the troop.
  Troop.CheckedIndex(2).Hp = 0;
  window.Refresh();
  EXPECT_EQ(window.SelectedPosition(), -1) << "no monster to choose";
}

TEST_F(BattleWindows, TheMessageWindowKeepsFourLinesAndDrawsEachOnItsRow) {
  TRecording<TKyrBattleMessageWindow> window;
  window.ClearLines();
  EXPECT_EQ(std::tie(window.Left, window.Top, window.Width, window.Height), std::make_tuple(0, 160, 320, 80));
  window.SetLine(0, "Alex attacks!");
  window.SetLine(2, "Slime takes 5 damage.");
  // Lines count from 0 to 3, so 4 and -1 lie just outside either end.
  window.SetLine(4, "ignored");
  window.SetLine(-1, "ignored");
  EXPECT_EQ(window.Lines()[0], "Alex attacks!");
  EXPECT_EQ(window.Lines()[1], "");
  EXPECT_EQ(window.Lines()[2], "Slime takes 5 damage.");
  window.Drawn.clear();
  window.SetLine(3, "Slime is defeated!");
  EXPECT_EQ(window.Drawn, (std::vector<TDrawn>{{8, 8, "Alex attacks!", 0},
                                               {8, 40, "Slime takes 5 damage.", 0},
                                               {8, 56, "Slime is defeated!", 0}}));
  window.ClearFrom(2);
  EXPECT_EQ(window.Lines()[0], "Alex attacks!");
  EXPECT_EQ(window.Lines()[2], "");
  EXPECT_EQ(window.Lines()[3], "");
  // Setting a line shows a hidden window again.
  window.Release();
  EXPECT_FALSE(window.HasSheet());
  EXPECT_EQ(window.Lines()[0], "");
  window.SetLine(1, "Again");
  EXPECT_TRUE(window.HasSheet());
  window.ClearLines();
  for (const std::string& line : window.Lines()) EXPECT_EQ(line, "");
}

TEST_F(BattleWindows, ACommandWindowDrawsItsRowsInTheirColoursWithTheCursorOnTheFirst) {
  TRecording<TKyrBattleCommandWindow> window;
  window.Setup(0, {{"Fight", 0}, {"Auto", 0}, {"Run", 3}});
  EXPECT_EQ(std::tie(window.Left, window.Top, window.Width, window.Height), std::make_tuple(0, 160, 76, 80));
  EXPECT_EQ(window.Drawn, (std::vector<TDrawn>{{8, 8, "Fight", 0}, {8, 24, "Auto", 0}, {8, 40, "Run", 3}}));
  EXPECT_EQ(window.Index, 0);
  EXPECT_TRUE(window.Focused);
  // A free frame between the presses makes them count as three: 0 to 1, 1 to 2, 2 back to 0.
  UseScript("1 down\n3 down\n5 down\n");
  Step(window, 6);
  EXPECT_EQ(window.Index, 0) << "three rows wrap round";
}

} // namespace
