// The windows of the battle: the party's status, the names of the monsters that can be chosen, the
// four message lines, and the short command lists of the party and of a hero.
#pragma once

#include "ui/GameWindows.h"

#include <array>
#include <cstdint>
#include <string>
#include <vector>

// The party's status: one row per member with name, condition, hit and magic points. The cursor rows
// are the members.
class TKyrBattleStatusWindow : public TKyrWindow {
public:
  // Opens at (x, 160), 244 by 80, with a row per party member.
  void Setup(int x);
  void Refresh() override;

protected:
  void DrawItem(int x, int y, int item) override;
};

// The names of the monsters that are present and standing, in troop order; the selection is a troop
// position.
class TKyrBattleMonsterWindow : public TKyrWindow {
public:
  // Opens at (0, 160), 136 by 80, on the first selectable monster.
  void Setup();
  void Refresh() override;
  // The troop position under the cursor, -1 when no monster can be chosen.
  int32_t SelectedPosition() const;
  const std::vector<int32_t>& Positions() const { return Positions_; }

protected:
  void DrawItem(int x, int y, int item) override;

private:
  std::vector<int32_t> Positions_;
};

// Four text lines at (8, 8), (8, 24), (8, 40) and (8, 56). Setting a line redraws the window.
class TKyrBattleMessageWindow : public TKyrWindow {
public:
  static constexpr int LineCount = 4;

  // Back at (0, 160), 320 by 80, with every line empty.
  void ClearLines();
  // Line 0 to 3; other lines are ignored.
  void SetLine(int32_t line, const std::string& text);
  // Empties lines `from` to 3.
  void ClearFrom(int32_t from);
  void Refresh() override;
  void Release() override;
  const std::array<std::string, LineCount>& Lines() const { return Lines_; }

private:
  std::array<std::string, LineCount> Lines_;
};

// A short list of commands, each with its own colour (the party's fight, automatic and escape, the
// hero's attack, skill, defend and item).
class TKyrBattleCommandWindow : public TKyrWindow {
public:
  struct TRow {
    std::string Text;
    int Color = 0;
  };
  // Opens at (x, 160), 76 by 80, with the rows and the cursor on the first.
  void Setup(int x, std::vector<TRow> rows);
  void Refresh() override;
  const std::vector<TRow>& Rows() const { return Rows_; }

protected:
  void DrawItem(int x, int y, int item) override;

private:
  std::vector<TRow> Rows_;
};
