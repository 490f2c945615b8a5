// Map events: page selection and the applying of a page, the movement types, the start request and
// the triggers an event fires by itself.
#include "base/Random.h"
#include "data/EventRecords.h"
#include "data/MapUnit.h"
#include "world/KyrgMap.h"
#include "world/KyrgParty.h"
#include "world/KyrgPartyInfo.h"
#include "world/KyrgScripter.h"
#include "world/KyrgSystem.h"

#include <algorithm>

// Directions outside 0 to 7 fall to the default branch and give the tile itself, still wrapped by
// the map if there is one. Without a map the coordinates are returned unwrapped.
TPoint NeighbourTile(int32_t x, int32_t y, int32_t direction) {
  int32_t dx = 0, dy = 0;
  switch (direction) {
  case drUp:
    dy = -1;
    break;
  case drRight:
    dx = 1;
    break;
  case drDown:
    dy = 1;
    break;
  case drLeft:
    dx = -1;
    break;
  case drUpRight:
    dx = 1, dy = -1;
    break;
  case drDownRight:
    dx = 1, dy = 1;
    break;
  case drDownLeft:
    dx = -1, dy = 1;
    break;
  case drUpLeft:
    dx = -1, dy = -1;
    break;
  default:
    break;
  }
  // Summed in 64 bits and then clamped, because x or y may already sit at the end of the 32-bit
  // range, where adding 1 in int32_t would be undefined.
  const int64_t nx = int64_t(x) + dx, ny = int64_t(y) + dy;
  int32_t rx = static_cast<int32_t>(nx < INT32_MIN ? INT32_MIN : nx > INT32_MAX ? INT32_MAX : nx);
  int32_t ry = static_cast<int32_t>(ny < INT32_MIN ? INT32_MIN : ny > INT32_MAX ? INT32_MAX : ny);
  if (KyrgMap) {
    rx = KyrgMap->WrapX(rx);
    ry = KyrgMap->WrapY(ry);
  }
  return TPoint{rx, ry};
}

TKyrgEventItem::TKyrgEventItem(int32_t id) : TKyrgCharacter(id) { Clear(); }

const TCatalogTable& TKyrgEventItem::Table() const {
  using T = TKyrgEventItem;
  // Page and Definition are pointers and have no entry here, so after loading they must be found
  // again, which LinkDefinition does.
  static const TCatalogTable table("event_state", CharacterTable(),
                                   {
                                       FieldFlag<&T::Started>(101, "started", 0),
                                       FieldInt<&T::CustomRouteIndex>(102, "custom_route_index", 0),
                                       FieldFlag<&T::StartedByActionKey>(103, "started_by_action_key", 0),
                                       FieldRecord<&T::Parallel>(108, "parallel"),
                                   });
  return table;
}

// The order matters: the base values come first, then the start tile from the definition, and last
// the page, whose graphic and movement values overwrite the base ones. Without a definition no
// page is found and the event ends up pageless.
void TKyrgEventItem::Clear() {
  TKyrgCharacter::Clear();
  // With no old page, RefreshPage can't take its early exit for an unchanged page, so whichever
  // page holds is applied in full.
  Page = nullptr;
  Definition = KyrMap ? KyrMap->Events.Find(ID) : nullptr;
  if (Definition) {
    X = Definition->X;
    Y = Definition->Y;
    MapId = KyrMap->ID;
    PositionChanged();
  }
  RefreshPage();
}

void TKyrgEventItem::LinkDefinition() {
  if (!KyrMap) throw EZanError("Invalid Event Name");
  Definition = &KyrMap->Events.CheckedGet(ID);
  // The saved fields already show the page that held when the game was saved, and the same switches,
  // variables and party decide now; applying it again would undo route changes of the graphic and
  // start a parallel script over.
  Page = FindPage();
  // With no page holding, RefreshPage only sets the pageless state: not started, no script
  // running, and through.
  if (!Page) RefreshPage();
}

int32_t TKyrgEventItem::PageId() const { return Page ? Page->ID : 0; }

// ---------------------------------------------------------------------------------------------------
// Pages

