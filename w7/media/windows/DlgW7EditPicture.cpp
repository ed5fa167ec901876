/*
 * Supplies the W7 record's own controls to the shared picture editor and plays the selected
 * animation. Stored values reach the controls through ShowRecordControls and its row helpers;
 * edits return through OnRecordCommand for combos, boxes and byte fields, and through ActivateRow
 * for the lists, and Touch follows a stored edit. Playback state is split: the edit controller
 * knows the playing animation and steps it, while the dialog owns the timer and remembers the
 * selected row. ShowPlayback has to follow a change of the playing animation, so that timer and
 * labels agree with the controller.
 */
#include "w7/media/windows/DlgW7EditPicture.h"

#include "app/AppObjects.h"
#include "app/GameData.h"
#include "app/StringTable.h"
#include "platform/FormatW.h"
#include "resources/StringIds.h"
#include "ui/windows/DialogHelpers.h"
#include "ui/windows/ExtListCtrl.h"
#include "ui/windows/NumberFields.h"
#include "w7/media/windows/DlgW6EditPicture.h"

#include <wx/checkbox.h>
#include <wx/choice.h>
#include <wx/dataview.h>
#include <wx/sizer.h>
#include <wx/textctrl.h>

namespace {

// The parts of this string are addressed by position: 0 to 3 label the range combos, 4 is the
// format of a flag's label, 5 labels the two byte fields and 6 the playback line.
std::wstring Text(int n) {
    return LoadResStringPart(kIdsW7EditPictureTexts, n);
}

constexpr int kPlaybackTimer = 1;
constexpr int kPlaybackMilliseconds = 500;
// Serves as the row count of the three lists, the number of entries in a range combo and the upper
// limit of a typed animation value.
constexpr int kRanges = 10;

// The order ties three things together: entry r belongs to the label Text(r) and to the combo with
// id kIdcFirstRangeCombo + r. Id 2970 therefore edits entry 2, the phaser range.
const W7Field* const kRangeFields[4] = {&W7Picture::kIdleRange, &W7Picture::kAttackRange,
                                        &W7Picture::kPhaserRange, &W7Picture::kGloveRange};

// "first + 1" and the count, or two empty cells for a count of 0.
void ShowRun(CExtListCtrl& list, int row, int first, int count) {
    // A first of 4 with a count of 3 shows as "5" and "3". Column 0 is left alone.
    list.SetItemText(row, 1, count == 0 ? std::wstring() : std::to_wstring(first + 1));
    list.SetItemText(row, 2, count == 0 ? std::wstring() : std::to_wstring(count));
}

} // namespace

CDlgW7EditPicture::CDlgW7EditPicture(wxWindow* parent)
    : CDlgPictureEditorBase(kIdd, L"Game7EditPicture", parent), m_timer(this, kPlaybackTimer) {}

wxSizer* CDlgW7EditPicture::CreateRecordControls() {
    auto* column = new wxBoxSizer(wxVERTICAL);
    auto* ranges = new wxFlexGridSizer(2, 4, 6);
    for (int r = 0; r < 4; ++r) {
        ranges->Add(MakeLabel(this, Text(r)), 0, wxALIGN_CENTER_VERTICAL);
        auto* combo = new wxChoice(this, kIdcFirstRangeCombo + r, wxDefaultPosition, wxSize(60, -1));
        // Entries go in by ascending number, so the selection index equals the stored zero-based
        // range: "1" is stored as 0.
        for (int n = 1; n <= kRanges; ++n)
            combo->Append(std::to_wstring(n));
        ranges->Add(combo);
    }
    column->Add(ranges, 0);
    auto* flags = new wxBoxSizer(wxHORIZONTAL);
    for (int bit = 0; bit < 3; ++bit)
        flags->Add(new wxCheckBox(this, kIdcFlag1 + bit, vl::FormatW(Text(4).c_str(), bit + 1)), 0, wxRIGHT,
                   8);
    column->Add(flags, 0, wxTOP, 6);
    column->Add(MakeControlRow({MakeLabel(this, Text(5)),
                                new wxTextCtrl(this, kIdcUnknownA, "", wxDefaultPosition, wxSize(44, -1)),
                                new wxTextCtrl(this, kIdcUnknownB, "", wxDefaultPosition, wxSize(44, -1))}),
                0, wxTOP, 6);

    auto* lists = new wxBoxSizer(wxHORIZONTAL);
    CExtListCtrl* animations =
        MakeList(this, kIdcAnimations, LoadResString(kIdsAnimationColumns), kRanges, 160);
    // One column: each row shows its animation's value.
    CExtListCtrl* values = MakeList(this, kIdcAnimationValues, LoadResString(kIdsUnknown), kRanges, 160);
    lists->Add(animations, 0, wxRIGHT, 4);
    lists->Add(values, 0);
    column->Add(lists, 0, wxTOP, 8);
    column->Add(MakeControlRow(
                    {MakeLabel(this, Text(6), kIdcPlaying), MakeLabel(this, L"<---->", kIdcPlayingNumber)}),
                0, wxTOP, 4);
    column->Add(MakeList(this, kIdcAnimationRanges, LoadResString(kIdsRangeColumns), kRanges, 160), 0, wxTOP,
                8);

    // The timer was constructed with this dialog as its owner, so its events arrive here under the
    // same id.
    Bind(
        wxEVT_TIMER, [this](wxTimerEvent&) { PlaybackTick(); }, kPlaybackTimer);
    // The row is read from the list itself, not from the event; Skip lets further handlers see the
    // event too.
    animations->Bind(wxEVT_DATAVIEW_SELECTION_CHANGED, [this, animations](wxDataViewEvent& event) {
        SelectAnimation(animations->GetFirstSelectedItem());
        event.Skip();
    });
    return column;
}

