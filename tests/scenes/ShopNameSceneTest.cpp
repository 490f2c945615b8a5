// The name input's grid and name rules and the shop's building by kind, in one process over a
// headless display.
#include "scenes/NameScene.h"
#include "scenes/ShopScene.h"

#include "data/DataBaseObj.h"
#include "env/GameEnvironment.h"
#include "support/SceneFixture.h"
#include "world/KyrgPartyInfo.h"
#include "world/KyrgPlayer.h"
#include "world/KyrgSystem.h"

#include <gtest/gtest.h>

namespace {

// The fixture's game with one hero, a potion and the words of shop kind 2.
class ShopNameScene : public TSceneFixture {
protected:
  void PrepareGame(TKyrDataBase& db) override {
    TKyrPlayerItem& hero = db.Player->Get(1);
    hero.Name = "Alex";
    db.System->StartPartySize = 1;
    db.System->StartParty.SetU16(0, 1);
    db.Item->Get(1).Name = "Potion";
    db.Item->Get(1).Price = 30;
    TKyrVocabularyShop& shop = KyrVocabulary->Shops[2];
    shop.Greeting = "Hello there, traveller, and welcome to the finest shop in the whole land";
    shop.BuyPrompt = "Buy what?";
    shop.SellPrompt = "Sell what?";
  }
};

// One press on the grid: the page and start cell, the direction button, and the cell where the
// cursor must land.
struct TMove {
  int Page, Column, Row;
  uint16_t Button;
  int ToColumn, ToRow;
};

// The grid has columns 0 to 9 and rows 0 to 8; in row 8, columns 7 and 9 are empty. A sideways
// move goes on in its direction until a cell holds something, so right from 8 passes 9 and wraps
// to 0. A downward move onto an empty cell slides left to the label beside it, so column 9 lands
// on 8.
TEST(NameGrid, MovesWrapAtEveryEdgeAndPassOverCellsThatHoldNothing) {
  const TMove moves[] = {
      {0, 8, 8, ibRight, 0, 8}, // past the empty column 9
      {0, 9, 7, ibDown, 8, 8},  // onto the done label
      {0, 7, 7, ibDown, 6, 8},  // onto the page switch
      {0, 3, 0, ibUp, 3, 8},    // top to bottom
      {0, 0, 3, ibLeft, 9, 3},  // left edge to right edge
      {0, 0, 8, ibLeft, 8, 8},  // in row 8 the left edge lands on the done label
      {0, 6, 8, ibRight, 8, 8}, // past the empty column 7
      {0, 8, 8, ibLeft, 6, 8},  {1, 9, 8, ibDown, 9, 0}, {1, 4, 4, 0, 4, 4}, // no direction
  };
  for (const TMove& m : moves) {
    // Step changes the position in place, so it works on copies and the failure messages can still
    // name the start cell.
    int column = m.Column, row = m.Row;
    TKyrNameInputWindow::Step(m.Page, column, row, m.Button);
    EXPECT_EQ(column, m.ToColumn) << "page " << m.Page << " from (" << m.Column << ", " << m.Row << ")";
    EXPECT_EQ(row, m.ToRow) << "page " << m.Page << " from (" << m.Column << ", " << m.Row << ")";
  }
}

// The grid in the game's code page: the Cyrillic page in 1251's own letters, in 932's double-byte
// row, in 949's; a code page without Cyrillic has one page and no switch.
TEST(NameGrid, TheTableHoldsTwoByteCellsAndTheLabelsInTheirPlaces) {
  struct TCase {
    int CodePage;
    std::string FirstLetter, Switch;
    std::array<std::string, 4> Cyrillic; // Ё, Я, ё, я; empty without a second page
  };
  const TCase cases[] = {
      {1251, "A\xA0", "<\xD0\xF3\xF1\xF1>", {"\xA8 ", "\xDF ", "\xB8 ", "\xFF "}},
      {932, "A\xA0", "<\x84\x51\x84\x85\x84\x83>", {"\x84\x46", "\x84\x60", "\x84\x76", "\x84\x91"}},
      {949, "A ", "<\xAC\xB2\xAC\xE5\xAC\xE3>", {"\xAC\xA7", "\xAC\xC1", "\xAC\xD7", "\xAC\xF1"}},
      {1252, "A\xA0", "", {}},
  };
  for (const TCase& c : cases) {
    GameCodePageNumber = c.CodePage;
    SCOPED_TRACE(c.CodePage);
    EXPECT_EQ(*TKyrNameCharacters::Cell(0, 0, 0), c.FirstLetter);
    EXPECT_EQ(*TKyrNameCharacters::Cell(0, 1, 0), "B ");
    EXPECT_EQ(*TKyrNameCharacters::Cell(0, 6, 2), "  ") << "a blank cell adds two spaces";
    EXPECT_EQ(*TKyrNameCharacters::Cell(0, 9, 6), "0 ");
    EXPECT_EQ(*TKyrNameCharacters::Cell(0, 8, 8), "<Done>");
    EXPECT_FALSE(TKyrNameCharacters::Cell(0, 7, 8).has_value());
    EXPECT_FALSE(TKyrNameCharacters::Cell(0, 9, 8).has_value());
    if (c.Switch.empty()) {
      EXPECT_EQ(TKyrNameCharacters::PageCount(), 1);
      EXPECT_FALSE(TKyrNameCharacters::Cell(0, 6, 8).has_value());
      EXPECT_FALSE(TKyrNameCharacters::Cell(1, 0, 0).has_value());
      // The cursor passes the gap the switch leaves and never rests in it.
      int column = 5, row = 8;
      TKyrNameInputWindow::Step(0, column, row, ibRight);
      EXPECT_EQ(column, 8);
      column = 8;
      TKyrNameInputWindow::Step(0, column, row, ibLeft);
      EXPECT_EQ(column, 5);
      column = 6, row = 7;
      TKyrNameInputWindow::Step(0, column, row, ibDown);
      EXPECT_EQ(column, 5);
      continue;
    }
    EXPECT_EQ(TKyrNameCharacters::PageCount(), 2);
    EXPECT_EQ(*TKyrNameCharacters::Cell(0, 6, 8), c.Switch);
    EXPECT_EQ(*TKyrNameCharacters::Cell(1, 6, 8), "<Engl>");
    EXPECT_EQ(*TKyrNameCharacters::Cell(1, 8, 8), "<Done>");
    // The Cyrillic capitals with the "yo" after the sixth, the small letters likewise.
    EXPECT_EQ(*TKyrNameCharacters::Cell(1, 6, 0), c.Cyrillic[0]);
    EXPECT_EQ(*TKyrNameCharacters::Cell(1, 2, 3), c.Cyrillic[1]);
    EXPECT_EQ(*TKyrNameCharacters::Cell(1, 6, 4), c.Cyrillic[2]);
    EXPECT_EQ(*TKyrNameCharacters::Cell(1, 2, 7), c.Cyrillic[3]);
    EXPECT_EQ(*TKyrNameCharacters::Cell(1, 5, 8), "? ");
    EXPECT_FALSE(TKyrNameCharacters::Cell(1, 7, 8).has_value());
  }
  GameCodePageNumber = 932;
}

TEST(NameGrid, NamesAndCellsTurnIntoEachOther) {
  struct TCase {
    std::string Name, Cells;
  };
  const TCase cases[] = {
      {"", ""},
      {"Zed", "Z e d "},    // every single-byte letter a cell of its own, no padding in the name
      {"Alex", "A l e x "}, // an even length is no pair of letters in one cell
      {"A B", "A   B "},    // a space is a blank cell
      {"\x82\xa0\x82\xa2", "\x82\xa0\x82\xa2"},
      {"A\x82\xa0", "A \x82\xa0"}, // a double-byte character after a single-byte one stays whole
      {"Ab\x82", "A b \x82 "},     // a lead byte with nothing after it is a byte of its own
      {"\xC0\xE0", "\xC0 \xE0 "},  // letters of the second page
      {"Zed!!!", "Z e d ! ! ! "},  // six characters fill the six cells
  };
  for (const TCase& c : cases) {
    EXPECT_EQ(TKyrNameViewWindow::CellsOfName(c.Name), c.Cells) << c.Name;
    EXPECT_EQ(TKyrNameViewWindow::NameOfCells(c.Cells), c.Name) << c.Name;
  }
  // Longer names are cut to six characters; the padding of the first page's A is no letter either.
  EXPECT_EQ(TKyrNameViewWindow::CellsOfName("Maximilian"), "M a x i m i ");
  EXPECT_EQ(TKyrNameViewWindow::CellsOfName("\x82\xa0\x82\xa0\x82\xa0\x82\xa0\x82\xa0\x82\xa0Z"),
            "\x82\xa0\x82\xa0\x82\xa0\x82\xa0\x82\xa0\x82\xa0");
  EXPECT_EQ(TKyrNameViewWindow::NameOfCells(std::string("A\xA0") + "  x "), "A x");
}

TEST_F(ShopNameScene, PicksStopAtTwelveBytesAndTheLastOneMovesTheCursorToDone) {
  TKyrNameScene scene;
  scene.Reset();
  scene.HeroId = 1;
  scene.Update();
  ASSERT_TRUE(scene.Initialised);
  EXPECT_EQ(scene.NameView.Name, "");
  EXPECT_EQ(scene.NameView.MarginLeft, 48) << "the box stands under the first cell";
  for (int i = 0; i < 5; ++i) scene.Decide();
  EXPECT_EQ(scene.NameView.Name, std::string("A\xA0") + "A\xA0"
                                                        "A\xA0"
                                                        "A\xA0"
                                                        "A\xA0");
  EXPECT_EQ(scene.Grid.CursorColumn, 0);
  scene.Grid.SetCursorCell(1, 0);
  scene.Decide();
  EXPECT_EQ(scene.NameView.Name.size(), 12u);
  EXPECT_EQ(scene.Grid.CursorColumn, 8) << "the twelfth byte moves the cursor to done";
  EXPECT_EQ(scene.Grid.CursorRow, 8);
  EXPECT_EQ(scene.Grid.ItemWidth, 36) << "a wide box on the label";
  // A pick at the limit changes nothing.
  scene.Grid.SetCursorCell(2, 0);
  EXPECT_EQ(scene.Grid.ItemWidth, 12);
  const std::string full = scene.NameView.Name;
  scene.Decide();
  EXPECT_EQ(scene.NameView.Name, full);
  // Cancel takes one cell away; on an empty name it does nothing.
  scene.Cancel();
  EXPECT_EQ(scene.NameView.Name, full.substr(0, 10));
  for (int i = 0; i < 7; ++i) scene.Cancel();
  EXPECT_EQ(scene.NameView.Name, "");
  // Done with an empty name shows the current name again and stays.
  scene.Grid.SetCursorCell(8, 8);
  scene.Decide();
  EXPECT_EQ(scene.NameView.Name, "A l e x ");
  EXPECT_TRUE(scene.Initialised);
  EXPECT_EQ(KyrgPlayer->CheckedGet(1).GetName(), "Alex");
  // The page switch keeps the cursor and the name.
  scene.Grid.SetCursorCell(6, 8);
  scene.Decide();
  EXPECT_EQ(scene.Grid.Page, 1);
  EXPECT_EQ(scene.Grid.CursorColumn, 6);
  EXPECT_EQ(scene.NameView.Name, "A l e x ");
  // A letter of the other page joins the name; done stores it and hands over to the field.
  scene.Grid.SetCursorCell(0, 0);
  scene.Decide();
  KyrgSystem->SceneId = siName;
  scene.Grid.SetCursorCell(8, 8);
  scene.Decide();
  EXPECT_FALSE(scene.Initialised);
  EXPECT_EQ(KyrgSystem->SceneId, siField);
  EXPECT_EQ(KyrgPlayer->CheckedGet(1).GetName(), "Alex\x84\x40"); // the Cyrillic A of code page 932
}

TEST_F(ShopNameScene, TheCurrentNameShowsWhenAskedFor) {
  KyrgPlayer->CheckedGet(1).SetName("Zed");
  TKyrNameScene scene;
  scene.Reset();
  scene.HeroId = 1;
  scene.ShowCurrentName = true;
  scene.InitialPage = 1;
  scene.Update();
  EXPECT_EQ(scene.NameView.Name, "Z e d ");
  EXPECT_EQ(scene.NameView.MarginLeft, 48 + 3 * 16);
  EXPECT_EQ(scene.Grid.Page, 1);
}

// A long name shows its first six characters; confirmed as shown it stays whole, edited it becomes
// what the view shows.
TEST_F(ShopNameScene, ALongNameConfirmedUnchangedStaysWholeAndAnEditedOneIsWhatTheViewShows) {
  for (const bool edit : {false, true}) {
    KyrgPlayer->CheckedGet(1).SetName("Maximilian");
    TKyrNameScene scene;
    scene.Reset();
    scene.HeroId = 1;
    scene.ShowCurrentName = true;
    scene.Update();
    ASSERT_EQ(scene.NameView.Name, "M a x i m i ");
    if (edit) scene.Cancel();
    scene.Grid.SetCursorCell(8, 8);
    scene.Decide();
    EXPECT_FALSE(scene.Initialised);
    EXPECT_EQ(KyrgPlayer->CheckedGet(1).GetName(), edit ? "Maxim" : "Maximilian");
  }
}

TEST_F(ShopNameScene, TheHeroGetsTheLettersAndCancelTakesTheLastCharacterWhole) {
  struct TPick {
    int Column, Row;
  };
  struct TCase {
    const char* Initial; // the hero's name shown at the start, or none
    std::vector<TPick> Picks;
    int Cancels;
    std::string Expected;
  };
  const TCase cases[] = {
      {nullptr, {{5, 2}, {4, 3}, {3, 3}}, 0, "Zed"}, // Z, e, d
      {nullptr, {{0, 0}, {6, 2}, {1, 0}}, 0, "A B"}, // A (padded with 0xA0), a blank, B
      {"Zed", {}, 0, "Zed"},                         // an odd length keeps no padding
      {"Alex", {}, 1, "Ale"},                        // one letter, not a pair of them
      {"A\x82\xa0", {}, 1, "A"},                     // the double-byte character goes whole
      {"\x82\xa0"
       "B",
       {},
       1,
       "\x82\xa0"},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.Expected);
    KyrgPlayer->CheckedGet(1).SetName(c.Initial ? c.Initial : "Alex");
    TKyrNameScene scene;
    scene.Reset();
    scene.HeroId = 1;
    scene.ShowCurrentName = c.Initial != nullptr;
    scene.Update();
    for (const TPick& p : c.Picks) {
      scene.Grid.SetCursorCell(p.Column, p.Row);
      scene.Decide();
    }
    for (int i = 0; i < c.Cancels; ++i) scene.Cancel();
    scene.Grid.SetCursorCell(TKyrNameCharacters::DoneColumn, TKyrNameCharacters::LabelRow);
    scene.Decide();
    EXPECT_FALSE(scene.Initialised);
    EXPECT_EQ(KyrgPlayer->CheckedGet(1).GetName(), c.Expected);
  }
}

