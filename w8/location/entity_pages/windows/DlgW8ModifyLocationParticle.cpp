/*
 * Edits m_record, a copy of one particle system record, by two routes. Position, v2, box sizes and
 * material are written into the copy as soon as they change. The other values are read into
 * m_shown when the dialog opens and collected again in OnOK, where ParticleSystemForm::Apply must
 * accept them before the name is written. SetParticleSystem has to run before the dialog is shown,
 * because OnInitDialog fills the controls from what it stored. EnableDependents greys the edits
 * that the current radio buttons and check boxes do not use.
 */
#include "w8/location/entity_pages/windows/DlgW8ModifyLocationParticle.h"

#include "app/RecordLayout.h"
#include "app/StringTable.h"
#include "app/W8Resources.h"
#include "platform/CodePage.h"
#include "platform/FormatW.h"
#include "platform/MessageBox.h"
#include "resources/StringIds.h"
#include "ui/windows/DialogHelpers.h"
#include "ui/windows/NumberFields.h"
#include "w8/geometry/W8Material.h"
#include "w8/levels/LevelCatalogue.h"
#include "w8/levels/W8LevelPVL.h"
#include "w8/location/entity_pages/ParticlesPageController.h"
#include "w8/location/entity_pages/windows/EntryFieldEdits.h"
#include "w8/materials/windows/DlgW8ModifyMaterial.h"

#include <cstdint>
#include <wx/checkbox.h>
#include <wx/choice.h>
#include <wx/radiobut.h>
#include <wx/sizer.h>
#include <wx/statbox.h>
#include <wx/textctrl.h>

#include <cstring>

namespace {

using D = CDlgW8ModifyLocationParticle;
namespace L = W8ParticleSystemLayout;
// Described here and not taken from W8ParticleSystemLayout like the other fields. Its three
// components belong to the X, Y and Z edits that start at kIdcV2X.
constexpr RecordField kV2{"v2", 161, 4, 3, RecordFieldKind::F32};

std::wstring Label(int part) {
    return LoadResStringPart(kIdsDialogLabels, part);
}

// The vectors the record takes as they are typed.
struct LiveVector {
    // Id of the X edit. The other two components must have the next two ids, since OnCommand tests
    // the range first to first + 2.
    int first;
    const RecordField* field;
};
// OnInitDialog and OnCommand both walk this table, so a vector added here is shown and stored
// without further code. Scale and acceleration are left out because they go through
// ParticleSystemValues at OK.
const LiveVector kLiveVectors[] = {{D::kIdcPositionX, &L::kShift}, {D::kIdcV2X, &kV2}};
// The position in this array is the component of kRectDims: typing in the depth edit writes
// component 1. The ids are not consecutive (2303, 1173, 1174), so they have to be listed.
constexpr int kBoxEdits[] = {D::kIdcWidth, D::kIdcDepth, D::kIdcHeight};

// Ties a radio button to the number the record stores, so that ids and screen order may differ
// from the stored values.
struct Radio {
    int control;
    std::int32_t value;
};
constexpr Radio kDeathRadios[] = {{D::kIdcDeathOnly, 0}, {D::kIdcDeathUnknown, 1}, {D::kIdcDeathDistance, 2}};
constexpr Radio kVelocityRadios[] = {
    {D::kIdcVelocityInert, 0}, {D::kIdcVelocityConst, 1}, {D::kIdcVelocityRange, 2}};
// The stored values skip 1. A record that holds 1 matches no button here; see ReadRadio for how
// such a value is kept.
constexpr Radio kDirectionRadios[] = {{D::kIdcDirectionInert, 0},
                                      {D::kIdcDirectionStraight, 2},
                                      {D::kIdcDirectionTwoAxial, 3},
                                      {D::kIdcDirectionRandom, 4}};

// Sets every button of the table, not just the matching one, so a value outside the table asks for
// all of them to be cleared.
template <std::size_t N> void CheckRadio(wxWindow* dialog, const Radio (&radios)[N], std::int32_t value) {
    for (const Radio& r : radios)
        CheckDlgButton(dialog, r.control, r.value == value);
}
// Returns the value of the first checked button, or the value passed in when none is checked. A
// direction of 1, which has no button, is thus returned as 1 instead of being replaced by 0.
template <std::size_t N>
std::int32_t ReadRadio(wxWindow* dialog, const Radio (&radios)[N], std::int32_t value) {
    for (const Radio& r : radios)
        if (IsDlgButtonChecked(dialog, r.control))
            return r.value;
    return value;
}

} // namespace

