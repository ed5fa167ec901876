/*
 * Edits a working copy of one location object's properties on a wxPanel. The constructor reads the
 * object into m_props, builds the controls and fills them from that copy. Position edits and
 * segment commands change m_props as they happen, while the name, check boxes and combos keep
 * their state in the controls until Collect or CollectMovement reads them. Collect gathers the
 * name, the flags and the footsteps choices, CollectMovement the two movement flags, and each ends
 * by passing m_object to m_props. An owner that wants both sets has to make both calls.
 */
#include "w8/location/windows/DlgW8ModifyLocationObjectProps.h"

#include "app/StringTable.h"
#include "browsers/windows/EditorOpeners.h"
#include "platform/CodePage.h"
#include "platform/FormatW.h"
#include "platform/MessageBox.h"
#include "platform/windows/Bitmaps.h"
#include "platform/windows/Dialog.h"
#include "render/windows/EditHelpers3D.h"
#include "resources/StringIds.h"
#include "ui/windows/DialogHelpers.h"
#include "ui/windows/ExtListCtrl.h"
#include "ui/windows/MenuEx.h"
#include "ui/windows/NameListCombos.h"
#include "ui/windows/SharedImageLists.h"
#include "ui/windows/ValueEditHelpers.h"
#include "w8/geometry/UnitScale.h"
#include "w8/levels/W8LocationObject.h"

#include <wx/button.h>
#include <wx/checkbox.h>
#include <wx/combobox.h>
#include <wx/sizer.h>
#include <wx/statbox.h>
#include <wx/textctrl.h>

namespace {

std::wstring Text(int n) {
    return LoadResStringPart(kIdsW8ModifyLocationObjectPropsTexts, n);
}

const int kSegmentImage = 14;
const int kNameLength = 63;
const std::uint32_t kPositionKind = kW8KindDynamicObject;

wxCheckBox* CheckBox(wxWindow* window, int id) {
    return dynamic_cast<wxCheckBox*>(window->FindWindow(id));
}

bool IsChecked(wxWindow* window, int id) {
    wxCheckBox* box = CheckBox(window, id);
    return box && box->GetValue();
}

void SetChecked(wxWindow* window, int id, bool checked) {
    if (wxCheckBox* box = CheckBox(window, id))
        box->SetValue(checked);
}

// A negative index, such as the result of a failed search, leaves the present selection alone.
// Initialize relies on this to keep its default surface when the stored one is not in the list.
void SelectComboEntry(wxWindow* window, int id, int index) {
    if (wxItemContainer* combo = GetComboControl(window, id); combo && index >= 0)
        combo->SetSelection(index);
}

int ComboSelection(wxWindow* window, int id) {
    wxItemContainer* combo = GetComboControl(window, id);
    return combo ? combo->GetSelection() : -1;
}

} // namespace

// m_object is held by reference, so the object must outlive the page. The controls have to exist
// before Initialize, which finds them by id and uses m_segments directly.
CDlgW8ModifyLocationObjectProps::CDlgW8ModifyLocationObjectProps(wxWindow* parent, W8LocationObject& object,
                                                                 std::int32_t frameLimit)
    : wxPanel(parent, kIdd), m_object(object), m_props(W8LocationObjectProps::Read(object, frameLimit)) {
    CreateControls();
    Initialize();
}

// Defined here because the header only forward-declares CImageList, and the unique_ptr members
// need the full type to destroy it.
CDlgW8ModifyLocationObjectProps::~CDlgW8ModifyLocationObjectProps() = default;

