/*
 * Edits one light together with its optional animation and the optional frames of that animation.
 * Moves, newly added animations and frame commands change the light at once, so the frame list can
 * be redrawn from it; the name, switches and other values are gathered into a form in OnOK and
 * applied together. Frames need an animation, which is why OnAnimated finishes by calling
 * OnMobile. The light passed in is modified even before OK, so the caller should hand over a copy
 * and keep it only when the dialog ends with OK.
 */
#include "w8/location/entity_pages/windows/DlgW8ModifyLocationLight.h"

#include "app/StringTable.h"
#include "platform/CodePage.h"
#include "platform/MessageBox.h"
#include "resources/StringIds.h"
#include "ui/windows/CtrlRGB.h"
#include "ui/windows/DialogHelpers.h"
#include "ui/windows/DlgModifyName.h"
#include "ui/windows/ExtListCtrl.h"
#include "ui/windows/MenuEx.h"
#include "ui/windows/NumberFields.h"
#include "ui/windows/ValueEditHelpers.h"
#include "w8/levels/W8LevelPVL.h"
#include "w8/location/entity_pages/W8LightEntry.h"
#include "w8/location/entity_pages/W8LocationLightsPage.h"

#include <cfloat>
#include <cstdint>
#include <wx/checkbox.h>
#include <wx/menu.h>
#include <wx/sizer.h>
#include <wx/statbox.h>
#include <wx/textctrl.h>

#include <algorithm>
#include <cmath>

namespace {

// Limits how many frames one insert or duplicate command may add, not how many the light may have
// in total.
constexpr int kMaxNewFrames = 50;

std::wstring Label(int part) {
    return LoadResStringPart(kIdsW8ModifyLocationLightLabels, part);
}

} // namespace

// The position in this table is the index into the form's f array, and the label is one higher:
// 2298 stands at index 1, is labelled F2 and holds f[1]. The twelfth value, f[11], is not here; it
// belongs to kIdcChangeRate.
const int CDlgW8ModifyLocationLight::kFloatIds[11] = {1181, 2298, 2299, 2300, 2302, 1172,
                                                      2304, 1176, 1177, 1178, 1179};
// Runs parallel to kLightAnimFlagBoxes and to the names in CreateControls. Those names skip Flag
// 5, so index 4, id 2534, is the box labelled Flag 6. Reordering one table without the others
// would tie a box to the wrong bit.
const int CDlgW8ModifyLocationLight::kFlagIds[6] = {2530, 2531, 2532, 2533, 2534, 2535};

// Whether the light is a sun is recorded now, before any edit touches it, because OnOK passes the
// state at opening to CheckLightEntry.
CDlgW8ModifyLocationLight::CDlgW8ModifyLocationLight(wxWindow* parent, W8LocationLight& light,
                                                     std::int32_t index, const CW8LevelPVL& pvl,
                                                     bool viewOnly)
    : CDialog(kIdd, parent), m_light(light), m_index(index), m_pvl(pvl), m_wasSun(light.IsSunLight()),
      m_viewOnly(viewOnly) {
    SetTitle(LoadResString(kIdsW8ModifyLocationLightCaption));
}

