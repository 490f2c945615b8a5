// The item and skill lists of the menus and the battle: two columns of names with counts or costs,
// a help line with the description under the cursor, and for skills in the main menu a line with
// the hero's state.
#pragma once

#include "ui/GameWindows.h"

#include <cstdint>
#include <string>

class TKyrgPlayerItem;

// A two-column list for a hero (or the party) under a help line that shows the description of the
// entry under the cursor.
class TKyrHelpedListWindow : public TKyrWindow {
public:
  static constexpr int BattleTop = 160, BattleHeight = 80;

  // The description under the cursor follows it.
  void Update() override;
  void ShowHelp();
  // Back where the list stood: its top row and the cursor, with the cursor's description.
  void RestorePlace(int topRow, int index);
  using TKyrWindow::Draw;
  void Draw(TVitrelBoard& board) override;
  void Release() override;

  int32_t HeroId = 0;
  TKyrHelpWindow Help;

protected:
  // The description of list entry i; empty past the entries.
  virtual std::string Description(int32_t index) const = 0;
  // The help line, then the list with its entries, focused: in the main menu at menuTop, elsewhere
  // in the bottom 80 rows.
  void OpenList(int menuTop, int menuHeight, int itemCount);
};

// The party's items with their held counts, grey where they cannot be used now (by the party in
// general, or by one hero in battle).
class TKyrItemWindow : public TKyrHelpedListWindow {
public:
  // In the main menu the list fills the screen below the help; elsewhere it takes the bottom.
  static constexpr int MenuTop = 32, MenuHeight = 208;

  // Hero number 0 or less means the party in general.
  void Setup(int32_t heroId);
  // The item ID of list entry i; 0 past the items.
  static int32_t ItemAt(int32_t index);
  // Whether list entry i is usable (drawn in colour 0).
  bool Usable(int32_t index) const;

protected:
  void DrawItem(int x, int y, int item) override;
  std::string Description(int32_t index) const override;
};

// A hero's skills with their magic point costs, grey where the hero cannot use them now.
class TKyrSkillWindow : public TKyrHelpedListWindow {
public:
  static constexpr int MenuTop = 64, MenuHeight = 176;

  void Setup(int32_t heroId);
  // The skill ID of list entry i; 0 past the skills.
  int32_t SkillAt(int32_t index) const;
  bool Usable(int32_t index) const;
  // The cost the hero pays: halved and rounded up with the half-cost equipment.
  int32_t CostAt(int32_t index) const;
  // Puts the cursor on the skill of that number.
  void SelectSkill(int32_t skillId);
  using TKyrHelpedListWindow::Draw;
  void Draw(TVitrelBoard& board) override;
  void Release() override;

  // The hero's name, level, condition, hit and magic points (main menu only).
  TKyrWindow HeroLine;

protected:
  void DrawItem(int x, int y, int item) override;
  std::string Description(int32_t index) const override;

private:
  TKyrgPlayerItem* Hero() const;
  void FillHeroLine();
};
