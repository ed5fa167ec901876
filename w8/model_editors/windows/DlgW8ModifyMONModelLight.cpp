/*
 * Edits one light record as raw bytes: m_record holds them, and a RecordView reads and writes
 * single fields at the places W8ModelLightLayout gives. The constructor makes a new record for the
 * version, and SetLight may replace it before the dialog runs. CreateControls then builds only the
 * controls of that version, and OnInitDialog fills them. Position edits go into the record while
 * the user types; the other values wait for OnOK, which writes them once the number fields pass
 * their check.
 */
#include "w8/model_editors/windows/DlgW8ModifyMONModelLight.h"

#include "app/StringTable.h"
#include "platform/FormatW.h"
#include "resources/StringIds.h"
#include "ui/windows/CtrlRGB.h"
#include "ui/windows/DialogHelpers.h"
#include "ui/windows/NumberFields.h"
#include "w8/geometry/UnitScale.h"
#include "w8/model_editors/MonModelEditController.h"

#include <wx/checkbox.h>
#include <wx/sizer.h>
#include <wx/statbox.h>
#include <wx/textctrl.h>

#include <cfloat>
#include <cstdint>
#include <optional>

namespace {

std::wstring Text(int n) {
    return LoadResStringPart(kIdsW8ModifyMONModelLightTexts, n);
}

namespace L = W8ModelLightLayout;

// Runs in step with kStoredOfEdit, both indexed by edit: entry 1 is the Y edit, and
// kStoredOfEdit[1] = 2 makes it show the third stored coordinate, z.
constexpr int kPositionIds[3] = {CDlgW8ModifyMONModelLight::kIdcX, CDlgW8ModifyMONModelLight::kIdcY,
                                 CDlgW8ModifyMONModelLight::kIdcZ};
// The edit that shows each stored coordinate: x, then z, then y (Y is up in the edits).
constexpr int kStoredOfEdit[3] = {0, 2, 1};

// Versions other than 1 and 2 count as 3. The constructor normalises m_version by the same rule
// but passes the raw number here, as the base class is built before the members, so the two rules
// must agree.
unsigned TemplateOf(int version) {
    return version == 1   ? CDlgW8ModifyMONModelLight::kIddVersion1
           : version == 2 ? CDlgW8ModifyMONModelLight::kIddVersion2
                          : CDlgW8ModifyMONModelLight::kIddVersion3;
}

// Gives null when the id is no CCtrlRGB. Callers use the result at once, so they may ask only for
// swatches that CreateControls makes in the current version.
CCtrlRGB* Swatch(wxWindow* dialog, int id) {
    return dynamic_cast<CCtrlRGB*>(dialog->FindWindow(id));
}

} // namespace

// m_record is built from m_version, not from the raw argument, and relies on m_version being
// declared first. A version of 7, for example, gives a version 3 record.
CDlgW8ModifyMONModelLight::CDlgW8ModifyMONModelLight(int version, wxWindow* parent)
    : CDialog(TemplateOf(version), parent), m_version(version == 1 || version == 2 ? version : 3),
      m_record(MonModelEditController::NewLight(m_version)) {
    // The three caption ids must be consecutive: version 2 takes the first id plus 1.
    SetTitle(LoadResString(kIdsCaptionVersion1 + unsigned(m_version - 1)));
}

void CDlgW8ModifyMONModelLight::SetLight(const std::vector<std::uint8_t>& record) {
    // Size is the only test. A record of another length is dropped and the new one from the
    // constructor stays. OnInitDialog reads m_record once, so a later call would not reach the
    // controls.
    if (record.size() == m_record.size())
        m_record = record;
}

