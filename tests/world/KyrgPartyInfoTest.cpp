// Tests of the party information: members and their faces, the party's look, the inventory with its
// order, caps and charges, gold, the timer, the turn condition, the party averages and which items
// can be used in each scene.
#include "world/KyrgPartyInfo.h"

#include "world/FaceSheetFixture.h"
#include "world/HeroWorld.h"

#include <algorithm>

namespace {

// Each test reads and changes the one party object through Party(), on top of the heroes, items
// and scene helpers that HeroWorld sets up. Members() and Inventory() walk the indexed getters
// into vectors, so a single comparison checks contents, order and length together. Expected values
// are worked out by hand, and the tests lean towards the edges: full party, empty party, caps,
// negative amounts and numbers near the 32-bit limits.
class KyrgPartyInfoTest : public HeroWorld {
protected:
  // The pointer is read on each call, so a test that calls Restart() midway keeps no reference
  // taken before it.
  TKyrgPartyInfo& Party() { return *KyrgPartyInfo; }
  std::vector<int32_t> Members() {
    std::vector<int32_t> ids;
    for (int32_t i = 0; i < Party().MemberTotal(); ++i) ids.push_back(Party().MemberId(i));
    return ids;
  }
  // Pairs of item ID and count, in the order the inventory itself holds them.
  std::vector<std::pair<int32_t, int32_t>> Inventory() {
    std::vector<std::pair<int32_t, int32_t>> entries;
    for (int32_t i = 0; i < Party().ItemTotal(); ++i)
      entries.emplace_back(Party().ItemIdAt(i), Party().ItemCountAt(i));
    return entries;
  }
};

// ---------------------------------------------------------------------------------------------------
// Members

TEST_F(KyrgPartyInfoTest, TheStartingPartyAFifthMemberAndADuplicate) {
  EXPECT_EQ(Members(), (std::vector<int32_t>{hrAlex, hrBea}));
  // Cid takes the third place, Alex is already in, Dee fills the fourth place, and Eve, 0 and 6
  // come when the party is full.
  for (int32_t hero : std::vector<int32_t>{hrCid, hrAlex, hrDee, hrEve, 0, 6}) Party().AddMember(hero);
  EXPECT_EQ(Members(), (std::vector<int32_t>{hrAlex, hrBea, hrCid, hrDee}));
  EXPECT_TRUE(Party().HasMember(hrDee));
  EXPECT_FALSE(Party().HasMember(hrEve));
  EXPECT_EQ(Party().Member(3), &Hero(hrDee));
  // A place outside the party gives null and does not throw, so a caller has to test the result.
  EXPECT_EQ(Party().Member(4), nullptr);
  EXPECT_EQ(Party().Member(-1), nullptr);
  // Removal closes the gap: Cid and Dee move up one place and keep their order.
  Party().RemoveMember(hrBea);
  EXPECT_EQ(Members(), (std::vector<int32_t>{hrAlex, hrCid, hrDee}));
  // Eve is not in the party, so nothing changes.
  Party().RemoveMember(hrEve);
  EXPECT_EQ(Members(), (std::vector<int32_t>{hrAlex, hrCid, hrDee}));
}

// The starting party as the database states it: the size counts only entries the stored list holds,
// unknown heroes are passed over and the party is full at four. A damaged size of 2^31 - 1 resets at
// once instead of counting that far.
TEST_F(KyrgPartyInfoTest, TheStartingPartyTakesWhatTheListHoldsUpToFour) {
  struct TCase {
    int32_t Size;
    std::vector<uint16_t> List;
    std::vector<int32_t> Expected;
  };
  // In the case of size 6 the first six entries count: 9 is no hero, Eve and Dee join, the second
  // Eve is a duplicate, then Cid and Bea fill the party; Alex is the seventh entry and is not
  // reached. With size 3 Dee is left out in the same way.
  const std::vector<TCase> cases = {
      {2, {hrAlex, hrBea}, {hrAlex, hrBea}},
      {2147483647, {hrCid, hrAlex}, {hrCid, hrAlex}},
      {1000000, {}, {}},
      {-1, {hrAlex, hrBea}, {}},
      {-2147483647 - 1, {hrAlex}, {}},
      {0, {hrAlex}, {}},
      {6, {9, hrEve, hrDee, hrEve, hrCid, hrBea, hrAlex}, {hrEve, hrDee, hrCid, hrBea}},
      {3, {hrAlex, hrBea, hrCid, hrDee}, {hrAlex, hrBea, hrCid}},
  };
  for (const TCase& c : cases) {
    KyrSystem->StartPartySize = c.Size;
    // The list is emptied first, or entries of a longer earlier case would remain behind a shorter
    // one.
    KyrSystem->StartParty.Clear();
    for (size_t i = 0; i < c.List.size(); ++i) KyrSystem->StartParty.SetU16(i, c.List[i]);
    // Clear() rebuilds the party from KyrSystem, so the size and the list have to be in place
    // before it.
    Party().Clear();
    EXPECT_EQ(Members(), c.Expected) << "size " << c.Size;
  }
}

TEST_F(KyrgPartyInfoTest, FacesFollowTheMembersSlots) {
  Folder.Write("FaceSet/AlexFace.bmp", FaceSheetBmp());
  Folder.Write("FaceSet/BeaFace.bmp", FaceSheetBmp());
  // Restart() comes after the files are written, so that the starting members find their face
  // sheets.
  Restart();
  // One pixel inside the face tells which cell was cut out: cell n of the sheet reads as n + 1,
  // and 0 means a blank face.
  auto pixel = [&](int slot) { return Party().Faces[static_cast<size_t>(slot)].ScanLine(10)[10]; };
  EXPECT_EQ(pixel(0), 2) << "Alex's cell 1";
  EXPECT_EQ(pixel(1), 3) << "Bea's cell 2";
  EXPECT_TRUE(Party().Faces[0].Transparent);
  Party().AddMember(hrCid); // no face file: a blank face, and the game goes on
  EXPECT_EQ(pixel(2), 0);
  // The faces move up with their members: Bea's goes to slot 0, Cid's blank one to slot 1, and
  // slot 2 must not keep an old picture.
  Party().RemoveMember(hrAlex);
  EXPECT_EQ(pixel(0), 3);
  EXPECT_EQ(pixel(1), 0);
  EXPECT_EQ(pixel(2), 0) << "the slot left empty";
  // Changing the hero's face and loading it into the slot are two steps; cell 5 then reads as 5 +
  // 1 = 6.
  Hero(hrBea).SetFace("AlexFace", 5);
  Party().LoadFace(0);
  EXPECT_EQ(pixel(0), 6);
}

TEST_F(KyrgPartyInfoTest, ThePartyLooksLikeItsFirstMember) {
  // The look is copied from the member in place 0 to KyrgParty, so the refresh is called again
  // after each change of members.
  Party().RefreshPartyGraphic();
  EXPECT_EQ(KyrgParty->GraphicName, "AlexWalk");
  EXPECT_EQ(KyrgParty->GraphicIndex, 1);
  EXPECT_EQ(KyrgParty->Translucency, 0);
  Party().RemoveMember(hrAlex);
  Party().RefreshPartyGraphic();
  EXPECT_EQ(KyrgParty->GraphicName, "BeaWalk");
  EXPECT_EQ(KyrgParty->Translucency, 3);
  // With nobody left the refresh blanks the graphic; Bea's look must not stay behind.
  Party().RemoveMember(hrBea);
  Party().RefreshPartyGraphic();
  EXPECT_EQ(KyrgParty->GraphicName, "");
  EXPECT_EQ(KyrgParty->GraphicIndex, 0);
}

// ---------------------------------------------------------------------------------------------------
// Inventory

TEST_F(KyrgPartyInfoTest, ItemsStaySortedCappedAndGoAtZero) {
  // 60 + 60 would be 120 and stops at 99; the 150 swords are cut to 99 on their first addition.
  Party().AddItems(itmPotion, 60);
  Party().AddItems(itmPotion, 60);
  Party().AddItems(itmSword, 150);
  Party().AddItems(itmLamp, 2);
  // A count of zero or less makes no entry for an item not held, and neither does item ID 0.
  Party().AddItems(itmShield, 0);
  Party().AddItems(itmShield, -3);
  Party().AddItems(0, 5);
  // The potion was added first yet stands second: the place in the list does not follow the order
  // of adding.
  EXPECT_EQ(Inventory(),
            (std::vector<std::pair<int32_t, int32_t>>{{itmSword, 99}, {itmPotion, 99}, {itmLamp, 2}}));
  Party().RemoveItems(itmPotion, 99);
  EXPECT_EQ(Inventory(), (std::vector<std::pair<int32_t, int32_t>>{{itmSword, 99}, {itmLamp, 2}}));
  // Taking more than is held removes the entry, while a count of 0 or an item not held changes
  // nothing.
  Party().RemoveItems(itmLamp, 5);
  Party().RemoveItems(itmSword, 0);
  Party().RemoveItems(itmShield, 1);
  EXPECT_EQ(Inventory(), (std::vector<std::pair<int32_t, int32_t>>{{itmSword, 99}}));
  // Places outside the list read as 0 for both the ID and the count.
  EXPECT_EQ(Party().ItemIdAt(1), 0);
  EXPECT_EQ(Party().ItemCountAt(-1), 0);
}

TEST_F(KyrgPartyInfoTest, ChargesUseUpAnItemAndStartAgainForTheNext) {
  // Three uses spend one scroll. The first two raise the use count alone; the third takes a scroll
  // away and sets the uses back to 0.
  Party().AddItems(itmScroll, 2);
  Party().UseItemCharge(itmScroll);
  Party().UseItemCharge(itmScroll);
  EXPECT_EQ(Party().ItemCount(itmScroll), 2);
  EXPECT_EQ(Party().ItemUsesOf(itmScroll), 2);
  Party().UseItemCharge(itmScroll);
  EXPECT_EQ(Party().ItemCount(itmScroll), 1);
  EXPECT_EQ(Party().ItemUsesOf(itmScroll), 0);
  Party().UseItemCharge(itmScroll);
  Party().RemoveItems(itmScroll, 0);
  EXPECT_EQ(Party().ItemUsesOf(itmScroll), 1) << "nothing removed, nothing reset";
  // The scroll in hand has one use on it. One is added and one removed, so the number held is the
  // same as before, but the use is forgotten.
  Party().AddItems(itmScroll, 1);
  Party().RemoveItems(itmScroll, 1);
  EXPECT_EQ(Party().ItemUsesOf(itmScroll), 0) << "removing items starts the charges again";
  Party().UseItemCharge(itmScroll);
  Party().UseItemCharge(itmScroll);
  Party().UseItemCharge(itmScroll);
  EXPECT_EQ(Party().ItemCount(itmScroll), 0);
  EXPECT_EQ(Party().ItemTotal(), 0);

  // Zero uses stands for an item without a limit. The 300 calls are more than a counter of one
  // byte can hold, so a count that wrapped would show here.
  KyrItem->Get(itmLamp).Uses = 0;
  Party().AddItems(itmLamp, 1);
  for (int i = 0; i < 300; ++i) Party().UseItemCharge(itmLamp);
  EXPECT_EQ(Party().ItemCount(itmLamp), 1) << "never used up";
  // Using a potion the party does not hold creates no entry; the one left is the lamp.
  Party().UseItemCharge(itmPotion); // not held
  EXPECT_EQ(Party().ItemTotal(), 1);
}

TEST_F(KyrgPartyInfoTest, EquippedItemsCountForTheParty) {
  EXPECT_EQ(Party().EquippedCount(itmSword), 2) << "Alex and Bea";
  // Bea has empty equipment slots, which hold 0, yet they do not count as an item worn.
  EXPECT_EQ(Party().EquippedCount(0), 0);
  // HasItem() looks at the inventory and at what members wear: the dagger is in Bea's hand, not in
  // the inventory.
  EXPECT_TRUE(Party().HasItem(itmDagger));
  EXPECT_FALSE(Party().HasItem(itmPotion));
  Party().AddItems(itmPotion, 1);
  EXPECT_TRUE(Party().HasItem(itmPotion));
  Party().RemoveMember(hrBea);
  EXPECT_FALSE(Party().HasItem(itmDagger)) << "only members' equipment counts";
}

// What the party holds reads right after every kind of change: the inventory calls, a load, a clear
// and a list written into the fields; a stored list out of order or with an ID twice reads as a scan
// in list order does (the first entry of an ID).
TEST_F(KyrgPartyInfoTest, HeldItemsReadRightAfterEveryChange) {
  TKyrgPartyInfo& party = Party();
  // The count and the yes-or-no answer are checked together, since both must follow the same
  // change. Nobody wears a potion or an ether, so equipment does not blur the result.
  const auto held = [&](int32_t id) { return std::pair{party.ItemCount(id), party.HasItem(id)}; };
  EXPECT_EQ(held(itmPotion), (std::pair{0, false}));
  party.AddItems(itmPotion, 3);
  EXPECT_EQ(held(itmPotion), (std::pair{3, true}));
  party.AddItems(itmEther, 1);
  party.RemoveItems(itmPotion, 3);
  EXPECT_EQ(held(itmPotion), (std::pair{0, false}));
  EXPECT_EQ(held(itmEther), (std::pair{1, true}));
  // The saved state holds one ether and no potion. Both are then changed, so the load has to take
  // the nine potions away and bring the used ether back.
  const std::vector<uint8_t> saved = party.SaveToBytes();
  party.AddItems(itmPotion, 9);
  party.UseItemCharge(itmEther);
  EXPECT_EQ(held(itmEther), (std::pair{0, false}));
  party.LoadFromBytes(saved);
  EXPECT_EQ(held(itmPotion), (std::pair{0, false}));
  EXPECT_EQ(held(itmEther), (std::pair{1, true}));

  // A list as a file may hold it: out of order, an ID twice, more kinds than entries.
  party.ItemIds.Bytes = {itmEther, 0, itmPotion, 0, itmEther, 0};
  // An ID takes two bytes, low byte first, while counts and uses take one byte for each entry. The
  // lists therefore say: ether 4 with one use, potion 2, ether 7.
  party.ItemCounts.Bytes = {4, 2, 7};
  party.ItemUses.Bytes = {1, 0, 0};
  party.ItemKinds = 5;
  // The first ether entry answers with 4; the later 7 is not added and does not replace it.
  EXPECT_EQ(held(itmEther), (std::pair{4, true}));
  EXPECT_EQ(party.ItemUsesOf(itmEther), 1);
  EXPECT_EQ(held(itmPotion), (std::pair{2, true}));
  // 65536 + itmEther has the same low 16 bits as itmEther, so an ID cut to 16 bits before the
  // lookup would wrongly find the ether.
  for (const int32_t id : {0, -1, 65536 + itmEther, 70000}) EXPECT_EQ(party.ItemCount(id), 0) << id;
  // Writing the field alone shortens the list to its first entry, with no inventory call in
  // between to announce the change.
  party.ItemKinds = 1;
  EXPECT_EQ(held(itmPotion), (std::pair{0, false}));
  party.Clear();
  EXPECT_EQ(held(itmEther), (std::pair{0, false}));
}

TEST_F(KyrgPartyInfoTest, GoldStaysWithinItsRange) {
  Party().GainGold(2000000);
  EXPECT_EQ(Party().Gold, 999999);
  // 999999 plus INT32_MAX does not fit 32 bits, so the sum has to be limited without wrapping to a
  // negative amount.
  Party().GainGold(INT32_MAX);
  EXPECT_EQ(Party().Gold, 999999);
  Party().LoseGold(5);
  EXPECT_EQ(Party().Gold, 999994);
  Party().LoseGold(5000000);
  EXPECT_EQ(Party().Gold, 0);
  Party().LoseGold(INT32_MAX);
  EXPECT_EQ(Party().Gold, 0);
}

// ---------------------------------------------------------------------------------------------------
// Timer and counters

TEST_F(KyrgPartyInfoTest, TimerSetsWithItsLastSecondAndCaps) {
  // The value is seconds x 60 + 59: 3 gives 239 and 5999 gives 359999, the cap. Negative times
  // give 0, and INT32_MAX must reach the cap without overflowing in the multiplication.
  struct TCase {
    int32_t Seconds, Frames;
  } cases[] = {{3, 239},      {0, 59}, {-1, 0}, {5999, 359999}, {6000, 359999}, {INT32_MAX, 359999},
               {INT32_MIN, 0}};
  for (const TCase& c : cases) {
    Party().SetTimer(c.Seconds);
    EXPECT_EQ(Party().TimerFrames, c.Frames) << c.Seconds;
  }
}

TEST_F(KyrgPartyInfoTest, TimerTicksRefreshEachWholeSecondAndStopAtZero) {
  Party().SetTimer(3);
  EXPECT_FALSE(Party().TickTimer()) << "not started";
  EXPECT_EQ(Party().TimerFrames, 239);
  Party().StartTimer(true, true);
  EXPECT_TRUE(Party().TimerVisible && Party().TimerInBattle);
  std::vector<int32_t> shown, refreshedAt;
  // The seconds are read before each tick. From 239 the frames 239 to 180 show 3; tick 60 leaves
  // 179 and reports the change to 2. Tick 180 leaves 59 and stops the timer, so the last 20 ticks
  // change nothing.
  for (int frame = 1; frame <= 200; ++frame) {
    shown.push_back(Party().TimerSeconds());
    if (Party().TickTimer()) refreshedAt.push_back(frame);
  }
  EXPECT_EQ(std::count(shown.begin(), shown.end(), 3), 60) << "three is shown for its first 60 frames";
  EXPECT_EQ(refreshedAt, (std::vector<int32_t>{60, 120, 180}));
  EXPECT_EQ(Party().TimerFrames, 59) << "stopped with less than a second left";
  EXPECT_FALSE(Party().TimerRunning || Party().TimerVisible || Party().TimerInBattle);
  Party().SetTimer(1);
  Party().StartTimer(false, false);
  Party().StopTimer();
  EXPECT_FALSE(Party().TickTimer());
  EXPECT_EQ(Party().TimerFrames, 119) << "a stopped timer keeps its value";
}

TEST_F(KyrgPartyInfoTest, TurnConditionEveryATurnsFromB) {
  // B is the first turn that counts and A the distance between the following ones: 3 and 2 give 2,
  // 5, 8, 11. With A at 0 only turn B itself meets it, and with A at -1 every turn from B on does.
  struct TCase {
    int32_t A, B;
    std::vector<int32_t> Turns; // of 0 to 12, those that meet it
  } cases[] = {
      {3, 2, {2, 5, 8, 11}}, {0, 2, {2}},
      {5, 7, {7, 12}},       {1, 0, {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12}},
      {0, 0, {0}},           {-1, 4, {4, 5, 6, 7, 8, 9, 10, 11, 12}},
  };
  for (const TCase& c : cases) {
    std::vector<int32_t> met;
    Party().ResetTurns();
    // CountTurn() runs in the loop's step, so the party's own count stays equal to turn when the
    // condition is tested.
    for (int32_t turn = 0; turn <= 12; ++turn, Party().CountTurn())
      if (Party().TurnConditionMet(c.A, c.B)) met.push_back(turn);
    EXPECT_EQ(met, c.Turns) << c.A << ", " << c.B;
  }
  // One turn before B is refused although any difference divides by -1, and the same holds at the
  // lowest count there is.
  Party().TurnCount = INT32_MIN;
  EXPECT_FALSE(Party().TurnConditionMet(-1, INT32_MIN + 1));
  EXPECT_TRUE(Party().TurnConditionMet(-1, INT32_MIN));
}

TEST_F(KyrgPartyInfoTest, CountersCountOne) {
  Party().CountBattle();
  Party().CountVictory();
  Party().CountDefeat();
  Party().CountEscape();
  Party().CountStep();
  Party().CountStep();
  EXPECT_EQ(Party().BattleCount + Party().VictoryCount + Party().DefeatCount + Party().EscapeCount, 4);
  EXPECT_EQ(Party().StepCount, 2);
}

// ---------------------------------------------------------------------------------------------------
// Averages

TEST_F(KyrgPartyInfoTest, AveragesAndHowHurtThePartyIs) {
  EXPECT_EQ(Party().AverageAgility(), 21); // (23 + 20) div 2
  EXPECT_EQ(Party().AverageLevel(), 1);
  EXPECT_EQ(Party().PartyCondition(), 0);
  // Hit points weigh double: 2 x 60 / 80 = 1.5. The result is 100 less the truncated share, so
  // 83.3 gives 17 and 66.7 below gives 34.
  Hero(hrAlex).Hp = 20; // hit points 60 of 80, skill points full: (1.5 + 1) x 100 / 3 = 83.3
  EXPECT_EQ(Party().PartyCondition(), 17);
  Hero(hrAlex).Mp = 0; // (1.5 + 0.5) x 100 / 3 = 66.7
  EXPECT_EQ(Party().PartyCondition(), 34);
  Party().AddMember(hrCid);
  EXPECT_EQ(Party().AverageLevel(), 1); // (1 + 1 + 3) div 3
  // (1 + 1 + 10) div 3 = 4: the level is read from the hero at each call.
  Hero(hrCid).Level = 10;
  EXPECT_EQ(Party().AverageLevel(), 4);
  EXPECT_TRUE(Party().AnyMemberAbleToAct());
  for (int32_t hero : {hrAlex, hrBea, hrCid}) Hero(hero).SetConditionTurns(cnSleep, 1);
  EXPECT_FALSE(Party().AnyMemberAbleToAct());
  // An empty party must not divide by zero: agility falls back to 1 and the condition to 0.
  for (int32_t hero : {hrAlex, hrBea, hrCid}) Party().RemoveMember(hero);
  EXPECT_EQ(Party().AverageAgility(), 1);
  EXPECT_EQ(Party().PartyCondition(), 0);
  EXPECT_FALSE(Party().AnyMemberAbleToAct());
}

// ---------------------------------------------------------------------------------------------------
// Item use

TEST_F(KyrgPartyInfoTest, ItemsUsableInTheMenuInBattleAndNowhereElse) {
  // A destination is set so that the scene alone decides about the warp orb.
  KyrgTeleport->SetTeleport(3, 1, 1, false, 0);
  // IDs 0 and 99 are no items, and in scenes 0 and 5, neither menu nor battle, even a potion is
  // refused.
  struct TCase {
    uint8_t Scene;
    int32_t Item;
    bool Usable;
  } cases[] = {
      {siMenu, itmPotion, true},     {siMenu, itmEther, true},
      {siMenu, itmTome, true},       {siMenu, itmBell, false},
      {siMenu, itmLamp, false},      {siMenu, itmSword, false},
      {siMenu, itmWarpOrb, true},    {siMenu, itmFlareGem, false},
      {siMenu, itmCharm, true},      {siMenu, 0, false},
      {siMenu, 99, false},           {siBattle, itmPotion, true},
      {siBattle, itmEther, false},   {siBattle, itmBell, true},
      {siBattle, itmFlareGem, true}, {siBattle, itmWarpOrb, false},
      {siBattle, itmCharm, true},    {siBattle, itmTome, false},
      {0, itmPotion, false},         {5, itmPotion, false},
  };
  for (const TCase& c : cases) {
    SetScene(c.Scene);
    EXPECT_EQ(Party().ItemUsableNow(c.Item), c.Usable) << "scene " << int(c.Scene) << " item " << c.Item;
  }
}

TEST_F(KyrgPartyInfoTest, MenuItemsOfSkillsNeedSomeoneAbleAndSomewhereToGo) {
  SetScene(siMenu);
  EXPECT_FALSE(Party().ItemUsableNow(itmWarpOrb)) << "no destination";
  // The destination comes first, or its absence would hide what the vehicle does to the answer.
  KyrgTeleport->SetTeleport(3, 1, 1, false, 0);
  KyrgParty->InVehicle = 1;
  KyrgParty->SetVehicleKind(TKyrgVehicleKind::Ship);
  EXPECT_TRUE(Party().ItemUsableNow(itmWarpOrb)) << "aboard a ship";
  KyrgParty->SetVehicleKind(TKyrgVehicleKind::Airship);
  EXPECT_FALSE(Party().ItemUsableNow(itmWarpOrb)) << "flying";
  // The charm heals through a skill only Alex may use: it needs Alex able to act.
  ASSERT_TRUE(Party().ItemUsableNow(itmCharm));
  Hero(hrAlex).SetConditionTurns(cnSleep, 1);
  EXPECT_FALSE(Party().ItemUsableNow(itmCharm));
  // Alex is woken before leaving, so the second refusal comes from his absence and not from sleep.
  Hero(hrAlex).RecoverAll();
  Party().RemoveMember(hrAlex);
  EXPECT_FALSE(Party().ItemUsableNow(itmCharm));
}

} // namespace