void CDlgW8ModifyLocationObjectProps::CreateControls() {
    auto check = [this](int id, const std::wstring& text) { return new wxCheckBox(this, id, text); };
    auto edit = [this](int id) { return new wxTextCtrl(this, id, L"", wxDefaultPosition, wxSize(80, -1)); };

    auto* nameRow = new wxBoxSizer(wxHORIZONTAL);
    nameRow->Add(MakeLabel(this, Text(0)), 0, wxALIGN_CENTER_VERTICAL | wxRIGHT, 6);
    nameRow->Add(MakeReadOnlyEdit(this, kIdcName, 220), 1, wxALIGN_CENTER_VERTICAL | wxRIGHT, 4);
    nameRow->Add(MakeSmallButton(this, kIdcRename), 0, wxALIGN_CENTER_VERTICAL);

    auto* position = new wxBoxSizer(wxHORIZONTAL);
    // The y and z axes trade labels on screen: kIdcZ, which holds position.z, is labelled Y, and
    // kIdcY is labelled Z. A position of (1, 2, 3) therefore reads X 1, Y 3, Z 2, leaving unit
    // scaling aside.
    for (auto [id, label] : {std::pair{kIdcX, L"X:"}, std::pair{kIdcZ, L"Y:"}, std::pair{kIdcY, L"Z:"}}) {
        position->Add(MakeLabel(this, label), 0, wxALIGN_CENTER_VERTICAL | wxRIGHT, 4);
        position->Add(edit(id), 0, wxRIGHT, 8);
    }

    auto* flags = new wxBoxSizer(wxHORIZONTAL);
    flags->Add(check(kIdcSunlit, Text(1)), 0, wxRIGHT, 12);
    flags->Add(check(kIdcBlocksPassage, Text(2)), 0, wxRIGHT, 12);
    flags->Add(check(kIdcUnknown, Text(3)));

    auto* footsteps = new wxFlexGridSizer(2, 4, 6);
    footsteps->Add(check(kIdcFootsteps, Text(4)));
    footsteps->AddSpacer(0);
    footsteps->Add(MakeLabel(this, Text(5), kIdcSurfaceLabel), 0, wxALIGN_CENTER_VERTICAL);
    // Sorted by text, so an entry's place says nothing about its surface number, which is looked
    // up through the item data instead. The environment combo below stays unsorted because there
    // the place itself is the value.
    footsteps->Add(new wxComboBox(this, kIdcSurface, L"", wxDefaultPosition, wxSize(160, -1), 0, nullptr,
                                  wxCB_READONLY | wxCB_SORT));
    footsteps->Add(MakeLabel(this, Text(6), kIdcEnvironmentLabel), 0, wxALIGN_CENTER_VERTICAL);
    footsteps->Add(new wxComboBox(this, kIdcEnvironment, L"", wxDefaultPosition, wxSize(160, -1), 0, nullptr,
                                  wxCB_READONLY));

    auto* group = new wxStaticBoxSizer(new wxStaticBox(this, kIdcMovementGroup, Text(7)), wxVERTICAL);
    group->Add(check(kIdcStartOnActivation, Text(8)), 0, wxBOTTOM, 4);
    group->Add(check(kIdcStopAfterCycle, Text(9)), 0, wxBOTTOM, 6);
    group->Add(MakeLabel(this, Text(10), kIdcSegmentsLabel), 0, wxBOTTOM, 4);
    m_segments = new CExtListCtrl(this, kIdcSegments, true);
    m_segments->SetMinSize(wxSize(300, 150));
    group->Add(m_segments, 1, wxEXPAND);

    auto* outer = new wxBoxSizer(wxVERTICAL);
    outer->Add(nameRow, 0, wxEXPAND | wxALL, 8);
    outer->Add(position, 0, wxLEFT | wxRIGHT | wxBOTTOM, 8);
    outer->Add(flags, 0, wxLEFT | wxRIGHT | wxBOTTOM, 8);
    outer->Add(footsteps, 0, wxLEFT | wxRIGHT | wxBOTTOM, 8);
    outer->Add(group, 1, wxEXPAND | wxLEFT | wxRIGHT | wxBOTTOM, 8);
    SetSizer(outer);
    m_segments->Bind(wxEVT_DATAVIEW_ITEM_CONTEXT_MENU, &CDlgW8ModifyLocationObjectProps::ShowSegmentMenu,
                     this);
}

