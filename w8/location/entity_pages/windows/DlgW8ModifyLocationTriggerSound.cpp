/*
 * Fills the controls of a sound trigger's dialog from a form read off the trigger, and on OK
 * builds a fresh form from the controls and applies it. CreateControls lays out the edits,
 * OnInitDialog shows the values, guards the number fields and greys what the chosen shape and the
 * period box rule out, and OnCommand calls Enable again when one of those choices changes. The
 * trigger belongs to the caller and is written in one place, the Apply at the end of OnOK, so
 * Cancel or a refused OK leaves it as it was.
 */
#include "w8/location/entity_pages/windows/DlgW8ModifyLocationTriggerSound.h"

#include "app/EntityKinds.h"
#include "app/SoundPlayback.h"
#include "app/StringTable.h"
#include "app/W8Resources.h"
#include "browsers/windows/DlgSelectEntity.h"
#include "platform/CodePage.h"
#include "platform/MessageBox.h"
#include "resources/StringIds.h"
#include "ui/windows/DialogHelpers.h"
#include "ui/windows/DlgModifyName.h"
#include "ui/windows/NumberFields.h"
#include "w8/geometry/UnitScale.h"
#include "w8/levels/LevelHelpers.h"
#include "w8/levels/W8LevelPVL.h"
#include "w8/levels/W8LocationTrigger.h"
#include "w8/location/entity_pages/W8SoundTriggerForm.h"

#include <cfloat>
#include <cstdint>
#include <wx/checkbox.h>
#include <wx/radiobut.h>
#include <wx/sizer.h>
#include <wx/statbox.h>
#include <wx/textctrl.h>

namespace {

// Limits the edited name and cuts a picked sound name, both in characters.
constexpr int kNameLength = 127;

std::wstring Label(int part) {
    return LoadResStringPart(kIdsW8ModifyLocationTriggerSoundLabels, part);
}

// Three edits of a vector: X x, Y z, Z y (Y is up), in the edit units of triggers.
void ShowVector(wxWindow* dialog, const int (&ids)[3], vl::Vec3 stored) {
    // stored is a copy, so scaling it in place leaves the caller's value alone; &stored and
    // &stored + 1 mark a range of one point. If the scaled point is (1, 2, 3), the X, Y and Z
    // edits show 1, 3 and 2.
    ScalePointsToEditUnits(&stored, &stored + 1, kW8KindTrigger);
    SetDlgItemFloat(dialog, ids[0], stored.x);
    SetDlgItemFloat(dialog, ids[1], stored.z);
    SetDlgItemFloat(dialog, ids[2], stored.y);
}

// The stored point of three guarded edits; `kept` while one of them is greyed.
vl::Vec3 ReadVector(wxWindow* dialog, const int (&ids)[3], const vl::Vec3& kept) {
    // Undoes the swap of ShowVector: ids[2], the Z edit, gives the stored y and ids[1] the stored
    // z.
    const auto x = TypedFloatField(dialog, ids[0]), y = TypedFloatField(dialog, ids[2]),
               z = TypedFloatField(dialog, ids[1]);
    // One missing number discards the other two as well, so the result is never a mix of typed and
    // kept coordinates. kept is already in stored units and must skip the scaling below.
    if (!x || !y || !z)
        return kept;
    vl::Vec3 v{*x, *y, *z};
    ScalePointsToStoredUnits(&v, &v + 1, kW8KindTrigger);
    return v;
}

// Both tables are in X, Y, Z edit order, which ShowVector and ReadVector count on for their axis
// swap.
constexpr int kCentre[3] = {CDlgW8ModifyLocationTriggerSound::kIdcCentreX,
                            CDlgW8ModifyLocationTriggerSound::kIdcCentreY,
                            CDlgW8ModifyLocationTriggerSound::kIdcCentreZ};
constexpr int kPosition[3] = {CDlgW8ModifyLocationTriggerSound::kIdcPositionX,
                              CDlgW8ModifyLocationTriggerSound::kIdcPositionY,
                              CDlgW8ModifyLocationTriggerSound::kIdcPositionZ};

} // namespace

// Keeps references to the trigger and the PVL, so both must outlive the dialog. The title set here
// is replaced in OnInitDialog when the dialog is view-only.
CDlgW8ModifyLocationTriggerSound::CDlgW8ModifyLocationTriggerSound(wxWindow* parent,
                                                                   W8LocationTrigger& trigger,
                                                                   std::int32_t index, const CW8LevelPVL& pvl)
    : CDialog(kIdd, parent), m_trigger(trigger), m_index(index), m_pvl(pvl) {
    SetTitle(LoadResString(kIdsW8ModifyLocationTriggerSoundCaption));
}

