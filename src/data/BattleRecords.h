// Terrain, attribute, condition and battle animation records of the database.
#pragma once

#include "data/Catalog.h"
#include "data/SystemRecords.h"

#include <array>
#include <cstdint>
#include <string>
#include <vector>

// Ranks 0 to 4 (A to E) select one of the five values of a condition's or attribute's record.
constexpr uint8_t RankA = 0, RankB = 1, RankC = 2, RankD = 3, RankE = 4;

// ---------------------------------------------------------------------------------------------------
// Terrain

// Bush modes: how a character standing on the terrain on the hero's layer is drawn.
enum TKyrBushMode : uint8_t {
  bmNone = 0,  // whole sprite opaque
  bmLow = 1,   // the bottom 11 rows half transparent
  bmHigh = 2,  // the bottom 16 rows half transparent
  bmWhole = 3, // the whole sprite half transparent
};

// A terrain: step damage, encounter rate, battle background, where vehicles may go, bush mode.
class TKyrGroundItem : public TCatalogItem {
public:
  explicit TKyrGroundItem(int32_t id = 0) : TCatalogItem(id) { Clear(); }

  int32_t Damage = 0;
  int32_t EncounterRate = 100; // percent
  std::string Background;
  uint8_t BoatPassable = 0;
  uint8_t ShipPassable = 0;
  uint8_t AirshipPassable = 1;
  uint8_t AirshipLandable = 1;
  uint8_t BushMode = bmNone;

  const TCatalogTable& Table() const override;
  // Whether vehicle kind 1 (boat), 2 (ship) or 3 (airship) may move here; false for other kinds.
  bool VehiclePassable(int32_t vehicleKind) const;
};

// The terrains of the database (section 16).
class TKyrGround : public TCatalogCheckedList<TKyrGroundItem, "Invalid Terrain"> {};

// ---------------------------------------------------------------------------------------------------
// Attributes

enum TKyrAttribClass : uint8_t {
  acPhysical = 0,
  acMagical = 1,
};

// An attribute (element or weapon kind): its class and the damage rate of each rank.
class TKyrAttribItem : public TCatalogItem {
public:
  explicit TKyrAttribItem(int32_t id = 0) : TCatalogItem(id) { Clear(); }

  uint8_t Class = acPhysical;
  std::array<int32_t, 5> Rates{}; // percent for ranks A to E

  const TCatalogTable& Table() const override;
  // Damage rate in percent for rank 0..4; 0 for any other rank.
  int32_t Rate(int32_t rank) const;
};

// The attributes of the database (section 17).
class TKyrAttrib : public TCatalogCheckedList<TKyrAttribItem, "Invalid Attribute Name"> {};

// ---------------------------------------------------------------------------------------------------
// Conditions

// The knocked-out state is always condition 1.
constexpr int32_t KnockedOutCondition = 1;

enum TKyrStatusDuration : uint8_t {
  sdBattle = 0,     // ends with the battle
  sdPersistent = 1, // lasts after battle
};

enum TKyrStatusRestriction : uint8_t {
  srNone = 0,
  srCannotAct = 1,
  srAttackEnemy = 2, // attacks a random enemy
  srAttackAlly = 3,  // attacks a random ally
};

// A condition (state): how it shows, how it takes hold and wears off, what it blocks and halves, its
// messages and the damage it deals. Condition 1, the knocked-out state, has defaults of its own.
class TKyrStatusItem : public TCatalogItem {
public:
  explicit TKyrStatusItem(int32_t id = 0) : TCatalogItem(id) { Clear(); }

  uint8_t Duration = sdBattle;
  int32_t Color = 6;
  // The shown condition is the one of highest priority; adding a condition removes every condition
  // whose priority is at least 10 below the highest.
  int32_t Priority = 50;
  uint8_t Restriction = srNone;
  std::array<int32_t, 5> Chances{}; // percent of taking hold for ranks A to E
  int32_t WearOffTurns = 0;
  int32_t WearOffChance = 0;
  int32_t HitWearOffChance = 0; // when hit by physical damage
  uint8_t HalvesAttack = 0;
  uint8_t HalvesDefence = 0;
  uint8_t HalvesSpirit = 0;
  uint8_t HalvesAgility = 0;
  int32_t HitRate = 100;
  uint8_t BlocksAttackSkills = 0;
  int32_t AttackSkillLimit = 0; // skills of at least this attack influence are blocked
  uint8_t BlocksSpiritSkills = 0;
  int32_t SpiritSkillLimit = 0;
  std::string HeroMessage;     // appended to the name when a hero is afflicted
  std::string MonsterMessage;  // when a monster is afflicted
  std::string AlreadyMessage;  // when the unit already has it
  std::string TurnMessage;     // each turn while afflicted
  std::string RecoveryMessage; // when it wears off
  int32_t HpLossRate = 0;      // each battle turn, percent of maximum HP
  int32_t HpLoss = 0;
  int32_t MapHpSteps = 0; // every this many steps on the map (0: never)
  int32_t MapHpLoss = 0;
  int32_t MpLossRate = 0;
  int32_t MpLoss = 0;
  int32_t MapMpSteps = 0;
  int32_t MapMpLoss = 0;

  const TCatalogTable& Table() const override;
  // Condition 1 starts as a lasting, uncontrollable state of colour 5 and priority 100.
  void Clear() override;
  // Condition 1 writes its colour and priority whatever they hold, so that every value survives a write
  // and a read and a file written by the editor comes back byte for byte.
  void GetVarData(int32_t id, TCatalogVarData& data, bool reading) override;