void CDlgW8ModifyMONModelLight::CreateControls() {
    auto edit = [this](int id, int width = 80) {
        return new wxTextCtrl(this, id, "", wxDefaultPosition, wxSize(width, -1));
    };
    // Each call fills two grid cells, so a grid of 6 columns takes three pairs of label and
    // control per row.
    auto add = [](wxSizer* sizer, wxWindow* label, wxWindow* control) {
        sizer->Add(label, 0, wxALIGN_CENTER_VERTICAL);
        sizer->Add(control, 0, wxALIGN_CENTER_VERTICAL);
    };
    auto* outer = new wxBoxSizer(wxVERTICAL);
    auto* position = new wxStaticBoxSizer(wxHORIZONTAL, this, Text(0));
    auto* xyz = new wxFlexGridSizer(6, 4, 8);
    add(xyz, MakeLabel(this, L"X:"), edit(kIdcX));
    add(xyz, MakeLabel(this, L"Y:"), edit(kIdcY));
    add(xyz, MakeLabel(this, L"Z:"), edit(kIdcZ));
    position->Add(xyz, 0, wxALL, 4);
    outer->Add(position, 0, wxEXPAND | wxALL, 8);

    auto* common = new wxFlexGridSizer(m_version == 3 ? 4 : 6, 4, 8);
    add(common, MakeLabel(this, Text(1)), edit(kIdcIntensity));
    add(common, MakeLabel(this, Text(2)), edit(kIdcRadius));
    // Version 3 keeps the swatch hidden: its colour is the record's own, taken back unchanged on OK.
    auto* colourLabel = MakeLabel(this, Text(3));
    add(common, colourLabel, new CCtrlRGB(this, kIdcColour, wxDefaultPosition, wxSize(60, 22)));
    if (m_version == 3) {
        colourLabel->Hide();
        // Hidden rather than left out, because OnInitDialog and OnOK use this swatch without
        // asking for the version.
        FindWindow(kIdcColour)->Hide();
        add(common, MakeLabel(this, L"bt1:"), edit(kIdcBt1, 50));
        add(common, MakeLabel(this, L"f1:"), edit(kIdcF1));
        add(common, MakeLabel(this, L"f2:"), edit(kIdcF2));
    }
    outer->Add(common, 0, wxLEFT | wxRIGHT, 8);

    // Ids repeat between the versions: 1181 is F1 here and f1 in version 3, and 2530 is the first
    // flag box here but the frame of step 2 there. Lookups by id work because only one version's
    // controls exist in a dialog.
    if (m_version == 2) {
        auto* values = new wxFlexGridSizer(6, 4, 8);
        for (int i = 0; i < 11; ++i)
            add(values, MakeLabel(this, vl::FormatW(L"F%i:", i + 1)), edit(kFloatIds[i]));
        add(values, MakeLabel(this, Text(4)), edit(kIdcChangeRate));
        add(values, MakeLabel(this, L"N3:"), edit(kIdcN3));
        add(values, MakeLabel(this, L"N4:"), edit(kIdcN4));
        outer->Add(values, 0, wxALL, 8);
        auto* flags = new wxBoxSizer(wxHORIZONTAL);
        // Each name is one above its bit: the fifth box, Flag 6, stands for bit 5. Bit 4 has no
        // box.
        static const wchar_t* kFlagNames[6] = {L"Flag 1", L"Flag 2", L"Flag 3",
                                               L"Flag 4", L"Flag 6", L"Flag 7"};
        for (int i = 0; i < 6; ++i)
            flags->Add(new wxCheckBox(this, kFlagIds[i], kFlagNames[i]), 0, wxRIGHT, 8);
        outer->Add(flags, 0, wxLEFT | wxRIGHT | wxBOTTOM, 8);
    }
    if (m_version == 3) {
        auto* steps = new wxStaticBoxSizer(wxVERTICAL, this, Text(5));
        auto* grid = new wxFlexGridSizer(4, 4, 8);
        // Fills the corner above the step labels, so that the three headings stand over frame,
        // intensity and colour.
        grid->AddSpacer(1);
        for (const std::wstring& head : {Text(6), Text(7), Text(8)})
            grid->Add(MakeLabel(this, head), 0, wxALIGN_CENTER_HORIZONTAL);
        // The two step id arrays hold six entries, so kStepCount must not exceed that. The
        // swatches have no array: their ids run on from kIdcFirstStepColour, 2711 to 2716 for six
        // steps.
        for (int k = 0; k < L::kStepCount; ++k) {
            grid->Add(MakeLabel(this, vl::FormatW(Text(9).c_str(), k + 1)), 0, wxALIGN_CENTER_VERTICAL);
            grid->Add(edit(kStepFrameIds[k], 60), 0);
            grid->Add(edit(kStepIntensityIds[k]), 0);
            grid->Add(new CCtrlRGB(this, kIdcFirstStepColour + k, wxDefaultPosition, wxSize(60, 22)), 0,
                      wxALIGN_CENTER_VERTICAL);
        }
        steps->Add(grid, 0, wxALL, 4);
        steps->Add(new wxCheckBox(this, kIdcSynchronize, Text(10)), 0, wxALL, 4);
        outer->Add(steps, 0, wxEXPAND | wxALL, 8);
    }
    outer->Add(CreateOkCancelRow(this), 0, wxALIGN_RIGHT | wxALL, 8);
    SetSizerAndFit(outer);
}

