// The field frame of BM_FieldFrame (a 100 x 100 map with 200 walking events, autotiles, water and a
// panorama) with the screen effects at work: rain at strength 2, a map animation of four cells a
// frame over the party, replayed whenever it ends, and ten 64 x 64 pictures, five rotating and
// five rippling. Reported as frames per second and as a multiple of the plain field frame, which is
// measured on the same game in the same run. BM_FieldFade is the same field under a tone change
// that never ends, with a third of the walkers (who share one character sheet) flashing in colours
// of their own: the colour tables of the shared sheets are what it measures.
#include "FieldGame.h"
#include "data/DataBaseObj.h"
#include "data/MapTree.h"
#include "data/MapUnit.h"
#include "env/GameEnvironment.h"
#include "media/VitrelDraw.h"
#include "media/platform/headless/HeadlessDisplay.h"
#include "scenes/FieldScene.h"
#include "world/KyrgMap.h"
#include "world/KyrgParty.h"
#include "world/KyrgPicture.h"
#include "world/KyrgScreen.h"
#include "world/KyrgSystem.h"
#include "world/SaveData.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <random>

namespace {

namespace fs = std::filesystem;

// Builds the game on disk afresh for each call. The process id in the folder name keeps two runs
// at the same time apart, and removing the folder first drops leftovers of an earlier process with
// the same id.
fs::path WriteGame() {
  const fs::path folder = fs::temp_directory_path() / ("zan-effects-bench-" + std::to_string(::getpid()));
  fs::remove_all(folder);
  TGameBuilder game;
  TKyrDataBase& db = game.DataBase();
  TKyrAnimationItem& animation = db.Animation->Get(1);
  animation.FileName = "Burst";
  // Emptied first so that the animation holds just the frames added below.
  animation.Frames.Clear();
  for (int32_t f = 1; f <= 10; ++f)
    for (int32_t c = 0; c < 4; ++c) {
      TKyrAnimationCellItem& cell = animation.Frames.Get(f).Cells.AddNew();
      // Each frame shows four neighbouring cells, wrapping at ten: frame 8 shows cells 8, 9, 0 and
      // 1.
      cell.Cell = (f + c) % 10;
      // The four cells form a square around the centre: (-30, -30), (30, -30), (-30, 30) and (30,
      // 30) for c from 0 to 3.
      cell.X = (c % 2) * 60 - 30;
      cell.Y = (c / 2) * 60 - 30;
      cell.Zoom = 80 + 10 * c;
      // Gives 0, 20, 40 and 0 for the four cells, so opaque and partly transparent cells are
      // mixed.
      cell.Transparency = 20 * (c % 3);
    }
  AddFieldMap(game);
  // The animation and the map must be complete by now, as this call writes them to the folder that
  // the rig loads from.
  game.Write(folder);
  TNoisePictures pictures(folder);
  pictures.WriteFieldPictures();
  pictures.Write("Battle", "Burst.bmp", 480, 192);
  pictures.Write("Picture", "Card.bmp", 64, 64);
  return folder;
}

// The field of the written game with every event wandering, as the plain field benchmark has it.
struct TFieldRig {
  // Fills the members and publishes them through the global pointers as it goes. The globals hold
  // one rig at a time, and the rig must stay at its address while they point into it.
  explicit TFieldRig(const fs::path& folder) : Device(std::make_unique<THeadlessDisplay>()) {
    GameFolder = folder.string() + "/";
    Device.SetFrameRate(60);
    Device.SetMaxLag(20);
    Device.Start("Field");
    VitrelDraw = &Device;
    Tree.TemporaryFolder.clear();
    Tree.Load(folder);
    KyrMapTree = &Tree;
    KyrMap = &MapUnit;
    DataBase.LoadDataBase(folder);
    Save = std::make_unique<TKyrgSaveData>();
    KyrFieldScene = &Field;
    // The new game hands the start position to this callback, which puts the party there.
    Save->NewGame([&](int32_t mapId, int32_t x, int32_t y) { KyrgParty->MoveTo(mapId, x, y); });
    KyrgSystem->SceneId = 0;
    Field.Initialised = true;
    // A route of a single command set to repeat, so it never runs out during the measurement.
    Wander.Commands.resize(1);
    Wander.Commands[0].Code = 8;
    Wander.Repeat = 1;
    Wander.Skippable = 1;
    for (int32_t i = 0; i < KyrgMap->Events.Count(); ++i) {
      TKyrgEventItem& event = *KyrgMap->Events.Items(i);
      event.SetGraphic("People", i % 8);
      event.MoveSpeed = 4;
      event.StartForcedRoute(Wander, 8);
    }
  }
  ~TFieldRig() {
    // The body runs before any member is destroyed, so the save data is released while the map,
    // tree and device still exist and their globals are still set.
    KyrFieldScene = nullptr;
    Save.reset();
    KyrMap = nullptr;
    KyrMapTree = nullptr;
    VitrelDraw = nullptr;
  }
  void Frame() {
    for (int32_t i = 0; i < KyrgMap->Events.Count(); ++i) {
      TKyrgEventItem& event = *KyrgMap->Events.Items(i);
      // An event in the middle of a step is left to finish it; one that stands still takes its
      // next route command.
      if (!event.IsMoving()) event.RunRoute(event.ForcedRoute, event.ForcedRouteIndex, true);
    }
    Field.Update();
    Field.Draw();
    ++KyrgSystem->FrameCount;
    benchmark::ClobberMemory();
  }