  // Chance in percent of taking hold for rank 0..4; 0 for any other rank.
  int32_t Chance(int32_t rank) const;
  bool IsKnockedOut() const { return ID == KnockedOutCondition; }

protected:
  // Condition 1 has no "already" and no per-turn message.
  void AfterLoad() override;
};

// The conditions of the database (section 18).
class TKyrStatus : public TCatalogCheckedList<TKyrStatusItem, "Invalid Condition"> {};

// ---------------------------------------------------------------------------------------------------
// Battle animations

// One cell of an animation frame: a 96 x 96 piece of the animation picture, placed, zoomed and tinted.
class TKyrAnimationCellItem : public TCatalogItem {
public:
  explicit TKyrAnimationCellItem(int32_t id = 0) : TCatalogItem(id) { Clear(); }

  uint8_t Shown = 1;
  int32_t Cell = 0; // column = cell mod 5, row = cell div 5
  int32_t X = 0;
  int32_t Y = 0;
  int32_t Zoom = 100;
  int32_t Red = 100;
  int32_t Green = 100;
  int32_t Blue = 100;
  int32_t Saturation = 100;
  int32_t Transparency = 0; // percent

  const TCatalogTable& Table() const override;
  // (100 - transparency) x 255 / 100, kept within 0..255.
  int32_t Opacity() const;
};

using TKyrAnimationCell = TCatalogList<TKyrAnimationCellItem>;

// One frame of an animation: the cells drawn in it.
class TKyrAnimationPatternItem : public TCatalogItem {
public:
  explicit TKyrAnimationPatternItem(int32_t id = 0) : TCatalogItem(id) { Clear(); }

  TKyrAnimationCell Cells;

  const TCatalogTable& Table() const override;
};

using TKyrAnimationPattern = TCatalogList<TKyrAnimationPatternItem>;

enum TKyrAnimationFlash : uint8_t {
  afNone = 0,
  afTarget = 1,
  afScreen = 2,
};

// A sound and a flash timed on a frame of an animation.
class TKyrAnimationTimingItem : public TCatalogItem {
public:
  explicit TKyrAnimationTimingItem(int32_t id = 0) : TCatalogItem(id) { Clear(); }

  int32_t Frame = 0; // from 1
  TKyrSound Sound;
  uint8_t Flash = afNone;
  int32_t FlashRed = 31; // 0 to 31
  int32_t FlashGreen = 31;
  int32_t FlashBlue = 31;
  int32_t FlashStrength = 31;
  int32_t Unused = 0; // stored, not read by the player

  const TCatalogTable& Table() const override;
};

using TKyrAnimationTiming = TCatalogList<TKyrAnimationTimingItem>;

enum TKyrAnimationPlacement : uint8_t {
  apOnTargets = 0, // on each target
  apScreen = 1,    // once, centred on the screen
};

enum TKyrAnimationAnchor : uint8_t {
  aaTop = 0,    // 24 pixels above the target's base
  aaMiddle = 1, // 12 above
  aaBottom = 2,
};

// A battle animation. It is decoded once: loading keeps a copy of the encoded bytes, and a later load
// that meets the same bytes again only steps over them. Saving an animation that came from a load
// writes the kept bytes unchanged, so a change made to a loaded animation must be followed by
// `Invalidate` to be written.
class TKyrAnimationItem : public TCatalogItem {
public:
  explicit TKyrAnimationItem(int32_t id = 0) : TCatalogItem(id) { Clear(); }

  static constexpr int32_t DefaultFrameCount = 20;

  std::string FileName; // a grid of 96 x 96 cells, 5 per row
  TKyrAnimationTiming Timings;
  uint8_t Placement = apOnTargets;
  uint8_t Anchor = aaBottom;
  TKyrAnimationPattern Frames;

  const TCatalogTable& Table() const override;
  // Twenty empty frames; forgets the kept bytes, so the next load decodes.
  void Clear() override;
  void Assign(const TCatalogBaseItem& source) override;
  void LoadFromStream(TCatalogReader& reader) override;
  void SaveToStream(TCatalogWriter& writer) override;

  // Forgets the kept bytes: the next load decodes and the next save encodes the fields.
  void Invalidate();
  // Decodes and encodes whatever was kept (the list's single-item operations).
  void LoadDecoded(TCatalogReader& reader);
  void SaveEncoded(TCatalogWriter& writer);
  bool MustDecode() const { return MustDecode_; }
  const std::vector<uint8_t>& Encoded() const { return Encoded_; }

  // Pixels above the target's base at which the animation is anchored.
  int32_t AnchorRise() const;
  // The frame record of a frame number from 1, or none.
  const TKyrAnimationPatternItem* FrameAt(int32_t frame) const { return Frames.Find(frame); }

private:
  bool MustDecode_ = true;
  std::vector<uint8_t> Encoded_;
};

// The battle animations of the database (section 19). Loading the list does not empty it: it drops
// items from the end down to the stored count and reloads the stored IDs, so animations whose bytes are
// unchanged are not decoded again.
class TKyrAnimation : public TCatalogCheckedList<TKyrAnimationItem, "Invalid Name Of Battle Animations"> {
public:
  TKyrAnimationItem& CheckedGetIndex(int32_t index) const { return CheckedIndex(index); }

  void LoadFromStream(TCatalogReader& reader) override;
  void SaveToStream(TCatalogWriter& writer) override;
  // One item through the list always decodes and re-encodes it.
  void LoadItem(int32_t index, TCatalogReader& reader) override;
  void SaveItem(int32_t index, TCatalogWriter& writer) override;
};
