// The page watch of the map events: within a field frame only the events whose conditions read what
// changed are chosen again, and after every refresh each event shows the page a full choice gives.
#include "MapFixture.h"

#include "world/KyrgPartyInfo.h"
#include "world/KyrgSystem.h"

#include <random>

namespace {

class PageWatch : public MapFixture {
protected:
  // An event with a plain page 1 and a page 2 holding on one condition.
  TKyrgEventItem& AddConditioned(int32_t id, uint8_t flag, int32_t number) {
    TKyrgEventItem& event = AddEvent(id, id % 20, id / 20);
    TKyrEventItem& definition = Map.Events.CheckedGet(id);
    definition.Pages.Get(1).GraphicName = "Plain";
    TKyrEventPageItem& page = definition.Pages.Get(2);
    page.GraphicName = "Conditioned";
    TKyrEventCondition& c = page.Condition;
    c.Flags = flag;
    c.SwitchAId = c.SwitchBId = c.VariableId = c.ItemId = c.HeroId = number;
    c.VariableValue = 2;
    c.TimerSeconds = number;
    event.Definition = &definition;
    return event;
  }

  // The page a choice from scratch shows.
  static int32_t ChosenPage(const TKyrgEventItem& event) {
    const TKyrEventPage& pages = event.Definition->Pages;
    for (int32_t i = pages.Count() - 1; i >= 0; --i)
      if (TKyrgEventItem::PageConditionsHold(*pages.Items(i))) return pages.Items(i)->ID;
    return 0;
  }
};

TEST_F(PageWatch, AfterEveryRefreshWithinAFrameEachEventShowsThePageAFullChoiceGives) {
  constexpr uint8_t flags[] = {TKyrEventCondition::SwitchA,  TKyrEventCondition::SwitchB,
                               TKyrEventCondition::Variable, TKyrEventCondition::Item,
                               TKyrEventCondition::Hero,     TKyrEventCondition::Timer};
  for (int32_t id = 1; id <= 60; ++id) AddConditioned(id, flags[id % 6], 1 + id % 7);
  KyrgMap->Events.RefreshAll();
  std::mt19937 random(3);
  const TKyrgMap::TFrame frame(*KyrgMap);
  int32_t changes = 0;
  for (int32_t step = 0; step < 600; ++step) {
    const int32_t number = 1 + int32_t(random() % 8);
    const int32_t before = KyrgMap->Events.CheckedGet(1 + step % 60).PageId();
    switch (random() % 8) {
    case 0:
      KyrgSystem->SetSwitch(number, random() % 2 == 0);
      break;
    case 1:
      KyrgSystem->SetVariable(number, int32_t(random() % 4));
      break;
    case 2:
      KyrgPartyInfo->AddItems(number, 1);
      break;
    case 3:
      KyrgPartyInfo->RemoveItems(number, 1);
      break;
    case 4:
      if (random() % 2)
        KyrgPartyInfo->AddMember(number);
      else
        KyrgPartyInfo->RemoveMember(number);
      break;
    case 5:
      KyrgPartyInfo->SetTimer(int32_t(random() % 10));
      break;
    case 6:
      // A store cut short: the numbers beyond read off and 0.
      if (step % 5 == 0) KyrgSystem->ResizeSwitches(int32_t(random() % 8));
      break;
    default:
      // Several changes before one refresh.
      KyrgSystem->SetSwitch(number, true);
      KyrgSystem->SetVariable(number, 3);
      break;
    }
    KyrgMap->Events.RefreshDirty();
    for (int32_t i = 0; i < KyrgMap->Events.Count(); ++i) {
      const TKyrgEventItem& event = KyrgMap->Events.At(i);
      ASSERT_EQ(event.PageId(), ChosenPage(event)) << "event " << event.ID << ", step " << step;
    }
    changes += KyrgMap->Events.CheckedGet(1 + step % 60).PageId() != before;
  }
  EXPECT_GT(changes, 10) << "the pages really changed";
}

TEST_F(PageWatch, WithinAFrameOnlyTheReadersOfAChangeAreChosenAgainOutsideOneEveryEventIs) {
  TKyrgEventItem& reader = AddConditioned(1, TKyrEventCondition::Variable, 5);
  TKyrgEventItem& other = AddConditioned(2, TKyrEventCondition::SwitchA, 6);
  {
    const TKyrgMap::TFrame frame(*KyrgMap);
    // The first refresh with a new watch chooses every page.
    KyrgMap->Events.RefreshDirty();
    // A definition edited behind the watch's back shows which events a refresh chooses again.
    Map.Events.CheckedGet(2).Pages.Get(2).Condition.Flags = 0;
    KyrgSystem->SetVariable(5, 9);
    KyrgMap->Events.RefreshDirty();
    EXPECT_EQ(reader.PageId(), 2);
    EXPECT_EQ(other.PageId(), 1) << "nothing it reads changed";
    // A value written again unchanged marks nobody.
    KyrgSystem->SetSwitch(6, false);
    KyrgMap->Events.RefreshDirty();
    EXPECT_EQ(other.PageId(), 1);
  }
  KyrgSystem->SetVariable(5, 0);
  KyrgMap->Events.RefreshDirty();
  EXPECT_EQ(reader.PageId(), 1);
  EXPECT_EQ(other.PageId(), 2);
}

// An event without a holding page is set back (through, not started) by every refresh, as a choice
// of every page does, even when nothing it reads changed.
TEST_F(PageWatch, AnEventWithoutAHoldingPageIsSetBackByEveryRefreshWithinAFrame) {
  TKyrgEventItem& pageless = AddConditioned(1, TKyrEventCondition::SwitchA, 7);
  // Only its conditioned page remains, and switch 7 is off: no page holds.
  Map.Events.CheckedGet(1).Pages.Get(1).Condition.Flags = TKyrEventCondition::SwitchA;
  Map.Events.CheckedGet(1).Pages.Get(1).Condition.SwitchAId = 7;
  AddConditioned(2, TKyrEventCondition::Variable, 5);
  const TKyrgMap::TFrame frame(*KyrgMap);
  KyrgMap->Events.RefreshDirty();
  ASSERT_EQ(pageless.PageId(), 0);
  ASSERT_TRUE(pageless.Through);
  // A route or a command made it solid and started it; a change it does not read sets it back.
  pageless.Through = 0;
  pageless.Started = 1;
  KyrgSystem->SetVariable(5, 9);
  KyrgMap->Events.RefreshDirty();
  EXPECT_TRUE(pageless.Through);
  EXPECT_FALSE(pageless.Started);
  // Once a page holds it is left alone by changes it does not read.
  KyrgSystem->SetSwitch(7, true);
  KyrgMap->Events.RefreshDirty();
  ASSERT_EQ(pageless.PageId(), 2);
  pageless.Through = 1;
  KyrgSystem->SetVariable(5, 0);
  KyrgMap->Events.RefreshDirty();
  EXPECT_TRUE(pageless.Through) << "a page's own through setting is not chosen again";
}

} // namespace
