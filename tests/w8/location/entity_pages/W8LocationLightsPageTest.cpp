/*
 * Tests the light page together with the rules and frame commands of its entry dialog. Page tests
 * run commands through a fake editor and compare its files, rows, messages and logged calls; undo
 * and redo go through the editor's model, which is handed this page to replay on. Dialog tests
 * call the free functions directly on a light or the level data, so no page is needed there.
 * Frames are numbered from 0 in calls and from 1 in text, and -1 stands for all frames at once.
 */
#include "w8/location/entity_pages/W8LocationLightsPage.h"

#include "platform/CodePage.h"
#include "tests/fixtures/LocationEditorHarness.h"
#include "tests/fixtures/W8PvlFixtures.h"
#include "w8/location/W8EntityClipboard.h"
#include "w8/location/entity_pages/W8LightEntry.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <functional>
#include <tuple>

namespace {

using fixtures::FakeLocationEditor;

// The demo courtyard (location 0) has "lamp1" (static), "flicker" (animated, no frames) and "Sun" (three
// frames); the hall (location 1) has "torch" and "torch1".
struct LightsPage {
    explicit LightsPage(const std::string& name, int location = 0) : editor(name, location), page(editor) {
        page.SetVisible(true);
        page.UpdateContents();
    }
    int RowOf(const std::wstring& name) const {
        // Gives the first row with that name; a missing name yields -1, which is no valid row.
        for (std::size_t i = 0; i < page.Rows().size(); ++i)
            if (page.Rows()[i].cells[0] == name)
                return int(i);
        return -1;
    }
    std::vector<std::wstring> Names() const {
        std::vector<std::wstring> names;
        for (const W8PageRow& row : page.Rows())
            names.push_back(row.cells[0]);
        return names;
    }
    bool Undo() {
        std::wstring status;
        std::uint32_t colour = 0;
        // The model asks for the page a step belongs to by number. One page exists here, so the
        // number is ignored and the same page returned.
        return editor.model->UndoStep([this](int) { return &page; }, status, colour);
    }
    bool Redo() {
        std::wstring status;
        std::uint32_t colour = 0;
        // Redo looks its page up as undo does; status and colour are required outputs that these
        // tests do not examine.
        return editor.model->RedoStep([this](int) { return &page; }, status, colour);
    }
    // The page is constructed from the editor and so must be declared after it.
    FakeLocationEditor editor;
    W8LocationLightsPage page;
};

TEST(LocationLightsPage, ListsTheLightsWithTheirCapsAndCount) {
    LightsPage lights("lights-rows");
    ASSERT_EQ(lights.Names(), (std::vector<std::wstring>{L"lamp1", L"flicker", L"Sun"}));
    EXPECT_EQ(lights.page.CountText(), L"3");
    const W8PageRow& lamp = lights.page.Rows()[0];
    EXPECT_EQ(lamp.cells[1], L"{1.0000, 0.5000, 0.2500}");
    EXPECT_EQ(lamp.cells[4], L"") << "not animated";
    EXPECT_EQ(lights.page.Rows()[1].cells[4], L"yes");
    // Coordinates in the order x, z, y.
    EXPECT_EQ(lamp.cells[7], L"{1.0000, 1.0000, 2.0000}");
    EXPECT_EQ(lights.page.GetTransformCaps(0), 0x63) << "a static light cannot turn";
    EXPECT_EQ(lights.page.GetTransformCaps(1), 0x63) << "one frame or none";
    // Compared with the mask 0x63 of the other two, the bits 0x180 are added.
    EXPECT_EQ(lights.page.GetTransformCaps(2), 0x3E3) << "a path of three frames turns";
    EXPECT_EQ(lights.page.GetEntityScale(0).x, 3.0f);
    EXPECT_EQ(lights.page.SelectedRows(), std::vector<int>{0}) << "the first row is selected";
}

// Each command is one step: undo gives back the files as they were, redo the files after the command.
TEST(LocationLightsPage, EveryCommandIsOneStepUndoneAndRedoneExactly) {
    const std::vector<std::pair<const char*, std::function<bool(LightsPage&)>>> commands = {
        {"modify",
         [](LightsPage& l) {
             // The callback stands in for the dialog: it edits the light it is given and returns
             // true for OK.
             l.page.SetEditLight([](W8LocationLight& light, std::int32_t) {
                 light.SetIntensity(4.5f);
                 return true;
             });
             return l.page.ModifyLight(0);
         }},
        {"delete",
         [](LightsPage& l) {
             l.editor.answers = {vl::kIdYes};
             // Uses "flicker" because the page refuses to delete the sun.
             return l.page.DeleteLight(l.RowOf(L"flicker"), true);
         }},
        {"move",
         [](LightsPage& l) {
             l.page.SelectEntity(0, 19, -1, -1);
             l.page.BeginTransform(kTransformMove);
             // Two moves inside one begin and end pair add up, 1.0 + 0.5 + 0.5 = 2.0, and must
             // still count as a single step.
             l.page.MoveSelection({0.5f, 0, 0});
             l.page.MoveSelection({0.5f, 0, 0});
             l.page.EndTransform(kTransformMove);
             return l.editor.GetPVL().GetLight(0)->GetPosition().x == 2.0f;
         }},
        {"radius",
         [](LightsPage& l) {
             l.page.SelectEntity(0, 19, -1, -1);
             l.page.BeginTransform(kTransformScale);
             // A light has one radius, so the three components are equal; the value replaces the
             // old radius of 3 and is not multiplied with it.
             l.page.ScaleSelection({7, 7, 7});
             l.page.EndTransform(kTransformScale);
             return l.editor.GetPVL().GetLight(0)->GetRadius() == 7.0f;
         }},
        {"paste from the other location",
         [](LightsPage& l) {
             // "torch" is the hall's row 0. The name is free in the courtyard, so it is kept and
             // the light becomes row 3.
             GetW8EntityClipboard().Copy(1, 19, {0});
             l.page.PasteFromClipboard();
             return l.page.Rows().size() == 4 && l.page.Rows()[3].cells[0] == L"torch";
         }},
        {"add new from a picked light",
         [](LightsPage& l) {
             // Picks light 0 of level 0, "lamp1", as the pattern. That name is taken, so the new
             // light is numbered "lamp2".
             l.page.SetPickLight([](int& level, std::int32_t& index) {
                 level = 0;
                 index = 0;
                 return true;
             });
             // Accepts only when the index is -1, which proves that the dialog was opened for a
             // new light and not for the picked one.
             l.page.SetEditLight([](W8LocationLight&, std::int32_t index) { return index == -1; });
             return l.page.AddNewLight() == 3 && l.page.Rows()[3].cells[0] == L"lamp2";
         }},
    };
    for (const auto& [name, command] : commands) {
        SCOPED_TRACE(name);
        LightsPage lights(std::string("lights-step-") + name);
        const auto before = lights.editor.Files();
        const std::size_t steps = lights.editor.model->Undo().GetStepCount();
        ASSERT_TRUE(command(lights));
        EXPECT_EQ(lights.editor.model->Undo().GetStepCount(), steps + 1);
        EXPECT_TRUE(lights.editor.model->IsModified());
        const auto after = lights.editor.Files();
        ASSERT_NE(before, after);
        ASSERT_TRUE(lights.Undo());
        EXPECT_EQ(lights.editor.Files(), before);
        // Checks that the rows were refilled after the undo, which the comparison of files cannot
        // show.
        EXPECT_EQ(lights.page.Rows().size(), lights.editor.GetPVL().Lights().size());
        ASSERT_TRUE(lights.Redo());
        EXPECT_EQ(lights.editor.Files(), after);
    }
}

TEST(LocationLightsPage, ARelitTerrainIsToldToTheTerrainPage) {
    LightsPage lights("lights-relit");
    lights.page.SelectEntity(0, 19, -1, -1);
    lights.page.BeginTransform(kTransformMove);
    lights.page.MoveSelection({0, -1.5f, 0});
    // The fake editor logs calls as text, so the number of equal entries tells how often the
    // notice was sent. Relighting on each move would send it before the transform ends.
    EXPECT_EQ(std::count(lights.editor.calls.begin(), lights.editor.calls.end(), "notify 19 15 3"), 0)
        << "the terrain is relit only when the transform ends";
    lights.page.EndTransform(kTransformMove);
    EXPECT_EQ(std::count(lights.editor.calls.begin(), lights.editor.calls.end(), "notify 19 15 3"), 1);
}

TEST(LocationLightsPage, TheSunStaysOneAndNamesAreNumbered) {
    LightsPage lights("lights-sun");
    // The sun is not deleted.
    lights.editor.answers = {vl::kIdYes};
    // The answer is already set to yes, so the refusal comes from the page's own rule and not from
    // a declined question.
    EXPECT_FALSE(lights.page.DeleteLight(lights.RowOf(L"Sun"), true));
    ASSERT_FALSE(lights.editor.messages.empty());
    EXPECT_EQ(lights.editor.messages.back(), L"Light Sources that serve as the Sun cannot be deleted!");
    EXPECT_EQ(lights.editor.GetPVL().Lights().size(), 3u);
    // Pasting the sun and a lamp within the location: the sun is left out silently, the lamp is numbered.
    lights.editor.messages.clear();
    // Row 2 is the sun and row 0 is "lamp1". With the sun first, the test also shows that leaving
    // it out does not stop the rest of the paste.
    GetW8EntityClipboard().Copy(0, 19, {2, 0});
    lights.page.PasteFromClipboard();
    EXPECT_EQ(lights.Names(), (std::vector<std::wstring>{L"lamp1", L"flicker", L"Sun", L"lamp2"}));
    EXPECT_TRUE(lights.editor.messages.empty());
    EXPECT_EQ(lights.editor.model->Undo().GetStepCount(), 1u) << "one addition, nothing for the sun";

    // In the hall: torch1 exists, so a pasted torch1 becomes torch2.
    LightsPage hall("lights-hall", 1);
    GetW8EntityClipboard().Copy(1, 19, {1});
    hall.page.PasteFromClipboard();
    EXPECT_EQ(hall.Names(), (std::vector<std::wstring>{L"torch", L"torch1", L"torch2"}));
}

TEST(LocationLightsPage, ANameThatCannotBeNumberedFurtherIsRefused) {
    LightsPage lights("lights-long-name");
    // A copy, so renaming it leaves the stored light 0 as it is.
    W8LocationLight light = *lights.editor.GetPVL().GetLight(0);
    light.SetName(L"abcdefghijklmnopqr9", 1252);
    // The name has 19 characters and is still free, so the light is added at index 3 as it stands.
    ASSERT_EQ(lights.page.AddLight(light, false), 3);
    lights.editor.messages.clear();
    // The same name again would have to end in 10 and take 20 characters, so the addition fails
    // with -1, one message and no new light.
    EXPECT_EQ(lights.page.AddLight(light, false), -1);
    EXPECT_EQ(lights.editor.GetPVL().Lights().size(), 4u);
    ASSERT_EQ(lights.editor.messages.size(), 1u);
    EXPECT_NE(lights.editor.messages[0].find(L"not unique"), std::wstring::npos);
}

TEST(LocationLightsPage, TheFrameSelectorMovesOneFrameOrAll) {
    LightsPage lights("lights-frames");
    const int sun = lights.RowOf(L"Sun");
    lights.page.OnListSelectionChanged({sun});
    // The selector depends on the selection having been passed on, so this call belongs after the
    // change of rows.
    lights.page.SyncSelection();
    ASSERT_TRUE(lights.page.IsFrameSelectorEnabled());
    EXPECT_EQ(lights.page.FrameText(), L"All (3)");
    // The selector starts at All, the lowest position, so a step down is refused.
    EXPECT_FALSE(lights.page.StepFrame(-1)) << "below All nothing";
    std::vector<int> shown;
    lights.page.SetFrameListener([&](std::int32_t, int frame) { shown.push_back(frame); });
    // From All the steps go to frames 0, 1 and 2, and a fourth is refused. The listener hears
    // 0-based indices while the text shows "3" for index 2.
    EXPECT_TRUE(lights.page.StepFrame(1));
    EXPECT_TRUE(lights.page.StepFrame(1));
    EXPECT_TRUE(lights.page.StepFrame(1));
    EXPECT_FALSE(lights.page.StepFrame(1)) << "past the last frame nothing";
    EXPECT_EQ(lights.page.FrameText(), L"3");
    EXPECT_EQ(shown, (std::vector<int>{0, 1, 2}));

    // Looks the light up again on each call and returns copies, so the positions in start are not
    // changed by later moves.
    auto frames = [&] {
        const W8LocationLight& l = *lights.editor.GetPVL().GetLight(2);
        return std::vector<vl::Vec3>{l.GetFramePosition(0), l.GetFramePosition(1), l.GetFramePosition(2)};
    };
    const auto start = frames();
    lights.page.BeginTransform(kTransformMove);
    // The selector stands on frame index 2 after the three steps, so the move applies to that
    // frame alone.
    lights.page.MoveSelection({1, 0, 0});
    lights.page.EndTransform(kTransformMove);
    auto moved = frames();
    EXPECT_EQ(moved[0].x, start[0].x);
    EXPECT_EQ(moved[1].x, start[1].x);
    EXPECT_EQ(moved[2].x, start[2].x + 1) << "only frame 3 moves";

    // All frames: every frame moves, and the light's position is the first frame's.
    lights.page.SelectFrameLight(sun);
    EXPECT_EQ(shown.back(), -1) << "the light is shown at all frames again";
    lights.page.BeginTransform(kTransformMove);
    lights.page.MoveSelection({0, 0, 2});
    lights.page.EndTransform(kTransformMove);
    moved = frames();
    for (int f = 0; f < 3; ++f)
        EXPECT_EQ(moved[std::size_t(f)].z, start[std::size_t(f)].z + 2) << f;
    const vl::Vec3 position = lights.editor.GetPVL().GetLight(2)->GetPosition();
    EXPECT_EQ(position.x, moved[0].x);
    EXPECT_EQ(position.z, moved[0].z);

    // A light of one frame leaves the selector off.
    lights.page.OnListSelectionChanged({0});
    lights.page.SyncSelection();
    EXPECT_FALSE(lights.page.IsFrameSelectorEnabled());
}

TEST(LocationLightsPage, ACancelledModificationRecordsNothing) {
    LightsPage lights("lights-cancel");
    const auto before = lights.editor.Files();
    lights.page.SetEditLight([](W8LocationLight& light, std::int32_t) {
        // The radius is changed before cancelling, so the test would fail if the callback worked
        // on the stored light directly.
        light.SetRadius(99);
        return false;
    });
    EXPECT_FALSE(lights.page.ModifyLight(0));
    EXPECT_EQ(lights.editor.Files(), before);
    EXPECT_FALSE(lights.editor.model->Undo().CanUndo());
}

// ---- the entry dialog's rules ----

TEST(LightEntry, OkChecksTheNameAndTheSun) {
    FakeLocationEditor editor("light-entry-names");
    const CW8LevelPVL& pvl = editor.GetPVL();
    // The index is the light being edited, or -1 for a new one, so that a light may keep its own
    // name: "lamp1" passes for index 0, while "LAMP1" for index 1 clashes with it regardless of
    // case. An empty name gets the same refusal as a duplicate. A light that was the sun must keep
    // "Sun" in its name, and another light may not take it, not even within "Sunrise".
    const struct {
        const wchar_t* name;
        std::int32_t index;
        bool wasSun;
        const wchar_t* message; // empty: accepted
    } cases[] = {
        {L"lamp1", 0, false, L""},
        {L"LAMP1", 1, false, L"not unique"},
        {L"", -1, false, L"not unique"},
        {L"Sun", 2, true, L""},
        {L"Daylight", 2, true, L"should have substring 'Sun'"},
        {L"Sunrise", 0, false, L"should not have substring 'Sun'"},
        {L"brazier", -1, false, L""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(vl::WideToUtf8(c.name));
        // The refusal comes back for the dialog to show; nothing is shown here.
        editor.messages.clear();
        std::wstring error;
        // An empty expected message means that the entry is accepted, so the result must be true
        // exactly then.
        EXPECT_EQ(CheckLightEntry(pvl, c.name, c.index, c.wasSun, error), *c.message == 0);
        EXPECT_TRUE(editor.messages.empty());
        if (*c.message)
            EXPECT_NE(error.find(c.message), std::wstring::npos) << vl::WideToUtf8(error);
        else
            EXPECT_TRUE(error.empty());
    }
}

TEST(LightEntry, OkShrinksTheBlockAndKeepsHiddenFlags) {
    FakeLocationEditor editor("light-entry-apply");
    // A copy, so the size changes below do not touch the editor's light.
    W8LocationLight sun = *editor.GetPVL().GetLight(2);
    // Three frames of 28 bytes on top of 134 make 218 bytes.
    ASSERT_EQ(sun.Size(), 134u + 3 * 28);
    // Sets a bit that the form does not carry, to see whether it survives being applied.
    sun.SetFlags(sun.GetFlags() | 0x80);
    W8LightForm form = ReadLightForm(sun);
    form.mobile = false;
    W8LocationLight still = sun;
    ApplyLightForm(still, form, true);
    // Without movement the frames and the rest of the mobile part go, from 218 down to 120 bytes,
    // while the animated part remains.
    EXPECT_EQ(still.Size(), 120u);
    form.animated = false;
    form.flag1 = true;
    ApplyLightForm(still, form, false);
    // Switching the animation off as well takes the block from 120 down to 60 bytes.
    EXPECT_EQ(still.Size(), 60u);
    // 0x01 comes from flag1 in the form, and 0x80 was set on the light beforehand.
    EXPECT_EQ(still.GetFlags(), 0x81) << "bits the dialog does not show stay";
    // A mobile light whose frame list is empty is not mobile.
    form = ReadLightForm(sun);
    ApplyLightForm(sun, form, false);
    EXPECT_FALSE(sun.HasFrames());
}

TEST(LightEntry, FrameCommandsInterpolateExtrapolateAndRemove) {
    W8LocationLight light;
    // Builds the bytes of a light with two frames; their positions and turns are then overwritten
    // with known values.
    fixtures::PvlBytes bytes = fixtures::PvlLightBytes({2, 0, {0, 0, 0}, {1, 1, 1}, 1, 5, "mover", true, 2});
    ASSERT_GT(light.SetFromBlock(bytes.data(), bytes.size()), 0u);
    const float step = 0.3f;
    W8Placement f0, f1;
    f0.vPos = {0, 0, 0};
    f0.fRAngle = 0;
    f0.vRAxis = {0, 1, 0};
    f1.vPos = {1, 2, 3};
    f1.fRAngle = step;
    f1.vRAxis = {0, 1, 0};
    light.SetFrame(0, f0);
    // The motion from frame 0 to frame 1 is now (1, 2, 3) with a turn of 0.3 about y, which the
    // later frames must continue.
    light.SetFrame(1, f1);
    // Two new frames after the last one carry the motion on: positions by the last step, turns at t = 2, 3.
    EXPECT_EQ(InsertNewLightFrames(light, 1, 2), 2);
    ASSERT_EQ(light.GetFrameCount(), 4);
    for (int k = 2; k <= 3; ++k) {
        const W8Placement p = light.GetFrame(k);
        // Expected are z 6 and 9 with angles 0.6 and 0.9 for frames 2 and 3.
        EXPECT_NEAR(p.vPos.z, 3.0f * float(k), 1e-4) << k;
        // Absolute values are compared because negating both the angle and the axis describes the
        // same rotation.
        EXPECT_NEAR(std::abs(p.fRAngle), step * float(k), 1e-4) << k;
        EXPECT_NEAR(std::abs(p.vRAxis.y), 1.0f, 1e-4) << k;
    }
    // The row text counts from 1 and swaps the last two coordinates, so index 1 at (1, 2, 3) reads
    // "2: {1, 3, 2}".
    EXPECT_EQ(LightFrameRowText(light, 1), L"2: {1.0000, 3.0000, 2.0000}");
    // One new frame between frames 1 and 2 lies half way.
    EXPECT_EQ(InsertNewLightFrames(light, 0, 1), 1);
    // Frame 0 has z 0 and the next had z 3, which puts the new one at 1.5. The five frames now
    // have z 0, 1.5, 3, 6 and 9.
    EXPECT_NEAR(light.GetFrame(1).vPos.z, 1.5f, 1e-5);
    // Removing frame 2 of five keeps the others in order; the first frame is never removed.
    const vl::Vec3 third = light.GetFramePosition(2);
    // The result is the row to select next. After removing index 1 it stays 1, where the former
    // third frame now lies.
    EXPECT_EQ(RemoveLightFrame(light, 1), 1);
    EXPECT_EQ(light.GetFramePosition(1).z, third.z);
    EXPECT_EQ(RemoveLightFrame(light, 0), -1);
    // The last frame removed selects the new last row; copies are exact.
    const int last = light.GetFrameCount() - 1;
    EXPECT_EQ(RemoveLightFrame(light, last), last - 1);
    // The light now has z 0, 3 and 6. The result 1 is the first inserted frame, and after the
    // insertion frames 1 and 3 must both have z 3.
    EXPECT_EQ(InsertLightFrameCopies(light, 0, 1, 2), 1);
    EXPECT_EQ(light.GetFramePosition(1).z, light.GetFramePosition(3).z);
}

} // namespace

namespace {

TEST(LocationLightsPage, TheGoToMenuListsTheEntitiesNamingTheSelectedLight) {
    LightsPage lights("lights-go-to");
    // Pairs a light with the menu entries expected for it, in order; an empty list means that
    // nothing names the light.
    struct Case {
        const wchar_t* light;
        std::vector<std::tuple<std::wstring, int, std::int32_t>> entries; // text, kind, index
    };
    const Case cases[] = {
        // The door's own trigger switches the lamp: the entry shows the object's name.
        {L"lamp1", {{L"door", 17, 0}}},
        {L"flicker", {{L"alarm", 21, 1}}},
        {L"Sun", {}},
    };
    for (const Case& c : cases) {
        // Narrows the name character by character, which is enough for the plain ASCII names in
        // the table.
        SCOPED_TRACE(std::string(c.light, c.light + std::wcslen(c.light)));
        // The menu is built for the selected light, so each case selects its row before asking for
        // the entries.
        lights.page.OnListSelectionChanged({lights.RowOf(c.light)});
        std::vector<std::tuple<std::wstring, int, std::int32_t>> seen;
        for (const W8GoToEntry& entry : lights.page.AffectingEntities()) {
            // Text, kind and index are gathered in tuples so that one comparison covers both
            // content and order.
            seen.emplace_back(entry.text, entry.kind, entry.index);
            EXPECT_NE(entry.icon, W8GoToEntry::kMissingIcon);
        }
        EXPECT_EQ(seen, c.entries);
    }
    // A name that names nothing now: the General page, nothing selected, the missing-entity icon.
    const std::vector<W8GoToEntry> gone = GoToEntries(lights.editor.GetPVL(), {"vanished"});
    ASSERT_EQ(gone.size(), 1u);
    EXPECT_EQ(gone[0].kind, 0);
    EXPECT_EQ(gone[0].index, -1);
    EXPECT_EQ(gone[0].icon, W8GoToEntry::kMissingIcon);
    // Camera routes are found the same way: the alarm names "Cam1".
    const std::vector<W8GoToEntry> camera = GoToEntitiesAffecting(lights.editor.GetPVL(), "Cam1");
    ASSERT_EQ(camera.size(), 1u);
    EXPECT_EQ(camera[0].text, L"alarm");
}

} // namespace
