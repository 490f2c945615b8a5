// The main menu in the headless player: opened from the map with the cancel key and closed again,
// medicine and books on a member, a healing skill, equipment with its live comparison and the
// refusal of fixed equipment, teleport and escape skills (on foot they keep the music and the walking
// speed) and quitting to the title.
#include "data/DataBaseObj.h"
#include "data/MapTree.h"
#include "env/GameEnvironment.h"
#include "host/GameMain.h"
#include "host/GameRun.h"
#include "host/PlayedSounds.h"
#include "host/StateDump.h"
#include "media/MultiInput.h"
#include "media/platform/headless/RecordingCadenza.h"
#include "scenes/FieldScene.h"
#include "scenes/MenuScene.h"
#include "support/TestSceneHosts.h"
#include "world/KyrgParty.h"
#include "world/KyrgPartyInfo.h"
#include "world/KyrgPlayer.h"
#include "world/KyrgSystem.h"
#include "world/KyrgTeleport.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <map>
#include <optional>

namespace {

using json = nlohmann::json;

constexpr TRgb kGreen{0, 255, 0}, kBlue{0, 0, 255};

using THooks = TFrameHooks;
using TMenuTestField = THookedScene<TKyrFieldScene>;
using TMenuTestMenu = THookedScene<TKyrMenuScene>;

// One hero (Alex) on a green 20 x 15 map, with a potion, a book, a sword, a healing skill, a skill
// the book teaches and a teleport skill; a second map to teleport to. The new game starts in frame
// 70; at frame 180 the hero is hurt and given the items; the cancel key in frame 200 opens the menu,
// which is up from frame 216.
class MenuRun : public TGameRun {
protected:
  void SetUp() override {
    TKyrDataBase& db = Game.DataBase();
    TKyrVocabulary& words = *db.Vocabulary;
    words.CommandItem = "Item";
    words.CommandSkill = "Skill";
    words.MenuEquipment = "Equip";
    words.MenuSave = "Save";
    words.MenuQuit = "Quit";
    words.LevelShort = "L";
    words.HpShort = "H";
    words.MpShort = "M";
    words.ExpShort = "E";
    words.Attack = "Atk";
    words.QuitQuestion = "Quit the game?";
    words.Yes = "Yes";
    words.No = "No";
    db.System->BuzzerSound.Name = "Buzzer";
    db.System->DecisionSound.Name = "Decide";
    Game.WithHeroSprite();

    TKyrSkillItem& heal = db.Skill->Get(1);
    heal.Name = "Heal";
    heal.Scope = ssOneAlly;
    heal.AffectsHp = 1;
    heal.BaseEffect = 30;
    heal.SpiritInfluence = 0;
    heal.Variance = 0;
    heal.MpCost = 5;
    TKyrSkillItem& fire = db.Skill->Get(2);
    fire.Name = "Fire";
    TKyrSkillItem& teleport = db.Skill->Get(3);
    teleport.Name = "Warp";
    teleport.SkillType = stTeleport;
    teleport.MpCost = 4;

    TKyrItemItem& potion = db.Item->Get(1);
    potion.Name = "Potion";
    potion.ItemType = itMedicine;
    potion.HpRecovery = 50;
    TKyrItemItem& book = db.Item->Get(2);
    book.Name = "Book";
    book.ItemType = itBook;
    book.SkillId = 2;
    TKyrItemItem& sword = db.Item->Get(3);
    sword.Name = "Sword";
    sword.ItemType = itWeapon;
    sword.AttackBonus = 10;

    for (int32_t id : {1, 2}) Game.AddGroundMap(id);
    Hooks[180] = [] {
      TKyrgPlayerItem& alex = KyrgPlayer->CheckedGet(1);
      alex.Hp = 1;
      alex.Mp = alex.MaxMp();
      alex.LearnSkill(1);
      alex.LearnSkill(3);
      KyrgPartyInfo->AddItems(1, 2);
      KyrgPartyInfo->AddItems(2, 1);
      KyrgPartyInfo->AddItems(3, 1);
      KyrgTeleport->SetTeleport(2, 3, 3, false, 0);
    };
  }
  void TearDown() override {
    Form.reset();
    TGameRun::TearDown();
  }

