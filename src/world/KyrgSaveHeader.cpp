// The save header's chunk table and how it is filled from the party.
#include "world/KyrgSaveHeader.h"

#include "world/KyrgPartyInfo.h"
#include "world/KyrgPlayer.h"

#include <ctime>

// Takes a snapshot of the party as it stands at saving and describes how that snapshot is laid out
// in chunks. Fill wipes the record, stamps the time and copies names, numbers and faces by value,
// so the header can be read back without the party. The two face getters read the same arrays
// behind a range check. CurrentSaveTime makes the day count that SaveTime holds.
TKyrgSaveHeader* KyrgSaveHeader = nullptr;

const TCatalogTable& TKyrgSaveHeader::Table() const {
  using T = TKyrgSaveHeader;
  // Each member has a pair of chunks: the face name at 21 + 2m and its index at 22 + 2m, so member
  // 2 uses 25 and 26.
  static const TCatalogTable table("save_header",
                                   {
                                       FieldReal<&T::SaveTime>(1, "save_time", 0),
                                       FieldString<&T::LeaderName>(11, "leader_name", "", true),
                                       FieldInt<&T::LeaderLevel>(12, "leader_level", 0),
                                       FieldInt<&T::LeaderHp>(13, "leader_hp", 0),
                                       FieldString<&T::FaceNames, 0>(21, "face1", "", true),
                                       FieldInt<&T::FaceIndexes, 0>(22, "face1_index", 0),
                                       FieldString<&T::FaceNames, 1>(23, "face2", "", true),
                                       FieldInt<&T::FaceIndexes, 1>(24, "face2_index", 0),
                                       FieldString<&T::FaceNames, 2>(25, "face3", "", true),
                                       FieldInt<&T::FaceIndexes, 2>(26, "face3_index", 0),
                                       FieldString<&T::FaceNames, 3>(27, "face4", "", true),
                                       FieldInt<&T::FaceIndexes, 3>(28, "face4_index", 0),
                                   });
  return table;
}

std::string TKyrgSaveHeader::FaceName(int32_t member) const {
  // The range is tested before the cast, as -1 would turn into a huge unsigned index.
  return member >= 0 && member < 4 ? FaceNames[static_cast<size_t>(member)] : std::string();
}

int32_t TKyrgSaveHeader::FaceIndex(int32_t member) const {
  return member >= 0 && member < 4 ? FaceIndexes[static_cast<size_t>(member)] : 0;
}

void TKyrgSaveHeader::Fill(double saveTime) {
  // Clearing comes first, so a party that has shrunk leaves no faces of former members behind.
  Clear();
  SaveTime = saveTime;
  if (!KyrgPartyInfo) return;
  for (int32_t m = 0; m < 4; ++m) {
    const TKyrgPlayerItem* hero = KyrgPartyInfo->Member(m);
    // An empty place is skipped and does not end the loop; later members keep their own slot. With
    // place 0 empty the leader fields stay at their defaults.
    if (!hero) continue;
    if (m == 0) {
      LeaderName = hero->GetName();
      LeaderLevel = hero->Level;
      LeaderHp = hero->Hp;
    }
    FaceNames[static_cast<size_t>(m)] = hero->FaceName();
    FaceIndexes[static_cast<size_t>(m)] = hero->FaceIndex();
  }
}

double CurrentSaveTime() {
  std::time_t now = std::time(nullptr);
  std::tm local{};
  // The local breakdown is needed only for tm_gmtoff, the offset from UTC in seconds at this very
  // moment, daylight saving included.
  localtime_r(&now, &local);
  // Days from 30 December 1899 to 1 January 1970 are 25569.
  double seconds = static_cast<double>(now) + static_cast<double>(local.tm_gmtoff);
  // For example, 43200 seconds with an offset of 3600 give 46800 / 86400 + 25569 = 25569.5417,
  // which is 13:00 on 1 January 1970.
  return seconds / 86400.0 + 25569.0;
}
