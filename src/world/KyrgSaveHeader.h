// The small header of a save file that the save and load screen shows: when it was saved, the
// leader's name, level and hit points, and the faces of up to four members.
#pragma once

#include "data/Catalog.h"

#include <array>
#include <cstdint>
#include <string>

class TKyrgSaveHeader : public TCatalogBaseItem {
public:
  TKyrgSaveHeader() { Clear(); }
  const TCatalogTable& Table() const override;

  // Local date and time of saving as days since 30 December 1899, the time of day as the fraction.
  double SaveTime = 0;                  // 1
  std::string LeaderName;               // 11
  int32_t LeaderLevel = 0;              // 12
  int32_t LeaderHp = 0;                 // 13
  std::array<std::string, 4> FaceNames; // 21, 23, 25, 27
  std::array<int32_t, 4> FaceIndexes{}; // 22, 24, 26, 28

  // Face file and index of member 0 to 3; empty and 0 outside that range.
  std::string FaceName(int32_t member) const;
  int32_t FaceIndex(int32_t member) const;
  // Cleared, then filled from the party as it is now; members that do not exist stay at the defaults.
  void Fill(double saveTime);
};

// The local time now in the header's form.
double CurrentSaveTime();

extern TKyrgSaveHeader* KyrgSaveHeader;