bool TKyrgEventItem::PageConditionsHold(const TKyrEventPageItem& page) {
  const TKyrEventCondition& c = page.Condition;
  const uint8_t flags = c.Flags;
  // The flagged conditions are joined by "and", so a page without flags holds. A missing system
  // reads as switches off and variables 0; a missing party as no items, no members and a timer of
  // 0.
  if (flags == 0) return true;
  const TKyrgSystem* system = KyrgSystem;
  const TKyrgPartyInfo* party = KyrgPartyInfo;
  if ((flags & TKyrEventCondition::SwitchA) && !(system && system->GetSwitch(c.SwitchAId))) return false;
  if ((flags & TKyrEventCondition::SwitchB) && !(system && system->GetSwitch(c.SwitchBId))) return false;
  if ((flags & TKyrEventCondition::Variable) &&
      !(system ? system->GetVariable(c.VariableId) >= c.VariableValue : 0 >= c.VariableValue))
    return false;
  if ((flags & TKyrEventCondition::Item) && !(party && party->HasItem(c.ItemId))) return false;
  if ((flags & TKyrEventCondition::Hero) && !(party && party->HasMember(c.HeroId))) return false;
  if ((flags & TKyrEventCondition::Timer) && !((party ? party->TimerSeconds() : 0) <= c.TimerSeconds))
    return false;
  return true;
}

const TKyrEventPageItem* TKyrgEventItem::FindPage() const {
  if (!Definition) return nullptr;
  const TKyrEventPage& pages = Definition->Pages;
  // Pages are kept in ascending number order: the last that holds is the highest.
  for (int32_t i = pages.Count() - 1; i >= 0; --i) {
    const TKyrEventPageItem* page = pages.Items(i);
    if (page && PageConditionsHold(*page)) return page;
  }
  return nullptr;
}

// Three outcomes: no page holds and the event becomes a pageless, passable one; the same page
// still holds and nothing is touched; or another page is applied. The middle case lets a running
// script and route progress survive frequent refreshes.
void TKyrgEventItem::RefreshPage() {
  const TKyrEventPageItem* found = FindPage();
  if (!found) {
    Started = 0;
    ScriptRunning = 0;
    Page = nullptr;
    Through = 1;
    return;
  }
  if (found == Page) return;
  ApplyPage(*found);
}

void TKyrgEventItem::ApplyPage(const TKyrEventPageItem& page) {
  // Kept for the comparisons below. It is null after a pageless spell, so the direction (when
  // standing) and the route start are then taken afresh.
  const TKyrEventPageItem* old = Page;
  Page = &page;
  Started = 0;
  ScriptRunning = 0;
  GraphicName = page.GraphicName;
  GraphicIndex = page.GraphicIndex;
  // An event turned by its route keeps that direction if both pages share direction and pattern. A
  // step under way also keeps its direction.
  if (!IsMoving() && (!old || old->Direction != page.Direction || old->Pattern != page.Pattern))
    Direction = Facing = page.Direction;
  if (page.AnimationType == 4 || page.AnimationType == 5) Pattern = page.Pattern;
  Translucency = page.Translucent ? 3 : 0;
  MoveFrequency = page.MoveFrequency;
  // A forced route that ends later must put back the new page's frequency, not the old one's.
  SavedFrequency = MoveFrequency;
  Layer = page.Layer;
  NoOverlap = page.NoOverlap;
  AnimationType = page.AnimationType;
  MoveSpeed = page.MoveSpeed;
  DirectionFixed = page.AnimationType == 2 || page.AnimationType == 3 || page.AnimationType == 4;
  if (DirectionFixed) Facing = page.Direction;
  const int32_t pause = MovePauseOf(MoveFrequency);
  // With a pause of 64, a draw of 0 gives 3 * 64 / 5 = 38 and a draw of 2 gives 64; a custom route
  // waits 32.
  if (page.MoveType == emRandom)
    MaxStopCount = (Random(4) + 3) * pause / 5;
  else if (page.MoveType == emCustomRoute)
    MaxStopCount = pause / 2;
  else
    MaxStopCount = pause;
  if (!old || !old->Route.SameAs(page.Route)) CustomRouteIndex = 0;
  // Takes back the through mode that a pageless spell forced to 1.
  Through = RouteThrough;
  Parallel.Clear();
}

// ---------------------------------------------------------------------------------------------------
// Starts

void TKyrgEventItem::Start() {
  // A second request while Started is set ends here, so the event isn't turned again.
  if (!Active || !Page || Started || !Page->HasScript()) return;
  Started = 1;
  ScriptRunning = 1;
  // Only Facing turns to the party. TurnToward writes Direction, so the old value is put back and
  // the event later moves on the way it was heading.
  if (Page->Trigger <= etAnyTouch && !DirectionFixed && Page->AnimationType != 5 && KyrgParty) {
    const uint8_t direction = Direction;
    TurnToward(KyrgParty->X, KyrgParty->Y);
    Facing = Direction;
    Direction = direction;
  }
}