  // A headless form in this process: new game in frame 70, then the input, screenshots at frames.
  void RunForm(uint64_t frames, const std::string& input, std::vector<uint64_t> shots = {}) {
    Game.DataBase().Player->Get(1).MaxLevel = 50;
    Game.WithSoundFile("Buzzer").WithSoundFile("Decide");
    Form = MakeForm(frames, "70 decide\n200 cancel\n" + input, shots);
    auto field = std::make_unique<TMenuTestField>();
    field->Form = Form.get();
    field->Hooks = &Hooks;
    KyrFieldScene = field.get();
    Form->SetScene(siField, std::move(field));
    auto menu = std::make_unique<TMenuTestMenu>();
    menu->Form = Form.get();
    menu->Hooks = &Hooks;
    KyrMenuScene = menu.get();
    Form->SetScene(siMenu, std::move(menu));
    Status = Form->Run();
    State = StateJson(Form.get(), "");
  }

  int Sounds(const std::string& name) const { return PlayedSounds(*Form, name); }

  THooks Hooks;
  std::unique_ptr<TFormKyrGameMain> Form;
  json State;
  int Status = -1;
};

} // namespace

TEST_F(MenuRun, TheCancelKeyOpensTheMenuOverTheMapAndClosesItAgain) {
  RunForm(320, "250 cancel\n", {195, 240, 300});
  ASSERT_EQ(Status, 0) << Form->ErrorMessage();
  EXPECT_EQ(State["scene"], siField);
  const TScreenshot map = Screenshot(195), menu = Screenshot(240), back = Screenshot(300);
  ASSERT_EQ(menu.Width, 320);
  EXPECT_EQ(map.At(40, 40), kGreen);
  // The command column and the status window replace the map: their wallpaper is blue.
  EXPECT_EQ(menu.At(44, 90), kBlue) << "command window";
  EXPECT_EQ(menu.At(300, 200), kBlue) << "status window";
  EXPECT_FALSE(menu.SameArea(map, 0, 0, 320, 240));
  EXPECT_TRUE(back.SameArea(map, 0, 0, 320, 240)) << "the map is back as it was";
}

TEST_F(MenuRun, AMedicineHealsTheChosenMemberOnScreenAndInTheState) {
  // Item command, the potion, the member; the target page is up from about frame 282.
  RunForm(340, "240 decide\n270 decide\n300 decide\n", {295, 330});
  ASSERT_EQ(Status, 0) << Form->ErrorMessage();
  EXPECT_EQ(State["scene"], siMenu);
  EXPECT_EQ(State["heroes"][0]["hp"], std::min(51, State["heroes"][0]["max_hp"].get<int>()));
  EXPECT_EQ(State["items"]["1"], 1) << "one potion used up";
  EXPECT_EQ(KyrMenuScene->Page, TKyrMenuPage::ItemTarget);
  // The hit points figure of the member (status list at x 136, figures at 134 + 136) changed, the
  // name did not; the held count in the number window changed too.
  const TScreenshot before = Screenshot(295), after = Screenshot(330);
  EXPECT_FALSE(before.SameArea(after, 136 + 134, 24, 136 + 152, 40)) << "hit points";
  EXPECT_TRUE(before.SameArea(after, 136 + 64, 8, 136 + 120, 22)) << "name";
  EXPECT_FALSE(before.SameArea(after, 116, 40, 130, 56)) << "held count";
}

TEST_F(MenuRun, ABookTeachesItsSkillOnceAndIsUsedUp) {
  // Item command, right to the book, decide, the member; then decide again with no book left.
  RunForm(380, "240 decide\n265 right\n280 decide\n310 decide\n340 decide\n");
  ASSERT_EQ(Status, 0) << Form->ErrorMessage();
  EXPECT_EQ(State["heroes"][0]["skills"], json::parse("[1, 2, 3]"));
  EXPECT_TRUE(State["items"]["2"].is_null()) << State["items"];
  EXPECT_EQ(Sounds("Buzzer"), 1) << "nothing left to read";
}

