// The helpers the windows and the scenes share.
#include "ui/WindowHelpers.h"

#include "data/DataBaseObj.h"
#include "media/MultiInput.h"

// Null-tolerant access to two globals: without a database a word reads as one shared empty string
// that lives on for later calls, and without an input device no button counts.
const std::string& VocabularyText(std::string TKyrVocabulary::*text) {
  static const std::string none;
  return KyrVocabulary ? KyrVocabulary->*text : none;
}

uint16_t Pressed() { return MultiInput ? MultiInput->Pressed() : 0; }
uint16_t Held() { return MultiInput ? MultiInput->Held() : 0; }
bool Pressed(uint16_t buttons) { return MultiInput && MultiInput->IsPressed(buttons); }
bool Repeated(uint16_t buttons) { return MultiInput && MultiInput->IsRepeated(buttons); }