bool CDlgW8ModifyMONModelLight::OnInitDialog() {
    CDialog::OnInitDialog();
    RecordView view(m_record.data(), m_record.size());
    SetDlgItemFloat(this, kIdcRadius, view.GetFloat(L::kRadius));
    SetDlgItemFloat(this, kIdcIntensity, view.GetFloat(L::kIntensity));
    vl::Vec3 p = w8model::GetVec3(view, L::kPosition);
    // The edits show edit units. ReadPositionEdit multiplies by the unit scale of the same kind to
    // get back to stored units, so both places must name kW8KindLight.
    ScalePointToEditUnits(p, kW8KindLight);
    const float stored[3] = {p.x, p.y, p.z};
    // A scaled position of (1, 2, 3) shows as X 1, Y 3, Z 2.
    for (int e = 0; e < 3; ++e)
        SetDlgItemFloat(this, kPositionIds[e], stored[kStoredOfEdit[e]]);
    Swatch(this, kIdcColour)
        ->SetColorFloat(view.GetFloat(L::kColour, 0), view.GetFloat(L::kColour, 1),
                        view.GetFloat(L::kColour, 2));
    if (m_version == 2) {
        for (int i = 0; i < 11; ++i)
            SetDlgItemFloat(this, kFloatIds[i], view.GetFloat(L::kF, i));
        SetDlgItemFloat(this, kIdcChangeRate, view.GetFloat(L::kChangeRate));
        SetDlgItemIntOrBlank(this, kIdcN3, int(view.GetInt(L::kN3)), true);
        SetDlgItemIntOrBlank(this, kIdcN4, int(view.GetInt(L::kN4)), true);
        const std::int64_t flags = view.GetInt(L::kFlags);
        // Flags of 0x21, for example, tick Flag 1 (bit 0) and Flag 6 (bit 5).
        for (int i = 0; i < 6; ++i)
            CheckDlgButton(this, kFlagIds[i], (flags >> L::kShownFlagBits[i]) & 1);
    }
    if (m_version == 3) {
        SetDlgItemIntOrBlank(this, kIdcBt1, int(view.GetInt(L::kBt1)), false);
        SetDlgItemFloat(this, kIdcF1, view.GetFloat(L::kF1));
        SetDlgItemFloat(this, kIdcF2, view.GetFloat(L::kF2));
        // This box is not part of the record. It starts ticked each time, so the first colour
        // picked goes to all steps unless the user clears it.
        CheckDlgButton(this, kIdcSynchronize, true);
        for (int k = 0; k < L::kStepCount; ++k) {
            const RecordField colour = L::StepColour(k);
            Swatch(this, kIdcFirstStepColour + k)
                ->SetColorFloat(view.GetFloat(colour, 0), view.GetFloat(colour, 1), view.GetFloat(colour, 2));
            SetDlgItemIntOrBlank(this, kStepFrameIds[k], int(view.GetInt(L::StepFrame(k))), true);
            SetDlgItemFloat(this, kStepIntensityIds[k], view.GetFloat(L::StepIntensity(k)));
        }
    }
    GuardNumberFields();
    // Set last, so that change events raised while the fields are filled do not write the
    // displayed text back over the stored position.
    m_initialised = true;
    return true;
}

void CDlgW8ModifyMONModelLight::GuardNumberFields() {
    // The limit applies to the number as typed, in edit units, before ReadPositionEdit scales it.
    const float limit = MonModelEditController::kPositionLimit;
    for (int id : kPositionIds)
        GuardFloatField(this, id, {-limit, limit});
    for (int id : {int(kIdcRadius), int(kIdcIntensity)})
        GuardFloatField(this, id, {-FLT_MAX, FLT_MAX});
    // The integers show 0 as an empty field.
    const IntFieldRule anyInt{INT32_MIN, INT32_MAX, true, 0};
    if (m_version == 2) {
        for (int id : kFloatIds)
            GuardFloatField(this, id, {-FLT_MAX, FLT_MAX});
        GuardFloatField(this, kIdcChangeRate, {-FLT_MAX, FLT_MAX});
        for (int id : {int(kIdcN3), int(kIdcN4)})
            GuardIntField(this, id, anyInt);
    }
    if (m_version == 3) {
        GuardIntField(this, kIdcBt1, {0, 255, true, 0});
        for (int id : {int(kIdcF1), int(kIdcF2)})
            GuardFloatField(this, id, {-FLT_MAX, FLT_MAX});
        for (int k = 0; k < L::kStepCount; ++k) {
            GuardIntField(this, kStepFrameIds[k], anyInt);
            GuardFloatField(this, kStepIntensityIds[k], {-FLT_MAX, FLT_MAX});
        }
    }
}

