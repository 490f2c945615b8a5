// The main menu opened from the map: the command column, the gold and the party's status, and the
// pages that use items and skills on the members, teleport and escape, change equipment with a live
// comparison of the parameters, hand over to saving and quit to the title.
#pragma once

#include "scenes/KyrScene.h"
#include "scenes/MenuWindows.h"
#include "ui/GameWindows.h"
#include "ui/ItemWindows.h"

#include <array>
#include <cstdint>
#include <string>

class TKyrgPlayerItem;
class TKyrgTeleportItem;
class TKyrSkillItem;

// The pages of the menu.
enum class TKyrMenuPage : int {
  Main = 0,
  ItemList = 1,
  ItemTarget = 2,
  SkillList = 3,
  SkillTarget = 4,
  Teleport = 5,
  Equipment = 6,
  Quit = 7
};

// What the menu asks of the main form about saving: the save scene put into save mode and asked to
// come back to the menu, and whether it asked to come back to the save command (the question also
// clears that request). The main form installs one host for the whole game.
class IKyrMenuHost {
public:
  virtual ~IKyrMenuHost() = default;
  virtual void OpenSaveScene() = 0;
  virtual bool TakeSaveReturn() = 0;
};

// Installs the host the menu calls (none to withdraw it); the previous one is returned so that a
// caller can put it back.
IKyrMenuHost* InstallMenuHost(IKyrMenuHost* host);
// The installed host; a call that finds none is an internal error naming the call.
IKyrMenuHost& MenuHost(const char* call);

// Scene 1.
class TKyrMenuScene : public TKyrScene {
public:
  TKyrMenuScene();
  ~TKyrMenuScene() override;

  void Reset() override;
  void Update() override;
  void Draw() override;

  TKyrMenuCommandWindow CommandWindow;
  TKyrGoldWindow GoldWindow;
  TKyrMenuStatusWindow1 StatusWindow1;
  TKyrMenuStatusWindow2 StatusWindow2;
  TKyrItemWindow ItemWindow;
  TKyrSkillWindow SkillWindow;
  TKyrTeleportWindow TeleportWindow;
  TKyrEquipWindow EquipWindow;
  TKyrEndWindow EndWindow;

  TKyrMenuPage Page = TKyrMenuPage::Main;
  // Where a list stood when the menu went on to its targets or the teleport page.
  struct TListPlace {
    int TopRow = 0, Index = 0;
  };
  TListPlace ItemPlace, SkillPlace;
  int32_t UsedItem = 0;
  int32_t UsedSkill = 0;
  // The member chosen on the main page for skills and equipment.
  int ChosenMember = 0;
  // Whether the main page is choosing a member (for the skill or equipment command).
  bool ChoosingMember = false;

protected:
  void Build() override;

private:
  void BackToMain();
  void OpenPage(TKyrMenuPage page);
  // Back to the item or skill list with its remembered row and cursor.
  void ReturnToList(TKyrMenuPage page);
  void BuildPage(TKyrMenuPage page);
  void FillBoard();
  TKyrgPlayerItem* ChosenHero() const;

  void UpdateMain();
  void UpdateItemList();
  void UpdateSkillList();
  // The cancel key on a list: back to the main page. True when it was pressed.
  bool ListCancelled(TKyrWindow& list);
  // The target page of an item or a skill: decide uses it, cancel goes back to its list.
  void UpdateTarget(void (TKyrMenuScene::*use)(), TKyrMenuPage list);
  void UpdateTeleport();
  void UpdateEquipment();
  void UpdateQuit();

  void ShowItemInfo();
  void ShowSkillInfo();
  // The name of what is used (none drawn without it) and its count or cost beside the targets.
  void ShowTargetInfo(const std::string* name, const std::string& label, int numberX,
                      const std::string& number);
  // A list left for another page keeps its place; coming back restores it.
  void LeaveList(TKyrHelpedListWindow& list, TListPlace& place);
  void ReturnToPlace(TKyrHelpedListWindow& list, const TListPlace& place);
  void ShapeTargetCursor(bool wholeParty, bool onUser);
  void UseItem();
  void UseSkillByType();
  void UseSkill();
  void PaySkill();
  // An item's or skill's switch turned on, the map's events refreshed, back to the map.
  void TurnOnSwitchAndLeave(int32_t switchId);
  // An escape or teleport: the skill's sound and price, then the party arrives at the destination
  // (none: where it stands).
  void TravelBySkill(const TKyrSkillItem& skill, const TKyrgTeleportItem* destination);
  // Back to the map after a teleport or escape: the field refreshes its events and fades in.
  void ArriveOnField();

  bool RestoreList_ = false;
};

extern TKyrMenuScene* KyrMenuScene;
