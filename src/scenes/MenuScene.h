// The main menu opened from the map: the command column, the gold and the party's status, and the
// pages that use items and skills on the members, teleport and escape, change equipment with a live
// comparison of the parameters, hand over to saving and quit to the title.
#pragma once

#include "scenes/KyrScene.h"
#include "ui/GameWindows.h"
#include "ui/ItemWindows.h"

#include <array>
#include <cstdint>
#include <functional>

class TKyrgPlayerItem;

// The five commands of the column, in window order.
enum TKyrMenuCommand : int { mcItem = 0, mcSkill = 1, mcEquipment = 2, mcSave = 3, mcQuit = 4 };

// The pages of the menu.
enum TKyrMenuPage : int {
  mpMain = 0,
  mpItemList = 1,
  mpItemTarget = 2,
  mpSkillList = 3,
  mpSkillTarget = 4,
  mpTeleport = 5,
  mpEquipment = 6,
  mpQuit = 7
};

// Members are 58 pixels apart in both status windows.
constexpr int MenuMemberRowHeight = 58;

// The command column: item, skill and equipment grey with an empty party, save grey while saving
// is forbidden.
class TKyrMenuCommandWindow : public TKyrWindow {
protected:
  void DrawItem(int x, int y, int item) override;
};

// The party's status on the main page, each member with face, name, title, level, condition,
// experience, hit and magic points.
class TKyrMenuStatusWindow1 : public TKyrWindow {
public:
  void Setup();
  void Refresh() override;
  using TKyrWindow::Draw;
  // Also puts each member's face on the board.
  void Draw(TVitrelBoard& board) override;
};

// The choice of a target member, with a window for the name of the item or skill and one for the
// held count or the cost.
class TKyrMenuStatusWindow2 : public TKyrWindow {
public:
  void Setup();
  // The cursor box over all members (one item), or fixed on one member.
  void CoverParty();
  void FixOnMember(int member);
  void Refresh() override;
  using TKyrWindow::Draw;
  void Draw(TVitrelBoard& board) override;
  void Release() override;

  TKyrWindow NameWindow;
  TKyrWindow NumberWindow;
};

// The teleport destinations (the list without the escape point), by map name.
class TKyrTeleportWindow : public TKyrWindow {
public:
  void Setup();

protected:
  void DrawItem(int x, int y, int item) override;
};

// The parameters before and after a change of equipment.
class TKyrEquipSubWindow1 : public TKyrWindow {
public:
  static constexpr int Parameters = 4;
  // Attack, defence, spirit and agility of a hero as they are now.
  static std::array<int32_t, Parameters> ValuesOf(const TKyrgPlayerItem& hero);
  // Colour of an after-value: 2 higher, 3 lower, 0 equal.
  static int CompareColor(int32_t before, int32_t after);
  void Refresh() override;

  int32_t HeroId = 0;
  std::array<int32_t, Parameters> Before{}, After{};
  bool ShowAfter = false;
};

// The five equipment slots with the items in them.
class TKyrEquipSubWindow2 : public TKyrWindow {
public:
  int32_t HeroId = 0;

protected:
  void DrawItem(int x, int y, int item) override;
};

// The equipment page: the candidate list for the current slot, with its help line and the two
// sub-windows. It releases itself when the player cancels on the slots.
class TKyrEquipWindow : public TKyrWindow {
public:
  void Setup(int32_t heroId);
  // The item of candidate row i for the current slot; 0 for the empty last row.
  int32_t CandidateAt(int32_t index) const;
  void Update() override;
  using TKyrWindow::Draw;
  void Draw(TVitrelBoard& board) override;
  void Release() override;

  // Runs a fade of the scene the page belongs to (out when true); set by the scene.
  std::function<void(bool)> Fade;

  int32_t HeroId = 0;
  int32_t Slot = 0;
  TKyrHelpWindow Help;
  TKyrEquipSubWindow1 Params;
  TKyrEquipSubWindow2 Slots;

protected:
  void DrawItem(int x, int y, int item) override;

private:
  TKyrgPlayerItem* Hero() const;
  void Build(bool keepSlot);
  void BuildCandidates();
  void RestoreRemembered();
  void Preview();
  void UpdateSlots();
  void UpdateCandidates();

  std::array<int32_t, 5> Remembered_{};
  int LastCandidate_ = -1;
};

// The quit question with its yes-or-no choice.
class TKyrEndWindow : public TKyrWindow {
public:
  void Setup();
  using TKyrWindow::Draw;
  void Draw(TVitrelBoard& board) override;
  void Release() override;

  TKyrWindow Question;
};

// Scene 1.
class TKyrMenuScene : public TKyrScene {
public:
  TKyrMenuScene();
  ~TKyrMenuScene() override;

  void Reset() override;
  void Update() override;
  void Draw() override;

  // Before the menu hands over to saving: the save scene is put into save mode and asked to come
  // back to the menu. Set by the main form.
  std::function<void()> OpenSaveScene;
  // Whether the save scene asked to come back to the save command; it also clears that request.
  std::function<bool()> TakeSaveReturn;

  TKyrMenuCommandWindow CommandWindow;
  TKyrGoldWindow GoldWindow;
  TKyrMenuStatusWindow1 StatusWindow1;
  TKyrMenuStatusWindow2 StatusWindow2;
  TKyrItemWindow ItemWindow;
  TKyrSkillWindow SkillWindow;
  TKyrTeleportWindow TeleportWindow;
  TKyrEquipWindow EquipWindow;
  TKyrEndWindow EndWindow;

  bool Initialised = false;
  int Page = mpMain;
  int ItemTopRow = 0, ItemIndex = 0;
  int SkillTopRow = 0, SkillIndex = 0;
  int32_t UsedItem = 0;
  int32_t UsedSkill = 0;
  // The member chosen on the main page for skills and equipment.
  int ChosenMember = 0;
  // Whether the main page is choosing a member (for the skill or equipment command).
  bool ChoosingMember = false;

private:
  void Start();
  void Leave(double step);
  void BackToMain();
  void OpenPage(int page);
  // Back to the item or skill list with its remembered row and cursor.
  void ReturnToList(int page);
  void BuildPage(int page);
  void FillBoard();
  TKyrgPlayerItem* ChosenHero() const;

  void UpdateMain();
  void UpdateItemList();
  void UpdateItemTarget();
  void UpdateSkillList();
  void UpdateSkillTarget();
  void UpdateTeleport();
  void UpdateEquipment();
  void UpdateQuit();

  void ShowItemInfo();
  void ShowSkillInfo();
  void ShapeTargetCursor(bool wholeParty, bool onUser);
  void UseItem();
  void UseSkillByType();
  void UseSkill();
  void PaySkill();
  // Back to the map after a teleport or escape: the field refreshes its events and fades in.
  void ArriveOnField();

  bool RestoreList_ = false;
};

extern TKyrMenuScene* KyrMenuScene;