void CDlgW8ModifyLocationLight::CreateControls() {
    auto edit = [this](int id, int width = 70) {
        return new wxTextCtrl(this, id, "", wxDefaultPosition, wxSize(width, -1));
    };
    auto check = [this](int id, const std::wstring& text) { return new wxCheckBox(this, id, text); };
    auto grid = [](int columns) {
        auto* g = new wxFlexGridSizer(columns, 4, 8);
        return g;
    };
    auto add = [](wxSizer* sizer, wxWindow* label, wxWindow* control) {
        sizer->Add(label, 0, wxALIGN_CENTER_VERTICAL);
        sizer->Add(control, 0, wxALIGN_CENTER_VERTICAL);
    };

    // Name and switches.
    auto* name = new wxBoxSizer(wxHORIZONTAL);
    name->Add(MakeLabel(this, Label(0)), 0, wxALIGN_CENTER_VERTICAL | wxRIGHT, 4);
    name->Add(MakeReadOnlyEdit(this, kIdcName, 200), 1, wxALIGN_CENTER_VERTICAL | wxRIGHT, 4);
    name->Add(MakeSmallButton(this, kIdcNameButton), 0, wxALIGN_CENTER_VERTICAL);

    auto* left = new wxBoxSizer(wxVERTICAL);
    left->Add(check(kIdcActive, Label(1)), 0, wxBOTTOM, 4);
    left->Add(check(kIdcDynamic, Label(2)), 0, wxBOTTOM, 8);
    auto* position = grid(6);
    add(position, MakeLabel(this, L"X:"), edit(kIdcX));
    add(position, MakeLabel(this, L"Y:"), edit(kIdcY));
    add(position, MakeLabel(this, L"Z:"), edit(kIdcZ));
    left->Add(position, 0, wxBOTTOM, 8);
    auto* values = grid(4);
    add(values, MakeLabel(this, Label(3)), edit(kIdcIntensity));
    values->Add(MakeLabel(this, L"RGB"), 0, wxALIGN_CENTER_VERTICAL);
    m_colour = new CCtrlRGB(this, kIdcColour, wxDefaultPosition, wxSize(60, 22));
    values->Add(m_colour, 0, wxALIGN_CENTER_VERTICAL);
    add(values, MakeLabel(this, Label(4)), edit(kIdcRadius));
    values->Add(check(kIdcFlag1, L"Flag 1"), 0, wxALIGN_CENTER_VERTICAL);
    // Fills the fourth cell of this row; without it the next control added to the four-column grid
    // would land beside the check box.
    values->AddSpacer(1);
    left->Add(values, 0, wxBOTTOM, 8);
    left->Add(check(kIdcAnimated, Label(5)), 0, wxBOTTOM, 4);
    left->Add(check(kIdcMobile, Label(6)), 0, wxBOTTOM, 4);
    m_frames = new CExtListCtrl(this, kIdcFrames, true);
    m_frames->SetMinSize(wxSize(260, 120));
    m_frames->InsertColumn(0, Label(7));
    left->Add(m_frames, 1, wxEXPAND);

    // The animation values.
    auto* animation = new wxStaticBoxSizer(wxVERTICAL, this, Label(8));
    auto* floats = grid(4);
    for (int i = 0; i < 11; ++i)
        add(floats, MakeLabel(this, L"F" + std::to_wstring(i + 1) + L":"), edit(kFloatIds[i]));
    add(floats, MakeLabel(this, Label(9)), edit(kIdcChangeRate));
    add(floats, MakeLabel(this, L"N3:"), edit(kIdcN3));
    add(floats, MakeLabel(this, L"N4:"), edit(kIdcN4));
    animation->Add(floats, 0, wxALL, 4);
    auto* flags = grid(3);
    static const wchar_t* kFlagNames[] = {L"Flag 1", L"Flag 2", L"Flag 3", L"Flag 4", L"Flag 6", L"Flag 7"};
    for (int i = 0; i < 6; ++i)
        flags->Add(check(kFlagIds[i], kFlagNames[i]));
    animation->Add(flags, 0, wxALL, 4);

    auto* body = new wxBoxSizer(wxHORIZONTAL);
    body->Add(left, 1, wxEXPAND | wxRIGHT, 10);
    body->Add(animation, 0, wxEXPAND);
    auto* outer = new wxBoxSizer(wxVERTICAL);
    outer->Add(name, 0, wxEXPAND | wxALL, 8);
    outer->Add(body, 1, wxEXPAND | wxLEFT | wxRIGHT, 8);
    outer->Add(CreateOkCancelRow(this), 0, wxALIGN_RIGHT | wxALL, 8);
    SetSizerAndFit(outer);

    // The menu appears only for a selected frame. Parts 0, 1 and 2 of the menu text match insert,
    // duplicate and remove, and remove is left out for frame 0, which RunFrameCommand would
    // refuse.
    m_frames->Bind(wxEVT_DATAVIEW_ITEM_CONTEXT_MENU, [this](wxDataViewEvent&) {
        if (SelectedFrame() < 0)
            return;
        wxMenu menu;
        for (int part = 0; part < 3; ++part) {
            const int id = part == 0 ? kCmdInsertFrames : part == 1 ? kCmdDuplicateFrames : kCmdRemoveFrame;
            if (id == kCmdRemoveFrame && SelectedFrame() == 0)
                continue;
            menu.Append(vl::MenuIdFromCommand(id), LoadResStringPart(kIdsFrameMenu, part));
        }
        if (const int chosen = TrackPopupMenuAt(this, menu))
            RunFrameCommand(chosen);
    });
    // Insert and Delete take the same path as the menu, so RunFrameCommand does the checks on the
    // selection. Other keys are skipped on to the list, which needs them for moving the selection.
    m_frames->Bind(wxEVT_KEY_DOWN, [this](wxKeyEvent& event) {
        if (event.GetKeyCode() == WXK_INSERT)
            RunFrameCommand(kCmdInsertFrames);
        else if (event.GetKeyCode() == WXK_DELETE)
            RunFrameCommand(kCmdRemoveFrame);
        else
            event.Skip();
    });
}