TEST_F(MenuRun, AHealingSkillFromTheSkillPageCostsItsMagicPoints) {
  // Skill command, the member, the heal skill, the member as its target.
  int maxMp = 0;
  Hooks[230] = [&] { maxMp = KyrgPlayer->CheckedGet(1).MaxMp(); };
  RunForm(380, "240 down\n260 decide\n280 decide\n310 decide\n340 decide\n", {335, 360});
  ASSERT_EQ(Status, 0) << Form->ErrorMessage();
  ASSERT_GE(maxMp, 5);
  EXPECT_EQ(KyrMenuScene->Page, TKyrMenuPage::SkillTarget);
  EXPECT_EQ(State["heroes"][0]["hp"], std::min(31, State["heroes"][0]["max_hp"].get<int>()));
  EXPECT_EQ(State["heroes"][0]["mp"], maxMp - 5);
  EXPECT_FALSE(Screenshot(335).SameArea(Screenshot(360), 136 + 134, 24, 136 + 152, 40));
}

TEST_F(MenuRun, EquippingAWeaponShowsTheNewAttackBeforeItIsConfirmed) {
  // Equipment command, the member, the weapon slot: the sword is previewed; then it is equipped.
  int attackBefore = 0;
  std::array<int32_t, 4> shownBefore{}, shownAfter{};
  bool afterShown = false;
  int heldWhilePreviewing = -1;
  Hooks[230] = [&] { attackBefore = KyrgPlayer->CheckedGet(1).Attack(); };
  Hooks[330] = [&] {
    shownBefore = KyrMenuScene->EquipWindow.Params.Before;
    shownAfter = KyrMenuScene->EquipWindow.Params.After;
    afterShown = KyrMenuScene->EquipWindow.Params.ShowAfter;
    heldWhilePreviewing = KyrgPartyInfo->ItemCount(3);
  };
  RunForm(380, "240 down\n250 down\n270 decide\n290 decide\n320 decide\n350 decide\n", {315, 331});
  ASSERT_EQ(Status, 0) << Form->ErrorMessage();
  EXPECT_TRUE(afterShown);
  EXPECT_EQ(shownBefore[0], attackBefore);
  EXPECT_EQ(shownAfter[0], attackBefore + 10);
  EXPECT_EQ(shownAfter[1], shownBefore[1]);
  EXPECT_EQ(heldWhilePreviewing, 1) << "the preview leaves the inventory alone";
  EXPECT_EQ(TKyrEquipSubWindow1::CompareColor(shownBefore[0], shownAfter[0]), 2);
  // The after-value of the attack appears at (98, 24) of the parameter window at (0, 32).
  EXPECT_FALSE(Screenshot(315).SameArea(Screenshot(331), 98, 56, 116, 72));
  EXPECT_EQ(State["heroes"][0]["equipment"], json::parse("[3, 0, 0, 0, 0]"));
  EXPECT_EQ(State["heroes"][0]["attack"], attackBefore + 10);
  EXPECT_TRUE(State["items"]["3"].is_null()) << "the sword left the inventory for the hand";
}

TEST_F(MenuRun, FixedEquipmentIsRefusedWithTheBuzzer) {
  Game.DataBase().Player->Get(1).FixedEquipment = 1;
  RunForm(380, "240 down\n250 down\n270 decide\n290 decide\n320 decide\n350 decide\n");
  ASSERT_EQ(Status, 0) << Form->ErrorMessage();
  EXPECT_EQ(KyrMenuScene->EquipWindow.ItemCount, 0) << "no candidates";
  EXPECT_TRUE(KyrMenuScene->EquipWindow.Slots.Focused);
  EXPECT_EQ(Sounds("Buzzer"), 2);
  EXPECT_EQ(State["heroes"][0]["equipment"], json::parse("[0, 0, 0, 0, 0]"));
  EXPECT_EQ(State["items"]["3"], 1);
}

TEST_F(MenuRun, ATeleportSkillTakesThePartyToAStoredDestination) {
  int mpBefore = 0;
  Hooks[230] = [&] { mpBefore = KyrgPlayer->CheckedGet(1).Mp; };
  // Skill command, the member, right to the teleport skill, decide, the first destination.
  RunForm(460, "240 down\n260 decide\n280 decide\n305 right\n320 decide\n350 decide\n", {440});
  ASSERT_EQ(Status, 0) << Form->ErrorMessage();
  EXPECT_EQ(State["scene"], siField);
  EXPECT_EQ(State["map"], 2);
  EXPECT_EQ(State["x"], 3);
  EXPECT_EQ(State["y"], 3);
  EXPECT_EQ(State["direction"], 2);
  EXPECT_EQ(State["heroes"][0]["mp"], mpBefore - 4);
  EXPECT_EQ(Screenshot(440).At(300, 200), kGreen) << "the field is shown again";
}