void CDlgW8ModifyMONModelLight::ReadPositionEdit(int id) {
    // The id must be one of the three position ids, which OnCommand ensures; for another one e
    // would be 3, past the end of kStoredOfEdit.
    const int e =
        int(std::find(std::begin(kPositionIds), std::end(kPositionIds), id) - std::begin(kPositionIds));
    // A text the field refuses moves nothing; leaving the field or OK says why.
    const std::optional<float> typed = TypedFloatField(this, id);
    if (!typed)
        return;
    RecordView view(m_record.data(), m_record.size());
    // Only the edited coordinate is written, so the other two keep their exact stored values.
    // Typing in the Y edit gives e = 1 and writes index 2, the stored z.
    view.SetFloat(L::kPosition, *typed * GetEntityUnitScale(kW8KindLight), kStoredOfEdit[e]);
}

bool CDlgW8ModifyMONModelLight::OnCommand(int id, int code) {
    // Each position edit writes its coordinate at once; OK does not read them again.
    if (code == vl::kEnChange && (id == kIdcX || id == kIdcY || id == kIdcZ)) {
        // Changes that come before the fields are filled are swallowed: they count as handled but
        // leave the record alone.
        if (m_initialised)
            ReadPositionEdit(id);
        return true;
    }
    return CDialog::OnCommand(id, code);
}

std::intptr_t CDlgW8ModifyMONModelLight::OnAppMessage(unsigned message, std::uintptr_t wParam,
                                                      std::intptr_t lParam) {
    if (message != vl::kWmAppColorPicked)
        return CDialog::OnAppMessage(message, wParam, lParam);
    // wParam carries the picked colour. With the box ticked each step's swatch takes it; the
    // record gets the colours only in OnOK.
    if (m_version == 3 && IsDlgButtonChecked(this, kIdcSynchronize))
        for (int k = 0; k < L::kStepCount; ++k)
            Swatch(this, kIdcFirstStepColour + k)->SetColor(ColorRef(wParam));
    return 1;
}

void CDlgW8ModifyMONModelLight::OnOK() {
    // Must come first: typedFloat and typedInt below dereference their optional without a test,
    // which is valid only when each field holds an acceptable number. On failure the dialog stays
    // open and these values are not written.
    if (!CheckNumberFields(this))
        return;
    const auto typedFloat = [this](int id) { return *TypedFloatField(this, id); };
    const auto typedInt = [this](int id) { return *TypedIntField(this, id); };
    RecordView view(m_record.data(), m_record.size());
    view.SetFloat(L::kRadius, typedFloat(kIdcRadius));
    view.SetFloat(L::kIntensity, typedFloat(kIdcIntensity));
    float r = 0, g = 0, b = 0;
    Swatch(this, kIdcColour)->GetColorFloat(r, g, b);
    w8model::SetVec3(view, L::kColour, {r, g, b});
    if (m_version == 2) {
        for (int i = 0; i < 11; ++i)
            view.SetFloat(L::kF, typedFloat(kFloatIds[i]), i);
        view.SetFloat(L::kChangeRate, typedFloat(kIdcChangeRate));
        view.SetInt(L::kN3, typedInt(kIdcN3));
        view.SetInt(L::kN4, typedInt(kIdcN4));
        // Only the shown bits change; the others stay as they were.
        std::uint32_t flags = std::uint32_t(view.GetInt(L::kFlags));
        // Flags of 0x90 with only Flag 1 ticked become 0x91: bits 4 and 7 have no box and survive.
        for (int i = 0; i < 6; ++i) {
            const std::uint32_t bit = 1u << L::kShownFlagBits[i];
            flags = IsDlgButtonChecked(this, kFlagIds[i]) ? flags | bit : flags & ~bit;
        }
        view.SetInt(L::kFlags, std::int32_t(flags));
    }
    if (m_version == 3) {
        view.SetInt(L::kBt1, typedInt(kIdcBt1));
        view.SetFloat(L::kF1, typedFloat(kIdcF1));
        view.SetFloat(L::kF2, typedFloat(kIdcF2));
        // Reads the swatches rather than the last picked colour, so steps coloured one by one and
        // steps coloured together are stored the same way.
        for (int k = 0; k < L::kStepCount; ++k) {
            Swatch(this, kIdcFirstStepColour + k)->GetColorFloat(r, g, b);
            w8model::SetVec3(view, L::StepColour(k), {r, g, b});
            view.SetInt(L::StepFrame(k), typedInt(kStepFrameIds[k]));
            view.SetFloat(L::StepIntensity(k), typedFloat(kStepIntensityIds[k]));
        }
    }
    // The position is already in m_record by now. Since typing changes it even when the dialog is
    // then cancelled, the caller may use GetLight only after kIdcOk.
    EndDialog(vl::kIdcOk);
}