// The timer stops before the base class tears down, so no tick reaches PlaybackTick while that
// happens.
void CDlgW7EditPicture::OnDestroy() {
    m_timer.Stop();
    CDlgPictureEditorBase::OnDestroy();
}

void CDlgW7EditPicture::ShowRecordControls() {
    CPictureEditController& e = Edit();
    for (int r = 0; r < 4; ++r)
        if (auto* combo = dynamic_cast<wxChoice*>(FindWindow(kIdcFirstRangeCombo + r))) {
            // A stored number of 10 or more has no entry, so the combo shows blank; displaying it
            // does not change the record.
            const int range = e.Get(*kRangeFields[r]);
            combo->SetSelection(range < kRanges ? range : wxNOT_FOUND);
        }
    // A flags value of 5, binary 101, ticks the first and third boxes.
    for (int bit = 0; bit < 3; ++bit)
        CheckDlgButton(this, kIdcFlag1 + bit, (e.Get(W7Picture::kFlags) >> bit) & 1);
    ShowByte(kIdcUnknownA, W7Picture::kUnknownA, 0, false);
    ShowByte(kIdcUnknownB, W7Picture::kUnknownB, 0, false);
    for (int a = 0; a < kRanges; ++a) {
        ShowAnimation(a);
        ShowAnimationRange(a);
    }
}

void CDlgW7EditPicture::ShowAnimation(int animation) {
    CPictureEditController& e = Edit();
    if (auto* list = dynamic_cast<CExtListCtrl*>(FindWindow(kIdcAnimations)))
        ShowRun(*list, animation, e.Get(W7Picture::kAnimationFirstSlide, animation),
                e.Get(W7Picture::kAnimationSlideCount, animation));
    if (auto* list = dynamic_cast<CExtListCtrl*>(FindWindow(kIdcAnimationValues)))
        list->SetItemText(animation, 0, std::to_wstring(e.Get(W7Picture::kAnimationValue, animation) + 1));
}

void CDlgW7EditPicture::ShowAnimationRange(int range) {
    if (auto* list = dynamic_cast<CExtListCtrl*>(FindWindow(kIdcAnimationRanges)))
        ShowRun(*list, range, Edit().Get(W7Picture::kRangeFirstAnimation, range),
                Edit().Get(W7Picture::kRangeAnimationCount, range));
}

// ----- Playback -----

void CDlgW7EditPicture::SelectAnimation(int row) {
    // A repeated event for the row already selected must not restart its animation. ActivateRow
    // and OnFramesReloaded rely on this by setting m_nSelectedAnimation themselves.
    if (!Editable() || row == m_nSelectedAnimation)
        return;
    m_nSelectedAnimation = row;
    Edit().PlayAnimation(row);
    ShowPlayback();
}

// Brings timer and labels in line with the controller. Stopping first gives a newly started
// animation a full 500 ms before its first step, and leaves the timer off when nothing plays.
void CDlgW7EditPicture::ShowPlayback() {
    m_timer.Stop();
    const bool playing = Editable() && Edit().IsPlaying();
    if (playing) {
        SetDlgItemTextStr(this, kIdcPlayingNumber, std::to_wstring(Edit().PlayingAnimation() + 1));
        m_timer.Start(kPlaybackMilliseconds);
    }
    ShowDlgItem(this, kIdcPlaying, playing);
    ShowDlgItem(this, kIdcPlayingNumber, playing);
}

void CDlgW7EditPicture::PlaybackTick() {
    // A tick can find no editable record or nothing playing, and is then ignored.
    if (!Editable() || !Edit().IsPlaying())
        return;
    Edit().PlaybackTick();
    ShowFrame();
}

