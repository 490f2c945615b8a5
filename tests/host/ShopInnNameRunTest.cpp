// The shop, the inn and the name input in the headless player, driven by an event that starts by
// itself on the map: two potions bought and a sword sold, an inn with and without enough gold, and
// a new name that the next message shows.
#include "data/DataBaseObj.h"
#include "data/KyrCommandCodes.h"
#include "data/MapTree.h"
#include "env/GameEnvironment.h"
#include "host/GameMain.h"
#include "host/GameRun.h"
#include "host/PlayedSounds.h"
#include "host/StateDump.h"
#include "media/platform/headless/RecordingCadenza.h"
#include "scenes/FieldScene.h"
#include "scenes/NameScene.h"
#include "scenes/ShopScene.h"
#include "ui/MessageWindow.h"
#include "world/KyrgPartyInfo.h"
#include "world/KyrgPlayer.h"
#include "world/KyrgSystem.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <map>

namespace {

using json = nlohmann::json;

// Compared exactly with screenshot pixels. They match entries 2, 3 and 1 of the primary palette,
// the numbers the bitmaps in RunForm are painted with.
constexpr TRgb kGreen{0, 255, 0}, kBlue{0, 0, 255}, kRed{255, 0, 0};

// The field scene of the test: the set-up runs in its first frame after the new game, and the
// scene takes the main form's message window as the form's own field scene does.
class TSetUpField : public TKyrFieldScene {
public:
  // Empty once it has run; a scene that is given none updates like its base class.
  std::function<void()> SetUp;
  void Update() override {
    if (SetUp) {
      AttachMessageWindow(KyrMessageWindow);
      // The exchange empties the member before the call, so the set-up happens once. Run again on
      // a later frame, it would put the gold back to its starting amount and add the items a
      // second time.
      std::exchange(SetUp, nullptr)();
    }
    // Comes after the set-up, so gold, items and hit points are in place before this frame's field
    // update.
    TKyrFieldScene::Update();
  }
};

// One hero (Alex) on a green map with an event that starts by itself; new game in frame 70.
class ShopInnNameRun : public TGameRun {
protected:
  void SetUp() override {
    TKyrDataBase& db = Game.DataBase();
    Game.WithShopAndInnWords();
    TKyrVocabulary& words = *db.Vocabulary;
    words.PossessedLabel = "Held";
    words.EquippedLabel = "Worn";
    TKyrVocabularyShop& shop = words.Shops[0];
    shop.GreetingAgain = "Anything else?";
    shop.BuyPrompt = "What would you like?";
    shop.BuyQuantityPrompt = "How many?";
    shop.Bought = "Thank you!";
    shop.SellPrompt = "What will you sell?";
    shop.SellQuantityPrompt = "How many?";
    shop.Sold = "A fine piece.";
    db.System->BuzzerSound.Name = "Buzzer";
    db.System->DecisionSound.Name = "Decide";
    Game.WithHeroSprite().WithSoundFile("Buzzer").WithSoundFile("Decide");
    db.Player->Get(1).MaxLevel = 50;
    TKyrItemItem& potion = db.Item->Get(1);
    potion.Name = "Potion";
    potion.ItemType = itMedicine;
    potion.Price = 30;
    potion.Description = "Heals a little.";
    TKyrItemItem& sword = db.Item->Get(2);
    sword.Name = "Sword";
    sword.ItemType = itWeapon;
    sword.AttackBonus = 10;
    sword.Price = 200;
    Game.AddGroundMap(1);
  }
  void TearDown() override {
    Form.reset();
    TGameRun::TearDown();
  }

  // The event that starts by itself and erases itself at its end.
  void Event(std::vector<TKyrEventScriptLine> lines) {
    lines.push_back(L(KyrCmd::EraseEvent));
    TKyrEventItem& event = Game.AddEvent(1, 10, 10, "", std::move(lines));
    event.Pages.CheckedGet(1).Trigger = 3;
  }

