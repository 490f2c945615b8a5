// The interpreter world with heroes: three heroes with known curves, conditions, weapons of one and
// two hands, armour and two skills, a party of the first two, and a map event whose second page
// holds while switch 5 is on. Scripts run on the foreground interpreter.
#pragma once

#include "InterpreterFixture.h"

#include "support/QueuedDraws.h"
#include "world/KyrgMonster.h"
#include "world/KyrgParty.h"
#include "world/KyrgPartyInfo.h"
#include "world/KyrgPlayer.h"

namespace gs {
// SetUp also uses a hero's id as his walk graphic and face index, so a test can expect
// GraphicIndex to equal the leader's id.
enum : int32_t { Alex = 1, Bea = 2, Cid = 3 };
enum : int32_t { Dead = 1, Poison = 2 };
enum : int32_t { Sword = 1, Dagger = 2, Axe = 3, Shield = 4, Mail = 5, Potion = 6 };
enum : int32_t { Heal = 1, Fire = 2 };
// The event whose page 2 shows while switch 5 is on.
constexpr int32_t PageEvent = 7, PageSwitch = 5;
} // namespace gs

// SetUp layers its data over the base fixture: database entries first, then the game state reset
// from them, then the live state of the map event. Tests change this world through scripts or the
// live objects and read it back with the small helpers below.
class GameStateFixture : public InterpreterFixture {
protected:
  void SetUp() override {
    InterpreterFixture::SetUp();
    using namespace gs;
    TKyrDataBase& db = DataBase;
    db.Vocabulary->LevelWord = "Lv";
    db.Vocabulary->LevelUp = "up!";
    db.Vocabulary->SkillLearned = " learned";
    db.Status->Get(Dead).Name = "Dead";
    db.Status->Get(Dead).Priority = 100;
    db.Status->Get(Poison).Name = "Poison";
    db.Status->Get(Poison).Priority = 50;
    auto item = [&](int32_t id, const char* name, uint8_t type) -> TKyrItemItem& {
      TKyrItemItem& i = db.Item->Get(id);
      i.Name = name;
      i.ItemType = type;
      return i;
    };
    item(Sword, "Sword", itWeapon).AttackBonus = 10;
    item(Dagger, "Dagger", itWeapon).AttackBonus = 4;
    TKyrItemItem& axe = item(Axe, "Axe", itWeapon);
    axe.AttackBonus = 30;
    axe.TwoHanded = 1;
    item(Shield, "Shield", itShield).DefenceBonus = 5;
    item(Mail, "Mail", itArmour).DefenceBonus = 8;
    item(Potion, "Potion", itMedicine);
    db.Skill->Get(Heal).Name = "Heal";
    db.Skill->Get(Fire).Name = "Fire";
    // Parameter 0 is 100 plus the level, so a hero has 101 hit points at level 1 and 103 at level
    // 3. The other curves are flat, which keeps the expected attack, defence and magic points
    // independent of the level.
    auto hero = [&](int32_t id, const char* name) -> TKyrPlayerItem& {
      TKyrPlayerItem& h = db.Player->Get(id);
      h.Name = name;
      h.Title = "Nobody";
      h.CharSetName = std::string(name) + "Walk";
      h.CharSetIndex = id;
      h.FaceName = std::string(name) + "Face";
      h.FaceIndex = id;
      for (int32_t level = 1; level <= 50; ++level) {
        h.SetParam(0, level, 100 + level);
        h.SetParam(1, level, 30);
        h.SetParam(2, level, 20);
        h.SetParam(3, level, 50);
        h.SetParam(4, level, 40);
        h.SetParam(5, level, 10);
      }
      h.InitialEquipment = {};
      return h;
    };
    // Fire comes at level 3, so raising Alex from level 1 by two levels is just enough to learn
    // it.
    TKyrPlayerLearningItem& fire = hero(Alex, "Alex").Learnings.AddNew();
    fire.Level = 3;
    fire.SkillId = Fire;
    hero(Bea, "Bea").TwoWeapons = 1;
    hero(Cid, "Cid");
    // Cid stays out, which gives the tests a hero who exists without being a member.
    db.System->StartPartySize = 2;
    db.System->StartParty.SetU16(0, Alex);
    db.System->StartParty.SetU16(1, Bea);
    // Runs after the heroes and the start party are written, because the reset takes the party
    // from them. The graphic follows the leader, so it is refreshed last.
    Save->ResetGameState();
    KyrgParty->RefreshGraphic();

    TKyrEventItem& event = Map.Events.Get(PageEvent);
    event.Pages.Get(1).GraphicName = "Closed";
    TKyrEventPageItem& open = event.Pages.Get(2);
    open.GraphicName = "Open";
    open.Condition.Flags = TKyrEventCondition::SwitchA;
    open.Condition.SwitchAId = PageSwitch;
    // The definition has to be linked before RefreshPage, which chooses the page from it. With
    // switch 5 off that is page 1.
    TKyrgEventItem& state = KyrgMap->Events.Get(PageEvent);
    state.Definition = &event;
    state.RefreshPage();
  }

  static TKyrgPlayerItem& Hero(int32_t id) { return KyrgPlayer->CheckedGet(id); }
  static int32_t Var(int32_t n) { return KyrgSystem->GetVariable(n); }
  static bool Sw(int32_t n) { return KyrgSystem->GetSwitch(n); }
  static int32_t EventPage() { return KyrgMap->Events.CheckedGet(gs::PageEvent).PageId(); }
  // Keeps the party order, so a comparison also checks who leads. An empty party gives an empty
  // vector.
  std::vector<int32_t> Party() const {
    std::vector<int32_t> ids;
    for (int32_t i = 0; i < KyrgPartyInfo->MemberTotal(); ++i) ids.push_back(KyrgPartyInfo->MemberId(i));
    return ids;
  }
  // The game-over checks the field scene was asked for.
  int& GameOverChecks = Host.GameOverChecks;
};