bool CDlgW8ModifyLocationLight::OnInitDialog() {
    CDialog::OnInitDialog();
    const W8LightForm form = ReadLightForm(m_light);
    m_name = form.name;
    SetDlgItemTextStr(this, kIdcName, m_name);
    SetDlgItemFloat(this, kIdcRadius, form.radius);
    SetDlgItemFloat(this, kIdcIntensity, form.intensity);
    CheckDlgButton(this, kIdcActive, form.active);
    CheckDlgButton(this, kIdcDynamic, form.dynamic);
    CheckDlgButton(this, kIdcFlag1, form.flag1);
    CheckDlgButton(this, kIdcAnimated, form.animated);
    CheckDlgButton(this, kIdcMobile, form.mobile);
    // The dialog's Y is the light's z and its Z is the light's y: a position of (1, 2, 3) shows as
    // X 1, Y 3, Z 2. OnPositionTyped swaps them back.
    SetDlgItemFloat(this, kIdcX, form.position.x);
    SetDlgItemFloat(this, kIdcY, form.position.z);
    SetDlgItemFloat(this, kIdcZ, form.position.y);
    for (int id : {kIdcX, kIdcY, kIdcZ})
        GuardFloatField(this, id, {-kLightCoordinateLimit, kLightCoordinateLimit});
    for (int id : {kIdcRadius, kIdcIntensity})
        GuardFloatField(this, id, {-FLT_MAX, FLT_MAX});
    m_colour->SetColorFloat(form.colour.x, form.colour.y, form.colour.z);
    m_colour->Show();
    FillAnimation();
    FillFrames(0);
    EnableDlgItem(this, vl::kIdcOk, !m_viewOnly);
    // Change notices are ignored up to here. OnAnimated is then called directly to set which
    // controls are enabled, and through OnMobile it settles the frame list as well.
    m_initialised = true;
    OnAnimated();
    return true;
}

// Reads from the light and not from a stored form, so OnAnimated can call it again after
// AddAnimation to show the values of the new animation.
void CDlgW8ModifyLocationLight::FillAnimation() {
    const W8LightForm form = ReadLightForm(m_light);
    for (int i = 0; i < 11; ++i)
        SetDlgItemFloat(this, kFloatIds[i], form.f[std::size_t(i)]);
    SetDlgItemFloat(this, kIdcChangeRate, form.f[11]);
    SetDlgItemTextStr(this, kIdcN3, std::to_wstring(form.n3));
    SetDlgItemTextStr(this, kIdcN4, std::to_wstring(form.n4));
    for (int id : kFloatIds)
        GuardFloatField(this, id, {-FLT_MAX, FLT_MAX});
    GuardFloatField(this, kIdcChangeRate, {-FLT_MAX, FLT_MAX});
    for (int id : {kIdcN3, kIdcN4})
        GuardIntField(this, id, {INT32_MIN, INT32_MAX});
    for (int i = 0; i < 6; ++i)
        CheckDlgButton(this, kFlagIds[i], (form.animFlags & kLightAnimFlagBoxes[i]) != 0);
}

// Rebuilds the rows from the light, one per frame, so row numbers equal frame numbers. Without
// frames the list ends up empty, and a row to select that is out of range is ignored.
void CDlgW8ModifyLocationLight::FillFrames(int select) {
    m_frames->DeleteAllItems();
    if (m_light.HasFrames())
        for (int frame = 0; frame < m_light.GetFrameCount(); ++frame)
            m_frames->InsertItem(frame, LightFrameRowText(m_light, frame), W8LocationLightsPage::kFrameImage);
    m_frames->AutoSizeColumns();
    if (select >= 0 && select < m_frames->GetItemCount())
        m_frames->SelectItem(select);
}