// The label numbers are parts of one string resource, so the order of its parts is tied to the
// calls below. Part 3 is used twice, before the upper limit of the volume and of the period.
void CDlgW8ModifyLocationTriggerSound::CreateControls() {
    const auto edit = [this](int id) {
        return new wxTextCtrl(this, id, "", wxDefaultPosition, wxSize(80, -1));
    };
    const auto labelled = [this](wxSizer* sizer, const std::wstring& text, wxWindow* control) {
        sizer->Add(MakeLabel(this, text), 0, wxALIGN_CENTER_VERTICAL | wxRIGHT, 4);
        sizer->Add(control, 0, wxALIGN_CENTER_VERTICAL | wxRIGHT, 8);
    };
    auto* name = new wxBoxSizer(wxHORIZONTAL);
    labelled(name, Label(0), MakeReadOnlyEdit(this, kIdcName, 240));
    name->Add(MakeSmallButton(this, kIdcRename), 0, wxALIGN_CENTER_VERTICAL);
    auto* sound = new wxBoxSizer(wxHORIZONTAL);
    labelled(sound, Label(1), MakeReadOnlyEdit(this, kIdcSound, 240));
    sound->Add(MakeSmallButton(this, kIdcPickSound, SmallButtonRole::Pick), 0, wxALIGN_CENTER_VERTICAL);
    sound->Add(MakeSmallButton(this, kIdcPlay, SmallButtonRole::Play), 0, wxALIGN_CENTER_VERTICAL);
    auto* volume = new wxBoxSizer(wxHORIZONTAL);
    labelled(volume, Label(2), edit(kIdcVolumeMin));
    labelled(volume, Label(3), edit(kIdcVolumeMax));
    volume->Add(new wxCheckBox(this, kIdc3D, Label(4)), 0, wxALIGN_CENTER_VERTICAL);
    auto* period = new wxBoxSizer(wxHORIZONTAL);
    period->Add(new wxCheckBox(this, kIdcPeriodical, Label(5)), 0, wxALIGN_CENTER_VERTICAL | wxRIGHT, 8);
    labelled(period, Label(6), edit(kIdcPeriodMin));
    labelled(period, Label(3), edit(kIdcPeriodMax));
    auto* shape = new wxStaticBoxSizer(wxVERTICAL, this, Label(7));
    auto* radios = new wxBoxSizer(wxHORIZONTAL);
    // wxRB_GROUP starts a group that the box button below joins, so choosing one clears the other.
    radios->Add(new wxRadioButton(this, kIdcSphere, Label(8), wxDefaultPosition, wxDefaultSize, wxRB_GROUP),
                0, wxRIGHT, 12);
    radios->Add(new wxRadioButton(this, kIdcBox, Label(9)));
    shape->Add(radios, 0, wxALL, 4);
    // A titled row of three labelled edits.
    const auto row = [&](int title, const wchar_t* const(&labels)[3], const int(&ids)[3]) {
        auto* sizer = new wxBoxSizer(wxHORIZONTAL);
        sizer->Add(MakeLabel(this, Label(title)), 0, wxALIGN_CENTER_VERTICAL | wxRIGHT, 8);
        for (int k = 0; k < 3; ++k)
            labelled(sizer, labels[k], edit(ids[k]));
        return sizer;
    };
    const wchar_t* const axes[3] = {L"X:", L"Y:", L"Z:"};
    // sides owns the texts that sideLabels only points into, so it has to stay alive until row has
    // been called with them.
    const std::wstring sides[3] = {Label(14), Label(15), Label(16)};
    const wchar_t* const sideLabels[3] = {sides[0].c_str(), sides[1].c_str(), sides[2].c_str()};
    wxBoxSizer* centre = row(10, axes, kCentre);
    labelled(centre, Label(11), edit(kIdcRadius));
    wxBoxSizer* position = row(12, axes, kPosition);
    // The ids must follow the order of labels 14, 15 and 16. Depth stands second because it is the
    // stored z, like the Y edit of a point.
    wxBoxSizer* box = row(13, sideLabels, {kIdcWidth, kIdcDepth, kIdcHeight});
    wxBoxSizer* scale = row(17, axes, {kIdcScaleX, kIdcScaleY, kIdcScaleZ});
    for (wxSizer* part : {centre, position, box, scale})
        shape->Add(part, 0, wxALL, 4);
    auto* outer = new wxBoxSizer(wxVERTICAL);
    // The list type is spelled out because shape is a wxStaticBoxSizer and the others are
    // wxBoxSizers, so no common element type could be deduced.
    for (wxSizer* part : std::initializer_list<wxSizer*>{name, sound, volume, period, shape})
        outer->Add(part, 0, wxEXPAND | wxLEFT | wxRIGHT | wxTOP, 8);
    outer->Add(CreateOkCancelRow(this), 0, wxALIGN_RIGHT | wxALL, 8);
    SetSizerAndFit(outer);
}

