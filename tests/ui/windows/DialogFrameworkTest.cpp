/*
 * Runs real wx dialogs through the test harness and checks what a user would see or lose. The
 * modal tests pass a lambda to RunModal, which acts on the open dialog and must end it itself, by
 * clicking a button or calling EndDialog; values kept in locals are checked after the dialog has
 * closed. Two small dialogs defined here stand in for the program's own: one places its controls
 * by hand to test anchors and stored placement, the other edits a table of names to test apply,
 * discard and record switching. That name editor is then opened modeless to exercise the global
 * open-window list, which the fixture creates and deletes around each test.
 */
#include "app/AppObjects.h"
#include "app/OpenWindowList.h"
#include "app/StringTable.h"
#include "app/windows/OpenWindowOps.h"
#include "tests/fixtures/windows/WindowHarness.h"
#include "ui/RegistryBinary.h"
#include "ui/WindowPlacement.h"
#include "ui/windows/DialogHelpers.h"
#include "ui/windows/DlgResizing.h"
#include "ui/windows/DlgSimpleEditor.h"
#include "ui/windows/DlgViewDataFileReports.h"
#include "ui/windows/Dragger.h"
#include "ui/windows/ExtListCtrl.h"

#include <wx/button.h>
#include <wx/combobox.h>
#include <wx/frame.h>
#include <wx/sizer.h>
#include <wx/textctrl.h>