// The remembered row is cleared before the list is deselected, so a selection event reporting -1
// matches it and SelectAnimation returns at once.
void CDlgW7EditPicture::OnFramesReloaded() {
    // A load stops playback; the selection plays again only when it changes.
    m_nSelectedAnimation = -1;
    if (auto* list = dynamic_cast<CExtListCtrl*>(FindWindow(kIdcAnimations)))
        if (int row = list->GetFirstSelectedItem(); row >= 0)
            list->DeselectItem(row);
    ShowPlayback();
}

// ----- Edits -----

void CDlgW7EditPicture::ActivateRow(int listId, int row) {
    // Rows outside the ten shown here, and any row while nothing is editable, are left to the base
    // class.
    if (!Editable() || row < 0 || row >= kRanges) {
        CDlgPictureEditorBase::ActivateRow(listId, row);
        return;
    }
    CPictureEditController& e = Edit();
    switch (listId) {
    case kIdcAnimations: {
        // The picker gets local copies, so backing out leaves the record as it was.
        int first = e.Get(W7Picture::kAnimationFirstSlide, row);
        int count = e.Get(W7Picture::kAnimationSlideCount, row);
        if (!GetPickers().range(this, first, count, 1, kPictureSlides))
            return;
        e.SetAnimation(row, first, count);
        ShowAnimation(row);
        // Playback starts directly because SelectAnimation would return early for a row that is
        // already selected, and the edited run would not be played.
        m_nSelectedAnimation = row;
        e.PlayAnimation(row);
        ShowPlayback();
        break;
    }
    case kIdcAnimationRanges: {
        int first = e.Get(W7Picture::kRangeFirstAnimation, row);
        int count = e.Get(W7Picture::kRangeAnimationCount, row);
        if (!GetPickers().range(this, first, count, 1, kRanges))
            return;
        e.SetAnimationRange(row, first, count);
        ShowAnimationRange(row);
        break;
    }
    case kIdcAnimationValues: {
        // The prompt counts from 1 and the record from 0: a stored 3 is offered as 4, and a typed
        // 7 is stored as 6.
        int value = e.Get(W7Picture::kAnimationValue, row) + 1;
        if (!AskNumber(value, 1, kRanges))
            return;
        e.SetAnimationValue(row, value - 1);
        ShowAnimation(row);
        break;
    }
    default:
        CDlgPictureEditorBase::ActivateRow(listId, row);
        return;
    }
    // Reached after a stored edit; cancelled prompts and rows handed to the base class have
    // returned by now.
    Touch();
}

bool CDlgW7EditPicture::OnRecordCommand(int id, int code) {
    CPictureEditController& e = Edit();
    // Returning true claims the command even before a record is loaded, when the change itself is
    // ignored.
    if (code == vl::kCbnSelEndOk && id >= kIdcFirstRangeCombo && id < kIdcFirstRangeCombo + 4) {
        if (m_bLoaded)
            if (auto* combo = dynamic_cast<wxChoice*>(FindWindow(id))) {
                e.SetRangeChoice(*kRangeFields[id - kIdcFirstRangeCombo], combo->GetSelection());
                Touch();
            }
        return true;
    }
    if (code == vl::kBnClicked && id >= kIdcFlag1 && id < kIdcFlag1 + 3) {
        if (m_bLoaded) {
            // The distance from the first id is the flag's index: 1567 gives 1, the second flag.
            e.SetFlag(id - kIdcFlag1, IsDlgButtonChecked(this, id));
            Touch();
        }
        return true;
    }
    if (code == vl::kEnChange && (id == kIdcUnknownA || id == kIdcUnknownB)) {
        // Filling the fields raises change events as typing does; m_bShowingRecord keeps those
        // from being stored as edits. Text that yields no number leaves the last stored value in
        // place.
        if (m_bLoaded && !m_bShowingRecord) {
            if (const auto typed = TypedIntField(this, id)) {
                e.Set(id == kIdcUnknownA ? W7Picture::kUnknownA : W7Picture::kUnknownB, 0, *typed);
                Touch();
            }
        }
        return true;
    }
    return false;
}

// With no game data loaded the choice falls to the W7 editor, here and in OpenPictureEditor.
void RunPictureEditorModal(int picture, wxWindow* parent) {
    const CGameData* data = GetGameData();
    if (data && data->IsW6())
        RunEditorModal<CDlgW6EditPicture>(picture, parent);
    else
        RunEditorModal<CDlgW7EditPicture>(picture, parent);
}

bool OpenPictureEditor(wxWindow* parent) {
    const CGameData* data = GetGameData();
    if (data && data->IsW6())
        return OpenEditorModeless<CDlgW6EditPicture>(parent) != nullptr;
    return OpenEditorModeless<CDlgW7EditPicture>(parent) != nullptr;
}
