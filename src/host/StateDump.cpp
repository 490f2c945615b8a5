// The state file of a run: texts are converted from the game's code page to UTF-8 here, at the edge.
#include "host/StateDump.h"

#include "base/CodePage.h"
#include "base/TerminalText.h"
#include "env/GameEnvironment.h"
#include "host/GameBrowser.h"
#include "host/GameMain.h"
#include "media/Cadenza.h"
#include "scenes/BattleScene.h"
#include "ui/MessageWindow.h"
#include "world/KyrgMap.h"
#include "world/KyrgMonster.h"
#include "world/KyrgParty.h"
#include "world/KyrgPartyInfo.h"
#include "world/KyrgPlayer.h"
#include "world/KyrgSystem.h"

#include <algorithm>
#include <fstream>
#include <iostream>
#include <string>

using nlohmann::json;

namespace {
std::string TextOf(std::string_view text) { return GameCodePage().ToUtf8Lossy(text); }

// The music the game has playing, by its bare name; none once it has been faded out or stopped,
// and none for the silence "(OFF)".
json MusicName(const TKyrgSystem& system) {
  const std::string& name = system.CurrentMusic.Name;
  if (system.MusicStopped || name.empty() || name == "(OFF)") return nullptr;
  return TextOf(name);
}

// The battle in progress: its troop, turn and phase, every monster of the troop in troop order, and the
// four lines of the battle's message window. None outside a battle.
json BattleState() {
  const TKyrBattleScene* scene = KyrBattleScene;
  if (scene == nullptr || !scene->Initialised || KyrgSystem == nullptr || KyrgSystem->SceneId != siBattle)
    return nullptr;
  json monsters = json::array();
  if (KyrgMonster != nullptr)
    for (int32_t i = 0; i < KyrgMonster->Count(); ++i) {
      const TKyrgMonsterItem& monster = *KyrgMonster->Items(i);
      json conditions = json::array();
      for (int32_t c = 1; c <= monster.ConditionTotal(); ++c)
        if (monster.HasCondition(c)) conditions.push_back(c);
      monsters.push_back({{"position", i},
                          {"monster", monster.MonsterId},
                          {"name", TextOf(monster.GetName())},
                          {"present", monster.Present != 0},
                          {"hp", monster.Hp},
                          {"mp", monster.Mp},
                          {"conditions", conditions}});
    }
  json lines = json::array();
  for (const std::string& line : scene->MessageWindow.Lines()) lines.push_back(TextOf(line));
  return {{"troop", scene->Setup.TroopId},
          {"turn", KyrgPartyInfo != nullptr ? KyrgPartyInfo->TurnCount : 0},
          {"phase", scene->Phase},
          {"monsters", monsters},
          {"lines", lines}};
}
} // namespace

namespace {
// A name from the disk as UTF-8: as it is when it is UTF-8 already, else read as code page 932.
std::string DiskText(const std::string& name) {
  size_t p = 0;
  while (p < name.size()) {
    const auto b = static_cast<unsigned char>(name[p]);
    const size_t length = b < 0x80 ? 1 : (b >> 5) == 6 ? 2 : (b >> 4) == 14 ? 3 : (b >> 3) == 30 ? 4 : 0;
    if (length == 0 || p + length > name.size()) return TextOf(name);
    for (size_t i = 1; i < length; ++i)
      if ((static_cast<unsigned char>(name[p + i]) >> 6) != 2) return TextOf(name);
    p += length;
  }
  return name;
}

// The browser while it is open: the folders searched, each game found and the cursor.
json BrowserState(const TFormKyrGameMain& form) {
  const TGameBrowser* browser = form.Browser();
  if (browser == nullptr || !form.BrowserOpen()) return nullptr;
  json folders = json::array();
  for (const std::string& folder : browser->Folders()) folders.push_back(DiskText(folder));
  json games = json::array();
  for (const TBrowserGame& game : browser->Games())
    games.push_back({{"folder", DiskText(game.Folder)},
                     {"name", DiskText(game.FolderName)},
                     {"title", TextOf(game.Title)},
                     {"reason", game.Problem.empty() ? json(nullptr) : json(DiskText(game.Problem))}});
  return {{"folders", folders}, {"games", games}, {"cursor", browser->Cursor()}};
}
} // namespace