namespace {

// ---- the data-file report ----

std::vector<DataFileReportEntry> SomeEntries(bool withFailure) {
    // The entries without a failure come first and the failing one is appended last, so a test can
    // find it by looking at the last row. The failing entry also differs in its first number, 0
    // instead of 1, and is the one with an error text.
    std::vector<DataFileReportEntry> entries = {{1, 1, L"scenario.dbs", L"Items", L""},
                                                {1, 0, L"msg.hdr", L"Texts", L""}};
    if (withFailure)
        entries.push_back({0, 1, L"databases\\items.dbs", L"Items", L"Disk full"});
    return entries;
}

TEST(DataFileReportDialog, TheReportShowsTheErrorColumnOnlyWhenAFileFailed) {
    for (bool failure : {false, true}) {
        CDlgViewDataFileReports dialog(0, nullptr);
        dialog.m_entries = SomeEntries(failure);
        int columns = -1, rows = -1;
        std::wstring status;
        int result = fixtures::RunModal(dialog, [&]() {
            // The list is read while the dialog is still open, and the checks run on these copies
            // afterwards. The status comes from the last row: row 2 with the failure added, row 1
            // without it.
            columns = dialog.GetList()->GetListColumnCount();
            rows = dialog.GetList()->GetItemCount();
            status = dialog.GetList()->GetItemText(rows - 1, 0);
            if (failure)
                fixtures::SaveScreenshot(&dialog, "data-file-report");
            fixtures::Click(&dialog, vl::kIdcCancel);
        });
        EXPECT_EQ(result, vl::kIdcCancel);
        // The fifth column is the error column, so a report without failures has four.
        EXPECT_EQ(columns, failure ? 5 : 4);
        EXPECT_EQ(rows, failure ? 3 : 2);
        EXPECT_EQ(status, failure ? L"FAILURE" : L"Success");
        EXPECT_EQ(dialog.GetTitle(), L"Data File(s) Report");
    }
}

TEST(DataFileReportDialog, UnsavedChangesOffersTheButtonsOfItsMomentAndReturnsTheChoice) {
    // One row per mode: the button to press, which is also the expected modal result, and the
    // captions expected on buttons 6 and 7. Mode 1 answers with 6 and mode 2 with 7, so both
    // buttons are shown to return their own id.
    struct Case {
        int mode;
        int button;
        std::wstring save, dontSave;
    };
    for (const Case& c : {Case{1, 6, L"&Save Changes and Exit", L"&Exit without Saving"},
                          Case{2, 7, L"&Save Changes", L"Do &Not Save Changes"}}) {
        // Mode 0 in the test above gives the plain report; modes 1 and 2 turn the same dialog into
        // a question, with another title and with Subject as the first column.
        CDlgViewDataFileReports dialog(c.mode, nullptr);
        dialog.m_entries = SomeEntries(false);
        std::wstring save, dontSave, firstColumn;
        int result = fixtures::RunModal(dialog, [&]() {
            save = fixtures::TextOf(&dialog, 6);
            dontSave = fixtures::TextOf(&dialog, 7);
            firstColumn = dialog.GetList()->GetColumnTitle(0);
            if (c.mode == 1)
                fixtures::SaveScreenshot(&dialog, "unsaved-changes");
            fixtures::Click(&dialog, c.button);
        });
        EXPECT_EQ(result, c.button);
        EXPECT_EQ(save, c.save);
        EXPECT_EQ(dontSave, c.dontSave);
        EXPECT_EQ(firstColumn, L"Subject");
        EXPECT_EQ(dialog.GetTitle(), L"Unsaved Changes Detected");
    }
}

// ---- resizable dialogs ----

class AnchoredDialog : public CDlgResizing {
public:
    // The name is the key the placement is stored under. Tests that are not about placement pass
    // an empty one.
    explicit AnchoredDialog(const std::wstring& name) : CDlgResizing(9001, name, nullptr) {
        SetTitle(L"Anchored");
    }

protected:
    void CreateControls() override {
        // Placed by hand: anchor rules, not sizers, move these.
        SetClientSize(300, 200);
        // In a client area of 300 by 200 the text box leaves 90 free on the right and 90 below,
        // and the button leaves 10 on each of those sides. The anchor test relies on these
        // numbers.
        new wxTextCtrl(this, 100, "", wxPoint(10, 10), wxSize(200, 100));
        new wxButton(this, 101, "OK", wxPoint(220, 160), wxSize(70, 30));
    }
    bool OnInitDialog() override {
        CDlgResizing::OnInitDialog();
        // Controls must exist before they can be anchored, so the rules are added here and not in
        // the constructor. The first rule given for a control is the one that counts.
        AddAnchor(100, 12);               // grows both ways
        AddAnchor(101, 3);                // keeps to the lower right
        AddAnchor(101, 12);               // a second rule is ignored
        AddAnchor(100, 1, 0.5f, 0, 0, 0); // ignored as well
        return true;
    }
};

TEST(ResizableDialog, AnchorsFollowTheSizeAndTheDialogRefusesToShrink) {
    AnchoredDialog dialog(L"");
    wxRect list, button, back;
    wxSize minimum;
    bool grip = false;
    fixtures::RunModal(dialog, [&]() {
        // Read before any resizing, so it is the limit the dialog set for itself when it opened.
        minimum = dialog.GetMinSize();
        // The client area grows by 101 and 60. The text box takes both as size, 200+101 by 100+60,
        // and the button takes both as position, 220+101 and 160+60.
        dialog.SetClientSize(401, 260);
        fixtures::PumpEvents(50);
        list = dialog.GetDlgItem(100)->GetRect();
        button = dialog.GetDlgItem(101)->GetRect();
        // Going back to the first size must bring the button back to exactly 220, 160, so repeated
        // resizing may not add up rounding errors.
        dialog.SetClientSize(300, 200);
        fixtures::PumpEvents(50);
        back = dialog.GetDlgItem(101)->GetRect();
        grip = dialog.GetSizeGrip() && dialog.GetSizeGrip()->IsShown();
        dialog.EndDialog(vl::kIdcCancel);
    });
    EXPECT_EQ(list, wxRect(10, 10, 301, 160));
    EXPECT_EQ(button, wxRect(321, 220, 70, 30));
    EXPECT_EQ(back, wxRect(220, 160, 70, 30));
    // The dialog is back at its opening size by now, so equality means that the minimum is the
    // opening size itself.
    EXPECT_EQ(minimum, dialog.GetSize());
    EXPECT_TRUE(grip);
}

TEST(ResizableDialog, PlacementIsSavedOnCloseRestoredOnShowAndAWrongSizedRecordIsIgnored) {
    const std::wstring name = L"TestPlacementRoundTrip";
    // Ten bytes cannot be a placement record, which takes 44. The dialog has to judge the record
    // by its size and open as if none were stored.
    std::uint8_t junk[10] = {};
    ASSERT_TRUE(WriteRegBinary(PlacementKey(name), L"Placement", junk, sizeof junk));
    wxRect shown;
    {
        AnchoredDialog dialog(name);
        // Closing this dialog is what writes the placement, so the move has to be settled before
        // EndDialog or an older rectangle would be stored.
        fixtures::RunModal(dialog, [&]() {
            shown = dialog.GetRect(); // the junk record changed nothing
            dialog.SetSize(40, 50, 460, 330);
            // A window manager answers the move later, and may first report the older size again.
            fixtures::PumpEvents(50);
            fixtures::WaitUntilPlaced(&dialog);
            EXPECT_TRUE(fixtures::WaitFor([&] { return dialog.GetRect() == wxRect(40, 50, 460, 330); }));
            dialog.EndDialog(vl::kIdcCancel);
        });
    }
    // The valid record has replaced the ten junk bytes under the same key and value name.
    EXPECT_EQ(GetRegBinarySize(PlacementKey(name), L"Placement"), 44u);
    {
        // A second dialog object with the same name shares nothing with the first but the stored
        // record, so the rectangle can only come from there.
        AnchoredDialog dialog(name);
        wxRect restored;
        fixtures::RunModal(dialog, [&]() {
            restored = dialog.GetRect();
            dialog.EndDialog(vl::kIdcCancel);
        });
        EXPECT_EQ(restored, wxRect(40, 50, 460, 330));
    }
    // A placement far off every screen comes back onto the screen.
    WindowPlacement far;
    // The four numbers are left, top, right and bottom: -4540+5000 gives a width of 460 and
    // -3670+4000 a height of 330. Bringing the dialog back may change its position but not this
    // size.
    far.normal = {-5000, -4000, -4540, -3670};
    ASSERT_TRUE(SaveWindowPlacement(name, far));
    {
        AnchoredDialog dialog(name);
        wxRect restored;
        fixtures::RunModal(dialog, [&]() {
            restored = dialog.GetRect();
            dialog.EndDialog(vl::kIdcCancel);
        });
        EXPECT_GE(restored.x, 0);
        EXPECT_GE(restored.y, 0);
        EXPECT_EQ(restored.GetSize(), wxSize(460, 330));
    }
}

// ---- record editors ----

// A small editor over a table of names: selector 1991, name edit 1000, Apply 1234, Discard 1235.
class NameEditor : public CDlgSimpleEditor {
public:
    // The editor keeps a reference to the table and does not copy it, so the vector must outlive
    // the editor. Tests declare the store first for that reason.
    NameEditor(std::vector<std::wstring>& store, const std::wstring& name = L"")
        : CDlgSimpleEditor(9002, name, nullptr), m_store(store) {
        SetTitle(L"Names");
    }
    int GetEntityKind() const override { return 1; }
    // Writes the working text to the table and renames the record in both selectors, then clears
    // the modified state. A refusal returns before any of this, so table, selectors and modified
    // state stay as they were.
    bool SaveRecord() override {
        if (refuseSave)
            return false;
        m_store[std::size_t(m_nRecord)] = m_working;
        UpdateRecordNameInCombos(this, 1991, 1992, m_nRecord, m_working);
        SetModified(false);
        return true;
    }
    void LoadRecord(bool reload) override {
        // Filling the edit can itself raise a change notice. While this flag is false OnCommand
        // ignores such notices, so loading a record does not count as an edit; it is set again
        // only as the last step.
        m_bLoaded = false;
        // Without a reload the working text is kept and merely shown again, so unapplied changes
        // survive. With a reload the table wins, which is how a discard drops them.
        if (reload)
            m_working = m_store[std::size_t(m_nRecord)];
        SetDlgItemTextStr(this, 1000, m_working);
        if (auto* combo = fixtures::FindControl<wxComboBox>(this, 1991))
            combo->SetSelection(m_nRecord);
        // In the sorted selector a position says nothing about the record number, so the record is
        // looked up by its item data.
        if (auto* sorted = fixtures::FindControl<wxComboBox>(this, 1992))
            sorted->SetSelection(FindComboItemByData(this, 1992, m_nRecord));
        SetModified(false);
        m_bLoaded = true;
    }
    // Set by a test to make SaveRecord fail as an editor with invalid input would.
    bool refuseSave = false;

protected:
    void CreateControls() override {
        auto* sizer = new wxBoxSizer(wxVERTICAL);
        sizer->Add(
            new wxComboBox(this, 1991, "", wxDefaultPosition, wxDefaultSize, 0, nullptr, wxCB_READONLY), 0,
            wxEXPAND | wxALL, 4);
        sizer->Add(new wxComboBox(this, 1992, "", wxDefaultPosition, wxDefaultSize, 0, nullptr,
                                  wxCB_READONLY | wxCB_SORT),
                   0, wxEXPAND | wxALL, 4);
        sizer->Add(new wxTextCtrl(this, 1000, ""), 0, wxEXPAND | wxALL, 4);
        auto* row = new wxBoxSizer(wxHORIZONTAL);
        row->Add(new wxButton(this, 1234, "&Apply"));
        row->Add(new wxButton(this, 1235, "&Discard"));
        row->Add(new wxButton(this, vl::kIdcCancel, "Close"));
        sizer->Add(row, 0, wxALL, 4);
        SetSizer(sizer);
    }
    bool OnInitDialog() override {
        // The base class runs first, then the ids it works with are filled in. The selectors must
        // be filled before LoadRecord, which selects the current record in them.
        CDlgSimpleEditor::OnInitDialog();
        m_nFocusId = 1991;
        m_nApplyId = 1234;
        m_nDiscardId = 1235;
        for (std::size_t i = 0; i < m_store.size(); ++i) {
            // Both selectors carry the record number as item data. The unsorted one also has it as
            // its position, since items are added in table order.
            AddComboItem(this, 1991, m_store[i], std::int32_t(i));
            AddComboItem(this, 1992, m_store[i], std::int32_t(i));
        }
        LoadRecord(true);
        return true;
    }
    bool OnCommand(int id, int code) override {
        if (id == 1000 && code == vl::kEnChange) {
            // The change is only copied to the working text here; the table is not touched until
            // SaveRecord runs.
            if (m_bLoaded) {
                m_working = GetDlgItemTextStr(this, 1000);
                SetModified(true);
            }
            return true;
        }
        if ((id == 1991 || id == 1992) && code == vl::kCbnSelEndOk) {
            auto* combo = fixtures::FindControl<wxComboBox>(this, id);
            // For the names Dagger, Axe, Club the sorted selector shows Axe first, so its position
            // 0 must be turned into record 1 through the item data.
            int record =
                id == 1991 ? combo->GetSelection() : GetComboItemData(this, id, combo->GetSelection());
            // The control already shows the new choice when this notice arrives. If the switch is
            // refused, both selectors are put back to the record that is still being edited.
            if (!SwitchRecord(record))
                LoadRecordSelectors();
            return true;
        }
        // Apply, Discard and Close are not handled above; the base class recognises them, the
        // first two by the ids set in OnInitDialog.
        return CDlgSimpleEditor::OnCommand(id, code);
    }

private:
    // Sets the selectors only. LoadRecord would also clear the modified state, which is wrong
    // after a cancelled switch.
    void LoadRecordSelectors() {
        fixtures::FindControl<wxComboBox>(this, 1991)->SetSelection(m_nRecord);
        fixtures::FindControl<wxComboBox>(this, 1992)
            ->SetSelection(FindComboItemByData(this, 1992, m_nRecord));
    }
    std::vector<std::wstring>& m_store;
    std::wstring m_working;
};

TEST(RecordEditor, EditsEnableApplyAndDiscardAndAnswerTheUnappliedQuery) {
    std::vector<std::wstring> store = {L"Dagger", L"Axe", L"Club"};
    NameEditor editor(store);
    editor.SetModalEditor(true);
    fixtures::RunModal(editor, [&]() {
        EXPECT_FALSE(IsDlgItemEnabled(&editor, 1234)); // loading marks nothing modified
        // The unsaved query answers 0 for an unmodified editor and 1 for one with unapplied
        // changes.
        EXPECT_EQ(vl::SendAppMessage(&editor, vl::kWmAppQueryUnsaved), 0);
        fixtures::TypeText(&editor, 1000, L"Zweihander");
        EXPECT_TRUE(IsDlgItemEnabled(&editor, 1234));
        EXPECT_TRUE(IsDlgItemEnabled(&editor, 1235));
        EXPECT_EQ(vl::SendAppMessage(&editor, vl::kWmAppQueryUnsaved), 1);
        fixtures::PressKey(fixtures::FindControl(&editor, 1000),
                           WXK_RETURN); // Enter neither closes nor applies
        EXPECT_TRUE(editor.IsModal());
        EXPECT_EQ(store[0], L"Dagger");
        fixtures::Click(&editor, 1234);
        EXPECT_EQ(store[0], L"Zweihander");
        EXPECT_FALSE(IsDlgItemEnabled(&editor, 1234));
        // The sorted selector moved the renamed record to its place, still selected.
        auto* sorted = fixtures::FindControl<wxComboBox>(&editor, 1992);
        // The names now sort as Axe, Club, Zweihander, so record 0 stands at position 2. The
        // unsorted selector below keeps it at position 0.
        EXPECT_EQ(sorted->GetString(2), L"Zweihander");
        EXPECT_EQ(sorted->GetSelection(), 2);
        EXPECT_EQ(fixtures::FindControl<wxComboBox>(&editor, 1991)->GetString(0), L"Zweihander");

        // Discard goes back to the last applied name, Zweihander, and not to the name the editor
        // was opened with.
        fixtures::TypeText(&editor, 1000, L"Knife");
        fixtures::Click(&editor, 1235); // Discard reloads
        EXPECT_EQ(fixtures::TextOf(&editor, 1000), L"Zweihander");
        EXPECT_EQ(vl::SendAppMessage(&editor, vl::kWmAppQueryUnsaved), 0);
        fixtures::Click(&editor, vl::kIdcCancel);
    });
}

TEST(RecordEditor, LeavingAModifiedRecordAsksAndFollowsTheAnswer) {
    std::vector<std::wstring> store = {L"Dagger", L"Axe", L"Club"};
    NameEditor editor(store);
    editor.SetModalEditor(true);
    // One answer for each question, in the order they are asked: three for switching records and
    // one for closing. The last close asks nothing, so four boxes are expected in the end.
    fixtures::MessageBoxScript boxes({vl::kIdCancel, vl::kIdNo, vl::kIdYes, vl::kIdCancel});
    int result = fixtures::RunModal(editor, [&]() {
        fixtures::TypeText(&editor, 1000, L"Sabre");
        fixtures::Choose(&editor, 1991, 2); // Cancel: stays, selector back on record 0
        EXPECT_EQ(editor.GetRecord(), 0);
        EXPECT_EQ(fixtures::FindControl<wxComboBox>(&editor, 1991)->GetSelection(), 0);
        EXPECT_EQ(fixtures::TextOf(&editor, 1000), L"Sabre");
        fixtures::Choose(&editor, 1991, 2); // No: switches and drops the change
        EXPECT_EQ(editor.GetRecord(), 2);
        EXPECT_EQ(store[0], L"Dagger");
        fixtures::TypeText(&editor, 1000, L"Mace");
        fixtures::Choose(&editor, 1991, 1); // Yes: applies first
        EXPECT_EQ(store[2], L"Mace");
        EXPECT_EQ(editor.GetRecord(), 1);
        fixtures::TypeText(&editor, 1000, L"Pick");
        fixtures::Click(&editor, vl::kIdcCancel); // Cancel: the editor stays open
        EXPECT_TRUE(editor.IsModal());
        // Clearing the state by hand lets the dialog close without a fifth question, for which the
        // script holds no answer.
        editor.SetModified(false);
        fixtures::Click(&editor, vl::kIdcCancel); // unmodified: closes without a question
    });
    EXPECT_EQ(result, vl::kIdcCancel);
    ASSERT_EQ(boxes.shown.size(), 4u);
    EXPECT_EQ(boxes.shown[0].text, L"You have made changes to current Item. Save them to memory?");
    EXPECT_EQ(boxes.shown[0].style, unsigned(vl::kMbYesNoCancel | vl::kMbIconQuestion));
}

TEST(RecordEditor, AFailedApplyKeepsTheEditorModified) {
    std::vector<std::wstring> store = {L"Dagger"};
    NameEditor editor(store);
    editor.SetModalEditor(true);
    // With one record and no selector change, the only thing tested is what the Apply button does
    // when SaveRecord returns false.
    editor.refuseSave = true;
    fixtures::RunModal(editor, [&]() {
        fixtures::TypeText(&editor, 1000, L"Sabre");
        fixtures::Click(&editor, 1234);
        EXPECT_TRUE(editor.IsModified());
        EXPECT_TRUE(IsDlgItemEnabled(&editor, 1234));
        editor.SetModified(false);
        fixtures::Click(&editor, vl::kIdcCancel);
    });
}

// ---- the open-window list over real windows ----

class OpenWindows : public ::testing::Test {
protected:
    void SetUp() override {
        // The list is global, so each test gets a fresh one. Its window operations are installed
        // before a window is added, and the main window is added first, which puts it ahead of the
        // editors.
        g_pOpenWindowList = new COpenWindowList;
        InstallWxOpenWindowOps(*g_pOpenWindowList);
        main = new wxFrame(nullptr, wxID_ANY, "main");
        main->Show();
        g_pOpenWindowList->Add(static_cast<wxWindow*>(main));
    }
    void TearDown() override {
        main->Destroy();
        // Destroying a frame only schedules its deletion. The events are run while the global list
        // still exists, so windows going away can still reach it.
        fixtures::PumpEvents();
        delete g_pOpenWindowList;
        g_pOpenWindowList = nullptr;
    }
    NameEditor* OpenEditor(std::vector<std::wstring>& store) {
        // The tests hold only a plain pointer: a modeless editor is closed through its button,
        // DestroyWindow or CloseAll. It enters the open-window list without a call to Add here.
        auto* editor = new NameEditor(store);
        editor->CreateModeless();
        fixtures::PumpEvents(20);
        return editor;
    }
    // The list hands out untyped pointers. Comparisons therefore cast to wxWindow first, as was
    // done when the main window was added, so that both sides mean the same base address.
    void* Current() { return g_pOpenWindowList->GetCurrentWindow(); }
    // Gives the key event straight to the handler, so no window needs the keyboard focus. Both
    // control flags are set because wxWidgets tells Command and Control apart on macOS. The
    // handler must also report the key as used.
    void Key(int code, bool shift = false) {
        wxKeyEvent event(wxEVT_KEY_DOWN);
        event.m_keyCode = code;
        event.SetControlDown(true);
        event.SetRawControlDown(true);
        event.SetShiftDown(shift);
        EXPECT_TRUE(HandleOpenWindowKey(*g_pOpenWindowList, event));
    }
    wxFrame* main = nullptr;
};

TEST_F(OpenWindows, CtrlTabSkipsTheMainWindowAndCtrlMBringsItBack) {
    std::vector<std::wstring> store = {L"a"};
    NameEditor* a = OpenEditor(store);
    NameEditor* b = OpenEditor(store);
    // The order is main, a, b. Starting at a, Tab goes to b, then past main back to a; with Shift
    // it goes from a past main to b.
    g_pOpenWindowList->SetCurrent(static_cast<wxWindow*>(a));
    Key(WXK_TAB);
    EXPECT_EQ(Current(), static_cast<wxWindow*>(b));
    Key(WXK_TAB);
    EXPECT_EQ(Current(), static_cast<wxWindow*>(a));
    Key(WXK_TAB, true); // Ctrl+Shift+Tab wraps past the main window
    EXPECT_EQ(Current(), static_cast<wxWindow*>(b));
    Key('M');
    EXPECT_EQ(Current(), static_cast<wxWindow*>(main));
    Key(WXK_TAB);
    EXPECT_EQ(Current(), static_cast<wxWindow*>(a));
    // Closing an editor unregisters it and brings the main window forward.
    fixtures::Click(b, vl::kIdcCancel);
    EXPECT_EQ(g_pOpenWindowList->GetWindows().size(), 2u);
    EXPECT_EQ(Current(), static_cast<wxWindow*>(main));
    a->DestroyWindow();
    fixtures::PumpEvents();
}

TEST_F(OpenWindows, ExitStopsAtAnEditorWithUnappliedChangesAfterClosingTheOnesBefore) {
    std::vector<std::wstring> store = {L"a"};
    // Closing goes in order of opening: the first editor is unmodified and closes, the second
    // stops the run, and the third is never reached. That leaves main, changed and after, three
    // windows.
    OpenEditor(store);
    NameEditor* changed = OpenEditor(store);
    NameEditor* after = OpenEditor(store);
    fixtures::TypeText(changed, 1000, L"edited");
    fixtures::MessageBoxScript boxes;
    // CloseAll returns 0 when an editor held it up and 1 when it got through; the main window
    // stays in the list either way.
    EXPECT_EQ(g_pOpenWindowList->CloseAll(), 0);
    ASSERT_EQ(boxes.shown.size(), 1u);
    EXPECT_EQ(boxes.shown[0].text, LoadResString(974));
    EXPECT_EQ(g_pOpenWindowList->GetWindows().size(), 3u); // the first editor is gone
    EXPECT_EQ(Current(), static_cast<wxWindow*>(changed));
    changed->SetModified(false);
    EXPECT_EQ(g_pOpenWindowList->CloseAll(), 1);
    EXPECT_EQ(g_pOpenWindowList->GetWindows().size(), 1u);
    (void)after;
    fixtures::PumpEvents();
}

} // namespace
