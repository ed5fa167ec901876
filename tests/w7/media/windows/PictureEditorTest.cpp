// The W6 and W7 picture editors and the slide dialog on the demo games, driven as a user would: the record
// in the controls, the frames view and its buttons, animation playback, list edits, Apply, and "Edit
// Frames..." keeping unapplied edits. The rules themselves are tested on the controller
// (PictureEditControllerTest).

#include "app/GameData.h"
#include "platform/CodePage.h"
#include "platform/FormatW.h"
#include "platform/MessageBox.h"
#include "tests/app/windows/ModalScript.h"
#include "tests/fixtures/OpenGameStore.h"
#include "tests/fixtures/windows/WindowHarness.h"
#include "ui/windows/DialogHelpers.h"
#include "ui/windows/ExtListCtrl.h"
#include "ui/windows/ImageViewer.h"
#include "w7/media/windows/DlgW6EditPicture.h"
#include "w7/media/windows/DlgW7EditPicture.h"
#include "w7/media/windows/DlgW7ModifySlide.h"

#include <gtest/gtest.h>
#include <wx/display.h>

#include <algorithm>
#include <filesystem>
#include <iostream>

using fixtures::Click;
using fixtures::DemoGame;
using fixtures::TextOf;

namespace {

using Bytes = std::vector<std::uint8_t>;

// Copies the record's bytes, so that a copy taken before an edit stays as it was while the editor
// changes the data.
Bytes Stored(CGameData& data, int picture) {
    const std::uint8_t* record = data.GetPictureRecord(picture);
    return Bytes(record, record + data.GetRecordSize(W7Table::Pictures));
}

// Opens the editor modally on one picture, runs the script inside its event loop and then cancels.
// Source, pickers and record are set before the dialog opens; the pickers stand in for the dialogs
// that its buttons and rows would open. A failed ASSERT in the script returns from the script
// alone, so the dialog is still closed and the test goes on after RunEditor.
template <class Editor>
void RunEditor(CGameData& data, int picture, CDlgPictureEditorBase::Pickers pickers,
               const std::function<void(Editor&)>& script) {
    Editor editor;
    editor.SetSource(&data);
    editor.SetPickers(std::move(pickers));
    editor.SetRecord(picture);
    editor.SetModalEditor(true);
    fixtures::RunModal(editor, [&]() {
        fixtures::PumpEvents(100);
        script(editor);
        // Takes the modified mark away first, so that Cancel meets the same state whether or not
        // the script left edits unapplied.
        editor.SetModified(false);
        Click(&editor, vl::kIdcCancel);
    });
}

// A missing control gives "?", because an empty string is what a blank cell returns and some tests
// expect exactly that.
std::wstring Cell(wxWindow* dialog, int list, int row, int column) {
    auto* control = fixtures::FindControl<CExtListCtrl>(dialog, list);
    return control ? control->GetItemText(row, column) : L"?";
}

// Compares the size alone, not the position, with the first display's area without its task bars.
void ExpectOnScreen(wxWindow* window) {
    const wxRect screen = wxDisplay(0u).GetClientArea();
    EXPECT_LE(window->GetSize().x, screen.width);
    EXPECT_LE(window->GetSize().y, screen.height);
}

} // namespace