  void RunForm(uint64_t frames, const std::string& input, std::vector<uint64_t> shots = {}) {
    Form = MakeForm(frames, "70 decide\n" + input, shots);
    auto field = std::make_unique<TSetUpField>();
    field->SetUp = [this] {
      KyrgPartyInfo->Gold = Gold;
      for (auto [item, count] : Items) KyrgPartyInfo->AddItems(item, count);
      if (HurtHero) KyrgPlayer->CheckedGet(1).Hp = 1;
    };
    KyrFieldScene = field.get();
    Form->SetScene(siField, std::move(field));
    Status = Form->Run();
    State = StateJson(Form.get(), "");
  }

  int Sounds(const std::string& name) const { return PlayedSounds(*Form, name); }

  std::unique_ptr<TFormKyrGameMain> Form;
  int32_t Gold = 0;
  // Item number to count: {{2, 1}} is one sword.
  std::map<int32_t, int32_t> Items;
  bool HurtHero = false;
  json State;
  // Starts at a value other than 0, so a test can't pass its status check without a run.
  int Status = -1;
};

} // namespace

TEST_F(ShopInnNameRun, TwoPotionsBoughtASwordSoldAndTheEventHearsOfTheTrade) {
  Gold = 1000;
  Items = {{2, 1}};
  Event({L(KyrCmd::CallShop, 0, {0, 0, 0, 0, 1, 2}), L(KyrCmd::PurchaseCase, 0),
         L(KyrCmd::ShowMessage, 1, {}, "Traded."), L(KyrCmd::NoPurchaseCase, 0),
         L(KyrCmd::ShowMessage, 1, {}, "Nothing."), L(KyrCmd::ShopEnd, 0)});
  // Buy, the potion, right to two, confirm; after the pause cancel to the menu; sell, right to the
  // sword, confirm one; after the pause cancel twice to leave.
  RunForm(620,
          "200 decide\n220 decide\n240 right\n255 decide\n300 cancel\n320 down\n335 decide\n355 right\n"
          "370 decide\n385 decide\n440 cancel\n460 cancel\n",
          {195, 250, 360, 600});
  ASSERT_EQ(Status, 0) << Form->ErrorMessage();
  EXPECT_EQ(State["gold"], 1000 - 2 * 30 + 200 / 2);
  EXPECT_EQ(State["items"]["1"], 2);
  EXPECT_TRUE(State["items"]["2"].is_null()) << State["items"];
  EXPECT_EQ(State["scene"], siField);
  EXPECT_EQ(State["message"], json::parse(R"(["Traded."])"));
  // The shop's menu, then the quantity window with the party window and its walking hero.
  const TScreenshot menu = Screenshot(195), quantity = Screenshot(250), selling = Screenshot(360),
                    back = Screenshot(600);
  ASSERT_EQ(menu.Width, 320);
  EXPECT_EQ(menu.At(160, 100), kBlue) << "the empty main window instead of the map";
  EXPECT_EQ(quantity.At(300, 150), kBlue) << "gold window";
  bool heroDrawn = false;
  for (int y = 36; y < 68 && !heroDrawn; ++y)
    for (int x = 188; x < 212 && !heroDrawn; ++x) heroDrawn = quantity.At(x, y) == kRed;
  EXPECT_TRUE(heroDrawn) << "the party member stands in the party window";
  EXPECT_FALSE(selling.SameArea(quantity, 0, 32, 320, 160)) << "the sell list spans the screen";
  EXPECT_EQ(back.At(40, 40), kGreen) << "the map is back";
}

TEST_F(ShopInnNameRun, LeavingWithoutATradeRunsTheNoPurchaseCase) {
  Gold = 10;
  Event({L(KyrCmd::CallShop, 0, {1, 0, 0, 0}), L(KyrCmd::PurchaseCase, 0),
         L(KyrCmd::ShowMessage, 1, {}, "Traded."), L(KyrCmd::NoPurchaseCase, 0),
         L(KyrCmd::ShowMessage, 1, {}, "Nothing."), L(KyrCmd::ShopEnd, 0)});
  // A buy-only shop without goods: decide on the empty row buzzes, cancel leaves at once.
  RunForm(320, "200 decide\n220 cancel\n");
  ASSERT_EQ(Status, 0) << Form->ErrorMessage();
  EXPECT_EQ(Sounds("Buzzer"), 1);
  EXPECT_EQ(State["gold"], 10);
  EXPECT_EQ(State["message"], json::parse(R"(["Nothing."])"));
}