CDlgW8ModifyLocationParticle::CDlgW8ModifyLocationParticle(wxWindow* parent, CW8GameStore* store)
    : CDialog(kIdd, parent), m_store(store) {
    SetTitle(LoadResString(kIdsW8ModifyLocationParticleCaption));
}

// The record is copied, but pvl is kept as a pointer and used by EditMaterial and OnOK, so it must
// stay alive until the dialog is done.
void CDlgW8ModifyLocationParticle::SetParticleSystem(std::int32_t index,
                                                     const ParticleSystemForm::Record& record, int callerKind,
                                                     const CW8LevelPVL* pvl) {
    m_index = index;
    m_record = record;
    m_callerKind = callerKind;
    m_pvl = pvl;
}

// Builds the two columns of controls without any values. Ids matter more than layout here: the
// other methods and the field tables of ParticleSystemForm find each control by its id.
void CDlgW8ModifyLocationParticle::CreateControls() {
    auto edit = [this](int id, int width = 70) { return MakeEntryEdit(this, id, width); };
    // Each item is a caption and its control. An empty caption is for controls that carry their
    // own text or follow another one in the row.
    auto row = [this](std::initializer_list<std::pair<std::wstring, wxWindow*>> items) {
        return MakeEntryRow(this, items, 6);
    };
    auto vector = [&](const std::wstring& title, int first, std::initializer_list<const wchar_t*> labels,
                      std::initializer_list<int> ids = {}) {
        auto* box = new wxStaticBoxSizer(wxHORIZONTAL, this, title);
        int i = 0;
        for (const wchar_t* text : labels) {
            // Without a list of ids the edits are numbered from first, so kIdcScaleX gives 1165,
            // 1166 and 1167. With a list, first is ignored and the list must have an id for each
            // label.
            const int id = ids.size() ? *(ids.begin() + i) : first + i;
            box->Add(MakeLabel(this, text), 0, wxALIGN_CENTER_VERTICAL | wxRIGHT, 2);
            box->Add(edit(id), 0, wxRIGHT, 6);
            ++i;
        }
        return box;
    };
    // wxRB_GROUP starts a new group, and the radio buttons created after it join that group. The
    // button passed as first must therefore be created before the others of its set, or it would
    // split them.
    auto radio = [this](int id, const std::wstring& text, bool first) {
        return new wxRadioButton(this, id, text, wxDefaultPosition, wxDefaultSize, first ? wxRB_GROUP : 0);
    };

    auto* left = new wxBoxSizer(wxVERTICAL);
    left->Add(row(
        {{Label(0), MakeReadOnlyEdit(this, kIdcName, 200)}, {L"", MakeSmallButton(this, kIdcNameButton)}}));
    left->Add(row({{Label(1), MakeReadOnlyEdit(this, kIdcMaterial, 160)},
                   {L"", MakeSmallButton(this, kIdcMaterialButton)}}),
              0, wxTOP, 4);
    left->Add(row({{Label(2), edit(kIdcSize)}, {L"", new wxCheckBox(this, kIdcRenderBehind, Label(3))}}), 0,
              wxTOP, 4);
    auto* placing = new wxStaticBoxSizer(wxVERTICAL, this, Label(4));
    placing->Add(vector(Label(5), kIdcPositionX, {L"X:", L"Y:", L"Z:"}));
    // The c_str() pointers come from temporary strings that live until the end of this statement,
    // which is long enough for the labels to be made. Keeping the pointers in a list for later use
    // would leave them dangling.
    placing->Add(vector(Label(6), 0, {Label(7).c_str(), Label(8).c_str(), Label(9).c_str()},
                        {kIdcWidth, kIdcDepth, kIdcHeight}));
    placing->Add(vector(Label(10), kIdcScaleX, {L"X:", L"Y:", L"Z:"}));
    auto* area = new wxChoice(this, kIdcBirthArea); // as wide as its longest entry
    placing->Add(row({{Label(11), area}}), 0, wxTOP, 4);
    left->Add(placing, 0, wxEXPAND | wxTOP, 4);
    auto* behaviour = new wxStaticBoxSizer(wxVERTICAL, this, Label(14));
    behaviour->Add(new wxCheckBox(this, kIdcInitiallyActive, Label(15)));
    behaviour->Add(row({{Label(16), edit(kIdcLifeTime)}}), 0, wxTOP, 2);
    behaviour->Add(row({{Label(17), edit(kIdcMaxParticles)}}), 0, wxTOP, 2);
    behaviour->Add(row({{Label(18), edit(kIdcCreationDelay)},
                        {L"", MakeSmallButton(this, kIdcDelayHelp, SmallButtonRole::Help)}}),
                   0, wxTOP, 2);
    behaviour->Add(row({{L"", new wxCheckBox(this, kIdcShutDown, Label(19))},
                        {L"", edit(kIdcMaxProduce)},
                        {L"", MakeLabel(this, Label(20), kIdcParticlesLabel)}}),
                   0, wxTOP, 2);
    // The captions of this row have ids of their own so that OnInitDialog can hide them together
    // with the edits.
    behaviour->Add(row({{L"", MakeLabel(this, Label(21), kIdcFramesLabel)},
                        {L"", edit(kIdcFrameFrom, 50)},
                        {L"", MakeLabel(this, Label(22), kIdcFramesTo)},
                        {L"", edit(kIdcFrameTo, 50)},
                        {L"", MakeSmallButton(this, kIdcFramesHelp, SmallButtonRole::Help)}}),
                   0, wxTOP, 2);
    left->Add(behaviour, 0, wxEXPAND | wxTOP, 4);

    auto* right = new wxBoxSizer(wxVERTICAL);
    auto* death = new wxStaticBoxSizer(wxVERTICAL, this, Label(23));
    death->Add(new wxCheckBox(this, kIdcLifetimeExpired, Label(24)));
    death->Add(new wxCheckBox(this, kIdcNewborn, Label(25)));
    death->Add(radio(kIdcDeathOnly, Label(26), true));
    death->Add(radio(kIdcDeathUnknown, Label(27), false));
    death->Add(row({{L"", radio(kIdcDeathDistance, Label(28), false)}, {L"", edit(kIdcMaxDistance)}}));
    right->Add(death, 0, wxEXPAND);
    auto* velocity = new wxStaticBoxSizer(wxVERTICAL, this, Label(29));
    // The group starts with the constant velocity, whose stored value is 1; the inert button,
    // value 0, comes last. kVelocityRadios does the mapping, so the order on screen is free.
    velocity->Add(row({{L"", radio(kIdcVelocityConst, Label(30), true)}, {L"", edit(kIdcConst)}}));
    velocity->Add(radio(kIdcVelocityRange, Label(31), false));
    velocity->Add(
        row({{L"", edit(kIdcLo)}, {L"", MakeLabel(this, Label(22), kIdcRangeTo)}, {L"", edit(kIdcHi)}}), 0,
        wxLEFT, 16);
    velocity->Add(radio(kIdcVelocityInert, Label(32), false));
    right->Add(velocity, 0, wxEXPAND | wxTOP, 4);
    auto* direction = new wxStaticBoxSizer(wxVERTICAL, this, Label(33));
    direction->Add(radio(kIdcDirectionInert, Label(32), true));
    direction->Add(radio(kIdcDirectionStraight, Label(34), false));
    direction->Add(radio(kIdcDirectionTwoAxial, Label(35), false));
    direction->Add(row({{L"", MakeLabel(this, Label(37), kIdcAnglesLabel)},
                        {L"", edit(kIdcAngleOX)},
                        {L"", edit(kIdcAngleOZ)}}),
                   0, wxLEFT, 16);
    direction->Add(radio(kIdcDirectionRandom, Label(36), false));
    right->Add(direction, 0, wxEXPAND | wxTOP, 4);
    auto* acceleration = new wxStaticBoxSizer(wxVERTICAL, this, Label(38));
    acceleration->Add(new wxCheckBox(this, kIdcHasAcceleration, Label(39)));
    acceleration->Add(row({{L"X:", edit(kIdcAccelerationX)},
                           {L"Y:", edit(kIdcAccelerationX + 1)},
                           {L"Z:", edit(kIdcAccelerationX + 2)}}));
    right->Add(acceleration, 0, wxEXPAND | wxTOP, 4);
    auto* unknown = new wxStaticBoxSizer(wxVERTICAL, this, Label(40));
    // These plain numbers have no names in the enum. No code of this class refers to them again,
    // so such an edit is filled and read just where a field table of ParticleSystemForm lists the
    // same id.
    unknown->Add(row({{L"n0:", edit(1175, 50)}, {L"n2:", edit(2423, 50)}, {L"n5:", edit(2425, 50)}}));
    unknown->Add(row({{L"f3:", edit(1155, 60)},
                      {L"f4:", edit(1157, 60)},
                      {L"f5:", edit(2302, 60)},
                      {L"f6:", edit(1172, 60)}}),
                 0, wxTOP, 2);
    unknown->Add(row({{L"X:", edit(kIdcV2X)}, {L"Y:", edit(kIdcV2X + 1)}, {L"Z:", edit(kIdcV2X + 2)}}), 0,
                 wxTOP, 2);
    right->Add(unknown, 0, wxEXPAND | wxTOP, 4);

    auto* columns = new wxBoxSizer(wxHORIZONTAL);
    columns->Add(left, 0, wxRIGHT, 10);
    columns->Add(right, 0);
    auto* outer = new wxBoxSizer(wxVERTICAL);
    outer->Add(columns, 0, wxALL, 8);
    outer->Add(CreateOkCancelRow(this), 0, wxALIGN_RIGHT | wxLEFT | wxRIGHT | wxBOTTOM, 8);
    SetSizerAndFit(outer);
}

