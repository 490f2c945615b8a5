// Script and move-route encodings, page conditions, event pages, map events and common events.
#include "data/EventRecords.h"
#include "data/KyrCommandCodes.h"
#include "support/ChunkWriter.h"

#include <gtest/gtest.h>

#include <functional>

namespace {
using Bytes = std::vector<uint8_t>;

// Builds a whole line in one expression, so the tests use it both to fill a list and to state the
// expected line for a field-by-field comparison. Text and parameters are taken by value and moved
// in, leaving the caller's arguments untouched.
TKyrEventScriptLine Line(int32_t code, int32_t indent, std::string text, std::vector<int32_t> params) {
  TKyrEventScriptLine line;
  line.Code = code;
  line.Indent = indent;
  line.Text = std::move(text);
  line.Params = std::move(params);
  return line;
}
} // namespace

// A line is stored as code, indent, text length, text, parameter count and parameters, each number
// a varint. Four zero bytes are therefore code 0, indent 0, an empty text and no parameters: the
// shortest line there can be.
TEST(EventScript, FourZeroBytesAreOneEndLine) {
  TKyrEventScriptList list;
  list.Decode(Bytes{0, 0, 0, 0});
  ASSERT_EQ(list.Count(), 1);
  EXPECT_EQ(*list.Items(0), Line(0, 0, "", {}));
  EXPECT_EQ(list.Items(1), nullptr);
  EXPECT_EQ(list.Encode(), (Bytes{0, 0, 0, 0}));

  // What Clear leaves in every script carrier.
  TKyrCommonEventItem common(1);
  EXPECT_EQ(common.ScriptLength, 4);
  EXPECT_EQ(common.ScriptBytes.Bytes, (Bytes{0, 0, 0, 0}));
  EXPECT_EQ(common.Script, list);
  EXPECT_FALSE(common.HasScript());
}

// The number looked up is a line's first parameter, and the indent plays no part: the label with
// parameter 7 is found although it sits at indent 1. Lookups are repeated after each kind of edit
// because an answer remembered from before the edit would be stale.
TEST(EventScript, TheFirstLineOfACodeAndNumberIsFoundAndFollowsEveryChangeOfTheLines) {
  TKyrEventScriptList list;
  for (const auto& line :
       {Line(KyrCmd::ShowMessage, 0, "", {5}), Line(KyrCmd::Label, 0, "", {5}),
        Line(KyrCmd::Label, 1, "", {7}), Line(KyrCmd::Label, 0, "", {5}), Line(0, 0, "", {})})
    list.Add(line);
  EXPECT_EQ(list.FirstLineWith(KyrCmd::Label, 5), 1) << "the first of two wins";
  EXPECT_EQ(list.FirstLineWith(KyrCmd::Label, 7), 2);
  EXPECT_EQ(list.FirstLineWith(KyrCmd::Label, 9), -1);
  EXPECT_EQ(list.FirstLineWith(KyrCmd::ShowMessage, 5), 0) << "another code has a table of its own";

  // A copy answers alike; a change of either leaves the other as it was.
  TKyrEventScriptList copy = list;
  copy.Items(0)->Code = KyrCmd::Label;
  EXPECT_EQ(copy.FirstLineWith(KyrCmd::Label, 5), 0) << "a line changed in place";
  EXPECT_EQ(list.FirstLineWith(KyrCmd::Label, 5), 1);
  list.Lines().erase(list.Lines().begin() + 1);
  EXPECT_EQ(list.FirstLineWith(KyrCmd::Label, 5), 2) << "lines removed";
  list.Add(Line(KyrCmd::Label, 0, "", {9}));
  EXPECT_EQ(list.FirstLineWith(KyrCmd::Label, 9), 4) << "a line added";
  // Decoding replaces the lines rather than appending to them: label 5 is now at 0, as in the
  // copy, and label 9, which the copy lacks, is gone.
  list.Decode(copy.Encode());
  EXPECT_EQ(list.FirstLineWith(KyrCmd::Label, 5), 0) << "lines decoded";
  EXPECT_EQ(list.FirstLineWith(KyrCmd::Label, 9), -1);
  list.Clear();
  EXPECT_EQ(list.FirstLineWith(KyrCmd::Label, 5), -1);
}