TEST_F(ShopNameScene, AShopStartsInTheStateOfItsKindAndMarksTheResultAsNoTrade) {
  struct TCase {
    int32_t Kind;
    int State;
  };
  const TCase cases[] = {{0, shMenu}, {1, shBuyList}, {2, shSellList}, {7, shMenu}};
  for (const TCase& c : cases) {
    TKyrShopScene shop;
    shop.Reset();
    TKyrgScriptData caller;
    shop.ShopKind = c.Kind;
    shop.ShopMessageSet = 2;
    shop.ResultTarget = caller.ResultSlot(0);
    shop.Goods = {1};
    shop.Update();
    EXPECT_TRUE(shop.Initialised);
    EXPECT_EQ(shop.State, c.State) << "kind " << c.Kind;
    EXPECT_EQ(caller.BlockByte(0), 1) << "kind " << c.Kind;
    EXPECT_EQ(shop.TextLeft, 8);
    EXPECT_EQ(shop.LineLength, 50);
  }
}

// A face on the left moves the text from 8 to 80, which is 72 pixels, or 12 characters of 6
// pixels; the line shrinks by the same 12, from 50 to 38. On the right it costs the same length
// but leaves the start at 8.
TEST_F(ShopNameScene, AFaceMovesTheTextsRightWhenItIsOnTheLeftAndShortensTheLines) {
  struct TCase {
    std::string Face;
    int32_t Right;
    int TextLeft, LineLength;
  };
  const TCase cases[] = {{"", 0, 8, 50}, {"Face", 0, 80, 38}, {"Face", 1, 8, 38}};
  for (const TCase& c : cases) {
    KyrgSystem->FaceName = c.Face;
    KyrgSystem->FaceRight = c.Right;
    KyrgSystem->EventMessage = 1;
    TKyrShopScene shop;
    shop.Reset();
    shop.Update();
    EXPECT_EQ(shop.TextLeft, c.TextLeft) << "face '" << c.Face << "', right " << c.Right;
    EXPECT_EQ(shop.LineLength, c.LineLength) << "face '" << c.Face << "', right " << c.Right;
  }
}

