// A small game for battles: Alex alone in the party, and troop 1 of a slime and a bat that do
// nothing, hard to fell, worth 7 + 5 experience and 12 + 3 gold, the slime always dropping the herb.
#pragma once

#include "data/DataBaseObj.h"

inline void BuildSmallTroop(TKyrDataBase& db) {
  db.Player->Get(1).Name = "Alex";
  db.System->StartPartySize = 1;
  db.System->StartParty.SetU16(0, 1);
  TKyrMonsterItem& slime = db.Monster->Get(1);
  slime.Name = "Slime";
  slime.MaxHp = 9999;
  slime.Exp = 7;
  slime.Gold = 12;
  slime.DropItem = 1;
  slime.DropChance = 100;
  slime.Actions.Clear(); // it does nothing
  TKyrMonsterItem& bat = db.Monster->Get(2);
  bat.Name = "Bat";
  bat.MaxHp = 9999;
  bat.Exp = 5;
  bat.Gold = 3;
  bat.DropItem = 0;
  bat.Actions.Clear();
  db.Item->Get(1).Name = "Herb";
  TKyrMonGroupItem& troop = db.MonGroup->Get(1);
  troop.Members.Get(1).MonsterId = 1;
  troop.Members.Get(2).MonsterId = 2;
  troop.Pages.Clear();
}
