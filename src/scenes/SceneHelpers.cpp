// The helpers the scenes and their windows share.
#include "scenes/SceneHelpers.h"

#include "base/Errors.h"
#include "base/Geometry.h"
#include "data/DataBaseObj.h"
#include "graphics/GR_System.h"
#include "media/VitrelDraw.h"
#include "world/KyrgPartyInfo.h"
#include "world/KyrgSystem.h"

// Hands scenes the shared global objects, throwing EInternalError when one is absent, so callers
// can use the returned reference without a null check.
TKyrgSystem& SceneSystem() {
  if (!KyrgSystem) throw EInternalError("a scene ran without the game state");
  return *KyrgSystem;
}

TVitrelDraw& SceneDevice() {
  if (!VitrelDraw) throw EInternalError("a scene ran without a display device");
  return *VitrelDraw;
}

TKyrgPartyInfo& SceneParty() {
  if (!KyrgPartyInfo) throw EInternalError("a scene ran without the party information");
  return *KyrgPartyInfo;
}

// Unlike SceneParty, this and PartyMember accept an absent party, giving 0 and a null pointer
// instead of throwing.
int PartySize() { return KyrgPartyInfo ? KyrgPartyInfo->MemberTotal() : 0; }

TKyrgPlayerItem* PartyMember(int index) { return KyrgPartyInfo ? KyrgPartyInfo->Member(index) : nullptr; }

void SceneSound(TKyrgSoundSlot slot) { SceneSystem().PlaySystemSound(slot); }

const TKyrVocabulary& SceneVocabulary() {
  if (!KyrVocabulary) throw EInternalError("a scene ran without a database");
  return *KyrVocabulary;
}

// Blocks for 64 frames in all and starts no fade itself: the caller must have begun one, as
// LoadFromCursorSlot does before calling.
void WaitOutMusicFade() {
  TVitrelDraw& device = SceneDevice();
  for (int i = 0; i < 48; ++i) device.WaitFrame();
  SceneSystem().StopMusic();
  for (int i = 0; i < 16; ++i) device.WaitFrame();
}

void FillWithBackground(TVitrelBoard& board) { FillWithBackground(board, board.BoundsRect()); }

void FillWithBackground(TVitrelBoard& board, const TRect& rect) {
  const TKyrSystemGraphic* graphic = SystemGraphicOf(KyrgSystem);
  // Without a system graphic the fill falls back to colour 0.
  const uint32_t colour = graphic ? graphic->BackgroundColor() : 0;
  // Each cast keeps the low eight bits, so 0x102030 is passed as 0x10, 0x20, 0x30.
  board.FillRect(rect, static_cast<uint8_t>(colour >> 16), static_cast<uint8_t>(colour >> 8),
                 static_cast<uint8_t>(colour));
}