// The search starts at From itself, not after it, and returns the first index whose indent equals
// the one asked for, or -1. The rows cover both ways of finding it, which must agree, plus starts
// outside the list.
TEST(EventScript, TheNextLineAtAnIndentIsFoundFromTheTableOrBySearchingAndFollowsChanges) {
  TKyrEventScriptList list;
  // Indents 0 1 2 1 0 3 0, then the closing line.
  for (int32_t indent : {0, 1, 2, 1, 0, 3, 0, 0}) list.Add(Line(10110, indent, "", {}));
  struct TCase {
    int32_t From, Indent, Expected;
  };
  const TCase cases[] = {
      {1, 0, 4},  // after a line of indent 0: its block ends at the next 0 (table)
      {2, 1, 3},  // after a line of indent 1 (table)
      {5, 0, 6},  // the line before has indent 0: the next 0 after it
      {3, 0, 4},  // the line before has indent 2: searched
      {1, 3, 5},  // searched, past lines of other indents
      {6, 2, -1}, // none left
      {8, 0, -1}, // past the end
      {0, 0, 0},  // the first line itself
      {-4, 1, 1}, // before the start: from the first line
  };
  for (const TCase& c : cases)
    EXPECT_EQ(list.NextLineAtIndent(c.From, c.Indent), c.Expected) << c.From << " " << c.Indent;
  // A line changed in place moves the answer.
  list.Items(2)->Indent = 0;
  EXPECT_EQ(list.NextLineAtIndent(1, 0), 2);
  list.Lines().erase(list.Lines().begin() + 2);
  EXPECT_EQ(list.NextLineAtIndent(1, 0), 3);
}

TEST(EventScript, LinesDecodeBackToBackWithEmptyStringsAndNegativeParameters) {
  TChunkWriter in;
  // The text holds a byte above 0x7F. It has to come back unchanged, since the length prefix
  // counts bytes and the decoder does no conversion.
  in.VarInt(10110).VarInt(0).Text("Hello\x81\x40world").VarInt(0); // no parameters
  in.VarInt(10).VarInt(1).Text("").VarInt(3).VarInt(-1).VarInt(300).VarInt(0);
  in.VarInt(0).VarInt(0).Text("").VarInt(0);
  TKyrEventScriptList list;
  list.Decode(in.Bytes);
  ASSERT_EQ(list.Count(), 3);
  EXPECT_EQ(*list.Items(0), Line(10110, 0, "Hello\x81\x40world", {}));
  EXPECT_EQ(*list.Items(1), Line(10, 1, "", {-1, 300, 0}));
  EXPECT_EQ(list.Encode(), in.Bytes);
  // -1 takes five bytes.
  Bytes minusOne = TChunkWriter().VarInt(1).VarInt(0).Text("").VarInt(1).VarInt(-1).Bytes;
  // A varint carries 7 bits a byte, so the 32 bits of -1 need five. Code, indent, text length and
  // count take one byte each: 4 + 5 = 9.
  EXPECT_EQ(minusOne.size(), 9u);
  list.Decode(minusOne);
  EXPECT_EQ(list.Items(0)->Param(0), -1);
}

// Reading outside the parameters gives 0 and writing outside them does nothing; in particular
// SetParam(2, 9) on two parameters does not grow the list. Only ResizeParams changes the count,
// filling new places with 0 and treating a negative count as 0.
TEST(EventScript, ParameterAccessIsBoundedByTheCount) {
  TKyrEventScriptLine line = Line(1, 0, "", {5, 6});
  EXPECT_EQ(line.Param(1), 6);
  EXPECT_EQ(line.Param(2), 0);
  EXPECT_EQ(line.Param(-1), 0);
  line.SetParam(2, 9);
  line.SetParam(-1, 9);
  EXPECT_EQ(line.Params, (std::vector<int32_t>{5, 6}));
  line.SetParam(0, 7);
  line.ResizeParams(3);
  EXPECT_EQ(line.Params, (std::vector<int32_t>{7, 6, 0}));
  line.ResizeParams(-2);
  EXPECT_EQ(line.ParamCount(), 0);
}

