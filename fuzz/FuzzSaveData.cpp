// Fuzz target for save files: the container format (signature, section framing, the chunk records
// and lists of every section, read and written again), the full game-state loader, and the rules of
// heroes and the party run on whatever a file gave them.
// Links: zan_world
#include "data/Catalog.h"
#include "data/DataBaseObj.h"
#include "data/MapTree.h"
#include "data/SaveData.h"
#include "world/KyrMessagePool.h"
#include "world/KyrgPartyInfo.h"
#include "world/KyrgPlayer.h"
#include "world/KyrgSystem.h"
#include "world/SaveData.h"

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <vector>

namespace {
// A record with no chunk table keeps every chunk it reads, so it walks any section's chunk structure.
class TAnyRecord : public TCatalogItem {
public:
  explicit TAnyRecord(int32_t id = 0) : TCatalogItem(id) {}
};

// The sections stored as lists: pictures, heroes, teleport list and common-event states.
bool IsListSection(int32_t id) { return id == 103 || id == 108 || id == 110 || id == 114; }

// Reads every section as a generic record or list and writes it again.
std::vector<uint8_t> RewriteContainer(const uint8_t* data, size_t size) {
  TCatalogWriter rewritten;
  WriteSaveSignature(rewritten);
  ForEachSaveSection(data, size, [&](const TSaveSection& section) {
    TCatalogReader reader(section.Data, section.Size);
    std::vector<uint8_t> again;
    if (IsListSection(section.Id)) {
      TCatalogList<TAnyRecord> list;
      list.LoadFromStream(reader);
      again = list.SaveToBytes();
    } else {
      TAnyRecord record;
      record.LoadFromStream(reader);
      again = record.SaveToBytes();
    }
    WriteSaveSection(rewritten, section.Id, again);
    return true;
  });
  return std::move(rewritten.Bytes);
}

[[noreturn]] void Finding(const char* what, const EZanError& e) {
  std::fprintf(stderr, "%s: %s\n", what, e.what());
  std::abort();
}

// A game with the default database and an empty map tree; no map unit is loaded, so a load never
// reaches for files.
struct TWorld {
  TKyrDataBase DataBase;
  TKyrMapTree MapTree;
  TKyrMessagePool MessagePool;
  std::unique_ptr<TKyrgSaveData> SaveData;
  TWorld() {
    KyrMapTree = &MapTree;
    KyrMessagePool = &MessagePool;
    SaveData = std::make_unique<TKyrgSaveData>();
  }
};

// Levels, statistics, conditions, equipment, the automatic choice and the party's rules, in the menu
// and in battle, over the loaded heroes and party: none may crash, hang or run away with memory.
void ExerciseRules() {
  TKyrgPartyInfo& party = *KyrgPartyInfo;
  for (uint8_t scene : {uint8_t{1}, uint8_t{2}}) {
    KyrgSystem->SceneId = scene;
    for (int32_t i = 0; i < KyrgPlayer->Count(); ++i) {
      TKyrgPlayerItem& hero = *KyrgPlayer->Items(i);
      volatile int64_t sink = hero.MaxHp() + hero.MaxMp() + hero.Attack() + hero.Defence() + hero.Spirit() +
                              hero.Agility() + hero.HitRate() + hero.AttributeRank(1) +
                              hero.ConditionRank(1) + hero.WorstCondition() + hero.HpColour() +
                              hero.EquippableCount(1) + hero.AttackDamage(hero) + hero.MaxLevel() +
                              static_cast<int64_t>(hero.CriticalRate());
      (void)sink;
      (void)hero.ConditionName();
      (void)hero.CanUseSkill(hero.SkillAt(0));
      hero.ChooseAction();
      hero.RollSpeed();
      hero.GainExp(1000, true);
      hero.GainLevels(3, true);
      hero.LoseLevels(2);
      hero.ChangeBonus(TKyrgStatistic::MaxHp, 7);
      hero.AddCondition(1);
      hero.RemoveCondition(1);
      hero.LowerResistance(1);
      hero.WalkingConditionDamage(4);
      hero.Equip(0, party.ItemIdAt(0));
      hero.EndBattle();
      hero.RecoverAll();
    }
    volatile int64_t sink = party.AverageAgility() + party.AverageLevel() + party.PartyCondition() +
                            party.AnyMemberAbleToAct() + party.ItemUsableNow(party.ItemIdAt(0)) +
                            party.EquippedCount(1) + party.TurnConditionMet(party.TurnCount, party.StepCount);
    (void)sink;
    party.UseItemCharge(party.ItemIdAt(0));
    party.TickTimer();
    party.RefreshPartyGraphic();
  }
  KyrMessagePool->Clear();
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static TWorld world;
  const std::vector<uint8_t> bytes(data, data + size);
  // Like any caller, the target catches the system's errors while reading the input; a written file
  // that cannot be read back is a finding.
  std::vector<uint8_t> rewritten;
  bool containerRead = true;
  try {
    rewritten = RewriteContainer(data, size);
  } catch (const EZanError&) {
    containerRead = false;
  }
  if (containerRead) {
    try {
      if (RewriteContainer(rewritten.data(), rewritten.size()) != rewritten) {
        std::fprintf(stderr, "a rewritten save container does not read back the same\n");
        std::abort();
      }
    } catch (const EZanError& e) {
      Finding("a rewritten save container cannot be read back", e);
    }
  }
  try {
    world.SaveData->LoadHeaderFromBytes(bytes);
  } catch (const EZanError&) {
  }
  bool loaded = true;
  try {
    world.SaveData->LoadFromBytes(bytes);
  } catch (const EZanError&) {
    loaded = false;
  }
  // A state that loaded saves and loads again.
  if (loaded) {
    try {
      world.SaveData->LoadFromBytes(world.SaveData->SaveToBytes());
    } catch (const EZanError& e) {
      Finding("a saved game state cannot be loaded again", e);
    }
    try {
      ExerciseRules();
    } catch (const EZanError&) {
      // A rule may refuse what a damaged save holds with the system's error, like any caller sees it.
    }
  }
  return 0;
}