bool CDlgW8ModifyLocationTriggerSound::OnInitDialog() {
    CDialog::OnInitDialog();
    const W8SoundTriggerForm form = W8SoundTriggerForm::Read(m_trigger);
    SetDlgItemTextStr(this, kIdcName, vl::AnsiToWide(form.name));
    SetDlgItemTextStr(this, kIdcSound, vl::AnsiToWide(form.sound));
    ShowVector(this, kCentre, form.position);
    // The form has a single position, so both rows start from it whichever shape is set. Only the
    // row of the shape chosen at OK is read back.
    ShowVector(this, kPosition, form.position);
    SetDlgItemTextStr(this, kIdcVolumeMin, std::to_wstring(form.volumeMin));
    SetDlgItemTextStr(this, kIdcVolumeMax, std::to_wstring(form.volumeMax));
    SetDlgItemTextStr(this, kIdcPeriodMin, std::to_wstring(form.periodMin));
    SetDlgItemTextStr(this, kIdcPeriodMax, std::to_wstring(form.periodMax));
    CheckDlgButton(this, kIdcPeriodical, form.periodical);
    CheckDlgButton(this, kIdc3D, form.threeD);
    SetDlgItemFloat(this, kIdcRadius, form.radius);
    if (auto* radio = dynamic_cast<wxRadioButton*>(FindWindow(form.box ? kIdcBox : kIdcSphere)))
        radio->SetValue(true);
    // The axes swap as they do for points, but there is no unit scaling: radius, dimensions and
    // scale are shown as the form holds them.
    SetDlgItemFloat(this, kIdcWidth, form.dimensions.x);
    SetDlgItemFloat(this, kIdcDepth, form.dimensions.z);
    SetDlgItemFloat(this, kIdcHeight, form.dimensions.y);
    SetDlgItemFloat(this, kIdcScaleX, form.scale.x);
    SetDlgItemFloat(this, kIdcScaleY, form.scale.z);
    SetDlgItemFloat(this, kIdcScaleZ, form.scale.y);
    // The coordinate limit applies to the number as typed, in edit units, not to the stored one.
    for (const auto* ids : {&kCentre, &kPosition})
        for (int id : *ids)
            GuardFloatField(this, id,
                            {-W8SoundTriggerForm::kCoordinateLimit, W8SoundTriggerForm::kCoordinateLimit});
    // These limits are the whole range of the type, so no int32 is turned down for its size; the
    // same goes for the finite floats below.
    for (int id : {kIdcVolumeMin, kIdcVolumeMax, kIdcPeriodMin, kIdcPeriodMax})
        GuardIntField(this, id, {INT32_MIN, INT32_MAX});
    for (int id : {kIdcRadius, kIdcWidth, kIdcDepth, kIdcHeight, kIdcScaleX, kIdcScaleY, kIdcScaleZ})
        GuardFloatField(this, id, {-FLT_MAX, FLT_MAX});
    Enable();
    // The flag is read here, so SetViewOnly has to be called before the dialog is shown. This step
    // follows Enable, which switches controls on by shape and could otherwise undo the view-only
    // state.
    if (m_viewOnly) {
        SetTitle(LoadResString(kIdsViewCaption));
        MakeDlgViewOnly(this, {kIdcPlay, vl::kIdcCancel});
    }
    return true;
}

// Greys the inputs that the current choices leave unused. Only the enabled state is set, so text
// typed for one shape is still there after switching to the other and back.
void CDlgW8ModifyLocationTriggerSound::Enable() {
    const bool periodical = IsDlgButtonChecked(this, kIdcPeriodical);
    EnableDlgItem(this, kIdcPeriodMin, periodical);
    EnableDlgItem(this, kIdcPeriodMax, periodical);
    const auto* box = dynamic_cast<wxRadioButton*>(FindWindow(kIdcBox));
    // A missing box button counts as a sphere. OnOK makes the same test, so the greyed fields and
    // the saved shape agree.
    const bool isBox = box && box->GetValue();
    for (int id : {kIdcCentreX, kIdcCentreY, kIdcCentreZ, kIdcRadius})
        EnableDlgItem(this, id, !isBox);
    for (int id : {kIdcPositionX, kIdcPositionY, kIdcPositionZ, kIdcWidth, kIdcDepth, kIdcHeight, kIdcScaleX,
                   kIdcScaleY, kIdcScaleZ})
        EnableDlgItem(this, id, isBox);
}