TEST(EventScript, CutOrHostileLinesRaiseTheReadError) {
  Bytes good = TChunkWriter().VarInt(300).VarInt(2).Text("abc").VarInt(2).VarInt(-1).VarInt(7).Bytes;
  // The 14 bytes hold a single line, so each cut from 1 to 13 falls inside it. Cut 0 is left out
  // because an empty block is no damage: it decodes to no lines.
  for (size_t cut = 1; cut < good.size(); ++cut) {
    TKyrEventScriptList list;
    // A line is put in first so that the count of 0 below shows that a failed decode drops the old
    // contents too, not just the partly read line.
    list.Add(Line(1, 0, "", {}));
    EXPECT_THROW(list.Decode(good.data(), cut), EStreamReadError) << cut;
    EXPECT_EQ(list.Count(), 0) << cut;
  }
  for (const Bytes& bad :
       {TChunkWriter().VarInt(1).VarInt(0).VarInt(-1).VarInt(0).Bytes,           // negative text
        TChunkWriter().VarInt(1).VarInt(0).Text("").VarInt(CatalogMaxInt).Bytes, // huge count
        TChunkWriter().VarInt(1).VarInt(0).Text("").VarInt(-3).Bytes}) {         // negative count
    TKyrEventScriptList list;
    EXPECT_THROW(list.Decode(bad), EStreamReadError);
  }
}

TEST(EventScriptCarrier, LinesAreEncodedBeforeWritingAndDecodedAfterReading) {
  TKyrCommonEventItem ev(3);
  ev.Name = "Parallel";
  ev.Trigger = TKyrCommonEventItem::TriggerParallel;
  ev.SwitchCondition = 1;
  ev.SwitchId = 12;
  ev.Script.Clear();
  ev.Script.Add(Line(10110, 0, "Hi", {}));
  ev.Script.Add(Line(10310, 0, "", {0, 1, 0, 0, -5}));
  ev.Script.Add(Line(0, 0, "", {}));
  Bytes first = ev.SaveToBytes();
  Bytes script = ev.Script.Encode();
  // ScriptLength was not set by the test: saving encodes Script and stores the size of the result
  // here, along with the bytes.
  EXPECT_EQ(ev.ScriptLength, static_cast<int32_t>(script.size()));

  // Chunks are written in ascending ID order, each as ID, length and payload. The event's own ID,
  // 3, is not among them, so the reader has to be given it.
  TChunkWriter expect;
  expect.StringChunk(1, "Parallel").Chunk(11, {4}).Chunk(12, {1}).IntChunk(13, 12);
  expect.IntChunk(21, static_cast<int32_t>(script.size())).Chunk(22, script).End();
  EXPECT_EQ(first, expect.Bytes);

  TKyrCommonEventItem back(3);
  back.LoadFromBytes(first);
  EXPECT_EQ(back.Script, ev.Script);
  EXPECT_TRUE(back.HasScript());
  EXPECT_EQ(back.SaveToBytes(), first);
}

// The eight bytes are two lines of four bytes each. Decoding covers the stated length, held
// between 0 and the size of the buffer: 4 gives one line, 500 is cut back to 8 and gives two, and
// -7 gives none. With no length chunk the cleared value of 4 stays in force, hence one line.
TEST(EventScriptCarrier, StoredLengthAndBufferAreReadIndependently) {
  Bytes script =
      TChunkWriter().VarInt(10).VarInt(0).Text("").VarInt(0).VarInt(0).VarInt(0).Text("").VarInt(0).Bytes;
  ASSERT_EQ(script.size(), 8u);
  struct Case {
    int32_t length; // -2: no length chunk
    int32_t lines;
  };
  for (const Case& c : {Case{8, 2}, Case{4, 1}, Case{-2, 1}, Case{500, 2}, Case{0, 0}, Case{-7, 0}}) {
    TChunkWriter in;
    if (c.length != -2) in.IntChunk(21, c.length);
    in.Chunk(22, script).End();
    TKyrCommonEventItem ev(1);
    ev.LoadFromBytes(in.Bytes);
    EXPECT_EQ(ev.Script.Count(), c.lines) << c.length;
  }
  // A length that cuts a line in two is damage.
  TKyrCommonEventItem ev(1);
  // Three bytes end just before the first line's parameter count, so the decoder runs out in the
  // middle of a line.
  EXPECT_THROW(ev.LoadFromBytes(TChunkWriter().IntChunk(21, 3).Chunk(22, script).End().Bytes),
               EStreamReadError);
}