  TVitrelDraw Device;
  TKyrMapTree Tree;
  TKyrMap MapUnit;
  TKyrDataBase DataBase;
  std::unique_ptr<TKyrgSaveData> Save;
  TKyrFieldScene Field;
  TFieldHosts Hosts;
  TKyrMoveRoute Wander;
};

// Mean over a fixed number of frames, which must be above zero because it is the divisor.
double NanosecondsPerFrame(TFieldRig& rig, int frames) {
  const auto start = std::chrono::steady_clock::now();
  for (int i = 0; i < frames; ++i) rig.Frame();
  const std::chrono::duration<double, std::nano> spent = std::chrono::steady_clock::now() - start;
  return spent.count() / frames;
}

// Frames of the field with effects, against a plain field frame of the same game: `setUp` starts the
// effects on the rig, `eachFrame` keeps them going before every frame.
template <class TSetUp, class TEachFrame>
void MeasureAgainstPlainField(benchmark::State& state, TSetUp setUp, TEachFrame eachFrame) {
  const fs::path folder = WriteGame();
  ResetGameEnvironment();
  {
    double plainNanoseconds = 0;
    {
      TFieldRig plain(folder);
      plainNanoseconds = NanosecondsPerFrame(plain, 300);
    }
    TFieldRig rig(folder);
    setUp();
    int64_t frame = 0;
    const auto start = std::chrono::steady_clock::now();
    for (auto _ : state) {
      eachFrame(frame++);
      rig.Frame();
    }
    const std::chrono::duration<double, std::nano> spent = std::chrono::steady_clock::now() - start;
    const double frameNanoseconds =
        spent.count() / static_cast<double>(std::max<int64_t>(state.iterations(), 1));
    state.counters["frames_per_second"] = 1e9 / frameNanoseconds;
    state.counters["plain_frames_per_second"] = 1e9 / plainNanoseconds;
    state.counters["x_plain_field_frame"] = frameNanoseconds / plainNanoseconds;
  }
  ResetGameEnvironment();
  fs::remove_all(folder);
}

void BM_FieldFrameEffects(benchmark::State& state) {
  MeasureAgainstPlainField(
      state,
      [] {
        KyrgScreen->SetWeather(1, 2);
        for (int32_t id = 1; id <= 10; ++id) {
          const bool rotating = id <= 5;
          KyrgPicture->Picture(id).Show("Card", 30.0 * id, 60 + 12.0 * id, false, 100 + 10 * (id % 3),
                                        10 * (id % 4), true, 100, 100, 100, 100, rotating ? 1 : 2,
                                        rotating ? 3 + id : id);
        }
      },
      [](int64_t) {
        if (!KyrgScreen->AnimationPlaying) KyrgScreen->PlayAnimation(1, 10001, false);
      });
}
BENCHMARK(BM_FieldFrameEffects)->Unit(benchmark::kMicrosecond);

void BM_FieldFade(benchmark::State& state) {
  MeasureAgainstPlainField(
      state, [] {},
      [](int64_t frame) {
        // Towards dusk and back, a second each way; the flashes are kept up as they fade.
        if (frame % 60 == 0)
          frame % 120 == 0 ? KyrgScreen->SetTone(60, 50, 110, 70, 60)
                           : KyrgScreen->SetTone(100, 100, 100, 100, 60);
        if (frame % 30 == 0)
          for (int32_t i = 0; i < KyrgMap->Events.Count(); i += 3)
            KyrgMap->Events.Items(i)->Flash(31 * (i % 2), 31 * (i / 3 % 2), 31, 20, 40);
      });
}
BENCHMARK(BM_FieldFade)->Unit(benchmark::kMicrosecond);

} // namespace