TEST_F(MenuRun, QuitReturnsToTheTitle) {
  // Up wraps from the item command to quit; yes is the first choice.
  RunForm(420, "240 up\n260 decide\n290 decide\n");
  ASSERT_EQ(Status, 0) << Form->ErrorMessage();
  EXPECT_EQ(State["scene"], siTitle);
}

TEST_F(MenuRun, NoAndCancelOnTheQuitQuestionGoBackToTheMainPage) {
  RunForm(400, "240 up\n260 decide\n285 down\n300 decide\n330 decide\n360 cancel\n");
  ASSERT_EQ(Status, 0) << Form->ErrorMessage();
  EXPECT_EQ(State["scene"], siMenu);
  EXPECT_EQ(KyrMenuScene->Page, TKyrMenuPage::Main);
}

TEST_F(MenuRun, WithoutAPartyOrPermissionTheCommandsGiveTheBuzzer) {
  Hooks[181] = [] {
    KyrgPartyInfo->RemoveMember(1);
    KyrgSystem->SaveAllowed = 0;
  };
  // Item, skill, equipment and save, each refused.
  RunForm(380, "240 decide\n250 down\n260 decide\n270 down\n280 decide\n290 down\n300 decide\n");
  ASSERT_EQ(Status, 0) << Form->ErrorMessage();
  EXPECT_EQ(State["scene"], siMenu);
  EXPECT_EQ(KyrMenuScene->Page, TKyrMenuPage::Main);
  EXPECT_EQ(KyrMenuScene->CommandWindow.Index, static_cast<int>(TKyrMenuCommand::Save));
  EXPECT_EQ(Sounds("Buzzer"), 4);
}

TEST_F(MenuRun, SavingHandsOverToTheSaveSceneAndTheMenuComesBackOnTheSaveLine) {
  std::optional<TTestMenuHost> host;
  int indexOnReturn = -1;
  Hooks[190] = [&] { host.emplace().SaveReturn = true; };
  Hooks[230] = [&] { indexOnReturn = KyrMenuScene->CommandWindow.Index; };
  RunForm(300, "240 decide\n");
  ASSERT_EQ(Status, 0) << Form->ErrorMessage();
  EXPECT_EQ(indexOnReturn, static_cast<int>(TKyrMenuCommand::Save))
      << "the save scene asked to come back to the save command";
  ASSERT_TRUE(host);
  EXPECT_EQ(host->SaveReturnsAsked, 1);
  EXPECT_EQ(host->SaveScenesOpened, 1);
  EXPECT_EQ(State["scene"], siSaveFile);
}

TEST_F(MenuRun, APartyWideMedicineHealsEveryMemberUnderOneCursorBox) {
  Game.DataBase().Item->Get(1).MedicineScope = 1;
  Game.DataBase().Player->Get(2).Name = "Bea";
  Hooks[181] = [] {
    KyrgPartyInfo->AddMember(2);
    KyrgPlayer->CheckedGet(2).Hp = 2;
  };
  int height = 0, count = 0;
  Hooks[290] = [&] {
    height = KyrMenuScene->StatusWindow2.ItemHeight;
    count = KyrMenuScene->StatusWindow2.ItemCount;
  };
  RunForm(340, "240 decide\n270 decide\n300 decide\n");
  ASSERT_EQ(Status, 0) << Form->ErrorMessage();
  EXPECT_EQ(height, 58 * 2 - 10);
  EXPECT_EQ(count, 1);
  ASSERT_EQ(State["heroes"].size(), 2u);
  EXPECT_EQ(State["heroes"][0]["hp"], std::min(51, State["heroes"][0]["max_hp"].get<int>()));
  EXPECT_EQ(State["heroes"][1]["hp"], std::min(52, State["heroes"][1]["max_hp"].get<int>()));
  EXPECT_EQ(State["items"]["1"], 1) << "one potion for the whole party";
}

TEST_F(MenuRun, CancellingATargetBringsBackTheItemListWhereItWas) {
  // Item command, right to the book, decide, cancel.
  RunForm(340, "240 decide\n265 right\n280 decide\n310 cancel\n");
  ASSERT_EQ(Status, 0) << Form->ErrorMessage();
  EXPECT_EQ(KyrMenuScene->Page, TKyrMenuPage::ItemList);
  EXPECT_EQ(KyrMenuScene->ItemWindow.Index, 1);
  EXPECT_EQ(KyrMenuScene->ItemWindow.Help.Text(), "");
  EXPECT_FALSE(KyrMenuScene->StatusWindow2.HasSheet());
}