TEST(MoveRoute, DecodesTheCommandsAndTheirParameters) {
  TChunkWriter cmds;
  // One command of 6 bytes: the code, a length byte, three letters and the graphic index. This is
  // the 6 stated in the length chunk.
  cmds.VarInt(34).Text("abc").VarInt(5);
  TKyrMoveRoute route;
  route.LoadFromBytes(TChunkWriter().IntChunk(11, 6).Chunk(12, cmds.Bytes).End().Bytes);
  ASSERT_EQ(route.Count(), 1);
  EXPECT_EQ(route.Items(0)->Code, 34);
  EXPECT_EQ(route.Items(0)->GraphicName, "abc");
  EXPECT_EQ(route.Items(0)->GraphicIndex, 5);
  EXPECT_EQ(route.Items(1), nullptr);
  EXPECT_EQ(route.Repeat, 1);
  EXPECT_EQ(route.Skippable, 0);

  TChunkWriter all;
  // How many values follow a code depends on the code: here 32 and 33 take a switch ID, 35 takes a
  // name and three numbers, and 0 and 11 take nothing. Misjudging one command would shift all
  // those after it, so the plain 11 at the end shows that the reader is still in step.
  all.VarInt(0)
      .VarInt(32)
      .VarInt(7)
      .VarInt(33)
      .VarInt(200)
      .VarInt(35)
      .Text("Step")
      .VarInt(80)
      .VarInt(120)
      .VarInt(50);
  all.VarInt(11);
  // Takes the buffer, its size and the stated length separately, as a record's two chunks supply
  // them, and replaces the command read before.
  route.SetFromBytes(all.Bytes.data(), all.Bytes.size(), static_cast<int32_t>(all.Bytes.size()));
  ASSERT_EQ(route.Count(), 5);
  EXPECT_EQ(route.Items(1)->SwitchId, 7);
  EXPECT_EQ(route.Items(2)->Code, 33);
  EXPECT_EQ(route.Items(2)->SwitchId, 200);
  EXPECT_EQ(route.Items(3)->SoundName, "Step");
  EXPECT_EQ(route.Items(3)->Volume, 80);
  EXPECT_EQ(route.Items(3)->Tempo, 120);
  EXPECT_EQ(route.Items(3)->Balance, 50);
  EXPECT_EQ(route.Items(4)->Code, 11);
  EXPECT_EQ(route.Encode(), all.Bytes);
}

TEST(MoveRoute, LengthChunkBoundsTheDecoding) {
  Bytes cmds = TChunkWriter().VarInt(1).VarInt(2).VarInt(3).Bytes;
  struct Case {
    int32_t length; // -2: no length chunk
    int32_t commands;
  };
  // Without a length chunk nothing is decoded, because a cleared route has length 0, unlike a
  // script, whose cleared length is 4. A length of 99 is held to the three bytes present.
  for (const Case& c : {Case{-2, 0}, Case{0, 0}, Case{2, 2}, Case{3, 3}, Case{99, 3}, Case{-1, 0}}) {
    TChunkWriter in;
    if (c.length != -2) in.IntChunk(11, c.length);
    in.Chunk(12, cmds).End();
    TKyrMoveRoute route;
    route.LoadFromBytes(in.Bytes);
    EXPECT_EQ(route.Count(), c.commands) << c.length;
  }
  // A command cut off by the end of its block.
  Bytes cut = TChunkWriter().VarInt(35).Text("Step").VarInt(80).Bytes;
  TKyrMoveRoute route;
  EXPECT_THROW(route.LoadFromBytes(TChunkWriter().IntChunk(11, 7).Chunk(12, cut).End().Bytes),
               EStreamReadError);
  EXPECT_THROW(route.SetFromBytes(cut.data(), cut.size(), 99), EStreamReadError);
  EXPECT_EQ(route.Count(), 0);
}