void CDlgW8ModifyLocationObjectProps::Initialize() {
    const bool dynamic = m_props.IsDynamic();
    EnableDlgItem(this, kIdcBlocksPassage, m_props.blocksPassageAllowed);
    SetDlgItemTextStr(this, kIdcName, vl::AnsiToWide(m_props.name));
    // Scaled in a copy, so m_props.position keeps its own units.
    vl::Vec3 shown = m_props.position;
    ScalePointToEditUnits(shown, kPositionKind);
    // m_initialized is still false here, so a change notice raised by filling one box cannot make
    // OnCommand read a position from half-filled boxes.
    SetDlgItemFloat(this, kIdcX, shown.x);
    SetDlgItemFloat(this, kIdcZ, shown.z);
    SetDlgItemFloat(this, kIdcY, shown.y);
    GuardVectorEdits(this, kIdcX, kIdcY, kIdcZ);
    FillSurfaceTypeCombo(this, kIdcSurface);
    FillAcousticsCombo(this, kIdcEnvironment);
    // Defaults for an object without footsteps, so that ticking the box later starts from a real
    // choice.
    SelectComboEntry(this, kIdcSurface, FindComboItemByData(this, kIdcSurface, 0));
    SelectComboEntry(this, kIdcEnvironment, 0);
    ShowDlgItem(this, kIdcSunlit, m_props.HasSunlit());
    // Set even when the box is hidden, because Collect reads it regardless and must get the stored
    // value back.
    SetChecked(this, kIdcSunlit, m_props.sunlit);
    if (dynamic) {
        SetChecked(this, kIdcBlocksPassage, m_props.blocksPassage);
        SetChecked(this, kIdcUnknown, m_props.unknownFlag);
        SetChecked(this, kIdcStartOnActivation, m_props.startOnActivation);
        SetChecked(this, kIdcStopAfterCycle, m_props.stopAfterCycle);
        SetChecked(this, kIdcFootsteps, m_props.footsteps);
        if (m_props.footsteps) {
            SelectComboEntry(this, kIdcSurface, FindComboItemByData(this, kIdcSurface, m_props.surface));
            SelectComboEntry(this, kIdcEnvironment, m_props.environment);
        }
        for (int id : {kIdcFootsteps, kIdcSurfaceLabel, kIdcSurface, kIdcEnvironmentLabel, kIdcEnvironment})
            ShowDlgItem(this, id, m_props.hasFootstepsPart);
        EnableFootsteps();
        m_images = std::make_unique<CImageList>();
        if (BuildW8ImageList(*m_images))
            m_segments->SetImageList(m_images->Get());
        m_segments->InsertColumn(0, LoadResString(kIdsW8ModifyLocationObjectPropsId));
        m_segments->InsertColumn(1, LoadResString(kIdsStartFrame));
        m_segments->InsertColumn(2, LoadResString(kIdsEndFrame));
        ShowSegments(-1);
    } else {
        // These controls have no use for a non-dynamic object, and the segment list gets neither
        // columns nor rows. Collect then leaves the matching m_props fields as they were read.
        for (int id : {kIdcBlocksPassage, kIdcUnknown, kIdcStartOnActivation, kIdcStopAfterCycle,
                       kIdcSegmentsLabel, kIdcSegments, kIdcFootsteps, kIdcSurfaceLabel, kIdcSurface,
                       kIdcEnvironmentLabel, kIdcEnvironment, kIdcMovementGroup})
            ShowDlgItem(this, id, false);
    }
    m_initialized = true;
}

