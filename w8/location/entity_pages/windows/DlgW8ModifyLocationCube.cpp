/*
 * Lets the user change one cube record, held as raw bytes, through controls that are filled when
 * the dialog opens. Type, position and the quote or message number go into the bytes as soon as
 * they change, while name, flag and size wait in their controls until OnOK has checked them. The
 * type steers the rest: OnType stores it first, then ShowMessage reads it back to decide what the
 * number means. The caller's vector is changed in place, so its contents count only when the
 * dialog ends with OK.
 */
#include "w8/location/entity_pages/windows/DlgW8ModifyLocationCube.h"

#include "app/RecordLayout.h"
#include "app/StringTable.h"
#include "platform/CodePage.h"
#include "platform/MessageBox.h"
#include "platform/windows/Bitmaps.h"
#include "resources/StringIds.h"
#include "ui/windows/DialogHelpers.h"
#include "ui/windows/ExtListCtrl.h"
#include "ui/windows/NumberFields.h"
#include "ui/windows/SharedImageLists.h"
#include "ui/windows/ValueEditHelpers.h"
#include "w8/levels/StsTexts.h"
#include "w8/levels/W8LevelSTS.h"
#include "w8/location/entity_pages/W8LocationCubesPage.h"
#include "w8/location/entity_pages/windows/EntryFieldEdits.h"
#include "w8/npc/windows/DlgW8SelectPCQuote.h"
#include "w8/texttools/windows/MessageMenus.h"

#include <wx/checkbox.h>
#include <wx/choice.h>
#include <wx/sizer.h>
#include <wx/statbox.h>
#include <wx/textctrl.h>

#include <algorithm>

namespace {

namespace L = W8StsCubeLayout;
// Types run from 0 to 8 and are added to the choice in that order, so a list position is also the
// stored type number; OnType relies on this.
constexpr int kTypeCount = 9;

std::wstring Label(int part) {
    return LoadResStringPart(kIdsW8ModifyLocationCubeLabels, part);
}

} // namespace

CDlgW8ModifyLocationCube::CDlgW8ModifyLocationCube(wxWindow* parent, std::vector<std::uint8_t>& record,
                                                   std::int32_t index, const CW8LevelSTS& sts, bool viewOnly)
    : CDialog(kIdd, parent), m_record(record), m_index(index), m_sts(sts), m_viewOnly(viewOnly) {
    SetTitle(LoadResString(kIdsW8ModifyLocationCubeCaption));
}

// Defined here because the header only declares CImageList, and destroying the unique_ptr to it
// needs the complete type.
CDlgW8ModifyLocationCube::~CDlgW8ModifyLocationCube() = default;