TEST(MoveRoute, SamenessComparesCodesOnly) {
  // Only code 32 gets its parameter written; for the other codes used here the second number of
  // the pair is a filler.
  auto make = [](std::vector<std::pair<int32_t, int32_t>> cmds) {
    TChunkWriter w;
    for (auto [code, param] : cmds) {
      w.VarInt(code);
      if (code == 32) w.VarInt(param);
    }
    TKyrMoveRoute r;
    r.SetFromBytes(w.Bytes.data(), w.Bytes.size(), static_cast<int32_t>(w.Bytes.size()));
    return r;
  };
  TKyrMoveRoute a = make({{1, 0}, {32, 5}, {2, 0}});
  // Switch 5 against switch 9 still counts as the same. A differing number of commands or a
  // different order does not.
  EXPECT_TRUE(a.SameAs(make({{1, 0}, {32, 9}, {2, 0}})));
  EXPECT_FALSE(a.SameAs(make({{1, 0}, {32, 5}})));
  EXPECT_FALSE(a.SameAs(make({{1, 0}, {2, 0}, {32, 5}})));
  EXPECT_TRUE(TKyrMoveRoute().SameAs(TKyrMoveRoute()));
}

TEST(MoveRoute, WriteReadWriteKeepsEveryField) {
  TKyrMoveRoute route;
  TChunkWriter cmds;
  cmds.VarInt(3).VarInt(34).Text("Hero2").VarInt(7).VarInt(32).VarInt(1);
  // The stated 1000 exceeds the data on purpose. The length chunk expected below holds the real
  // size, 11, so the overstated length is not carried into the output.
  route.SetFromBytes(cmds.Bytes.data(), cmds.Bytes.size(), 1000);
  route.Repeat = 0;
  route.Skippable = 1;
  Bytes first = route.SaveToBytes();
  EXPECT_EQ(first, TChunkWriter()
                       .IntChunk(11, static_cast<int32_t>(cmds.Bytes.size()))
                       .Chunk(12, cmds.Bytes)
                       .Chunk(21, {0})
                       .Chunk(22, {1})
                       .End()
                       .Bytes);
  TKyrMoveRoute back;
  back.LoadFromBytes(first);
  EXPECT_EQ(back.Commands, route.Commands);
  EXPECT_EQ(back.SaveToBytes(), first);
  // An empty route is written as an empty buffer.
  EXPECT_EQ(TKyrMoveRoute().SaveToBytes(), TChunkWriter().Chunk(12, Bytes{}).End().Bytes);
}

TEST(EventCondition, HeroIsClearedToOneButOnlyZeroIsOmitted) {
  TKyrEventCondition c;
  EXPECT_EQ(c.SwitchAId, 1);
  EXPECT_EQ(c.SwitchBId, 1);
  EXPECT_EQ(c.VariableId, 1);
  EXPECT_EQ(c.ItemId, 1);
  EXPECT_EQ(c.HeroId, 1);
  // Chunk 1, the flags, is written even when 0. The hero is written as 1 because its writer's
  // default is 0, while the switches, variable and item are omitted at 1. Cleared value and
  // writer's default are thus separate things.
  EXPECT_EQ(c.SaveToBytes(), TChunkWriter().Chunk(1, {0}).IntChunk(7, 1).End().Bytes);
  c.HeroId = 0;
  c.Flags = TKyrEventCondition::SwitchA | TKyrEventCondition::Timer;
  c.TimerSeconds = 30;
  EXPECT_EQ(c.SaveToBytes(), TChunkWriter().Chunk(1, {33}).IntChunk(8, 30).End().Bytes);
  // Reading that back gives hero 1 again: the omitted 0 is not restored.
  TKyrEventCondition back;
  back.LoadFromBytes(c.SaveToBytes());
  EXPECT_EQ(back.HeroId, 1);
  EXPECT_EQ(back.Flags, 33);
}

