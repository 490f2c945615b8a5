// Tests of the message window, frame by frame through scripted input: placing a page, the codes
// expanded when a line is added, typing with colours, speeds, pauses, instant text, waits and the
// gold window, the face, choices with their cancel kinds and the inn's price, number entry.
#include "ui/MessageWindow.h"

#include "base/Cp932.h"
#include "base/Errors.h"
#include "data/DataBaseObj.h"
#include "data/SystemRecords.h"
#include "env/GameEnvironment.h"
#include "media/PngWriter.h"
#include "support/TestMessageWindowHost.h"
#include "ui/WindowTestRig.h"
#include "world/KyrgPartyInfo.h"
#include "world/KyrgPlayer.h"
#include "world/KyrgSystem.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

using namespace testgraphic;

namespace {

// The first pixel of the down arrow, piece (40, 16) of the graphic.
constexpr int DownArrowIndex = FrameBase + 1 + 4 * 2;
// ShowFace fills the whole face with this one palette index, so a board pixel that reads 77 in the
// face tests is taken as proof that the face was drawn at that spot.
constexpr uint8_t FaceIndex = 77;

// The conversion's result is unwrapped with value(), so a literal that has no code page 932 form
// stops the test at this point instead of feeding wrong bytes to the window.
std::string Sjis(const char* utf8) { return Utf8ToCp932(utf8).value(); }

// Holds the heroes, party and vocabulary that the global pointers refer to while a test runs. The
// window is driven only through its own calls, Step and scripted keys, so a test controls exactly
// which frame sees which key.
class MessageWindowTest : public WindowRig {
protected:
  void SetUp() override {
    WindowRig::SetUp();
    KyrgPlayer = &Heroes;
    KyrgPartyInfo = &Party;
    KyrVocabulary = &Vocabulary;
    Vocabulary.Currency = "G";
    // Heroes 1 and 2 get distinct names, so an expanded name code shows which hero was looked up.
    // The party itself starts empty, and tests that need members add them.
    Heroes.Get(1).NameOverride = "Alex";
    Heroes.Get(2).NameOverride = "Bea";
    while (Party.MemberTotal() > 0) Party.RemoveMember(Party.MemberId(0));
    // Gives the four slots known names, so that SoundsPlayed can tell them apart in the log by
    // name.
    for (TKyrgSoundSlot slot :
         {TKyrgSoundSlot::Cursor, TKyrgSoundSlot::Decision, TKyrgSoundSlot::Cancel, TKyrgSoundSlot::Buzzer}) {
      TKyrSound sound;
      sound.Name = SoundNames[static_cast<int>(slot)];
      System->SetSystemSound(slot, sound);
    }
    // The starting point for the tests is the field with a fixed position of 2, which puts the 80
    // pixel high window at top 160. Tests of other scenes or positions change these values before
    // they start a page.
    System->SceneId = siField;
    System->MessageAutoPosition = 0;
    System->MessagePosition = 2;
    // Dropped last, so that calls logged during the set-up are not counted by a test.
    Cadenza.ClearLog();
  }
  // The pointers lead into members of this fixture and must not outlive it. IsTestPlay is global
  // as well, and a test that leaves it on would change how later tests type.
  void TearDown() override {
    KyrgPlayer = nullptr;
    KyrgPartyInfo = nullptr;
    KyrVocabulary = nullptr;
    IsTestPlay = false;
    WindowRig::TearDown();
  }