bool CDlgW8ModifyLocationParticle::OnInitDialog() {
    CDialog::OnInitDialog();
    // The frame range is for the model kinds 44 to 46; for other owners, such as a location with
    // kind 10, the whole row is hidden.
    const bool model = m_callerKind == 44 || m_callerKind == 45 || m_callerKind == 46;
    for (int id : {kIdcFramesLabel, kIdcFramesHelp, kIdcFrameFrom, kIdcFramesTo, kIdcFrameTo})
        if (wxWindow* control = FindWindow(id))
            control->Show(model);
    const RecordView view(m_record.data(), m_record.size());
    SetDlgItemTextStr(this, kIdcName, vl::AnsiToWide(view.GetNarrow(L::kName)));
    SetDlgItemTextStr(this, kIdcMaterial, vl::AnsiToWide(ParticleSystemForm::TextureName(m_record)));
    // Kept as a member because OnOK starts from these values, so whatever it cannot read from a
    // control stays as it was shown.
    m_shown = ParticleSystemForm::Read(m_record);
    const ParticleSystemValues& v = m_shown;
    // Each table row pairs a control id with a pointer to a member of ParticleSystemValues. The
    // same tables drive filling, guarding and reading back, which keeps the three in step.
    for (std::size_t i = 0; i < ParticleSystemForm::kIntFieldCount; ++i)
        SetDlgItemTextStr(this, ParticleSystemForm::kIntFields[i].control,
                          std::to_wstring(v.*ParticleSystemForm::kIntFields[i].value));
    for (std::size_t i = 0; i < ParticleSystemForm::kFloatFieldCount; ++i)
        SetDlgItemFloat(this, ParticleSystemForm::kFloatFields[i].control,
                        v.*ParticleSystemForm::kFloatFields[i].value);
    // Position, v2 and the box sizes are shown straight from the record and not from m_shown,
    // matching the way OnCommand stores them.
    for (const LiveVector& vec : kLiveVectors)
        ShowPointEdits(this, vec.first, ParticleSystemForm::kPositionField, view, *vec.field);
    for (int k = 0; k < 3; ++k)
        ShowNumberEdit(this, kBoxEdits[k], ParticleSystemForm::kBoxField, view.GetFloat(L::kRectDims, k));
    ShowPointEdits(this, kIdcScaleX, ParticleSystemForm::kVectorField, v.scale);
    ShowPointEdits(this, kIdcAccelerationX, ParticleSystemForm::kVectorField, v.acceleration);
    for (std::size_t i = 0; i < ParticleSystemForm::kIntFieldCount; ++i)
        GuardIntField(this, ParticleSystemForm::kIntFields[i].control, ParticleSystemForm::kIntRule);
    for (std::size_t i = 0; i < ParticleSystemForm::kFloatFieldCount; ++i)
        GuardFloatField(this, ParticleSystemForm::kFloatFields[i].control, kAnyEntryNumber.rule);
    CheckDlgButton(this, kIdcRenderBehind, v.renderBehind);
    CheckDlgButton(this, kIdcInitiallyActive, v.initiallyActive);
    CheckDlgButton(this, kIdcShutDown, v.shutDown);
    // This box is for display: it is ticked, greyed and not read back in OnOK.
    CheckDlgButton(this, kIdcLifetimeExpired, true);
    EnableDlgItem(this, kIdcLifetimeExpired, false);
    CheckDlgButton(this, kIdcNewborn, v.diesForNewborn);
    CheckDlgButton(this, kIdcHasAcceleration, v.accelerates);
    CheckRadio(this, kDeathRadios, v.deathCause);
    CheckRadio(this, kVelocityRadios, v.velocityType);
    CheckRadio(this, kDirectionRadios, v.deviationType);
    ClearComboControl(this, kIdcBirthArea);
    // The stored number goes along as item data, since the position of an entry in the list need
    // not equal its value. The selection below is therefore looked up by data.
    for (const ParticleSystemForm::BirthAreaChoice& choice :
         ParticleSystemForm::BirthAreaChoices(v.birthArea))
        AddComboItem(this, kIdcBirthArea, choice.label, choice.value);
    if (auto* area = dynamic_cast<wxChoice*>(FindWindow(kIdcBirthArea)))
        area->SetSelection(FindComboItemByData(this, kIdcBirthArea, v.birthArea));
    // Must follow the check boxes and radio buttons above, because it reads their state from the
    // controls.
    EnableDependents();
    EnableDlgItem(this, vl::kIdcOk, !m_viewOnly);
    // The window was fitted before the frame row was shown or hidden and before the birth area
    // list had entries, so the sizers are run again.
    Layout();
    // From here on OnCommand treats a change in a live edit as typed by the user and writes it to
    // the record.
    m_initialised = true;
    return true;
}