TEST_F(MenuRun, TheItemListGreysWhatCannotBeUsedAndTheSwordIsRefused) {
  bool potion = false, sword = true;
  Hooks[260] = [&] {
    potion = KyrMenuScene->ItemWindow.Usable(0);
    sword = KyrMenuScene->ItemWindow.Usable(2);
  };
  // Item command, right twice to the sword, decide.
  RunForm(320, "240 decide\n265 right\n275 right\n290 decide\n");
  ASSERT_EQ(Status, 0) << Form->ErrorMessage();
  EXPECT_TRUE(potion);
  EXPECT_FALSE(sword);
  EXPECT_EQ(KyrMenuScene->Page, TKyrMenuPage::ItemList);
  EXPECT_EQ(Sounds("Buzzer"), 1);
}

TEST_F(MenuRun, MovingOverTheEmptyRowShowsTheLossAndCancelRestoresTheEquipment) {
  Game.DataBase().Item->Get(4).Name = "Dagger";
  Game.DataBase().Item->Get(4).ItemType = itWeapon;
  Game.DataBase().Item->Get(4).AttackBonus = 3;
  Game.DataBase().Player->Get(1).InitialEquipment = {4, 0, 0, 0, 0};
  std::array<int32_t, 4> before{}, after{};
  int32_t previewed = -1;
  Hooks[345] = [&] {
    before = KyrMenuScene->EquipWindow.Params.Before;
    after = KyrMenuScene->EquipWindow.Params.After;
    previewed = KyrgPlayer->CheckedGet(1).EquippedItem(0);
  };
  // Equipment, the member, the weapon slot, right to the empty row (sword, empty), then cancel;
  // right on the slots with one member changes nothing.
  RunForm(400, "240 down\n250 down\n270 decide\n290 decide\n320 decide\n335 right\n350 cancel\n370 right\n");
  ASSERT_EQ(Status, 0) << Form->ErrorMessage();
  EXPECT_EQ(previewed, 0) << "the empty row is previewed on the hero";
  EXPECT_EQ(after[0], before[0] - 3);
  EXPECT_EQ(TKyrEquipSubWindow1::CompareColor(before[0], after[0]), 3);
  EXPECT_EQ(State["heroes"][0]["equipment"], json::parse("[4, 0, 0, 0, 0]"));
  EXPECT_EQ(State["items"]["3"], 1);
  EXPECT_TRUE(State["items"]["4"].is_null());
  EXPECT_EQ(KyrMenuScene->Page, TKyrMenuPage::Equipment);
  EXPECT_TRUE(KyrMenuScene->EquipWindow.Slots.Focused);
  EXPECT_FALSE(KyrMenuScene->EquipWindow.Params.ShowAfter);
}

TEST_F(MenuRun, AnEscapeSkillTakesThePartyToTheEscapePoint) {
  TKyrSkillItem& escape = Game.DataBase().Skill->Get(4);
  escape.Name = "Exit";
  escape.SkillType = stEscape;
  escape.MpCost = 3;
  int mpBefore = 0;
  Hooks[182] = [] {
    KyrgPlayer->CheckedGet(1).LearnSkill(4);
    KyrgTeleport->SetEscapePoint(2, 5, 6, true, 9);
  };
  Hooks[230] = [&] { mpBefore = KyrgPlayer->CheckedGet(1).Mp; };
  // Skill command, the member, down to the third skill, decide.
  RunForm(420, "240 down\n260 decide\n280 decide\n305 down\n320 decide\n");
  ASSERT_EQ(Status, 0) << Form->ErrorMessage();
  EXPECT_EQ(State["scene"], siField);
  EXPECT_EQ(State["map"], 2);
  EXPECT_EQ(State["x"], 5);
  EXPECT_EQ(State["y"], 6);
  EXPECT_EQ(State["heroes"][0]["mp"], mpBefore - 3);
  EXPECT_TRUE(KyrgSystem->GetSwitch(9)) << "the escape point's switch";
}