  // A page shown at once (as a page following another one in the field), with its lines.
  void ShowPage(const std::vector<std::string>& lines) {
    // With KeepOpen set, StartPage puts OpenState straight to 8. Without it a field page would
    // start at 1, and the frame counts in the tests would have to include the unfolding.
    Window.KeepOpen = true;
    Window.StartPage();
    for (const std::string& line : lines) Window.AddLine(line);
  }
  // Frames until the page is typed (at most a limit).
  void TypeAll(int limit = 400) {
    // Stops right after the frame in which TypingLine reaches the line count, so a caller can
    // count the following frames from there. Reaching the limit is not reported here; the caller's
    // own checks have to notice it.
    for (int i = 0; i < limit && Window.TypingLine < Window.LineCount(); ++i) Step(Window);
  }
  int SoundsPlayed(const char* name) const {
    // Only the start of a log line is compared, so whatever follows the name does not matter. A
    // sound whose name merely begins with the given name would be counted too.
    const std::string prefix = std::string("PlaySoundEx ") + name;
    return static_cast<int>(
        std::count_if(Cadenza.Log().begin(), Cadenza.Log().end(),
                      [&](const std::string& line) { return line.rfind(prefix, 0) == 0; }));
  }
  bool DownArrowDrawn() {
    // Draws afresh on a cleared board, so an arrow left from an earlier frame cannot be mistaken
    // for a current one. One pixel decides, at 152, 72 within the window.
    Board.Clear();
    Window.Draw(Board);
    return BoardIndex(Window.Left + 152, Window.Top + 72) == DownArrowIndex;
  }
  // The columns of the contents that hold text pixels in a row band.
  std::pair<int, int> TextSpan(int top) const {
    // Reads rows top + 2 to top + 14 of a 16 pixel line and treats index 0 as empty. For the first
    // line at y 8 these are rows 10 to 22. A band without text gives -1, -1.
    int first = -1, last = -1;
    for (int y = top + 2; y < top + 15; ++y)
      for (int x = 0; x < Window.Contents.Width(); ++x)
        if (Window.Contents.ScanLine(y)[x] != 0) {
          if (first < 0 || x < first) first = x;
          last = std::max(last, x);
        }
    return {first, last};
  }
  // In the area the composite shows the expected text pixels over the box.
  void ExpectComposite(const TVitrelSheet& expected, const TRect& area) {
    // Counts the expected text pixels. Without it, an expected sheet that is blank in the area
    // would match a bare box and the check would pass without having seen any text.
    int lit = 0;
    for (int row = area.Top; row < area.Bottom; ++row)
      for (int column = area.Left; column < area.Right; ++column) {
        // Index 0 in the expected sheet means no text here, so the composite has to show the
        // window's background at that place.
        const uint8_t pixel = expected.ScanLine(row)[column];
        lit += pixel != 0;
        ASSERT_EQ(pixel != 0 ? pixel : Window.Background.ScanLine(row)[column],
                  Window.Composite.ScanLine(row)[column])
            << "at " << column << "," << row;
      }
    EXPECT_GT(lit, 0);
  }
  // The composite shows the text as DrawText draws it at (x, y) in the colour, over the box.
  void ExpectTextInComposite(int x, int y, const std::string& text, int color) {
    // A half-width character is 6 pixels wide and takes one byte, so the byte count gives the
    // width. One more column takes in the shadow: "Word" is checked over 4 * 6 + 1 = 25 columns.
    TVitrelSheet expected(Window.Width, Window.Height + 16);
    Graphic->DrawText(expected, x, y, text, color);
    SCOPED_TRACE(text);
    ExpectComposite(expected, Bounds(x, y + 2, 6 * static_cast<int>(text.size()) + 1, 13));
  }
  void Screenshot(const std::string& name) {
    // The colour is packed with red in the high byte and blue in the low one, so it is split into
    // three values here. Nothing is asserted about the picture; it is written for a person to look
    // at.
    const uint32_t background = Graphic->BackgroundColor();
    Board.FillRect(Board.BoundsRect(), background >> 16, (background >> 8) & 0xFF, background & 0xFF);
    Window.Draw(Board);
    WritePng(Board, std::filesystem::path(ZAN_BINARY_DIR) / ("message-" + name + ".png"));
    if (const char* folder = std::getenv("ZAN_SCREENSHOT_DIR"))
      WritePng(Board, std::filesystem::path(folder) / ("message-" + name + ".png"));
  }
  void ShowFace(bool right) {
    // A face needs the event's mark as well as a name, which is why EventMessage is set. The sheet
    // is taken by reference, so the fill changes the one the system state holds, and the colours
    // are updated only after the palette and pixels are in place.
    System->FaceName = "Face";
    System->EventMessage = 1;
    System->FaceRight = right ? 1 : 0;
    TVitrelSheet& face = System->FaceSheet();
    face.Palette = Graphic->Sheet.Palette;
    face.FillRect(face.BoundsRect(), FaceIndex);
    face.UpdateColors();
  }