// Rebuilds the whole list from m_props.segments, so that a list row and its segment share one
// number; RunSegmentCommand depends on that. A selectRow outside the rows, such as -1, selects
// nothing.
void CDlgW8ModifyLocationObjectProps::ShowSegments(int selectRow) {
    m_segments->DeleteAllItems();
    const W8ObjectSegments& segments = m_props.segments;
    for (int row = 0; row < segments.RowCount(); ++row) {
        m_segments->InsertItem(row, vl::FormatW(L"%i", row), kSegmentImage);
        m_segments->SetItemText(row, 1, vl::FormatW(L"%i", segments.StartOf(row)));
        m_segments->SetItemText(row, 2, vl::FormatW(L"%i", segments.EndOf(row)));
    }
    m_segments->AutoSizeColumns();
    if (selectRow >= 0 && selectRow < segments.RowCount())
        m_segments->SelectItem(selectRow);
}

void CDlgW8ModifyLocationObjectProps::EnableFootsteps() {
    const bool on = IsChecked(this, kIdcFootsteps);
    for (int id : {kIdcSurfaceLabel, kIdcSurface, kIdcEnvironmentLabel, kIdcEnvironment})
        EnableDlgItem(this, id, on);
}

bool CDlgW8ModifyLocationObjectProps::OnCommand(int id, int code) {
    switch (id) {
    case kIdcX:
    case kIdcY:
    case kIdcZ:
        // Each change goes straight into m_props.position, which is why Collect has no step for
        // the position.
        if (code == vl::kEnChange && m_initialized)
            ReadVectorEdit(this, id, m_props.position, kPositionKind, kIdcX, kIdcY, kIdcZ);
        return code == vl::kEnChange;
    case kIdcRename:
        if (code == vl::kBnClicked)
            Rename();
        return code == vl::kBnClicked;
    case kIdcFootsteps:
        EnableFootsteps();
        return true;
    default:
        return false;
    }
}

void CDlgW8ModifyLocationObjectProps::Rename() {
    std::string name = vl::WideToAnsi(GetDlgItemTextStr(this, kIdcName));
    // The zero fill supplies the terminator, as std::string::copy writes none. A name of 70 bytes
    // leaves its first 63 and a zero.
    std::vector<char> buffer(kNameLength + 1, '\0');
    name.copy(buffer.data(), kNameLength);
    if (ModifyName(this, buffer.data(), kNameLength, NameForm::kGameString))
        SetDlgItemTextStr(this, kIdcName, vl::AnsiToWide(buffer.data()));
}

void CDlgW8ModifyLocationObjectProps::ShowSegmentMenu(wxDataViewEvent& event) {
    const int selected = m_segments->GetFirstSelectedItem();
    std::vector<std::wstring> texts;
    LoadResStringList(kIdsSegmentMenu, texts);
    // Guarantees an entry for each of the four commands; a shorter resource list gives empty texts
    // instead of an access past the end.
    texts.resize(4);
    wxMenu menu;
    const int commands[] = {kCmdModifySegment, kCmdInsertSegmentAfter, kCmdInsertSegmentFirst,
                            kCmdDeleteSegment};
    // Without a selected row the menu offers just the insert at the front, the one command that
    // needs no row.
    for (int i = 0; i < 4; ++i)
        if (selected >= 0 || commands[i] == kCmdInsertSegmentFirst)
            menu.Append(vl::MenuIdFromCommand(commands[i]), texts[std::size_t(i)]);
    // Pictures of our own: modify, insert (both inserts) and delete.
    if (!m_menuImages) {
        // Built for the first menu and then reused. GetImageCount() is evaluated before each Add,
        // so the badges are drawn with 0, 1 and 2, the same indexes the icon rows below use.
        m_menuImages = std::make_unique<CImageList>();
        if (m_menuImages->Create(16, 16))
            for (const wchar_t* label : {L"M", L"+", L"-"})
                m_menuImages->Add(vl::MakeBitmap(DrawBadgeIcon(label, m_menuImages->GetImageCount())));
    }
    const MenuIconRow icons[] = {{kCmdModifySegment, 0, true, false, nullptr},
                                 {kCmdInsertSegmentAfter, 1, true, false, nullptr},
                                 {kCmdInsertSegmentFirst, 1, true, false, nullptr},
                                 {kCmdDeleteSegment, 2, true, false, nullptr},
                                 {-1, -1, false, false, nullptr}};
    CMenuEx::MakeOwnerDraw(menu, icons, m_menuImages->Get());
    if (const int chosen = TrackPopupMenuAt(this, menu))
        RunSegmentCommand(chosen);
    event.Skip(false);
}