TEST(EventPage, DefaultsAndNonDefaultRoundTrip) {
  TKyrEventPageItem page(1);
  EXPECT_EQ(page.Direction, 2);
  EXPECT_EQ(page.Pattern, 1);
  EXPECT_EQ(page.MoveFrequency, 3);
  EXPECT_EQ(page.MoveSpeed, 3);
  EXPECT_EQ(page.Route.Repeat, 1);
  EXPECT_EQ(page.Script.Count(), 1);

  // Most values from here on differ from the cleared ones; a field left at its default could be
  // omitted from the output, and the round trip would then prove nothing about it.
  page.Condition.Flags = TKyrEventCondition::Variable;
  page.Condition.VariableId = 4;
  page.Condition.VariableValue = -20;
  page.GraphicName = "People1";
  page.GraphicIndex = 6;
  page.Direction = 3;
  page.Pattern = 0;
  page.Translucent = 1;
  page.MoveType = 6;
  page.MoveFrequency = 8;
  page.Trigger = 4;
  page.Layer = 1;
  page.NoOverlap = 1;
  page.AnimationType = 5;
  page.MoveSpeed = 6;
  // Four bytes but three commands: 2, 2, and 33 with switch 9. The switch is checked separately
  // after loading, since SameAs looks at codes only.
  Bytes cmds = TChunkWriter().VarInt(2).VarInt(2).VarInt(33).VarInt(9).Bytes;
  page.Route.SetFromBytes(cmds.data(), cmds.size(), 4);
  page.Script.Clear();
  page.Script.Add(Line(10110, 0, "Hello", {}));
  page.Script.Add(Line(0, 0, "", {}));
  Bytes first = page.SaveToBytes();

  TKyrEventPageItem back(1);
  back.LoadFromBytes(first);
  EXPECT_EQ(back.Condition.VariableValue, -20);
  EXPECT_EQ(back.GraphicName, "People1");
  EXPECT_EQ(back.Direction, 3);
  EXPECT_EQ(back.Pattern, 0);
  EXPECT_EQ(back.AnimationType, 5);
  EXPECT_EQ(back.MoveSpeed, 6);
  EXPECT_TRUE(back.Route.SameAs(page.Route));
  EXPECT_EQ(back.Route.Items(2)->SwitchId, 9);
  EXPECT_EQ(back.Script, page.Script);
  EXPECT_EQ(back.SaveToBytes(), first);

  TKyrEventPageItem copy(2);
  copy.Assign(page);
  EXPECT_EQ(copy.Script, page.Script);
  EXPECT_EQ(copy.Route.Commands, page.Route.Commands);
}

TEST(MapEvent, ClearKeepsOnePageAndLoadingReplacesIt) {
  TKyrEventItem ev(4);
  ASSERT_EQ(ev.Pages.Count(), 1);
  EXPECT_EQ(ev.Pages.Items(0)->ID, 1);

  TChunkWriter pages;
  // The file lists page 3 before page 2, yet index 0 is expected to hold page 2: the list is kept
  // in ID order. The default page 1 is dropped, so looking it up raises the error further down.
  pages.VarInt(2).VarInt(3).Chunk(23, {1}).End().VarInt(2).Chunk(33, {3}).End();
  TChunkWriter in;
  in.StringChunk(1, "Chest").IntChunk(2, 12).IntChunk(3, 7).Chunk(5, pages).End();
  ev.LoadFromBytes(in.Bytes);
  EXPECT_EQ(ev.Name, "Chest");
  EXPECT_EQ(ev.X, 12);
  EXPECT_EQ(ev.Y, 7);
  ASSERT_EQ(ev.Pages.Count(), 2);
  EXPECT_EQ(ev.Pages.CheckedIndex(0).ID, 2);
  EXPECT_EQ(ev.Pages.CheckedGet(3).Direction, 1);
  EXPECT_EQ(ev.Pages.CheckedGet(2).Trigger, 3);

  // Without a page chunk the default page stays.
  TKyrEventItem bare(1);
  bare.LoadFromBytes(TChunkWriter().IntChunk(2, 1).End().Bytes);
  EXPECT_EQ(bare.Pages.Count(), 1);

  TKyrEvent events;
  events.Get(2).Assign(ev);
  EXPECT_EQ(events.CheckedGet(2).Pages.Count(), 2);
  TKyrCommonEvent commons;
  commons.AddNew();
  struct Case {
    std::function<void()> lookup;
    const char* message;
  };
  for (const Case& c : {Case{[&] { ev.Pages.CheckedGet(1); }, "Invalid Event Page"},
                        Case{[&] { ev.Pages.CheckedIndex(2); }, "Invalid Event Page"},
                        Case{[&] { events.CheckedGet(1); }, "Invalid Event Name"},
                        Case{[&] { events.CheckedIndex(1); }, "Invalid Event Name"},
                        Case{[&] { commons.CheckedGet(2); }, "Invalid Common Event"},
                        Case{[&] { commons.CheckedIndex(-1); }, "Invalid Common Event"}}) {
    try {
      c.lookup();
      // Reached only when the lookup raised nothing; without it a lookup that wrongly succeeds
      // would pass unnoticed.
      ADD_FAILURE() << c.message;
    } catch (const EZanError& e) {
      EXPECT_STREQ(e.what(), c.message);
    }
  }
}