// On foot there is no vehicle to leave: the music a past ride would return to stays unplayed and a
// walking speed changed by a route is kept.
TEST_F(MenuRun, ATeleportOrEscapeOnFootKeepsTheMusicAndTheWalkingSpeed) {
  TKyrSkillItem& escape = Game.DataBase().Skill->Get(4);
  escape.Name = "Exit";
  escape.SkillType = stEscape;
  struct TCase {
    const char* Name;
    std::string Input;
    int32_t X, Y;
  };
  const TCase cases[] = {
      {"teleport", "240 down\n260 decide\n280 decide\n305 right\n320 decide\n350 decide\n", 3, 3},
      {"escape", "240 down\n260 decide\n280 decide\n305 down\n320 decide\n", 5, 6},
  };
  const THooks setUp = Hooks;
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.Name);
    Hooks = setUp;
    Hooks[182] = [] {
      KyrgPlayer->CheckedGet(1).LearnSkill(4);
      KyrgTeleport->SetEscapePoint(2, 5, 6, false, 0);
      KyrgSystem->VehicleReturnMusic.Name = "Harbour";
      KyrgParty->MoveSpeed = 5;
    };
    RunForm(460, c.Input);
    ASSERT_EQ(Status, 0) << Form->ErrorMessage();
    EXPECT_EQ(State["scene"], siField);
    EXPECT_EQ(State["map"], 2);
    EXPECT_EQ(State["x"], c.X);
    EXPECT_EQ(State["y"], c.Y);
    EXPECT_NE(KyrgSystem->CurrentMusic.Name, "Harbour");
    EXPECT_EQ(KyrgParty->MoveSpeed, 5);
    EXPECT_EQ(KyrgParty->WalkSpeed, 4);
    Form.reset();
    ResetGameEnvironment();
  }
}

TEST_F(MenuRun, ASwitchItemTurnsItsSwitchOnAndLeavesTheMenu) {
  TKyrItemItem& bell = Game.DataBase().Item->Get(5);
  bell.Name = "Bell";
  bell.ItemType = itSwitch;
  bell.SwitchId = 7;
  bell.MenuUsable = 1;
  Hooks[182] = [] { KyrgPartyInfo->AddItems(5, 2); };
  // Item command, down and right to the bell (the fourth item), decide.
  RunForm(340, "240 decide\n265 down\n275 right\n290 decide\n");
  ASSERT_EQ(Status, 0) << Form->ErrorMessage();
  EXPECT_EQ(State["scene"], siField);
  EXPECT_EQ(State["items"]["5"], 1);
  EXPECT_TRUE(KyrgSystem->GetSwitch(7));
}

TEST_F(MenuRun, CancellingTheTeleportListGoesBackToTheSkillOnTheTeleportSkill) {
  // Skill command, the member, right to the teleport skill, decide, cancel.
  RunForm(380, "240 down\n260 decide\n280 decide\n305 right\n320 decide\n350 cancel\n");
  ASSERT_EQ(Status, 0) << Form->ErrorMessage();
  EXPECT_EQ(State["scene"], siMenu);
  EXPECT_EQ(State["map"], 1);
  EXPECT_EQ(KyrMenuScene->Page, TKyrMenuPage::SkillList);
  EXPECT_EQ(KyrMenuScene->SkillWindow.SkillAt(KyrMenuScene->SkillWindow.Index), 3);
  EXPECT_FALSE(KyrMenuScene->TeleportWindow.HasSheet());
}

TEST_F(MenuRun, AMemberWhoCannotActIsRefusedForSkills) {
  TKyrStatusItem& sleep = Game.DataBase().Status->Get(2);
  sleep.Name = "Sleep";
  sleep.Restriction = srCannotAct;
  Hooks[182] = [] { KyrgPlayer->CheckedGet(1).AddCondition(2); };
  RunForm(320, "240 down\n260 decide\n280 decide\n");
  ASSERT_EQ(Status, 0) << Form->ErrorMessage();
  EXPECT_EQ(KyrMenuScene->Page, TKyrMenuPage::Main);
  EXPECT_TRUE(KyrMenuScene->CommandWindow.Focused) << "the choice of member ends";
  EXPECT_FALSE(KyrMenuScene->StatusWindow1.CursorVisible);
  EXPECT_EQ(Sounds("Buzzer"), 1);
}