// Takes the state from the controls and not from m_shown, so it is right both after filling and
// after a click. Greying does not clear an edit: its text is there again when the option is
// switched back.
void CDlgW8ModifyLocationParticle::EnableDependents() {
    const bool twoAxial = IsDlgButtonChecked(this, kIdcDirectionTwoAxial);
    for (int id : {kIdcAnglesLabel, kIdcAngleOX, kIdcAngleOZ})
        EnableDlgItem(this, id, twoAxial);
    EnableDlgItem(this, kIdcConst, IsDlgButtonChecked(this, kIdcVelocityConst));
    for (int id : {kIdcLo, kIdcRangeTo, kIdcHi})
        EnableDlgItem(this, id, IsDlgButtonChecked(this, kIdcVelocityRange));
    for (int k = 0; k < 3; ++k)
        EnableDlgItem(this, kIdcAccelerationX + k, IsDlgButtonChecked(this, kIdcHasAcceleration));
    for (int id : {kIdcMaxProduce, kIdcParticlesLabel})
        EnableDlgItem(this, id, IsDlgButtonChecked(this, kIdcShutDown));
    EnableDlgItem(this, kIdcMaxDistance, IsDlgButtonChecked(this, kIdcDeathDistance));
}

// The material is a block of W8Material::kSize bytes inside the record. It is copied out, edited
// in its own dialog and copied back on OK, so that dialog does not touch m_record itself.
void CDlgW8ModifyLocationParticle::EditMaterial() {
    W8Material material;
    std::memcpy(material.Bytes().data(), m_record.data() + L::kMaterial.offset, W8Material::kSize);
    CDlgW8ModifyMaterial dialog(this, m_store);
    // With a PVL, the textures come from that level's bitmaps folder and the archive is the one
    // for kind 10, whatever the caller kind. Otherwise the folder set with SetTextureFolder and
    // the caller's own kind are used.
    const std::wstring folder = m_pvl ? BuildLevelBitmapsPath(m_pvl->GetLevelId()) : m_textureFolder;
    const wchar_t* archive = GetW8ResourceArchive(m_pvl ? 10 : m_callerKind);
    // A kind without an archive gives null, which is passed on as an empty string.
    dialog.SetMaterial(material, folder, archive ? archive : L"");
    dialog.Form().SetViewOnly(m_viewOnly);
    // In view-only mode the result is dropped even if the material dialog ends with OK.
    if (dialog.DoModal() != vl::kIdcOk || m_viewOnly)
        return;
    std::memcpy(m_record.data() + L::kMaterial.offset, dialog.GetMaterial().Bytes().data(),
                W8Material::kSize);
    // The shown texture name is read back from the record, so it has to come after the copy above.
    SetDlgItemTextStr(this, kIdcMaterial, vl::AnsiToWide(ParticleSystemForm::TextureName(m_record)));
}