TEST(CommonEvent, DefaultRecordBytes) {
  TKyrCommonEventItem ev(1);
  EXPECT_EQ(ev.Trigger, TKyrCommonEventItem::TriggerCall);
  EXPECT_EQ(ev.SwitchId, 1);
  // The trigger is written although it holds its cleared value, while the script length of 4 is
  // left out. A reader therefore depends on clearing the length to 4 to decode the script bytes
  // that follow.
  EXPECT_EQ(ev.SaveToBytes(), TChunkWriter().Chunk(11, {5}).Chunk(22, {0, 0, 0, 0}).End().Bytes);
}

// The second event has two pages, one with an extra script line and a route, so the cuts also fall
// inside nested lists and encoded blocks. Every cut must raise the read error, even cut 0, as a
// list needs at least its item count. No partly read events may remain.
TEST(MapEvent, TruncatedEventListsFailCleanly) {
  TKyrEvent events;
  events.Get(1).Name = "A";
  events.Get(2).Pages.Get(2).Script.Add(Line(10, 0, "x", {1, 2, 3}));
  events.Get(2).Pages.Get(2).Route.SetFromBytes(Bytes{34, 1, 'g', 2}.data(), 4, 4);
  Bytes full = events.SaveToBytes();
  for (size_t cut = 0; cut < full.size(); ++cut) {
    TKyrEvent back;
    EXPECT_THROW(back.LoadFromBytes(Bytes(full.begin(), full.begin() + static_cast<long>(cut))),
                 EStreamReadError)
        << cut;
    EXPECT_EQ(back.Count(), 0);
  }
  TKyrEvent back;
  back.LoadFromBytes(full);
  EXPECT_EQ(back.SaveToBytes(), full);
}

TEST(EventScriptCarrier, FieldsSetThroughTheTableAreDecodedOnRequest) {
  TKyrEventPageItem page(1);
  Bytes script = TChunkWriter()
                     .VarInt(10)
                     .VarInt(0)
                     .Text("t")
                     .VarInt(1)
                     .VarInt(5)
                     .VarInt(0)
                     .VarInt(0)
                     .Text("")
                     .VarInt(0)
                     .Bytes;
  const TCatalogTable& t = page.Table();
  t.FindField("script")->SetBytes(page, script);
  // The length must be set along with the bytes: the cleared 4 would end the first line before its
  // parameter count. The script is 10 bytes, 6 for the first line and 4 for the closing one.
  t.FindField("script_length")->SetInt(page, static_cast<int32_t>(script.size()));
  // Setting fields through the table changes only the stored bytes and length; this call decodes
  // them into Script. It has to come before saving, which encodes Script back over the stored
  // bytes.
  page.FieldsChanged();
  ASSERT_EQ(page.Script.Count(), 2);
  EXPECT_EQ(page.Script.Items(0)->Param(0), 5);
  page.SaveToBytes();
  EXPECT_EQ(page.ScriptBytes.Bytes, script);
}
