// The main menu's windows: the command column, the two status windows with the members' faces, the
// teleport destinations, the equipment page with its live comparison of the parameters, and the quit
// question.
#pragma once

#include "ui/GameWindows.h"

#include <array>
#include <cstdint>
#include <functional>

class TKyrItemItem;
class TKyrSkillItem;
class TKyrgPlayerItem;

// The five commands of the column, in window order.
enum class TKyrMenuCommand : int { Item = 0, Skill = 1, Equipment = 2, Save = 3, Quit = 4 };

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