// A negative result means that no frame is selected, or that the list has not been created yet;
// callers test for it before using the number.
int CDlgW8ModifyLocationLight::SelectedFrame() const {
    return m_frames ? m_frames->GetFirstSelectedItem() : -1;
}

// Ticking the box on a light without an animation adds one at once. Unticking only greys the
// fields: the animation stays in the light, so ticking again brings back its values, and the final
// state of the box is handed over in OnOK.
void CDlgW8ModifyLocationLight::OnAnimated() {
    const bool animated = IsDlgButtonChecked(this, kIdcAnimated);
    for (int id : kFloatIds)
        EnableDlgItem(this, id, animated);
    for (int id : kFlagIds)
        EnableDlgItem(this, id, animated);
    for (int id : {int(kIdcMobile), int(kIdcChangeRate), int(kIdcN3), int(kIdcN4)})
        EnableDlgItem(this, id, animated);
    if (animated && !m_light.HasAnimation()) {
        m_light.AddAnimation();
        FillAnimation();
    }
    // Has to come last: the frame list depends on both boxes, and OnMobile adds frames only if the
    // light already has an animation.
    OnMobile();
}

// The frame list is usable only with both boxes ticked. Frames are created the first time they are
// needed; clearing the box leaves them in the light.
void CDlgW8ModifyLocationLight::OnMobile() {
    const bool mobile = IsDlgButtonChecked(this, kIdcMobile);
    EnableDlgItem(this, kIdcFrames, mobile && IsDlgButtonChecked(this, kIdcAnimated));
    if (mobile && m_light.HasAnimation() && !m_light.HasFrames()) {
        m_light.AddFrames();
        FillFrames(0);
    }
}

void CDlgW8ModifyLocationLight::OnPositionTyped() {
    // Typed coordinates go into the copy at once, so the frame list shows them; a text a field refuses
    // moves nothing (leaving the field or OK says why).
    float value[3] = {};
    // The Z field is read second and the Y field third, undoing the swap made for display: X 1, Y
    // 3, Z 2 becomes MoveTo(1, 2, 3).
    const int ids[3] = {kIdcX, kIdcZ, kIdcY};
    for (int i = 0; i < 3; ++i) {
        const auto typed = TypedFloatField(this, ids[i]);
        if (!typed)
            return;
        value[i] = *typed;
    }
    m_light.MoveTo(value[0], value[1], value[2]);
    // Refilling clears the list, so the selected row is passed on to be selected again; with none
    // selected, -1 turns into 0 and the first row is taken.
    FillFrames(std::max(SelectedFrame(), 0));
}

void CDlgW8ModifyLocationLight::RunFrameCommand(int command) {
    const int selected = SelectedFrame();
    if (selected < 0 || !m_light.HasFrames())
        return;
    // Stays at -1 when a prompt is cancelled or a command does not apply, and the list is then
    // left alone. The frame functions return the row to select after a change.
    int select = -1;
    switch (command) {
    case kCmdInsertFrames: {
        std::int32_t count = 1;
        if (EditNumberInt(this, count, 1, kMaxNewFrames, kIdsFrameCount))
            select = InsertNewLightFrames(m_light, selected, count);
        break;
    }
    case kCmdDuplicateFrames: {
        // Proposes the frame after the selected one, counted from 1 for the user and capped at the
        // last. With 5 frames, row 2 gives min(4, 5) = 4, the next frame, while row 4 gives min(6,
        // 5) = 5, the selected frame itself. The call below subtracts 1 to get back to a row
        // number.
        std::int32_t source = std::min(selected + 2, m_light.GetFrameCount());
        std::int32_t count = 1;
        if (EditNumberInt(this, source, 1, m_light.GetFrameCount(), kIdsFrameToCopy) &&
            EditNumberInt(this, count, 1, kMaxNewFrames, kIdsFrameCount))
            select = InsertLightFrameCopies(m_light, selected, source - 1, count);
        break;
    }
    case kCmdRemoveFrame:
        // The Delete key can get here with frame 0 selected, so the menu's own test is not enough.
        // Any answer other than Yes keeps the frame.
        if (selected > 0 && vl::ShowMessageBox(LoadResString(kIdsRemoveFrame),
                                               vl::kMbYesNoCancel | vl::kMbIconQuestion) == vl::kIdYes)
            select = RemoveLightFrame(m_light, selected);
        break;
    default:
        break;
    }
    if (select >= 0)
        FillFrames(select);
}