TEST(PictureEditorOn1366, W7EditorPlaysAnimationsAndKeepsEditsOverEditFrames) {
    auto data = fixtures::OpenDemoGameStore("picture-editor-w7", DemoGame::W7Dos);
    using E = CDlgW7EditPicture;
    // Taken before the editor opens: the final check changes this copy byte by byte and compares
    // the whole record.
    const Bytes before = Stored(*data, 17);
    int editFramesAt = -1;
    CDlgPictureEditorBase::Pickers pickers;
    // Stands in for the frame editor. Returning true reports that the frames were edited, which
    // makes the picture editor take them up again while its own edits are still unapplied.
    pickers.editFrames = [&](wxWindow*, const std::wstring& file, int frame) {
        EXPECT_EQ(file, L"MON17.PIC");
        editFramesAt = frame;
        return true;
    };
    fixtures::MessageBoxScript boxes;
    RunEditor<E>(*data, 17, pickers, [&](E& e) {
        ExpectOnScreen(&e);
        EXPECT_EQ(TextOf(&e, E::kIdcRecordId), L"17");
        EXPECT_EQ(TextOf(&e, E::kIdcFrames), L"1 of 2");
        EXPECT_FALSE(IsDlgItemEnabled(&e, E::kIdcApply)) << "loading marks nothing modified";
        EXPECT_FALSE(IsDlgItemVisible(&e, E::kIdcPlaying));
        // Rows count from 0 but the texts count from 1: row 1 is the animation that the playing
        // number below calls 2. Its first slide is 1 and it has 3 slides.
        EXPECT_EQ(Cell(&e, E::kIdcAnimations, 1, 1), L"1");
        EXPECT_EQ(Cell(&e, E::kIdcAnimations, 1, 2), L"3");
        EXPECT_EQ(Cell(&e, E::kIdcAnimations, 4, 1), L"") << "an animation without slides";
        EXPECT_EQ(Cell(&e, E::kIdcSlides, 1, 1), L"2");
        EXPECT_EQ(TextOf(&e, E::kIdcFirstUnknownByte), L"4");
        EXPECT_EQ(TextOf(&e, E::kIdcFirstUnknownByte + 1), L"") << "0 shows as an empty field";
        EXPECT_EQ(TextOf(&e, E::kIdcUnknownA), L"2");

        fixtures::SimulatedClick(e.FindWindow(E::kIdcNextFrame));
        EXPECT_EQ(TextOf(&e, E::kIdcFrames), L"2 of 2");
        fixtures::SimulatedClick(e.FindWindow(E::kIdcNextFrame));
        EXPECT_EQ(TextOf(&e, E::kIdcFrames), L"1 of 2") << "Next wraps to the first frame";
        // 120 is one notch of the wheel. Going back from frame 1 wraps round to the last, frame 2.
        e.TurnWheel(120);
        EXPECT_EQ(TextOf(&e, E::kIdcFrames), L"2 of 2") << "the wheel away from the user goes back";

        e.SelectAnimation(1);
        EXPECT_TRUE(e.IsPlaybackTimerRunning());
        EXPECT_TRUE(IsDlgItemVisible(&e, E::kIdcPlaying));
        EXPECT_EQ(TextOf(&e, E::kIdcPlayingNumber), L"2");
        std::vector<std::wstring> shown;
        // Each tick shows the next of the three slides. "+" marks a preview with a bitmap and "-"
        // one without: the third slide has frame 0, which means no picture, so the preview has to
        // be emptied instead of keeping frame 2.
        for (int tick = 0; tick < 3; ++tick) {
            e.PlaybackTick();
            shown.push_back(TextOf(&e, E::kIdcFrames) + (e.GetPreview()->GetBitmap().IsOk() ? L"+" : L"-"));
        }
        EXPECT_EQ(shown, (std::vector<std::wstring>{L"1 of 2+", L"2 of 2+", L"0 of 2-"}));
        e.PlaybackTick();
        std::cout << "screenshot: " << fixtures::SaveScreenshot(&e, "w7-picture-editor") << "\n";
        e.SelectAnimation(4);
        EXPECT_FALSE(e.IsPlaybackTimerRunning()) << "an animation without slides plays nothing";
        EXPECT_FALSE(IsDlgItemVisible(&e, E::kIdcPlaying));

        // Unapplied edits of every kind of control, then the frames change under them.
        ASSERT_TRUE(fixtures::Choose(&e, E::kIdcFirstRangeCombo + 1, 4));
        ASSERT_TRUE(fixtures::TypeText(&e, E::kIdcFirstUnknownByte + 1, L"12"));
        ASSERT_TRUE(Click(&e, E::kIdcFlag1 + 1));
        EXPECT_TRUE(IsDlgItemEnabled(&e, E::kIdcApply));
        // Read before the click, since the picker is called during it and must receive the frame
        // that was on show.
        const int shownFrame = e.Controller()->CurrentFrame();
        fixtures::SimulatedClick(e.FindWindow(E::kIdcEditFrames));
        EXPECT_EQ(editFramesAt, shownFrame);
        EXPECT_TRUE(IsDlgItemEnabled(&e, E::kIdcApply)) << "Edit Frames keeps the record modified";
        EXPECT_EQ(TextOf(&e, E::kIdcFirstUnknownByte + 1), L"12");
        EXPECT_TRUE(IsDlgButtonChecked(&e, E::kIdcFlag1 + 1));
        EXPECT_EQ(fixtures::FindControl<wxChoice>(&e, E::kIdcFirstRangeCombo + 1)->GetSelection(), 4);
        fixtures::SimulatedClick(e.FindWindow(E::kIdcApply));
        EXPECT_FALSE(IsDlgItemEnabled(&e, E::kIdcApply));
    });
    EXPECT_TRUE(boxes.shown.empty());
    const Bytes after = Stored(*data, 17);
    // The edits may touch only bytes 1, 4, 5 and 329, the last being the 12 typed above. Comparing
    // the whole record also catches a write to any other byte.
    Bytes expected = before;
    expected[1] = 4;
    expected[4] = expected[5] = 3;
    expected[329] = 12;
    EXPECT_EQ(after, expected);
}