  // Indexed by the numeric value of the sound slot, so the order has to follow the enumeration.
  // The Decision slot's sound is named "Decide", which is the name to pass to SoundsPlayed.
  static constexpr const char* SoundNames[] = {"Cursor", "Decide", "Cancel", "Buzzer"};
  TKyrgPlayer Heroes;
  TKyrgPartyInfo Party;
  TKyrVocabulary Vocabulary;
  TKyrMessageWindow Window;
};

// ---------------------------------------------------------------------------------------------------
// Placing a page

TEST_F(MessageWindowTest, FieldPagesUnfoldOnceAndFollowingPagesOpenInPlace) {
  // KeepOpen is still off here, so this page goes through the unfolding: OpenState is 1 after
  // StartPage, 7 after six frames and 8 after the seventh.
  System->MessagePosition = 0;
  Window.StartPage();
  EXPECT_EQ(1, Window.OpenState) << "unfolds";
  EXPECT_EQ(0, Window.Top);
  EXPECT_EQ(320, Window.Width);
  EXPECT_EQ(80, Window.Height);
  EXPECT_TRUE(Window.KeepOpen);
  Window.AddLine("ab");
  Step(Window, 6);
  EXPECT_EQ(0, Window.PenX) << "no typing while unfolding";
  Step(Window);
  EXPECT_EQ(8, Window.OpenState);
  EXPECT_EQ(1, Window.TypingLine) << "typing starts in the frame the window is open";
  Step(Window);
  // The frame before this one used up the pause after the last character, in which a key is
  // ignored. The key in the script's second frame therefore closes the page.
  UseScript("2 decide\n");
  Step(Window, 2);
  EXPECT_EQ(1, Window.CloseState);
  // The next page in the same frame re-opens the box in place.
  Window.StartPage();
  EXPECT_EQ(8, Window.OpenState);
  EXPECT_EQ(0, Window.CloseState);
  // Once released the next page unfolds again.
  Window.Release();
  EXPECT_FALSE(Window.KeepOpen);
  Window.StartPage();
  EXPECT_EQ(1, Window.OpenState);
}

TEST_F(MessageWindowTest, OutsideTheFieldThePageStandsAtTheBottomAtOnce) {
  // Position 0 and transparency are set on purpose, to show that both are overridden outside the
  // field. Release comes first, so the second scene does not inherit an open window from the
  // first.
  for (uint8_t scene : {siBattle, siTitle}) {
    System->SceneId = scene;
    System->MessagePosition = 0;
    System->MessageTransparent = 1;
    Window.Release();
    Window.StartPage();
    EXPECT_EQ(2, Window.Position);
    EXPECT_EQ(160, Window.Top);
    EXPECT_EQ(8, Window.OpenState);
    EXPECT_FALSE(Window.KeepOpen);
    EXPECT_TRUE(Window.IsOpaqueOpen()) << "transparency is a field setting";
  }
}

TEST_F(MessageWindowTest, AutomaticPositionFollowsThePartysScreenY) {
  struct TCase {
    bool Auto;
    int PartyY, Position;
  };
  // The configured position is the middle one, so results of 2 and 0 can only come from the
  // automatic choice. The cases pin its borders: up to 112 gives the bottom, 113 to 151 the
  // middle, and from 152 the top.
  System->MessagePosition = 1;
  TTestMessageWindowHost host;
  for (const TCase& c : {TCase{true, 112, 2}, TCase{true, 0, 2}, TCase{true, 113, 1}, TCase{true, 151, 1},
                         TCase{true, 152, 0}, TCase{false, 100, 1}, TCase{false, 200, 1}}) {
    System->MessageAutoPosition = c.Auto ? 1 : 0;
    host.PartyY = c.PartyY;
    host.Questions = 0;
    Window.StartPage();
    EXPECT_EQ(c.Position, Window.Position) << c.Auto << " y " << c.PartyY;
    EXPECT_EQ(80 * c.Position, Window.Top) << c.Auto << " y " << c.PartyY;
    EXPECT_EQ(host.Questions, c.Auto ? 1 : 0) << "the field is asked only for the automatic position";
  }
}

TEST_F(MessageWindowTest, TheAutomaticPositionWithoutAHostIsAnInternalErrorNamingTheCall) {
  // Puts a null host in place, so that the window has nobody to ask for the party's position.
  const THostInstallation<IKyrMessageWindowHost> none(InstallMessageWindowHost, nullptr);
  System->MessagePosition = 1;
  System->MessageAutoPosition = 0;
  EXPECT_NO_THROW(Window.StartPage()) << "a configured position needs no host";
  System->MessageAutoPosition = 1;
  try {
    Window.StartPage();
    ADD_FAILURE() << "no error without a host";
  } catch (const EInternalError& error) {
    EXPECT_STREQ(error.what(), "no message window host for PartyScreenY");
  }
}

TEST_F(MessageWindowTest, TransparentWindowShowsOnlyItsText) {
  System->MessageTransparent = 1;
  ShowPage({"ab"});
  EXPECT_TRUE(Window.Composite.Transparent);
  EXPECT_FALSE(Window.IsOpaqueOpen());
  EXPECT_TRUE(Window.Background.IsBlank(Window.Background.BoundsRect()));
  Step(Window);
  Board.Clear();
  Window.Draw(Board);
  // The box is not drawn, the text is.
  EXPECT_EQ(0, Board.ScanLine(170)[2]);
  EXPECT_FALSE(Window.Composite.IsBlank(Window.Composite.BoundsRect()));
  // The next opaque page is opaque again.
  System->MessageTransparent = 0;
  ShowPage({"ab"});
  EXPECT_TRUE(Window.IsOpaqueOpen());
  // The 32 by 32 wallpaper is stretched over the 320 by 80 box, so the pixel at 100, 40 comes from
  // wallpaper pixel 10, 16.
  EXPECT_EQ(Wallpaper(100 * 32 / 320, 40 * 32 / 80), Window.Composite.ScanLine(40)[100]);
}

TEST_F(MessageWindowTest, AFifthLineAndAChoiceWithoutARowAreIgnored) {
  // A page holds four lines, and a choice needs a line of its own. After four lines of text there
  // is no row left, so AddChoice leaves ItemCount at 0.
  ShowPage({"1", "2", "3", "4", "5"});
  EXPECT_EQ(4, Window.LineCount());
  EXPECT_EQ("4", Window.Lines[3]);
  Window.AddChoice("Yes");
  EXPECT_EQ(0, Window.ItemCount);
  ShowPage({"Question"});
  Window.AddChoice("Yes");
  Window.AddChoice("No");
  EXPECT_EQ(2, Window.ItemCount);
  EXPECT_EQ(24, Window.MarginTop) << "the cursor rows start under the text";
  EXPECT_EQ("  No", Window.Lines[2]);
}

// ---------------------------------------------------------------------------------------------------
// Codes expanded when a line is added

TEST_F(MessageWindowTest, HeroNamesVariablesAndHalfSpacesAreExpandedWhenAdded) {
  // Hero 2 joins first and so leads the party. Index 0 in a name code means the leader, so it
  // gives "Bea", while other numbers name the hero directly.
  Party.AddMember(2);
  Party.AddMember(1);
  System->SetVariable(3, -42);
  System->SetVariable(12, 7);
  struct TCase {
    std::string Text, Expanded;
  };
  // Variable codes use the digits at the start of the bracket, and a missing bracket counts as 0.
  // Colour and wait codes stay in the line for the typing to read. The half space becomes byte 1;
  // its literal is split in two because a hex escape would otherwise swallow the "b" after it.
  for (const TCase& c : {TCase{"Hi \\N[0]!", "Hi Bea!"}, TCase{"\\n[1]", "Alex"},
                         TCase{"\\N[2]\\N[1]", "BeaAlex"}, TCase{"\\V[3]", "-42"}, TCase{"\\v[12]x", "7x"},
                         TCase{"\\V[12x]", "7"}, TCase{"\\V[99]", "0"}, TCase{"\\V", "0"},
                         TCase{"a\\_b", "a\x01"
                                        "b"},
                         TCase{"\\\\N[1]", "\\\\N[1]"}, TCase{"\\C[2]\\!x", "\\C[2]\\!x"},
                         // The trail byte of a double-byte character is never a backslash.
                         TCase{"\x83\x5CN[1]", "\x83\x5CN[1]"}}) {
    ShowPage({c.Text});
    EXPECT_EQ(c.Expanded, Window.Lines[0]) << c.Text;
  }
}

TEST_F(MessageWindowTest, UnknownHeroesFailWithTheLookupsMessage) {
  // Index 0 fails too, because the set-up empties the party and there is no leader to look up. A
  // code without a bracket reads as index 0 and fails the same way.
  for (const std::string& text : {std::string("\\N[9]"), std::string("\\N[0]"), std::string("\\N")}) {
    ShowPage({});
    try {
      Window.AddLine(text);
      ADD_FAILURE() << text << " did not fail";
    } catch (const EZanError& error) {
      EXPECT_STREQ("Invalid Hero", error.what()) << text;
    }
  }
}

TEST_F(MessageWindowTest, ShownLinesAreTheTextAReaderSees) {
  // Control codes vanish, the unknown last one included, while a half space becomes a blank, a
  // doubled backslash one backslash and a dollar pair one dollar sign. "$A" stays as written,
  // because it stands for a glyph.
  ShowPage({"\\C[2]Hi\\_\\N[1]\\$\\!\\S[3]\\\\x$$y$A\\.\\Q"});
  const std::vector<std::string> shown = Window.ShownLines();
  ASSERT_EQ(1u, shown.size());
  EXPECT_EQ("Hi Alex\\x$y$A", shown[0]);
}

// ---------------------------------------------------------------------------------------------------
// Typing

TEST_F(MessageWindowTest, ColourCodesSetTheTextColourWithinRange) {
  // The lines are drawn at y 8, 24 and 40, which is where the checks below look for them. Each
  // expected text is drawn in a single colour, so a letter in a wrong colour fails the comparison.
  ShowPage({"\\C[3]Word", "\\C[3]ab\\C[25]cd", "\\c[12]ef\\C[3"});
  TypeAll();
  ExpectTextInComposite(8, 8, "Word", 3);
  // 25 is no colour: "cd" keeps colour 3.
  ExpectTextInComposite(8, 24, "abcd", 3);
  ExpectTextInComposite(8, 40, "ef", 12);
  EXPECT_EQ(3, Window.TextColor) << "a bracket without its end still counts";
  Screenshot("colours");
}

TEST_F(MessageWindowTest, SpeedCodesAreClampedAndNonNumbersGiveTheFastest) {
  struct TCase {
    const char* Code;
    int Speed;
  };
  // The range is 1 to 20, and only the digits at the start of the bracket count. A number too
  // large for 32 bits ends at 20 and does not wrap around.
  for (const TCase& c : {TCase{"\\S[0]", 1}, TCase{"\\S[99]", 20}, TCase{"\\S[abc]", 1}, TCase{"\\S", 1},
                         TCase{"\\S[]", 1}, TCase{"\\S[-4]", 1}, TCase{"\\s[7]", 7}, TCase{"\\S[5x]", 5},
                         TCase{"\\S[12", 12}, TCase{"\\S[99999999999]", 20}}) {
    // Speed 9 is set first, so a result of 1 shows that the code under test was applied and not
    // that the speed was left at its starting value.
    ShowPage({std::string("\\S[9]") + c.Code + "abcd"});
    Step(Window);
    EXPECT_EQ(c.Speed, Window.Speed) << c.Code;
  }
}

TEST_F(MessageWindowTest, TypingStepsAndIdleFramesFollowTheSpeed) {
  struct TCase {
    std::string Line;
    std::vector<int> PenX; // after each frame, while the line types
  };
  // At speed 1 a frame types two steps if both are narrow; above that it types one step and then
  // idles for the cell width times the speed, halved. "$A" at speed 3 is two cells wide and idles
  // 2 * 3 / 2 = 3 frames, so the pen stays at 12 for four frames. The half space is a step of 3
  // pixels, which with the "a" after it makes 9.
  for (const TCase& c : {
           // Speed 1: two half-width letters a frame, a full-width character alone.
           TCase{"abcde", {12, 24}},
           TCase{Sjis("アイ") + "abc", {12, 24, 36}},
           TCase{"a" + Sjis("ア") + "bcd", {6, 18, 30}},
           // Speed 2: one letter, then one idle frame (1 x 2 div 2); full width idles 2 frames.
           TCase{"\\S[2]abc", {6, 6, 12, 12}},
           TCase{"\\S[2]" + Sjis("アイ"), {12, 12, 12}},
           // Speed 5: 2 idle frames after a letter, 5 after a full-width character.
           TCase{"\\S[5]ab", {6, 6, 6}},
           // "$" with a letter (a built-in glyph) and "$$" are single steps also when slow.
           TCase{"\\S[3]$Ax", {12, 12, 12, 12}},
           TCase{"a$$b", {6, 12}},
           TCase{"\\_ab", {9}},
       }) {
    // The second line keeps the page going, so that finishing the first shows as TypingLine 1. The
    // pen returns to 0 with a new line, so its position is compared only while the first line is
    // being typed.
    ShowPage({c.Line, "next"});
    for (size_t frame = 0; frame < c.PenX.size(); ++frame) {
      Step(Window);
      ASSERT_EQ(0, Window.TypingLine) << c.Line << " frame " << frame;
      EXPECT_EQ(c.PenX[frame], Window.PenX) << c.Line << " frame " << frame;
    }
    // This frame types what is left of the line, for example the "e" of "abcde" after two frames
    // of two letters.
    Step(Window);
    EXPECT_EQ(1, Window.TypingLine) << c.Line << " ends one frame later";
  }
}

TEST_F(MessageWindowTest, DollarPairAdvancesSixPixelsAndTheHalfSpaceThree) {
  ShowPage({"$$x\\_y"});
  Step(Window);
  EXPECT_EQ(6, Window.PenX) << "$$";
  Step(Window);
  EXPECT_EQ(12 + 3, Window.PenX) << "x and the half space";
  Step(Window);
  // Drawn as typed: "$" from the pair, then "x" with the half space, then "y" 3 pixels on.
  TVitrelSheet expected(Window.Width, Window.Height + 16);
  // The pair reaches DrawText as "$$" and takes 6 pixels. The next part therefore starts at 8 + 6
  // = 14, and the "y" at 14 + 6 + 3 = 23.
  Graphic->DrawText(expected, 8, 8, "$$", 0);
  Graphic->DrawText(expected, 14, 8, "x\x01", 0);
  Graphic->DrawText(expected, 23, 8, "y", 0);
  ExpectComposite(expected, Bounds(8, 10, 24, 13));
}

TEST_F(MessageWindowTest, PausesWaitTheirFramesOrTheSpeedsIfLonger) {
  struct TCase {
    std::string Line;
    int IdleFrames;
  };
  // A code idles for at least the speed less one, and a pause for the longer of that and its own
  // length. At speed 20 the short pause therefore takes 19 frames instead of 15, and an unknown
  // code at speed 4 takes 3.
  for (const TCase& c : {TCase{"\\.xy", 15}, TCase{"\\|xy", 60}, TCase{"\\S[20]\\.x", 19}, TCase{"\\Zxy", 0},
                         TCase{"\\S[4]\\Zx", 3}}) {
    ShowPage({c.Line, "next"});
    Step(Window); // the code
    for (int frame = 0; frame < c.IdleFrames; ++frame) {
      Step(Window);
      ASSERT_EQ(0, Window.PenX) << c.Line << " idle frame " << frame;
    }
    Step(Window);
    // A line with a single letter ends in the frame that types it, and the pen is then back at 0.
    // The line number has to be accepted as a sign of typing too.
    EXPECT_TRUE(Window.PenX > 0 || Window.TypingLine == 1) << c.Line << " types after the pause";
  }
}

TEST_F(MessageWindowTest, InstantTextLastsToItsEndCodeOrTheEndOfTheLine) {
  // Frame by frame: "ab", then the six instant letters up to pen 8 * 6 = 48, then "ij", then "kl",
  // then the rest of the second line. The instant mode has no end code there, so the third line
  // shows whether it leaks.
  ShowPage({"ab\\>cdefgh\\<ij", "kl\\>mnop", "qrst"});
  Step(Window);
  EXPECT_EQ(12, Window.PenX);
  Step(Window);
  EXPECT_EQ(48, Window.PenX) << "cdefgh at once, then the end code costs its step";
  Step(Window);
  EXPECT_EQ(1, Window.TypingLine);
  Step(Window);
  Step(Window);
  EXPECT_EQ(2, Window.TypingLine) << "mnop at once";
  EXPECT_EQ(0, Window.PenX);
  Step(Window);
  EXPECT_EQ(12, Window.PenX) << "the next line types normally again";
}

TEST_F(MessageWindowTest, TestPlayWithShiftHeldShowsEveryLineAtOnce) {
  IsTestPlay = true;
  // The script holds Shift long enough to cover the second half of the test as well. There only
  // IsTestPlay differs, so the pen at 12 shows that the key alone does not speed up the text.
  UseScript("1-50 shift\n");
  ShowPage({"abcdef", "\\<gh", "ijkl"});
  Step(Window);
  EXPECT_EQ(1, Window.TypingLine) << "the first line at once";
  Step(Window);
  EXPECT_EQ(3, Window.TypingLine) << "the off code ends it for its line, not for the next";
  // Shift without test play does nothing.
  IsTestPlay = false;
  ShowPage({"abcdef"});
  Step(Window);
  EXPECT_EQ(12, Window.PenX);
}

TEST_F(MessageWindowTest, CloseByItselfClosesWithoutAKeyAndShowsNoArrow) {
  ShowPage({"Hi\\^"});
  for (int frame = 0; frame < 10 && Window.CloseState == 0; ++frame) {
    Step(Window);
    EXPECT_FALSE(DownArrowDrawn()) << frame;
  }
  EXPECT_EQ(1, Window.CloseState) << "closed without a key";
  // Folding mirrors the unfolding: CloseState is 1 now, and seven frames later the window gives up
  // its sheet and its lines.
  Step(Window, 7);
  EXPECT_FALSE(Window.HasSheet());
  EXPECT_TRUE(Window.Lines.empty());
}

TEST_F(MessageWindowTest, PlainPageShowsTheArrowAndClosesOnAKey) {
  // The frame after the last character ignores the key: a press that was meant for the typing
  // does not dismiss the page unread.
  ShowPage({"ab"});
  UseScript("2 decide\n");
  Step(Window, 3);
  EXPECT_TRUE(Window.IsOpen());
  ShowPage({"Hello"});
  TypeAll();
  ASSERT_EQ(0, Window.FrameCounter) << "the blink starts with the last character";
  for (int frame = 1; frame < 60; ++frame) {
    Step(Window);
    // The blink has a period of 40 frames, half shown and half hidden: frames 1 to 19 show the
    // arrow, 20 to 39 hide it and 40 to 59 show it again.
    EXPECT_EQ((frame / 20) % 2 == 0, DownArrowDrawn()) << frame;
  }
  EXPECT_TRUE(Window.IsOpen());
  UseScript("1 cancel\n");
  Step(Window);
  EXPECT_EQ(1, Window.CloseState);
}

TEST_F(MessageWindowTest, WaitForKeyHoldsTheTextWithTheArrowShown) {
  // The first frame types "ab" and the second reads the wait code. The pen then has to stay at 12
  // until a key comes, and the key's own frame goes on with the typing.
  ShowPage({"ab\\!cd", "ef"});
  Step(Window);
  EXPECT_FALSE(DownArrowDrawn()) << "typing";
  Step(Window);
  EXPECT_TRUE(Window.WaitForKey);
  for (int frame = 0; frame < 10; ++frame) {
    Step(Window);
    EXPECT_EQ(12, Window.PenX);
    EXPECT_TRUE(DownArrowDrawn()) << frame;
  }
  UseScript("1 decide\n");
  Step(Window);
  EXPECT_FALSE(Window.WaitForKey);
  EXPECT_EQ(1, Window.TypingLine) << "cd typed in the frame of the key";
  EXPECT_FALSE(DownArrowDrawn());
}

// A wait for a key inside instant text lets the rest of the instant text show in the same frame;
// the key is awaited after it.
TEST_F(MessageWindowTest, WaitForKeyInInstantTextShowsTheRestThenWaits) {
  ShowPage({"\\>ab\\!cd", "ef"});
  Step(Window);
  EXPECT_EQ(1, Window.TypingLine) << "cd typed with ab";
  EXPECT_TRUE(Window.WaitForKey);
  Step(Window, 3);
  EXPECT_EQ(1, Window.TypingLine);
  EXPECT_EQ(0, Window.PenX) << "the next line waits for the key";
  EXPECT_TRUE(DownArrowDrawn());
  UseScript("1 decide\n");
  Step(Window);
  EXPECT_FALSE(Window.WaitForKey);
  EXPECT_EQ(2, Window.TypingLine) << "ef typed in the frame of the key";

  // At the end of a page the wait and the page's own key are one key.
  ShowPage({"\\>ab\\!cd"});
  // Five frames without a key show that the page does not close by itself while the wait is
  // pending. One press then has to clear the wait and close the page, without a second press.
  Step(Window, 5);
  EXPECT_TRUE(Window.WaitForKey);
  EXPECT_TRUE(Window.IsOpen());
  UseScript("1 decide\n");
  Step(Window);
  EXPECT_EQ(1, Window.CloseState);
}

TEST_F(MessageWindowTest, GoldWindowAtTheStartOfAPageOrWhereTypingReachesIt) {
  Party.Gold = 1234;
  // The code stands at the start of the page, so the gold window appears before any frame has run.
  // It sits at the right edge, 320 - 88 = 232, and at the top, because the message window is at
  // the bottom.
  ShowPage({"\\$Gold"});
  EXPECT_TRUE(Window.GoldWindow.HasSheet()) << "shown as the line is added";
  EXPECT_EQ(232, Window.GoldWindow.Left);
  EXPECT_EQ(0, Window.GoldWindow.Top);
  EXPECT_EQ(88, Window.GoldWindow.Width);
  EXPECT_EQ(32, Window.GoldWindow.Height);
  Window.Release();
  EXPECT_FALSE(Window.GoldWindow.HasSheet());

  System->MessagePosition = 0;
  ShowPage({"ab\\$cd"});
  EXPECT_FALSE(Window.GoldWindow.HasSheet());
  Step(Window);
  EXPECT_FALSE(Window.GoldWindow.HasSheet());
  // The first frame typed "ab", so this one reaches the code. With the message window at the top
  // the gold window moves to the bottom of the screen, 240 - 32 = 208.
  Step(Window);
  EXPECT_TRUE(Window.GoldWindow.HasSheet()) << "reached by the typing";
  EXPECT_EQ(208, Window.GoldWindow.Top) << "below a window at the top";
  Step(Window, 8);
  EXPECT_TRUE(Window.GoldWindow.IsOpen());
  Screenshot("gold");

  // Dismissed and shown again by the next page in the same frame: it stays in place.
  Window.Close();
  EXPECT_EQ(1, Window.GoldWindow.CloseState);
  ShowPage({"\\$again"});
  EXPECT_EQ(8, Window.GoldWindow.OpenState);
  EXPECT_EQ(0, Window.GoldWindow.CloseState);

  // Not outside the field.
  System->SceneId = siBattle;
  Window.Release();
  ShowPage({"\\$x"});
  // Outside the field neither the code nor a direct call may bring up the gold window, so both are
  // tried.
  Window.ShowGold();
  EXPECT_FALSE(Window.GoldWindow.HasSheet());
}

TEST_F(MessageWindowTest, FaceOnTheLeftMovesTextToEightyAndChoicesToEightySix) {
  ShowFace(false);
  // Speed 2 makes a step a single letter, so the place where the text is cut off is exact. Sixty
  // letters are more than fit, and the rest of the line must be dropped without holding up the
  // line after it.
  ShowPage({"\\S[2]" + std::string(60, 'a'), "Q"});
  Window.AddChoice("Yes");
  Window.AddChoice("No");
  TypeAll(1000);
  const auto [first, last] = TextSpan(8);
  EXPECT_GE(first, 80);
  EXPECT_LT(first, 84);
  // One letter a step: the last drawn at pen x 222 (x 302), none beyond the box.
  EXPECT_LT(last, 310);
  EXPECT_GE(last, 302);
  Step(Window, 2);
  EXPECT_TRUE(Window.Focused);
  EXPECT_EQ(86, Window.MarginLeft);
  EXPECT_EQ(220, Window.ItemWidth);
  // The cursor's frame begins 4 pixels left of the choices' margin, 86 - 4 = 82. Its corner pixel
  // is looked up in the composite just below.
  EXPECT_EQ(82, Window.ItemRect(0).Left);
  EXPECT_EQ(CursorBase0, Window.Composite.ScanLine(Window.ItemRect(0).Top)[82]);
  // The choices' text: two spaces in, at 80 + 12.
  EXPECT_GE(TextSpan(40).first, 92);
  EXPECT_LT(TextSpan(40).first, 96);
  Board.Clear();
  Window.Draw(Board);
  EXPECT_EQ(FaceIndex, BoardIndex(16, 176));
  EXPECT_EQ(FaceIndex, BoardIndex(63, 223));
  EXPECT_NE(FaceIndex, BoardIndex(64, 176));
  Screenshot("face-left");
}

TEST_F(MessageWindowTest, FaceOnTheRightStopsTextAtPenX226) {
  ShowFace(true);
  ShowPage({"\\S[2]" + std::string(60, 'a')});
  Window.AddChoice("Yes");
  TypeAll(1000);
  // Letters start at multiples of 6, so 222 is the last start before the limit of 226; the next
  // would be 228. Added to the left margin of 8, this gives column 230.
  const auto [first, last] = TextSpan(8);
  EXPECT_GE(first, 8);
  EXPECT_LT(first, 12);
  // The last letter drawn at pen x 222 (x 230 to 236 with its shadow).
  EXPECT_GE(last, 230);
  EXPECT_LT(last, 238);
  Step(Window, 2);
  // Text and choices both lie 72 pixels further left than with a face on the left, 86 - 72 = 14,
  // while the width of the choices is the same.
  EXPECT_EQ(14, Window.MarginLeft);
  EXPECT_EQ(220, Window.ItemWidth);
  Board.Clear();
  Window.Draw(Board);
  EXPECT_EQ(FaceIndex, BoardIndex(256, 176));
  EXPECT_NE(FaceIndex, BoardIndex(16, 176));
  // Without the event's mark there is no face.
  System->EventMessage = 0;
  // No new page is started here: the mark is consulted when drawing, so clearing it takes the face
  // off the page already shown.
  Board.Clear();
  Window.Draw(Board);
  EXPECT_NE(FaceIndex, BoardIndex(256, 176));
}

// ---------------------------------------------------------------------------------------------------
// Choices and number entry

TEST_F(MessageWindowTest, ChoicesWriteTheCursorOrTheCancelKindsChoice) {
  struct TCase {
    int CancelKind;
    const char* Script;
    int Result; // -1: nothing written
    bool Closes;
    const char* Sound;
  };
  // A cancel kind of 0 makes the key do nothing; otherwise the result is the kind less one. Kind 5
  // therefore writes 4, which none of the three choices can give, so a script can tell a cancel
  // apart. Up from the first choice wraps to the last, which gives 2.
  for (const TCase& c :
       {TCase{0, "1 cancel\n", -1, false, nullptr}, TCase{5, "1 cancel\n", 4, true, "Cancel"},
        TCase{2, "1 cancel\n", 1, true, "Cancel"}, TCase{0, "1 down\n3 decide\n", 1, true, "Decide"},
        TCase{0, "1 up\n3 decide\n", 2, true, "Decide"}}) {
    TKyrgScriptData caller;
    // A marker that no choice can produce, so an unchanged byte proves that nothing was written.
    caller.BlockByte(0) = 0xEE;
    ShowPage({"Which?"});
    Window.AddChoice("A");
    Window.AddChoice("B");
    Window.AddChoice("C");
    Window.CancelKind = c.CancelKind;
    Window.ResultTarget = caller.ResultSlot(0);
    TypeAll();
    Step(Window, 2);
    ASSERT_TRUE(Window.Focused);
    Cadenza.ClearLog();
    UseScript(c.Script);
    Step(Window, 4);
    EXPECT_EQ(c.Result < 0 ? 0xEE : c.Result, caller.BlockByte(0)) << c.CancelKind << " " << c.Script;
    // The key can act up to three frames before this check, so the closing may already have moved
    // past its first state.
    EXPECT_EQ(c.Closes, Window.CloseState > 0) << c.CancelKind << " " << c.Script;
    if (c.Sound) {
      EXPECT_EQ(1, SoundsPlayed(c.Sound)) << c.CancelKind << " " << c.Script;
    }
  }
}

TEST_F(MessageWindowTest, InnChoiceWithTooLittleGoldBuzzesAndStaysOpen) {
  Party.Gold = 50;
  TKyrgScriptData caller;
  caller.BlockByte(0) = 0xEE;
  ShowPage({"\\$Stay for 100G?"});
  Window.AddChoice("\\C[3]Stay");
  Window.AddChoice("\\C[0]Leave");
  Window.CancelKind = 2;
  Window.InnMode = true;
  Window.InnPrice = 100;
  Window.ResultTarget = caller.ResultSlot(0);
  TypeAll();
  Step(Window, 2);
  Cadenza.ClearLog();
  // The cursor is on the first choice, which costs 100 with only 50 at hand. The refusal must
  // leave the result byte alone and keep the choice usable, which the next script relies on.
  UseScript("1 decide\n");
  Step(Window);
  EXPECT_EQ(1, SoundsPlayed("Buzzer"));
  EXPECT_EQ(0, SoundsPlayed("Decide"));
  EXPECT_EQ(0xEE, caller.BlockByte(0));
  EXPECT_TRUE(Window.IsOpen());
  // The second choice is free.
  UseScript("1 down\n3 decide\n");
  Step(Window, 3);
  EXPECT_EQ(1, caller.BlockByte(0));
  EXPECT_EQ(1, SoundsPlayed("Decide"));

  // With enough gold the first choice is taken.
  Party.Gold = 100;
  caller.BlockByte(0) = 0xEE;
  ShowPage({"Stay?"});
  Window.AddChoice("Stay");
  Window.AddChoice("Leave");
  Window.InnMode = true;
  // The price equals the gold at hand, so this pins the border: having exactly enough is enough.
  Window.InnPrice = 100;
  Window.ResultTarget = caller.ResultSlot(0);
  TypeAll();
  Step(Window, 2);
  UseScript("1 decide\n");
  Step(Window);
  EXPECT_EQ(0, caller.BlockByte(0));
}

TEST_F(MessageWindowTest, NumberEntryChangesTheDigitUnderTheCursor) {
  struct TCase {
    const char* Script;
    int32_t Value;
  };
  // Digits wrap, the cursor does not. Down on a 0 gives 9, so 900 on the first digit, but left on
  // the first digit and a third right on the last stay where they are. The keys lie two frames
  // apart, so that each counts as a new press.
  for (const TCase& c : {TCase{"", 0}, TCase{"1 up\n", 100}, TCase{"1 right\n3 right\n5 down\n", 9},
                         TCase{"1 down\n", 900}, TCase{"1 right\n3 up\n5 up\n7 up\n", 30},
                         TCase{"1 right\n3 right\n5 right\n7 up\n", 1}, TCase{"1 left\n3 up\n", 100}}) {
    ShowPage({"How many?"});
    Window.NumberDigits = 3;
    Window.NumberVariable = 7;
    TypeAll();
    Step(Window, 3);
    ASSERT_TRUE(Window.Focused);
    EXPECT_EQ(3, Window.Columns);
    EXPECT_EQ(3, Window.ItemCount);
    EXPECT_EQ(20, Window.MarginLeft);
    EXPECT_EQ(24, Window.MarginTop);
    UseScript(c.Script);
    Step(Window, 8);
    EXPECT_EQ(c.Value, Window.NumberValue) << c.Script;
    // Overwritten before deciding, so the value read back must come from this entry. Otherwise the
    // case that expects 0 could pass without a write.
    System->SetVariable(7, -1);
    UseScript("1 cancel\n");
    Step(Window);
    EXPECT_TRUE(Window.IsOpen()) << "cancel does nothing";
    UseScript("1 decide\n");
    Step(Window);
    EXPECT_EQ(c.Value, System->GetVariable(7)) << c.Script;
    EXPECT_EQ(1, Window.CloseState);
  }
}

TEST_F(MessageWindowTest, NumberEntryDrawsItsDigitsUnderTheText) {
  ShowPage({"How many?"});
  Window.NumberDigits = 3;
  TypeAll();
  Step(Window, 3);
  // Up makes the first digit 1, right moves to the tens, and down wraps that digit from 0 to 9,
  // which gives 190 with the cursor left on the middle digit.
  UseScript("1 up\n3 right\n5 down\n");
  Step(Window, 6);
  EXPECT_EQ(190, Window.NumberValue);
  Board.Clear();
  Window.Draw(Board);
  // The digits "190" at 20, 32 and 44 of the row under the text; the middle one under the cursor.
  TVitrelSheet expected(Window.Width, Window.Height + 16);
  for (int i = 0; i < 3; ++i) Graphic->DrawText(expected, 20 + 12 * i, 24, std::string(1, "190"[i]), 0);
  for (int y = 24; y < 40; ++y)
    for (int x = 16; x < 60; ++x)
      ASSERT_EQ(expected.ScanLine(y)[x], Window.Contents.ScanLine(y)[x]) << x << "," << y;
  // Only the outer digits are compared over the plain box, because the cursor lies behind the
  // middle one. Its frame starts 4 pixels before that digit, 32 - 4 = 28.
  ExpectTextInComposite(20, 24, "1", 0);
  ExpectTextInComposite(44, 24, "0", 0);
  EXPECT_EQ(CursorBase0, Window.Composite.ScanLine(24)[28]);
  Screenshot("number");
  // A face on the left moves them to 92.
  ShowFace(false);
  ShowPage({"How many?"});
  Window.NumberDigits = 2;
  TypeAll();
  Step(Window, 3);
  EXPECT_EQ(92, Window.MarginLeft);
}

TEST_F(MessageWindowTest, ANumberEntryOfTooManyDigitsStaysWithinAVariable) {
  ShowPage({});
  // Far more than a 32-bit variable can hold. The count is cut down in the first frame, before a
  // key can change a digit, and going up and down on the leading digit must come back to exactly
  // 0.
  Window.NumberDigits = 40;
  Step(Window);
  EXPECT_EQ(TKyrMessageWindow::MaxNumberDigits, Window.NumberDigits);
  UseScript("1 up\n3 down\n");
  Step(Window, 4);
  EXPECT_EQ(0, Window.NumberValue);
  Window.Draw(Board);
}

// Choices and a number entry on one page (no command asks for both): the number entry takes the
// choices' place and still holds no more digits than a variable.
TEST_F(MessageWindowTest, ANumberEntryOnAPageWithChoicesTakesTheirPlace) {
  ShowPage({"Q"});
  Window.AddChoice("Yes");
  Window.AddChoice("No");
  Window.NumberDigits = 12;
  Window.NumberVariable = 4;
  TypeAll();
  Step(Window, 2);
  EXPECT_EQ(TKyrMessageWindow::MaxNumberDigits, Window.NumberDigits);
  EXPECT_EQ(TKyrMessageWindow::MaxNumberDigits, Window.Columns);
  // Down wraps the leading digit from 0 to 9. The result of 900000000 has nine digits; with a
  // tenth, values could exceed 2147483647, the largest a 32-bit variable holds.
  UseScript("1 down\n3 decide\n");
  Step(Window, 3);
  EXPECT_EQ(900000000, System->GetVariable(4));
}

// ---------------------------------------------------------------------------------------------------
// Closing

TEST_F(MessageWindowTest, InBattleClosingReleasesAtOnce) {
  // In battle Close drops the sheet and the lines in the same call, with no frames of folding. The
  // second half repeats it in the field, where the sheet stays while the window folds.
  System->SceneId = siBattle;
  ShowPage({"The enemy appears!"});
  Window.Close();
  EXPECT_FALSE(Window.HasSheet());
  EXPECT_TRUE(Window.Lines.empty());
  System->SceneId = siField;
  ShowPage({"x"});
  Window.Close();
  EXPECT_TRUE(Window.HasSheet());
  EXPECT_EQ(1, Window.CloseState);
}

TEST_F(MessageWindowTest, ResetForgetsThePageAndTakesThePosition) {
  TKyrgScriptData caller;
  ShowPage({"x"});
  Window.InnMode = true;
  Window.ResultTarget = caller.ResultSlot(0);
  // Changed after the page was placed, so the position checked below can only have been read by
  // Reset itself.
  System->MessagePosition = 1;
  Window.Reset();
  EXPECT_FALSE(Window.HasSheet());
  EXPECT_FALSE(Window.KeepOpen);
  EXPECT_FALSE(Window.InnMode);
  EXPECT_TRUE(Window.ResultTarget.Expired());
  EXPECT_EQ(1, Window.Position);
  EXPECT_TRUE(Window.ShownLines().empty());
}

} // namespace