void CDlgW8ModifyLocationCube::CreateControls() {
    auto edit = [this](int id) { return MakeEntryEdit(this, id); };
    auto labelled = [this](wxSizer* sizer, const std::wstring& text, wxWindow* control) {
        sizer->Add(MakeLabel(this, text), 0, wxALIGN_CENTER_VERTICAL | wxRIGHT, 4);
        sizer->Add(control, 0, wxALIGN_CENTER_VERTICAL | wxRIGHT, 8);
    };
    auto* name = new wxBoxSizer(wxHORIZONTAL);
    labelled(name, Label(0), MakeReadOnlyEdit(this, kIdcName, 240));
    name->Add(MakeSmallButton(this, kIdcNameButton), 0, wxALIGN_CENTER_VERTICAL);
    auto* type = new wxBoxSizer(wxHORIZONTAL);
    labelled(type, Label(1), new wxChoice(this, kIdcType, wxDefaultPosition, wxSize(220, -1)));
    type->Add(new wxCheckBox(this, kIdcFlag, Label(2)), 0, wxALIGN_CENTER_VERTICAL);
    auto* position = new wxStaticBoxSizer(wxHORIZONTAL, this, Label(3));
    labelled(position, L"X:", edit(kIdcX));
    labelled(position, L"Y:", edit(kIdcY));
    labelled(position, L"Z:", edit(kIdcZ));
    auto* size = new wxStaticBoxSizer(wxHORIZONTAL, this, Label(4));
    labelled(size, Label(5), edit(kIdcWidth));
    labelled(size, Label(6), edit(kIdcDepth));
    labelled(size, Label(7), edit(kIdcHeight));
    auto* message = new wxBoxSizer(wxHORIZONTAL);
    message->Add(MakeLabel(this, Label(9), kIdcMessageLabel), 0, wxALIGN_CENTER_VERTICAL | wxRIGHT, 4);
    message->Add(MakeReadOnlyEdit(this, kIdcMessage, 240), 1, wxALIGN_CENTER_VERTICAL | wxRIGHT, 4);
    message->Add(MakeSmallButton(this, kIdcMessageButton, SmallButtonRole::Pick), 0, wxALIGN_CENTER_VERTICAL);
    // How every player-character voice says the chosen quote (quote cubes only).
    auto* examples = new wxBoxSizer(wxVERTICAL);
    examples->Add(MakeLabel(this, LoadResString(kIdsExamples), kIdcExamplesLabel), 0, wxBOTTOM, 4);
    m_examples = new CExtListCtrl(this, kIdcExamples, true);
    m_examples->SetMinSize(wxSize(480, 200));
    examples->Add(m_examples, 1, wxEXPAND);
    auto* outer = new wxBoxSizer(wxVERTICAL);
    for (wxSizer* part : std::initializer_list<wxSizer*>{name, type, position, size, message, examples})
        outer->Add(part, 0, wxEXPAND | wxLEFT | wxRIGHT | wxTOP, 8);
    outer->Add(CreateOkCancelRow(this), 0, wxALIGN_RIGHT | wxALL, 8);
    SetSizerAndFit(outer);
}

bool CDlgW8ModifyLocationCube::OnInitDialog() {
    CDialog::OnInitDialog();
    m_images = std::make_unique<CImageList>();
    BuildW8ImageList(*m_images);
    // The rows have to be in the list before OnType runs, because for a quote cube it leads to
    // FillPCQuoteColumn, which works on this list.
    FillPCVoiceList(*m_examples, *m_images);
    const RecordView record(m_record.data(), m_record.size());
    for (int type = 0; type < kTypeCount; ++type)
        AddComboItem(this, kIdcType, GetCubeTypeName(type), type);
    // A stored type outside the list is pulled to its nearest end, so 12 is shown as 8 and -1 as
    // 0; the OnType call below then writes the shown number into the record.
    if (auto* types = dynamic_cast<wxChoice*>(FindWindow(kIdcType)))
        types->SetSelection(std::clamp(int(record.GetInt(L::kType)), 0, kTypeCount - 1));
    CheckDlgButton(this, kIdcFlag, record.GetInt(L::kN2) != 0);
    SetDlgItemTextStr(this, kIdcName, vl::AnsiToWide(record.GetNarrow(L::kName)));
    ShowPointEdits(this, kIdcX, W8LocationCubesPage::kPositionField, record, L::kPosition);
    // The extent's y is the height and its z the depth, although the controls stand in the order
    // width, depth, height. OnOK packs them the same way.
    const vl::Vec3 extent = W8LocationCubesPage::RecordExtent(m_record);
    ShowNumberEdit(this, kIdcWidth, W8LocationCubesPage::kDimensionField, extent.x);
    ShowNumberEdit(this, kIdcHeight, W8LocationCubesPage::kDimensionField, extent.y);
    ShowNumberEdit(this, kIdcDepth, W8LocationCubesPage::kDimensionField, extent.z);
    OnType();
    EnableDlgItem(this, vl::kIdcOk, !m_viewOnly);
    // Set last, so that change notices raised while the controls are being filled do not make
    // OnCommand write half-filled fields back to the record.
    m_initialised = true;
    return true;
}