TEST_F(MenuRun, HalfCostArmourHalvesTheCostShownAndPaidRoundingUp) {
  TKyrItemItem& robe = Game.DataBase().Item->Get(4);
  robe.Name = "Robe";
  robe.ItemType = itArmour;
  robe.HalvesMpCost = 1;
  Game.DataBase().Player->Get(1).InitialEquipment = {0, 0, 4, 0, 0};
  int shownCost = 0, mpBefore = 0;
  Hooks[230] = [&] { mpBefore = KyrgPlayer->CheckedGet(1).Mp; };
  Hooks[300] = [&] { shownCost = KyrMenuScene->SkillWindow.CostAt(0); };
  RunForm(380, "240 down\n260 decide\n280 decide\n310 decide\n340 decide\n");
  ASSERT_EQ(Status, 0) << Form->ErrorMessage();
  EXPECT_EQ(shownCost, 3);
  EXPECT_EQ(State["heroes"][0]["mp"], mpBefore - 3);
}

TEST_F(MenuRun, ASpecialItemOfASkillOnTheUserFixesTheCursorAndHealsTheUser) {
  TKyrSkillItem& focus = Game.DataBase().Skill->Get(4);
  focus.Name = "Focus";
  focus.Scope = ssSelf;
  focus.AffectsHp = 1;
  focus.BaseEffect = 10;
  focus.SpiritInfluence = 0;
  focus.Variance = 0;
  TKyrItemItem& charm = Game.DataBase().Item->Get(4);
  charm.Name = "Charm";
  charm.ItemType = itSpecial;
  charm.SkillId = 4;
  Hooks[182] = [] { KyrgPartyInfo->AddItems(4, 1); };
  int marginTop = -1, count = -1;
  Hooks[295] = [&] {
    marginTop = KyrMenuScene->StatusWindow2.MarginTop;
    count = KyrMenuScene->StatusWindow2.ItemCount;
  };
  // Item command, down to the charm (the fourth item: row 1, column 1), decide, decide.
  RunForm(360, "240 decide\n265 down\n275 right\n285 decide\n310 decide\n");
  ASSERT_EQ(Status, 0) << Form->ErrorMessage();
  EXPECT_EQ(marginTop, 8) << "on the first member";
  EXPECT_EQ(count, 1);
  EXPECT_EQ(State["heroes"][0]["hp"], 11);
  EXPECT_TRUE(State["items"]["4"].is_null()) << "used up";
}

TEST_F(MenuRun, ASpecialItemOfASkillOnTheUserHealsTheMemberChosenOnTheMainPage) {
  // Alex is the stronger; Bea is chosen on the main page (through the equipment command and back),
  // and the charm's cursor then stands on her: she is the one healed, whatever the levels.
  TKyrDataBase& db = Game.DataBase();
  db.Player->Get(1).InitialLevel = 5;
  db.Player->Get(2).Name = "Bea";
  TKyrSkillItem& focus = db.Skill->Get(4);
  focus.Name = "Focus";
  focus.Scope = ssSelf;
  focus.AffectsHp = 1;
  focus.BaseEffect = 10;
  focus.SpiritInfluence = 0;
  focus.Variance = 0;
  TKyrItemItem& charm = db.Item->Get(4);
  charm.Name = "Charm";
  charm.ItemType = itSpecial;
  charm.SkillId = 4;
  Hooks[182] = [] {
    KyrgPartyInfo->AddMember(2);
    KyrgPlayer->CheckedGet(2).Hp = 2;
    KyrgPartyInfo->AddItems(4, 1);
  };
  int marginTop = -1;
  Hooks[445] = [&] { marginTop = KyrMenuScene->StatusWindow2.MarginTop; };
  // Down to the equipment command, decide, down to Bea, decide; cancel back to the main page; up to
  // the item command, decide, the charm (row 1, column 1), decide; decide on the target page.
  RunForm(480, "240 down\n250 down\n260 decide\n270 down\n280 decide\n310 cancel\n"
               "340 up\n350 up\n360 decide\n390 down\n400 right\n410 decide\n450 decide\n");
  ASSERT_EQ(Status, 0) << Form->ErrorMessage();
  EXPECT_EQ(marginTop, 58 + 8) << "on the second member";
  EXPECT_EQ(State["heroes"][0]["hp"], 1) << "Alex untouched";
  EXPECT_EQ(State["heroes"][1]["hp"], 12) << "Bea healed";
  EXPECT_TRUE(State["items"]["4"].is_null()) << "used up";
}
