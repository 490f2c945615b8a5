// The main form's message window: created with the form, reset with the game, and reported in the
// state file as the lines a reader sees.
#include "data/DataBaseObj.h"
#include "env/GameEnvironment.h"
#include "host/GameMain.h"
#include "host/StateDump.h"
#include "scenes/KyrScene.h"
#include "support/GameBuilder.h"
#include "support/TempDir.h"
#include "ui/MessageWindow.h"
#include "world/KyrgSystem.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>

namespace {

// A title-slot scene that runs a function each update and keeps the message window going.
class TMessageScene : public TKyrScene {
public:
  std::function<void(int updateNumber)> OnUpdate;
  int Updates = 0;
  void Update() override {
    // Counted before the callback, so OnUpdate sees 1 on its first call, and lines it adds reach
    // the window's own update in the same turn.
    ++Updates;
    if (OnUpdate) OnUpdate(Updates);
    KyrMessageWindow->Update();
  }
  void Draw() override { KyrMessageWindow->Draw(); }
};

class MessageState : public testing::Test {
protected:
  void SetUp() override {
    ResetGameEnvironment();
    TGameBuilder().Write(Dir_.Path());
    GameFolder = Dir_.Path().string() + "/";
  }
  void TearDown() override { ResetGameEnvironment(); }

  TMessageScene& MakeForm(uint64_t frames, const std::string& script = "") {
    TPlayerOptions options;
    options.Line.Headless = true;
    options.Line.Frames = frames;
    // With no script the option stays unset; otherwise the file lives in Dir_, which outlasts the
    // form.
    if (!script.empty()) options.Line.InputScript = Dir_.Write("input.txt", script).string();
    Form_ = std::make_unique<TFormKyrGameMain>(options);
    auto scene = std::make_unique<TMessageScene>();
    // Taken before the move: the unique_ptr hands over ownership but the scene stays at its
    // address, so the reference holds while the form keeps the scene.
    TMessageScene& ref = *scene;
    Form_->SetScene(siTitle, std::move(scene));
    return ref;
  }

  TTempDir Dir_;
  std::unique_ptr<TFormKyrGameMain> Form_;
};

TEST_F(MessageState, TheStateFileListsTheOpenWindowsLinesAsAReaderSeesThem) {
  TMessageScene& scene = MakeForm(40);
  scene.OnUpdate = [](int n) {
    // The page is written once; later updates leave it open until the frames run out.
    if (n != 1) return;
    KyrgSystem->SetVariable(5, 12);
    KyrMessageWindow->StartPage();
    // Variable 5 holds 12, so this reads "Score: 12$": the colour code vanishes, \_ gives the
    // space and $$ a single dollar sign.
    KyrMessageWindow->AddLine("\\C[2]Score:\\_\\V[5]$$");
    // The two bytes are the Shift-JIS form of ア, which the state reports in UTF-8; \! leaves no
    // text.
    KyrMessageWindow->AddLine("\x83\x41\\!ok");
  };
  EXPECT_EQ(0, Form_->Run());
  EXPECT_TRUE(Form_->ErrorMessage().empty()) << Form_->ErrorMessage();
  const nlohmann::json state = StateJson(Form_.get(), "");
  EXPECT_EQ(nlohmann::json::parse(R"(["Score: 12$", "アok"])"), state["message"]);
  // The form owns the window and withdraws it when it goes.
  Form_.reset();
  EXPECT_EQ(nullptr, KyrMessageWindow);
}

TEST_F(MessageState, NoMessageIsNullAndAResetReleasesTheWindow) {
  TMessageScene& scene = MakeForm(80, "40 f12\n");
  bool seenOpen = false;
  scene.OnUpdate = [&](int n) {
    if (n == 1) {
      EXPECT_TRUE(StateJson(Form_.get(), "")["message"].is_null());
      KyrMessageWindow->StartPage();
      KyrMessageWindow->AddLine("before the reset");
    }
    // Proves the window was open, so the null after the run comes from closing it.
    if (n == 5) seenOpen = StateJson(Form_.get(), "")["message"].is_array();
  };
  EXPECT_EQ(0, Form_->Run());
  EXPECT_TRUE(seenOpen);
  EXPECT_GT(scene.Updates, 5);
  EXPECT_TRUE(StateJson(Form_.get(), "")["message"].is_null());
  // The form still lives here, so the window object exists and only its sheet is gone.
  EXPECT_FALSE(KyrMessageWindow->HasSheet());
}

} // namespace