TEST(PictureEditorOn1366, W7ListsEditTheirRowsThroughTheirDialogs) {
    auto data = fixtures::OpenDemoGameStore("picture-editor-w7-lists", DemoGame::W7Gold);
    using E = CDlgW7EditPicture;
    CDlgPictureEditorBase::Pickers pickers;
    std::vector<std::pair<int, int>> rangeLimits;
    // Gives the same answer for animations and for ranges and notes the limits it was offered. The
    // answer goes back through the references, and true stands for OK.
    pickers.range = [&](wxWindow*, int& first, int& count, int minimum, int maximum) {
        rangeLimits.push_back({minimum, maximum});
        first = 6;
        count = 2;
        return true;
    };
    // The next answer of the number picker; a negative one stands for Cancel.
    int numberAnswer = 0;
    pickers.number = [&](wxWindow*, int& value, int, int) {
        if (numberAnswer < 0)
            return false;
        value = numberAnswer;
        return true;
    };
    RunEditor<E>(*data, 18, pickers, [&](E& e) {
        e.ActivateRow(E::kIdcAnimations, 3);
        // The picker's 6 counts from 0 and the list from 1, so the cell reads 7 while byte 41 of
        // the record gets 6. The count, 2, is the same in both.
        EXPECT_EQ(Cell(&e, E::kIdcAnimations, 3, 1), L"7");
        EXPECT_TRUE(e.IsPlaybackTimerRunning()) << "an edited animation plays";
        e.ActivateRow(E::kIdcAnimationRanges, 2);
        EXPECT_EQ(Cell(&e, E::kIdcAnimationRanges, 2, 2), L"2");
        // The unknown value: shown one higher; Cancel keeps it.
        numberAnswer = -1;
        // The range edits have already switched Apply on, so the mark is cleared to see whether
        // Cancel sets it again. This clears the mark alone: those edits still reach the record
        // with the Apply at the end.
        e.SetModified(false);
        e.ActivateRow(E::kIdcAnimationValues, 0);
        EXPECT_FALSE(IsDlgItemEnabled(&e, E::kIdcApply));
        numberAnswer = 10;
        e.ActivateRow(E::kIdcAnimationValues, 0);
        EXPECT_EQ(Cell(&e, E::kIdcAnimationValues, 0, 0), L"10");
        // "Y..." on the selected frame placement.
        numberAnswer = 198;
        // The Y button works on the selected row, so the selection has to come first.
        fixtures::FindControl<CExtListCtrl>(&e, E::kIdcFramePlacements)->SelectItem(35);
        fixtures::SimulatedClick(e.FindWindow(E::kIdcY));
        EXPECT_EQ(Cell(&e, E::kIdcFramePlacements, 35, 3), L"198");
        ASSERT_TRUE(Click(&e, E::kIdcApply));
    });
    // In order of activation: an animation may start among 40 slides, a range among 10.
    EXPECT_EQ(rangeLimits, (std::vector<std::pair<int, int>>{{1, 40}, {1, 10}}));
    const Bytes stored = Stored(*data, 18);
    // The first number and the count of a row lie ten bytes apart: animation row 3 uses bytes 41
    // and 51, range row 2 uses 10 and 20. Byte 28 holds 9 for the 10 on show, while the Y of 198
    // is stored as it is.
    EXPECT_EQ(stored[41], 6);
    EXPECT_EQ(stored[51], 2);
    EXPECT_EQ(stored[10], 6);
    EXPECT_EQ(stored[20], 2);
    EXPECT_EQ(stored[28], 9);
    EXPECT_EQ(stored[165], 198);
}