bool CDlgW8ModifyLocationParticle::OnCommand(int id, int code) {
    // The view works on the bytes of m_record itself, so a Set call through it changes the record
    // at once.
    RecordView view(m_record.data(), m_record.size());
    if (m_initialised && code == vl::kEnChange) {
        // A text the field refuses changes nothing; leaving the field or OK says why.
        for (const LiveVector& vec : kLiveVectors)
            if (id >= vec.first && id < vec.first + 3) {
                // The edit's distance from vec.first tells which component is meant. The message
                // counts as handled even when the text was refused.
                StorePointEdit(this, id, vec.first, ParticleSystemForm::kPositionField, view, *vec.field);
                return true;
            }
        for (int k = 0; k < 3; ++k)
            if (id == kBoxEdits[k]) {
                // For half-typed or refused text the result is empty and the last accepted size
                // stays in the record.
                if (const auto typed = TypedNumberEdit(this, id, ParticleSystemForm::kBoxField))
                    view.SetFloat(L::kRectDims, *typed, k);
                return true;
            }
    }
    switch (id) {
    case kIdcNameButton:
        // The limit is one less than the size of the name field, leaving room for a closing zero.
        // The new name goes to the read-only edit; OnOK moves it to the record.
        EditEntryName(this, kIdcName, int(L::kName.size) - 1);
        return true;
    case kIdcMaterialButton:
        EditMaterial();
        return true;
    case kIdcFramesHelp:
        vl::ShowMessageBox(LoadResString(kIdsFramesHelp), vl::kMbIconInformation);
        return true;
    case kIdcDelayHelp:
        vl::ShowMessageBox(LoadResString(kIdsDelayHelp), vl::kMbIconInformation);
        return true;
    // These are the controls EnableDependents looks at. A new option that switches other fields on
    // or off needs a case here as well, or the greying would lag behind the click.
    case kIdcDirectionInert:
    case kIdcDirectionStraight:
    case kIdcDirectionTwoAxial:
    case kIdcDirectionRandom:
    case kIdcVelocityConst:
    case kIdcVelocityRange:
    case kIdcVelocityInert:
    case kIdcHasAcceleration:
    case kIdcShutDown:
    case kIdcDeathOnly:
    case kIdcDeathUnknown:
    case kIdcDeathDistance:
        EnableDependents();
        return true;
    default:
        return CDialog::OnCommand(id, code);
    }
}