void CDlgW8ModifyLocationObjectProps::RunSegmentCommand(int command) {
    W8ObjectSegments& segments = m_props.segments;
    const int row = m_segments->GetFirstSelectedItem();
    W8ObjectSegments::Range range;
    switch (command) {
    case kCmdModifySegment: {
        if (!segments.ModifyRange(row, range))
            return;
        std::int32_t end = segments.EndOf(row);
        if (EditNumberInt(this, end, range.minimum, range.maximum, kIdsSegmentEnd)) {
            segments.SetEnd(row, end);
            ShowSegments(row);
        }
        break;
    }
    case kCmdInsertSegmentAfter:
    case kCmdInsertSegmentFirst: {
        // -1 stands for the place before row 0, so both inserts can share the steps below.
        const int after = command == kCmdInsertSegmentFirst ? -1 : row;
        if (command == kCmdInsertSegmentAfter && row < 0)
            return;
        // A nonzero result is the string id of the reason for refusing; zero lets the insert go on
        // with the limits in range.
        if (const unsigned refusal = segments.InsertRange(after, range)) {
            vl::ShowMessageBox(LoadResString(refusal), vl::kMbIconInformation);
            return;
        }
        std::int32_t end = range.maximum;
        if (EditNumberInt(this, end, range.minimum, range.maximum, kIdsSegmentEnd))
            ShowSegments(segments.Insert(after, end));
        break;
    }
    case kCmdDeleteSegment:
        if (row < 0)
            return;
        segments.Delete(row);
        // Keeps the selection at the same place or moves it to the new last row. If row 2 of three
        // goes, two rows remain and min(2, 1) selects row 1; if the only row goes, the result is
        // -1 and nothing is selected.
        ShowSegments(std::min(row, segments.RowCount() - 1));
        break;
    default:
        break;
    }
}

// The cut comes after the conversion, so the limit counts bytes of the narrow string, not wide
// characters. The cast is there because the lookup takes a non-const window.
std::string CDlgW8ModifyLocationObjectProps::GetTypedName() const {
    return vl::WideToAnsi(GetDlgItemTextStr(const_cast<CDlgW8ModifyLocationObjectProps*>(this), kIdcName))
        .substr(0, kNameLength);
}

void CDlgW8ModifyLocationObjectProps::Collect() {
    m_props.name = GetTypedName();
    m_props.sunlit = IsChecked(this, kIdcSunlit);
    if (m_props.IsDynamic()) {
        m_props.blocksPassage = IsChecked(this, kIdcBlocksPassage);
        m_props.unknownFlag = IsChecked(this, kIdcUnknown);
        m_props.footsteps = IsChecked(this, kIdcFootsteps);
        // Surface and environment both fall back to 0 when nothing is selected; without std::max a
        // -1 cast to std::uint8_t would become 255.
        m_props.surface =
            std::uint8_t(std::max(0, GetComboItemData(this, kIdcSurface, ComboSelection(this, kIdcSurface))));
        m_props.environment = std::uint8_t(std::max(0, ComboSelection(this, kIdcEnvironment)));
    }
    m_props.Collect(m_object);
}

// The segments need no reading here, since RunSegmentCommand has already changed them in m_props.
void CDlgW8ModifyLocationObjectProps::CollectMovement() {
    m_props.startOnActivation = IsChecked(this, kIdcStartOnActivation);
    m_props.stopAfterCycle = IsChecked(this, kIdcStopAfterCycle);
    m_props.CollectMovement(m_object);
}