bool CDlgW8ModifyLocationTriggerSound::OnCommand(int id, int code) {
    // Returning true reports the command as handled, so rename and pick do nothing in view-only
    // mode while play still reaches the switch.
    if (m_viewOnly && (id == kIdcRename || id == kIdcPickSound))
        return true;
    switch (id) {
    case kIdcRename: {
        CDlgModifyName dialog(this);
        dialog.SetName(GetDlgItemTextStr(this, kIdcName), kNameLength);
        dialog.m_hint = CDlgModifyName::SymbolHint::kHidden;
        if (dialog.DoModal() == vl::kIdcOk)
            SetDlgItemTextStr(this, kIdcName, dialog.GetEditedName());
        return true;
    }
    case kIdcPickSound: {
        // The ambient sounds of the game's sound data, opened at the current one.
        std::wstring sound = GetDlgItemTextStr(this, kIdcSound);
        // A cancelled or empty choice leaves the edit as it is. A longer name is cut: of 130
        // characters the first 127 stay.
        if (SelectW8Resource(this, kW8KindAmbientSound, false, sound) && !sound.empty())
            SetDlgItemTextStr(this, kIdcSound, sound.substr(0, std::size_t(kNameLength)));
        return true;
    }
    case kIdcPlay:
        // Plays the name in the edit, not the trigger's, so a newly picked sound can be heard
        // before OK.
        PlayGameSound(BuildW8ResourcePath(GetDlgItemTextStr(this, kIdcSound), kW8KindAmbientSound),
                      GetW8ResourceArchive(kW8KindAmbientSound));
        return true;
    case kIdcPeriodical:
    case kIdcSphere:
    case kIdcBox:
        Enable();
        return true;
    default:
        return CDialog::OnCommand(id, code);
    }
}

// A failed number or name check returns without EndDialog, so the dialog stays open with the typed
// text.
void CDlgW8ModifyLocationTriggerSound::OnOK() {
    if (m_viewOnly || !CheckNumberFields(this))
        return;
    // Greyed fields (the other shape, no period) keep what they showed.
    const W8SoundTriggerForm shown = W8SoundTriggerForm::Read(m_trigger);
    const auto typedFloat = [this](int id, float kept) { return TypedFloatField(this, id).value_or(kept); };
    W8SoundTriggerForm form;
    form.name = vl::WideToAnsi(GetDlgItemTextStr(this, kIdcName));
    // m_index leaves the trigger's own entry out of the search, so an unchanged name does not
    // clash with itself.
    if (std::wstring error; !ValidateEntityName(form.name, m_pvl.FindTriggerName(form.name, -1, m_index), -1,
                                                EntityKind(kW8KindTrigger), error)) {
        vl::ShowMessageBox(error, vl::kMbIconInformation);
        return;
    }
    form.sound = vl::WideToAnsi(GetDlgItemTextStr(this, kIdcSound));
    // Enable never greys the volume edits, so they have no kept value, while the period edits
    // below fall back on shown when the period box is off.
    form.volumeMin = *TypedIntField(this, kIdcVolumeMin);
    form.volumeMax = *TypedIntField(this, kIdcVolumeMax);
    form.threeD = IsDlgButtonChecked(this, kIdc3D);
    form.periodical = IsDlgButtonChecked(this, kIdcPeriodical);
    form.periodMin = TypedIntField(this, kIdcPeriodMin).value_or(shown.periodMin);
    form.periodMax = TypedIntField(this, kIdcPeriodMax).value_or(shown.periodMax);
    const auto* box = dynamic_cast<wxRadioButton*>(FindWindow(kIdcBox));
    form.box = box && box->GetValue();
    // The two rows may differ by now, so the shape has to be known before the position is read.
    form.position = ReadVector(this, form.box ? kPosition : kCentre, shown.position);
    form.radius = typedFloat(kIdcRadius, shown.radius);
    // The height goes into y, between the other two: width 4, depth 6 and height 2 are stored as
    // (4, 2, 6).
    form.dimensions = {typedFloat(kIdcWidth, shown.dimensions.x), typedFloat(kIdcHeight, shown.dimensions.y),
                       typedFloat(kIdcDepth, shown.dimensions.z)};
    // The Z edit fills y here too. Each number falls back on its own, unlike the point in
    // ReadVector.
    form.scale = {typedFloat(kIdcScaleX, shown.scale.x), typedFloat(kIdcScaleZ, shown.scale.y),
                  typedFloat(kIdcScaleY, shown.scale.z)};
    form.Apply(m_trigger);
    EndDialog(vl::kIdcOk);
}