void TKyrgEventItem::StartByTouch() {
  StopCount = 0;
  Start();
  StartedByActionKey = 0;
}

namespace {
// No interpreter at all counts as idle.
bool ForegroundIdle() { return !KyrgScripter || !KyrgScripter->IsRunning(); }
} // namespace

// The base call tries the step first. If the event still stands afterwards, it was blocked, and
// the tile ahead in the direction just turned to is checked for the party.
void TKyrgEventItem::Move(int32_t direction) {
  TKyrgCharacter::Move(direction);
  // A party up in the airship touches nothing.
  if (IsMoving() || !KyrgParty || KyrgParty->Flying || !ForegroundIdle()) return;
  if (Layer != 1 || Trigger() != etAnyTouch) return;
  const TPoint front = NeighbourTile(X, Y, Direction);
  if (front.X == KyrgParty->X && front.Y == KyrgParty->Y) StartByTouch();
}

void TKyrgEventItem::PositionChanged() {
  if (KyrgMap) KyrgMap->EventMoved(*this);
}

void TKyrgEventItem::UpdateFacing() {
  if (!Page || Page->AnimationType == 5) return;
  TKyrgCharacter::UpdateFacing();
}

// UpdatedThisFrame keeps an event from a second pass when another character's CanMove has already
// updated it in this frame.
void TKyrgEventItem::Update() {
  if (!Active || !Page || UpdatedThisFrame) return;
  if (Page->Trigger == etParallel) {
    // An interpreter that ran to its end is started again here, so the script loops for as long as
    // the page holds.
    if (!Parallel.IsRunning()) Parallel.Start(ID, Page->Script);
    Parallel.RunParallel();
    // The script may have changed the page or erased the event.
    if (!Active || !Page) return;
  }
  TKyrgCharacter::Update();
}

void TKyrgEventItem::Draw(TVitrelBoard& board) {
  if (!Page) return;
  TKyrgCharacter::Draw(board);
}

// ---------------------------------------------------------------------------------------------------
// Movement

void TKyrgEventItem::DecideMove() {
  if (!Page) return;
  // The forced route goes first; if it starts a step, the IsMoving test below ends the decision
  // for this frame.
  RunRoute(ForcedRoute, ForcedRouteIndex, true);
  if (Page->Trigger == etAutoStart) {
    Start();
    StartedByActionKey = 0;
  }
  if (IsMoving()) return;
  // Events below or above the party can share its tile, so they touch by standing on it. Those on
  // layer 1 touch from the neighbouring tile, in Move.
  if (ForegroundIdle() && KyrgParty && !KyrgParty->Flying && SameTileAs(*KyrgParty) && Layer != 1 &&
      Page->Trigger == etAnyTouch && !KyrgParty->ForcedRouteActive)
    StartByTouch();
  if (ScriptRunning || ForcedRouteActive || Page->MoveType == emFixed || StopCount < MaxStopCount) return;
  if (!ForegroundIdle() && !(KyrgSystem && KyrgSystem->MessageKeepEvents)) return;

  const int32_t pause = MovePauseOf(MoveFrequency);
  // Taken before the turns below, so a blocked attempt can be undone at the end.
  const uint8_t remembered = Direction;
  switch (Page->MoveType) {
  case emRandom: {
    // Draws 0 and 1 turn left, 2 and 3 right, 4 turns around, 5 to 7 go straight on, and 8 or more
    // pause.
    const int r = Random(10);
    if (r <= 1)
      TurnLeft();
    else if (r <= 3)
      TurnRight();
    else if (r == 4)
      TurnAround();
    else if (r >= 8) {
      // A pause instead of a step.
      StopCount = Random(MaxStopCount);
      // The count restarts partway: with a MaxStopCount of 64 and a draw of 40, 24 standing frames
      // remain. Leaving here also keeps MaxStopCount as it was.
      return;
    }
    Move(Direction);
    break;
  }
  case emUpDown:
  case emLeftRight:
    // An event facing off its axis, say after a forced route, is first put back on it.
    if (Page->MoveType == emUpDown && Direction != drUp && Direction != drDown) Direction = drDown;
    if (Page->MoveType == emLeftRight && Direction != drRight && Direction != drLeft) Direction = drRight;
    Move(Direction);
    // Blocked long enough: the event bounces back.
    if (!IsMoving() && StopCount >= pause + 20) {
      // With a pause of 64 this begins at a count of 84, well before the limit of 124 below that
      // resets the count.
      TurnAround();
      Move(Direction);
    }
    break;
  case emTowardParty:
  case emAwayFromParty:
    if (!IsOnScreen()) {
      FaceRandom();
    } else {
      // A draw of 0 turns at random, 1 keeps the direction, and the rest turn toward or away from
      // the party.
      const int r = Random(10);
      if (r == 0)
        FaceRandom();
      else if (r >= 2) {
        if (Page->MoveType == emTowardParty)
          FaceHero();
        else
          FaceAwayFromHero();
      }
    }
    Move(Direction);
    break;
  case emCustomRoute:
    RunRoute(Page->Route, CustomRouteIndex, false);
    // Skips the shared ending, so the direction the route set isn't put back.
    return;
  default:
    return;
  }
  if (!IsMoving()) {
    // StopCount stays at or above MaxStopCount in the other branch, so the next frame tries again.
    // Here the new direction is kept and the wait starts over.
    if (Started || StopCount >= pause + 60) {
      StopCount = 0;
    } else {
      // The event keeps trying without visibly turning.
      Direction = remembered;
      // Facing holds only 0 to 3, so a remembered diagonal leaves it alone.
      if (!DirectionFixed && remembered <= drLeft) Facing = remembered;
    }
    return;
  }
  MaxStopCount = Page->MoveType == emRandom ? (Random(4) + 3) * pause / 5 : pause;
}