TEST(PictureEditorOn1366, W6EditorShowsItsLayoutAndEditsTheUnknownColumns) {
    auto data = fixtures::OpenDemoGameStore("picture-editor-w6", DemoGame::W6);
    using E = CDlgW6EditPicture;
    const Bytes before = Stored(*data, 9);
    CDlgPictureEditorBase::Pickers pickers;
    // Also checks the limits offered for an unknown column, 0 to 250, narrower than the 0 to 255 a
    // byte can hold.
    pickers.number = [](wxWindow*, int& value, int minimum, int maximum) {
        EXPECT_EQ(minimum, 0);
        EXPECT_EQ(maximum, 250);
        value = 9;
        return true;
    };
    const std::filesystem::path folder = fixtures::MakeTempFolder("picture-editor-w6-frames");
    std::wstring savePath;
    // Captures savePath by reference, so each click on Save Frames gets the path set just before
    // it.
    pickers.bitmapPath = [&](wxWindow*) { return savePath; };
    RunEditor<E>(*data, 9, pickers, [&](E& e) {
        ExpectOnScreen(&e);
        // Each frame to its own file, named after the one chosen; a name without ".bmp" saves nothing.
        savePath = (folder / "frames").wstring();
        fixtures::SimulatedClick(e.FindWindow(E::kIdcSaveFrames));
        savePath = (folder / "monster.bmp").wstring();
        fixtures::SimulatedClick(e.FindWindow(E::kIdcSaveFrames));
        // The folder is read after both clicks, so anything saved under the name without ".bmp"
        // would appear as an extra entry.
        std::vector<std::string> saved;
        for (const auto& entry : std::filesystem::directory_iterator(folder))
            saved.push_back(entry.path().filename().string());
        // A directory is listed in no fixed order. Sorting by name gives frame order, because the
        // numbers have two digits: monster_frm00.bmp to monster_frm15.bmp.
        std::sort(saved.begin(), saved.end());
        // The demo's picture 9 has 16 frames: one file each.
        std::vector<std::string> expected;
        for (int frame = 0; frame < 16; ++frame)
            expected.push_back(vl::WideToUtf8(vl::FormatW(L"monster_frm%.2i.bmp", frame)));
        EXPECT_EQ(saved, expected);
        EXPECT_EQ(TextOf(&e, E::kIdcRecordId), L"9");
        EXPECT_EQ(TextOf(&e, E::kIdcFrames), L"1 of 16");
        EXPECT_EQ(TextOf(&e, E::kIdcUnknownA), L"3");
        EXPECT_EQ(TextOf(&e, E::kIdcUnknownB), L"");
        EXPECT_EQ(TextOf(&e, E::kIdcFirstUnknownByte), L"7");
        // Offset 19 is the twentieth unknown byte, the last one of that row.
        EXPECT_TRUE(IsDlgItemVisible(&e, E::kIdcFirstUnknownByte + 19)) << "W6 has a fifth row";
        EXPECT_EQ(Cell(&e, E::kIdcUnknownColumns, 0, 1), L"1");
        EXPECT_EQ(Cell(&e, E::kIdcUnknownColumns, 7, 5), L"5");
        EXPECT_EQ(fixtures::FindControl<CExtListCtrl>(&e, E::kIdcFramePlacements)->GetItemCount(), 25);
        std::cout << "screenshot: " << fixtures::SaveScreenshot(&e, "w6-picture-editor") << "\n";
        // Each column button edits its column in the selected row. The buttons count from 0 and
        // the value columns from 1, so button 4 belongs to column 5.
        fixtures::FindControl<CExtListCtrl>(&e, E::kIdcUnknownColumns)->SelectItem(7);
        fixtures::SimulatedClick(e.FindWindow(E::kIdcFirstColumnButton + 4));
        EXPECT_EQ(Cell(&e, E::kIdcUnknownColumns, 7, 5), L"9");
        ASSERT_TRUE(fixtures::TypeText(&e, E::kIdcUnknownC, L"44"));
        fixtures::SimulatedClick(e.FindWindow(E::kIdcApply));
    });
    Bytes expected = before;
    // The column value is stored as shown, 9 in byte 122, and the 44 typed into the third unknown
    // field goes to byte 123.
    expected[122] = 9;
    expected[123] = 44;
    EXPECT_EQ(Stored(*data, 9), expected);
}