TEST_F(ShopInnNameRun, TheInnWithEnoughGoldHealsTheParty) {
  Gold = 100;
  HurtHero = true;
  Event({L(KyrCmd::OfferInn, 0, {0, 30}), L(KyrCmd::StayCase, 0), L(KyrCmd::ShowMessage, 1, {}, "Rested."),
         L(KyrCmd::LeaveCase, 0), L(KyrCmd::ShowMessage, 1, {}, "Bye."), L(KyrCmd::InnEnd, 0)});
  RunForm(1100, "300 decide\n", {290});
  ASSERT_EQ(Status, 0) << Form->ErrorMessage();
  EXPECT_EQ(State["gold"], 70);
  EXPECT_EQ(State["heroes"][0]["hp"], State["heroes"][0]["max_hp"]);
  EXPECT_EQ(State["message"], json::parse(R"(["Rested."])"));
  EXPECT_EQ(Sounds("Buzzer"), 0);
  EXPECT_EQ(Screenshot(290).At(160, 200), kBlue) << "the question stands in the message window";
}

TEST_F(ShopInnNameRun, TheInnWithoutEnoughGoldBuzzesAndTheCancelDeclines) {
  Gold = 20;
  HurtHero = true;
  Event({L(KyrCmd::OfferInn, 0, {0, 30}), L(KyrCmd::StayCase, 0), L(KyrCmd::ShowMessage, 1, {}, "Rested."),
         L(KyrCmd::LeaveCase, 0), L(KyrCmd::ShowMessage, 1, {}, "Bye."), L(KyrCmd::InnEnd, 0)});
  RunForm(460, "300 decide\n330 cancel\n");
  ASSERT_EQ(Status, 0) << Form->ErrorMessage();
  EXPECT_EQ(Sounds("Buzzer"), 1);
  EXPECT_EQ(State["gold"], 20);
  EXPECT_EQ(State["heroes"][0]["hp"], 1);
  EXPECT_EQ(State["message"], json::parse(R"(["Bye."])"));
}

TEST_F(ShopInnNameRun, ANewNameFromTheNameInputShowsInTheNextMessage) {
  Event({L(KyrCmd::CallNameInput, 0, {1, 0, 0}), L(KyrCmd::ShowMessage, 0, {}, "\\N[1] joins.")});
  // B, C; up to row 8 and right past the empty cell to the done label.
  RunForm(460,
          "200 right\n210 decide\n220 right\n230 decide\n240 up\n250 right\n260 right\n270 right\n280 right\n"
          "290 right\n300 decide\n",
          {235, 440});
  ASSERT_EQ(Status, 0) << Form->ErrorMessage();
  EXPECT_EQ(State["heroes"][0]["name"], "BC") << "the letters without the padding of their cells";
  EXPECT_EQ(State["message"], json::parse(R"(["BC joins."])"));
  const TScreenshot typing = Screenshot(235);
  ASSERT_EQ(typing.Width, 320);
  EXPECT_EQ(typing.At(100, 150), kBlue) << "the character grid";
  EXPECT_EQ(Screenshot(440).At(40, 40), kGreen) << "the map is back";
}

TEST_F(ShopInnNameRun, TheCurrentNameIsEditedLetterByLetter) {
  // The hero's name of odd length shown at the start; cancel takes away its last letter alone, and
  // B takes its place.
  Game.DataBase().Player->Get(1).Name = "Zed";
  Event({L(KyrCmd::CallNameInput, 0, {1, 0, 1}), L(KyrCmd::ShowMessage, 0, {}, "\\N[1] joins.")});
  // Cancel, right to B and pick it; up to row 8 and right past the empty cell to the done label.
  RunForm(460, "200 cancel\n210 right\n220 decide\n240 up\n250 right\n260 right\n270 right\n280 right\n"
               "290 right\n300 right\n310 decide\n");
  ASSERT_EQ(Status, 0) << Form->ErrorMessage();
  EXPECT_EQ(State["heroes"][0]["name"], "ZeB");
  EXPECT_EQ(State["message"], json::parse(R"(["ZeB joins."])"));
}