TEST_F(ShopNameScene, LeavingOrResettingForgetsTheResultByte) {
  TKyrShopScene shop;
  TKyrgScriptData caller;
  shop.ResultTarget = caller.ResultSlot(0);
  shop.Update();
  EXPECT_EQ(caller.BlockByte(0), 1);
  shop.Reset();
  EXPECT_TRUE(shop.ResultTarget.Expired());
}

// A SelectedItem of 0 means no item. The two lists differ when empty: the sell list has no rows,
// the buy list keeps one row that holds item 0.
TEST_F(ShopNameScene, AnEmptyInventoryOffersNothingToSellAndAnEmptyShopOneEmptyRow) {
  TKyrShopScene shop;
  shop.Reset();
  shop.ShopKind = 2;
  shop.Update();
  EXPECT_EQ(shop.SellList.ItemCount, 0);
  EXPECT_EQ(shop.SellList.SelectedItem(), 0);
  shop.Reset();
  shop.ShopKind = 1;
  shop.Goods.clear();
  shop.Update();
  EXPECT_EQ(shop.BuyList.ItemCount, 1);
  EXPECT_EQ(shop.BuyList.SelectedItem(), 0);
}

// Color 3 is the grey and 0 the normal one. Gold equal to the price is enough. In the last check
// the gold is still 30, so the grey comes from the count alone, which went from 98 to 99.
TEST_F(ShopNameScene, TheBuyListGreysWhatThePartyCannotPayOrHoldsNinetyNineOf) {
  KyrgPartyInfo->Gold = 29;
  EXPECT_EQ(TKyrShopBuyItemWindow::EntryColor(1), 3);
  KyrgPartyInfo->Gold = 30;
  EXPECT_EQ(TKyrShopBuyItemWindow::EntryColor(1), 0);
  KyrgPartyInfo->AddItems(1, 98);
  EXPECT_EQ(TKyrShopBuyItemWindow::EntryColor(1), 0);
  KyrgPartyInfo->AddItems(1, 1);
  EXPECT_EQ(TKyrShopBuyItemWindow::EntryColor(1), 3);
}

// The texts are read straight from the vocabulary, so no Update is needed. Both an unknown text
// number and an unknown set give an empty string, not an error.
TEST_F(ShopNameScene, ShopTextsComeFromTheChosenSetAndAreEmptyForASetTheVocabularyLacks) {
  TKyrShopScene shop;
  shop.ShopMessageSet = 2;
  EXPECT_EQ(shop.ShopText(1).substr(0, 11), "Hello there");
  EXPECT_EQ(shop.ShopText(12), "");
  shop.ShopMessageSet = 3;
  EXPECT_EQ(shop.ShopText(1), "") << "a set the vocabulary does not have";
}

} // namespace