// The record's bytes take 0 to 255 (an empty unknown byte is 0): any other text changes nothing, Apply
// stays off, and leaving the field says so with the range.
TEST(PictureEditorOn1366, TypedBytesOutsideTheirRangeAreRefused) {
    auto data = fixtures::OpenDemoGameStore("picture-editor-typed", DemoGame::W7Dos);
    using E = CDlgW7EditPicture;
    const Bytes before = Stored(*data, 17);
    // The fields differ in what an empty text means. An unknown byte may be left empty, and its
    // message says so; kIdcUnknownA and kIdcUnknownB need a number, so there the empty text is
    // itself refused.
    struct Case {
        int id;
        const wchar_t* typed;
        const wchar_t* message;
    } cases[] = {
        {E::kIdcFirstUnknownByte + 1, L"abc",
         L"\"abc\" is not accepted: give a whole number from 0 to 255, or leave the field empty."},
        {E::kIdcFirstUnknownByte + 1, L"256",
         L"\"256\" is not accepted: give a whole number from 0 to 255, or leave the field empty."},
        {E::kIdcUnknownA, L"-1", L"\"-1\" is not accepted: give a whole number from 0 to 255."},
        {E::kIdcUnknownB, L"", L"\"\" is not accepted: give a whole number from 0 to 255."},
    };
    for (const Case& c : cases) {
        // A new script for each case, so that the count of exactly one message below belongs to
        // this text alone.
        fixtures::MessageBoxScript boxes;
        bool applyOff = false;
        RunEditor<E>(*data, 17, {}, [&](E& e) {
            wxWindow* edit = e.FindWindow(c.id);
            e.Raise();
            // The field must really have the focus, or moving to the next one would not count as
            // leaving it and no message would come.
            fixtures::SimulatedClick(edit);
            edit->SetFocus();
            fixtures::PumpEvents(100);
            ASSERT_TRUE(fixtures::TypeText(&e, c.id, c.typed));
            // Read while the field still has the focus: Apply has to stay off from the typing on,
            // not just after the message. The result is checked once the dialog is closed.
            applyOff = !IsDlgItemEnabled(&e, E::kIdcApply);
            // Into another field, as a click there leaves this one.
            wxWindow* next = e.FindWindow(c.id == E::kIdcFirstUnknownByte + 2 ? E::kIdcFirstUnknownByte + 3
                                                                              : E::kIdcFirstUnknownByte + 2);
            fixtures::SimulatedClick(next);
            next->SetFocus();
            // The message may come some events after the focus has moved. This waits at most 40
            // times 50 ms, two seconds, and stops as soon as a box has been shown.
            for (int wait = 0; wait < 40 && boxes.shown.empty(); ++wait)
                fixtures::PumpEvents(50);
        });
        EXPECT_TRUE(applyOff) << c.typed;
        ASSERT_EQ(boxes.shown.size(), 1u) << c.typed;
        EXPECT_EQ(boxes.shown[0].text, c.message);
        EXPECT_EQ(Stored(*data, 17), before) << c.typed;
    }
}

