// Loading of the database file into its fifteen sections, and the globals that point at them.
#include "data/DataBaseObj.h"

#include "base/FileSystem.h"

#include <system_error>

TKyrDataBase* KyrDataBase = nullptr;
TKyrPlayer* KyrPlayer = nullptr;
TKyrSkill* KyrSkill = nullptr;
TKyrItem* KyrItem = nullptr;
TKyrMonster* KyrMonster = nullptr;
TKyrMonGroup* KyrMonGroup = nullptr;
TKyrGround* KyrGround = nullptr;
TKyrAttrib* KyrAttrib = nullptr;
TKyrStatus* KyrStatus = nullptr;
TKyrAnimation* KyrAnimation = nullptr;
TKyrChipSet* KyrChipSet = nullptr;
TKyrVocabulary* KyrVocabulary = nullptr;
TKyrSystem* KyrSystem = nullptr;
TKyrSwitch* KyrSwitch = nullptr;
TKyrVariable* KyrVariable = nullptr;
TKyrCommonEvent* KyrCommonEvent = nullptr;

TKyrDataBase::TKyrDataBase()
    : Player(std::make_unique<TKyrPlayer>()), Skill(std::make_unique<TKyrSkill>()),
      Item(std::make_unique<TKyrItem>()), Monster(std::make_unique<TKyrMonster>()),
      MonGroup(std::make_unique<TKyrMonGroup>()), Ground(std::make_unique<TKyrGround>()),
      Attrib(std::make_unique<TKyrAttrib>()), Status(std::make_unique<TKyrStatus>()),
      Animation(std::make_unique<TKyrAnimation>()), ChipSet(std::make_unique<TKyrChipSet>()),
      Vocabulary(std::make_unique<TKyrVocabulary>()), System(std::make_unique<TKyrSystem>()),
      Switch(std::make_unique<TKyrSwitch>()), Variable(std::make_unique<TKyrVariable>()),
      CommonEvent(std::make_unique<TKyrCommonEvent>()) {
  KyrDataBase = this;
  KyrPlayer = Player.get();
  KyrSkill = Skill.get();
  KyrItem = Item.get();
  KyrMonster = Monster.get();
  KyrMonGroup = MonGroup.get();
  KyrGround = Ground.get();
  KyrAttrib = Attrib.get();
  KyrStatus = Status.get();
  KyrAnimation = Animation.get();
  KyrChipSet = ChipSet.get();
  KyrVocabulary = Vocabulary.get();
  KyrSystem = System.get();
  KyrSwitch = Switch.get();
  KyrVariable = Variable.get();
  KyrCommonEvent = CommonEvent.get();
  ResetDataBase();
}

namespace {
template <class T> void Release(std::unique_ptr<T>& owned, T*& global) {
  if (global == owned.get()) global = nullptr;
  owned.reset();
}
} // namespace

TKyrDataBase::~TKyrDataBase() {
  // The sections go in ID order, and the globals only when they still point here.
  Release(Player, KyrPlayer);
  Release(Skill, KyrSkill);
  Release(Item, KyrItem);
  Release(Monster, KyrMonster);
  Release(MonGroup, KyrMonGroup);
  Release(Ground, KyrGround);
  Release(Attrib, KyrAttrib);
  Release(Status, KyrStatus);
  Release(Animation, KyrAnimation);
  Release(ChipSet, KyrChipSet);
  Release(Vocabulary, KyrVocabulary);
  Release(System, KyrSystem);
  Release(Switch, KyrSwitch);
  Release(Variable, KyrVariable);
  Release(CommonEvent, KyrCommonEvent);
  if (KyrDataBase == this) KyrDataBase = nullptr;
}

std::vector<TKyrDataBase::TSection> TKyrDataBase::Sections() const {
  return {
      {11, "heroes", Player.get(), nullptr},
      {12, "skills", Skill.get(), nullptr},
      {13, "items", Item.get(), nullptr},
      {14, "monsters", Monster.get(), nullptr},
      {15, "troops", MonGroup.get(), nullptr},
      {16, "terrain", Ground.get(), nullptr},
      {17, "attributes", Attrib.get(), nullptr},
      {18, "conditions", Status.get(), nullptr},
      {19, "animations", Animation.get(), nullptr},
      {20, "chipsets", ChipSet.get(), nullptr},
      {21, "vocabulary", nullptr, Vocabulary.get()},
      {22, "system", nullptr, System.get()},
      {23, "switches", Switch.get(), nullptr},
      {24, "variables", Variable.get(), nullptr},
      {25, "common_events", CommonEvent.get(), nullptr},
  };
}

void TKyrDataBase::ResetDataBase() {
  for (const TSection& s : Sections()) {
    if (s.List) {
      s.List->Clear();
      s.List->AddNew();
    } else {
      s.Record->Clear();
    }
  }
  UnknownSections.clear();
  FileSize = 0;
  FileTime = 0;
}

