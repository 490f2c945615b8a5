// The lookups of records, words and system sounds that may find no database or game state.
#include "world/KyrgLookups.h"

#include "data/DataBaseObj.h"
#include "world/KyrgSystem.h"

const TKyrItemItem* KyrgItemRecord(int32_t id) { return KyrItem ? KyrItem->Find(id) : nullptr; }

const TKyrSkillItem* KyrgSkillRecord(int32_t id) { return KyrSkill ? KyrSkill->Find(id) : nullptr; }

const TKyrVocabulary& KyrgWords() {
  static const TKyrVocabulary none;
  return KyrVocabulary ? *KyrVocabulary : none;
}

void KyrgPlaySystemSound(TKyrgSoundSlot slot) {
  if (KyrgSystem) KyrgSystem->PlaySystemSound(slot);
}