json StateJson(const TFormKyrGameMain* form, const std::string& error) {
  json state = {{"frame", nullptr},     {"scene", nullptr},   {"frame_count", nullptr}, {"map", nullptr},
                {"x", nullptr},         {"y", nullptr},       {"direction", nullptr},   {"switches", nullptr},
                {"variables", nullptr}, {"gold", nullptr},    {"party", nullptr},       {"items", nullptr},
                {"music", nullptr},     {"message", nullptr}, {"heroes", nullptr},      {"counters", nullptr},
                {"sounds", nullptr},    {"error", nullptr}};
  state["events"] = nullptr;
  state["battle"] = nullptr;
  state["presented"] = nullptr;
  state["encoding"] = nullptr;
  state["browser"] = nullptr;
  if (!error.empty()) state["error"] = TextOf(error);
  if (form == nullptr) return state;
  state["frame"] = form->FrameNumber();
  state["presented"] = form->PresentedFrames();
  state["encoding"] = GameCodePageNumber;
  state["browser"] = BrowserState(*form);
  if (KyrgSystem != nullptr) {
    state["scene"] = KyrgSystem->SceneId;
    state["frame_count"] = KyrgSystem->FrameCount;
    // The counts of a loaded game are taken as stored and may claim more than its file carries:
    // only the switches and variables the store holds are listed.
    const int32_t switchTotal = static_cast<int32_t>(
        std::min<size_t>(std::max(KyrgSystem->SwitchCount, 0), KyrgSystem->Switches.Count8()));
    const int32_t variableTotal = static_cast<int32_t>(
        std::min<size_t>(std::max(KyrgSystem->VariableCount, 0), KyrgSystem->Variables.Count32()));
    json switches = json::array();
    for (int32_t i = 1; i <= switchTotal; ++i) switches.push_back(KyrgSystem->GetSwitch(i));
    state["switches"] = switches;
    json variables = json::array();
    for (int32_t i = 1; i <= variableTotal; ++i) variables.push_back(KyrgSystem->GetVariable(i));
    state["variables"] = variables;
    state["music"] = MusicName(*KyrgSystem);
  }
  if (KyrgParty != nullptr) {
    state["map"] = KyrgParty->MapId;
    state["x"] = KyrgParty->X;
    state["y"] = KyrgParty->Y;
    state["direction"] = KyrgParty->Direction;
  }
  if (KyrgPartyInfo != nullptr) {
    json party = json::array();
    for (int32_t i = 0; i < KyrgPartyInfo->MemberTotal(); ++i) party.push_back(KyrgPartyInfo->MemberId(i));
    state["party"] = party;
    state["gold"] = KyrgPartyInfo->Gold;
    // Items by their ID, as JSON object keys are strings.
    json items = json::object();
    for (int32_t i = 0; i < KyrgPartyInfo->ItemTotal(); ++i)
      items[std::to_string(KyrgPartyInfo->ItemIdAt(i))] = KyrgPartyInfo->ItemCountAt(i);
    state["items"] = items;
    json heroes = json::array();
    for (int32_t i = 0; i < KyrgPartyInfo->MemberTotal(); ++i) {
      const TKyrgPlayerItem* hero = KyrgPartyInfo->Member(i);
      if (hero == nullptr) continue;
      json conditions = json::array();
      for (int32_t c = 1; c <= hero->ConditionTotal(); ++c)
        if (hero->HasCondition(c)) conditions.push_back(c);
      json skills = json::array();
      for (int32_t k = 0; k < hero->SkillTotal(); ++k) skills.push_back(hero->SkillAt(k));
      json equipment = json::array();
      for (int32_t slot = 0; slot < 5; ++slot) equipment.push_back(hero->EquippedItem(slot));
      heroes.push_back({{"id", hero->ID},
                        {"name", TextOf(hero->GetName())},
                        {"level", hero->Level},
                        {"exp", hero->Experience},
                        {"hp", hero->Hp},
                        {"max_hp", hero->MaxHp()},
                        {"mp", hero->Mp},
                        {"max_mp", hero->MaxMp()},
                        {"attack", hero->Attack()},
                        {"conditions", conditions},
                        {"skills", skills},
                        {"equipment", equipment}});
    }
    state["heroes"] = heroes;
    state["counters"] = {{"steps", KyrgPartyInfo->StepCount},        {"battles", KyrgPartyInfo->BattleCount},
                         {"victories", KyrgPartyInfo->VictoryCount}, {"defeats", KyrgPartyInfo->DefeatCount},
                         {"escapes", KyrgPartyInfo->EscapeCount},    {"saves", nullptr}};
  }
  // What the open message window says, line by line as a reader sees it; a window folding away has
  // been dismissed.
  if (KyrMessageWindow != nullptr && KyrMessageWindow->HasSheet() && KyrMessageWindow->OpenState > 0) {
    json lines = json::array();
    for (const std::string& line : KyrMessageWindow->ShownLines()) lines.push_back(TextOf(line));
    state["message"] = lines;
  }
  // The events of the current map in the map's order, each with the page it shows (0 for none).
  if (KyrgMap != nullptr) {
    json events = json::array();
    for (int32_t i = 0; i < KyrgMap->Events.Count(); ++i) {
      const TKyrgEventItem& event = KyrgMap->Events.At(i);
      events.push_back({{"id", event.ID},
                        {"page", event.PageId()},
                        {"x", event.X},
                        {"y", event.Y},
                        {"active", event.Active != 0}});
    }
    state["events"] = events;
  }
  state["battle"] = BattleState();
  // The sound effects the run played last, with the system's buzzer and cursor among them.
  json sounds = json::array();
  for (const std::string& name : CadenzaRecentSounds()) sounds.push_back(TextOf(name));
  state["sounds"] = sounds;
  if (KyrgSystem != nullptr && state["counters"].is_object())
    state["counters"]["saves"] = KyrgSystem->SaveCount;
  return state;
}

bool WriteStateFile(const std::string& path, const TFormKyrGameMain* form, const std::string& error) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  if (out) out << StateJson(form, error).dump(2) << "\n";
  // Most of the file reaches the disk only when it is closed: a full disk or the file-size limit
  // shows there.
  if (out.is_open()) out.close();
  if (out) return true;
  std::cerr << "zanplayer: cannot write the state file " << TerminalText(path) << "\n";
  return false;
}