std::vector<std::string> TKyrDataBase::CountWarnings() const {
  std::vector<std::string> warnings;
  for (const TSection& s : Sections()) {
    if (s.List) CollectCountWarnings(*s.List, s.Name, warnings);
    if (s.Record) CollectCountWarnings(*s.Record, s.Name, warnings);
  }
  if (System->StartPartySize > 4)
    warnings.push_back("system.start_party_size = " + std::to_string(System->StartPartySize) +
                       ": a party holds at most 4 heroes; only the first 4 join");
  return warnings;
}

void TKyrDataBase::LoadDataBase(const std::filesystem::path& gameFolder) {
  std::filesystem::path path = FindPathNoCase(gameFolder, FileName).value_or(gameFolder / FileName);
  std::vector<uint8_t> bytes = ReadWholeFile(path, DataBaseFileLimit);
  std::error_code ec;
  auto time = std::filesystem::last_write_time(path, ec);
  int64_t stamp = ec ? 0 : static_cast<int64_t>(time.time_since_epoch().count());
  auto size = static_cast<int64_t>(bytes.size());
  if (size != FileSize || stamp != FileTime || FileSize == 0) {
    ResetDataBase();
    FileSize = size;
    FileTime = stamp;
  }
  try {
    NameFileOnError(path.filename().string(), [&] { LoadFromBytes(bytes); });
  } catch (...) {
    // A failed load must not make the next load of the same file skip the reset.
    FileSize = 0;
    FileTime = 0;
    throw;
  }
}

void TKyrDataBase::LoadFromBytes(const std::vector<uint8_t>& bytes) {
  TCatalogReader reader(bytes);
  if (ReadVarString(reader) != Signature) throw EStreamReadError();
  std::vector<TSection> sections = Sections();
  while (!reader.AtEnd()) {
    int32_t id = ReadVarInt(reader);
    int32_t length = ReadVarInt(reader);
    if (length < 0) throw EStreamReadError();
    reader.Require(static_cast<size_t>(length));
    size_t start = reader.Position();
    if (id >= 11 && id <= 25) {
      // A section is read from its own bytes alone, never from the sections after it.
      const TSection& s = sections[static_cast<size_t>(id - 11)];
      TCatalogReader section(bytes.data() + start, static_cast<size_t>(length));
      if (s.List)
        s.List->LoadFromStream(section);
      else
        s.Record->LoadFromStream(section);
    } else {
      UnknownSections[id] = std::vector<uint8_t>(bytes.begin() + static_cast<std::ptrdiff_t>(start),
                                                 bytes.begin() + static_cast<std::ptrdiff_t>(start + length));
    }
    reader.Seek(start + static_cast<size_t>(length));
  }
}

std::vector<uint8_t> TKyrDataBase::SaveToBytes() {
  TCatalogWriter out;
  WriteVarString(out, Signature);
  std::map<int32_t, std::vector<uint8_t>> chunks = UnknownSections;
  for (const TSection& s : Sections()) {
    TCatalogWriter payload;
    if (s.List)
      s.List->SaveToStream(payload);
    else
      s.Record->SaveToStream(payload);
    chunks[s.Id] = std::move(payload.Bytes);
  }
  for (const auto& [id, payload] : chunks) {
    WriteVarInt(out, id);
    WriteVarInt(out, static_cast<int32_t>(payload.size()));
    out.Write(payload);
  }
  return std::move(out.Bytes);
}

TKyrDataBaseGlobalsGuard::TKyrDataBaseGlobalsGuard()
    : DataBase_(KyrDataBase), Player_(KyrPlayer), Skill_(KyrSkill), Item_(KyrItem), Monster_(KyrMonster),
      MonGroup_(KyrMonGroup), Ground_(KyrGround), Attrib_(KyrAttrib), Status_(KyrStatus),
      Animation_(KyrAnimation), ChipSet_(KyrChipSet), Vocabulary_(KyrVocabulary), System_(KyrSystem),
      Switch_(KyrSwitch), Variable_(KyrVariable), CommonEvent_(KyrCommonEvent) {}

TKyrDataBaseGlobalsGuard::~TKyrDataBaseGlobalsGuard() {
  KyrDataBase = DataBase_;
  KyrPlayer = Player_;
  KyrSkill = Skill_;
  KyrItem = Item_;
  KyrMonster = Monster_;
  KyrMonGroup = MonGroup_;
  KyrGround = Ground_;
  KyrAttrib = Attrib_;
  KyrStatus = Status_;
  KyrAnimation = Animation_;
  KyrChipSet = ChipSet_;
  KyrVocabulary = Vocabulary_;
  KyrSystem = System_;
  KyrSwitch = Switch_;
  KyrVariable = Variable_;
  KyrCommonEvent = CommonEvent_;
}