// Needs the list in ascending ID order. With IDs 1, 2, 5, ID 2 is found directly at index 1, ID 5
// exceeds the count and is searched for, and ID 4 lands on 5 and gives -1.
int32_t TKyrgEvent::IndexOf(int32_t id) const {
  if (Items_.empty() || id < 1 || id > Items_.back()->ID) return -1;
  // The usual case: IDs 1..n without gaps.
  if (id <= Count() && Items_[static_cast<size_t>(id - 1)]->ID == id) return id - 1;
  const size_t i = LowerBound(id);
  return i < Items_.size() && Items_[i]->ID == id ? static_cast<int32_t>(i) : -1;
}

// Rebuilds Pageless_ from nothing, in list order; RefreshChanged relies on it for its shorter
// passes.
void TKyrgEvent::RefreshAll() {
  Pageless_.clear();
  for (int32_t i = 0; i < Count(); ++i) {
    TKyrgEventItem& event = At(i);
    event.RefreshPage();
    if (!event.Page) Pageless_.push_back(i);
  }
  Watch_.AllRefreshed();
}

void TKyrgEvent::RefreshChanged() {
  // Within a frame the list is the one the watch was built for: events are replaced only by a new
  // map, which forgets the watch.
  if (!WatchTrusted_) {
    RefreshAll();
    return;
  }
  if (!Watch_.Built()) {
    Watch_.Build(*this);
    RefreshAll();
    return;
  }
  Watch_.CheckReadings();
  if (Watch_.AllDue()) {
    RefreshAll();
    return;
  }
  // The due events, and those without a holding page, which every refresh sets back (through, not
  // started) whatever changed: both in list order, as a refresh of every page would take them.
  if (!Watch_.AnyDue()) {
    // Nothing read changed (most commands of a long script): only the pageless events, in place.
    size_t kept = 0;
    // Compacts in place: kept never passes the reading position. If the event at 5 in 2, 5, 9 now
    // has a page, 2 and 9 remain.
    for (const int32_t index : Pageless_) {
      if (index >= Count()) continue;
      TKyrgEventItem& event = At(index);
      event.RefreshPage();
      if (!event.Page) Pageless_[kept++] = index;
    }
    Pageless_.resize(kept);
    return;
  }
  std::vector<int32_t> indexes = Watch_.TakeDue();
  // An event can be both due and pageless. Due 7, 3 and pageless 3, 5 become 3, 5, 7, so each is
  // refreshed once.
  indexes.insert(indexes.end(), Pageless_.begin(), Pageless_.end());
  std::sort(indexes.begin(), indexes.end());
  indexes.erase(std::unique(indexes.begin(), indexes.end()), indexes.end());
  std::vector<int32_t> pageless;
  for (int32_t index : indexes) {
    if (index >= Count()) continue;
    TKyrgEventItem& event = At(index);
    event.RefreshPage();
    if (!event.Page) pageless.push_back(index);
  }
  // Events that lost their page join the list and those that gained one leave it. It stays
  // ascending because the indexes were sorted.
  Pageless_ = std::move(pageless);
}