// Stores the chosen type before anything reads it, since both the test for a quote cube and
// ShowMessage take the type from the record. With no selection the record keeps its type.
void CDlgW8ModifyLocationCube::OnType() {
    RecordView record(m_record.data(), m_record.size());
    if (auto* types = dynamic_cast<wxChoice*>(FindWindow(kIdcType)); types && types->GetSelection() >= 0)
        record.SetInt(L::kType, types->GetSelection());
    const bool quote = record.GetInt(L::kType) == W8LocationCubesPage::kQuoteType;
    SetDlgItemTextStr(this, kIdcMessageLabel, Label(quote ? 8 : 9));
    ShowDlgItem(this, kIdcExamplesLabel, quote);
    ShowDlgItem(this, kIdcExamples, quote);
    ShowMessage();
    Layout();
}

// One number field serves both uses, and the type decides how it is read. Changing the type leaves
// the number alone, so message 5 becomes quote 5 once the quote type is chosen.
void CDlgW8ModifyLocationCube::ShowMessage() {
    const RecordView record(m_record.data(), m_record.size());
    const int type = int(record.GetInt(L::kType));
    const auto number = std::int32_t(record.GetInt(L::kQuoteIndex));
    SetDlgItemTextStr(this, kIdcMessage, W8LocationCubesPage::MessageText(type, number));
    if (type == W8LocationCubesPage::kQuoteType && m_examples)
        FillPCQuoteColumn(*m_examples, number);
}

bool CDlgW8ModifyLocationCube::OnCommand(int id, int code) {
    RecordView record(m_record.data(), m_record.size());
    switch (id) {
    case kIdcNameButton:
        // The length limit is one less than the size of the name field. The new name stays in the
        // edit and reaches the record in OnOK.
        EditEntryName(this, kIdcName, int(L::kName.size) - 1);
        return true;
    case kIdcType:
        if (m_initialised)
            OnType();
        return true;
    case kIdcMessageButton: {
        // A quote cube picks a player-character quote, the others a message of the location.
        int number = int(record.GetInt(L::kQuoteIndex));
        bool chosen = false;
        if (record.GetInt(L::kType) == W8LocationCubesPage::kQuoteType) {
            CDlgW8SelectPCQuote picker(this);
            picker.SetQuote(number);
            if ((chosen = picker.DoModal() == vl::kIdcOk))
                number = picker.GetQuote();
        } else {
            chosen = SelectLevelMessage(m_level, number, this);
        }
        if (chosen) {
            record.SetInt(L::kQuoteIndex, number);
            ShowMessage();
        }
        return true;
    }
    case kIdcX:
    case kIdcY:
    case kIdcZ:
        if (m_initialised && code == vl::kEnChange)
            StorePointEdit(this, id, kIdcX, W8LocationCubesPage::kPositionField, record, L::kPosition);
        return true;
    default:
        return CDialog::OnCommand(id, code);
    }
}

void CDlgW8ModifyLocationCube::OnOK() {
    const std::wstring name = GetDlgItemTextStr(this, kIdcName);
    if (m_viewOnly || !CheckNumberFields(this))
        return;
    // The checks come before the first write, so a refused name leaves the name, flag and size in
    // the record as they were and the dialog stays open.
    if (std::wstring error; !W8LocationCubesPage::CheckName(m_sts, name, m_index, error)) {
        vl::ShowMessageBox(error, vl::kMbIconInformation);
        return;
    }
    RecordView record(m_record.data(), m_record.size());
    std::string narrow;
    vl::WideToNarrowCp(name, vl::GetAnsiCodePage(), narrow);
    record.SetNarrow(L::kName, narrow);
    // OnInitDialog ticks the box for any nonzero value, but a ticked box is stored as 1, so a 5 in
    // the record becomes 1.
    record.SetInt(L::kN2, IsDlgButtonChecked(this, kIdcFlag) ? 1 : 0);
    // The dereference counts on CheckNumberFields having passed above; an edit without a valid
    // number would give an empty optional.
    const auto dimension = [this](int id) {
        return *TypedNumberEdit(this, id, W8LocationCubesPage::kDimensionField);
    };
    W8LocationCubesPage::SetRecordExtent(m_record,
                                         {dimension(kIdcWidth), dimension(kIdcHeight), dimension(kIdcDepth)});
    CDialog::OnOK();
}