bool CDlgW8ModifyLocationLight::OnCommand(int id, int code) {
    switch (id) {
    case kIdcNameButton: {
        CDlgModifyName dialog(this);
        dialog.SetName(m_name, int(W8LightLayout::kNameSize) - 1);
        dialog.m_hint = CDlgModifyName::SymbolHint::kHidden;
        // The accepted name is held in m_name and shown, but it reaches the light only through the
        // form in OnOK, after CheckLightEntry has passed it.
        if (dialog.DoModal() == vl::kIdcOk) {
            m_name = dialog.GetEditedName();
            SetDlgItemTextStr(this, kIdcName, m_name);
        }
        return true;
    }
    case kIdcAnimated:
        if (m_initialised)
            OnAnimated();
        return true;
    case kIdcMobile:
        if (m_initialised)
            OnMobile();
        return true;
    case kIdcX:
    case kIdcY:
    case kIdcZ:
        if (m_initialised && code == vl::kEnChange)
            OnPositionTyped();
        return true;
    default:
        return CDialog::OnCommand(id, code);
    }
}

void CDlgW8ModifyLocationLight::OnOK() {
    if (m_viewOnly || !CheckNumberFields(this))
        return;
    // Runs before the form is applied, so a refused name leaves the dialog open with the light's
    // name and values not yet overwritten.
    if (std::wstring error; !CheckLightEntry(m_pvl, m_name, m_index, m_wasSun, error)) {
        vl::ShowMessageBox(error, vl::kMbIconInformation);
        return;
    }
    // The animation's fields are greyed while the light has none: what they hold is not used then.
    const W8LightForm shown = ReadLightForm(m_light);
    W8LightForm form;
    form.name = m_name;
    // Radius and intensity are dereferenced without a test because CheckNumberFields has already
    // accepted the fields.
    form.radius = *TypedFloatField(this, kIdcRadius);
    form.intensity = *TypedFloatField(this, kIdcIntensity);
    form.active = IsDlgButtonChecked(this, kIdcActive);
    form.dynamic = IsDlgButtonChecked(this, kIdcDynamic);
    form.flag1 = IsDlgButtonChecked(this, kIdcFlag1);
    m_colour->GetColorFloat(form.colour.x, form.colour.y, form.colour.z);
    form.animated = IsDlgButtonChecked(this, kIdcAnimated);
    form.mobile = IsDlgButtonChecked(this, kIdcMobile);
    // A field that yields no number falls back to the value the light holds now, so an unusable
    // text in a greyed field cannot stop OK or put a stray number into the form.
    for (int i = 0; i < 11; ++i)
        form.f[std::size_t(i)] = TypedFloatField(this, kFloatIds[i]).value_or(shown.f[std::size_t(i)]);
    form.f[11] = TypedFloatField(this, kIdcChangeRate).value_or(shown.f[11]);
    form.n3 = TypedIntField(this, kIdcN3).value_or(shown.n3);
    form.n4 = TypedIntField(this, kIdcN4).value_or(shown.n4);
    // Each ticked box adds the bit at the same index in kLightAnimFlagBoxes, the reverse of the
    // test in FillAnimation.
    for (int i = 0; i < 6; ++i)
        if (IsDlgButtonChecked(this, kFlagIds[i]))
            form.animFlags |= kLightAnimFlagBoxes[i];
    // Taken from the light and not from the edits, because OnPositionTyped has already moved it
    // there. It is also in the light's own axis order, so no swap is needed.
    form.position = m_light.GetFramePosition(-1);
    // The last argument says whether the frame list has rows at this moment, which includes frames
    // added since the dialog opened.
    ApplyLightForm(m_light, form, m_frames->GetItemCount() > 0);
    CDialog::OnOK();
}