// Runs its checks in order: number fields, name, then Apply. Each failure returns before
// CDialog::OnOK, so the dialog stays open with the text as typed.
void CDlgW8ModifyLocationParticle::OnOK() {
    if (m_viewOnly || !CheckNumberFields(this))
        return;
    const std::wstring name = GetDlgItemTextStr(this, kIdcName);
    if (m_pvl && !ParticleSystemForm::CheckName(*m_pvl, name, m_index)) {
        vl::ShowMessageBox(ParticleSystemForm::NameMessage(), vl::kMbIconInformation);
        return;
    }
    // Works on a copy, so m_shown still holds the opening values if Apply refuses and OK is
    // pressed again.
    ParticleSystemValues v = m_shown;
    // value_or keeps the shown number when a field gives no usable value, so one unreadable field
    // does not turn into 0.
    for (std::size_t i = 0; i < ParticleSystemForm::kIntFieldCount; ++i)
        v.*ParticleSystemForm::kIntFields[i].value =
            TypedIntField(this, ParticleSystemForm::kIntFields[i].control)
                .value_or(v.*ParticleSystemForm::kIntFields[i].value);
    for (std::size_t i = 0; i < ParticleSystemForm::kFloatFieldCount; ++i)
        v.*ParticleSystemForm::kFloatFields[i].value =
            TypedFloatField(this, ParticleSystemForm::kFloatFields[i].control)
                .value_or(v.*ParticleSystemForm::kFloatFields[i].value);
    // Greyed fields (no acceleration) keep what was shown.
    for (int k = 0; k < 3; ++k) {
        // The id and the first id of the row together give the component: kIdcScaleX + 2 is the
        // third edit. The result goes to v and reaches the record through Apply.
        StorePointEdit(this, kIdcScaleX + k, kIdcScaleX, ParticleSystemForm::kVectorField, v.scale);
        StorePointEdit(this, kIdcAccelerationX + k, kIdcAccelerationX, ParticleSystemForm::kVectorField,
                       v.acceleration);
    }
    v.accelerates = IsDlgButtonChecked(this, kIdcHasAcceleration);
    // With no entry selected, the birth area keeps its shown value. Otherwise the item data is
    // taken, not the list position.
    if (auto* area = dynamic_cast<wxChoice*>(FindWindow(kIdcBirthArea)); area && area->GetSelection() >= 0)
        v.birthArea = GetComboItemData(this, kIdcBirthArea, area->GetSelection());
    // The shown values are passed as fallbacks, so a stored number without a button survives an
    // OK.
    v.velocityType = ReadRadio(this, kVelocityRadios, v.velocityType);
    v.deviationType = ReadRadio(this, kDirectionRadios, v.deviationType);
    v.deathCause = ReadRadio(this, kDeathRadios, v.deathCause);
    v.shutDown = IsDlgButtonChecked(this, kIdcShutDown);
    v.initiallyActive = IsDlgButtonChecked(this, kIdcInitiallyActive);
    v.diesForNewborn = IsDlgButtonChecked(this, kIdcNewborn);
    v.renderBehind = IsDlgButtonChecked(this, kIdcRenderBehind);
    // Apply can refuse the values, which is reported as too many particles; the name has not been
    // written at that point.
    if (!ParticleSystemForm::Apply(m_record, v)) {
        vl::ShowMessageBox(LoadResString(kIdsTooManyParticles), vl::kMbIconInformation);
        return;
    }
    // The record holds the name in the ANSI code page, the same one OnInitDialog decodes it with,
    // so the wide text is converted before it is stored.
    std::string narrow;
    vl::WideToNarrowCp(name, vl::GetAnsiCodePage(), narrow);
    // Written last, after the name check and Apply have both passed. The temporary view writes
    // into m_record, which GetRecord then returns.
    RecordView(m_record.data(), m_record.size()).SetNarrow(L::kName, narrow);
    CDialog::OnOK();
}