TEST(PictureEditorOn1366, SlideDialogCorrectsTheFrameFirstThenTheDelay) {
    CDlgW7ModifySlide dialog;
    // Frame 1, delay 10, flags 0x81 and unknown value 4, in a picture of 2 frames. Frame 0 is
    // allowed too, hence the limit text "[0, 2]".
    dialog.SetSlide({1, 10, 0x81, 4}, 2);
    using D = CDlgW7ModifySlide;
    fixtures::MessageBoxScript boxes;
    std::vector<bool> refusedStaysOpen;
    const int result = fixtures::RunModal(dialog, [&]() {
        fixtures::PumpEvents(50);
        // The three numbers are bytes: anything else is refused with the range before the limits are seen.
        for (auto [id, typed] :
             {std::pair{D::kIdcFrame, L"abc"}, {D::kIdcDelay, L"300"}, {D::kIdcUnknown, L""}}) {
            // The accepted text is put back after each refusal, so that the next round has a
            // single wrong field and its message can be told apart.
            const std::wstring kept = TextOf(&dialog, id);
            fixtures::TypeText(&dialog, id, typed);
            fixtures::SimulatedClick(dialog.FindWindow(vl::kIdcOk));
            refusedStaysOpen.push_back(!dialog.HasEnded());
            fixtures::TypeText(&dialog, id, kept);
        }
        EXPECT_EQ(TextOf(&dialog, D::kIdcFrameLimit), L"[0, 2]");
        EXPECT_TRUE(IsDlgButtonChecked(&dialog, D::kIdcFlag1));
        fixtures::TypeText(&dialog, D::kIdcFrame, L"3");
        fixtures::TypeText(&dialog, D::kIdcDelay, L"100");
        std::cout << "screenshot: " << fixtures::SaveScreenshot(&dialog, "w7-modify-slide") << "\n";
        // The first OK lowers frame 3 to the limit of 2 and leaves the delay of 100 alone; the
        // second lowers the delay to 99. Both keep the dialog open, so the user sees each
        // corrected value before accepting it.
        fixtures::SimulatedClick(dialog.FindWindow(vl::kIdcOk));
        EXPECT_EQ(TextOf(&dialog, D::kIdcFrame), L"2");
        EXPECT_EQ(TextOf(&dialog, D::kIdcDelay), L"100") << "one correction at a time";
        fixtures::SimulatedClick(dialog.FindWindow(vl::kIdcOk));
        EXPECT_EQ(TextOf(&dialog, D::kIdcDelay), L"99");
        // The third flag is bit 2, so 0x81 becomes 0x85. The bits already set must survive,
        // including 0x80.
        Click(&dialog, D::kIdcFlag1 + 2);
        fixtures::TypeText(&dialog, D::kIdcUnknown, L"7");
        fixtures::SimulatedClick(dialog.FindWindow(vl::kIdcOk));
    });
    EXPECT_EQ(result, vl::kIdcOk);
    EXPECT_EQ(refusedStaysOpen, std::vector<bool>(3, true));
    // At least the three refusals have been shown, in the order typed, so entry 1 is the one for
    // the delay of 300.
    ASSERT_GE(boxes.shown.size(), 3u);
    EXPECT_EQ(boxes.shown[1].text, L"\"300\" is not accepted: give a whole number from 0 to 255.");
    EXPECT_EQ(dialog.GetSlide(), (PictureSlide{2, 99, 0x85, 7}));
}
