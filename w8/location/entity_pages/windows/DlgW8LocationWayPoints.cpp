/*
 * Shows a location's way points in one list and links in a second, and holds the two small dialogs
 * that edit a way point and a link. Commands of either list go to WayPointsPageController with the
 * first selected row, and the controller opens the dialogs through callbacks set in the tab's
 * constructor. The way point dialog works on a copy that is written back on OK, while the link
 * dialog writes its flags straight to the link on OK.
 */
#include "w8/location/entity_pages/windows/DlgW8LocationWayPoints.h"

#include "app/EntityKinds.h"
#include "app/StringTable.h"
#include "resources/StringIds.h"
#include "ui/windows/DialogHelpers.h"
#include "ui/windows/ExtListCtrl.h"
#include "ui/windows/MenuEx.h"
#include "ui/windows/NumberFields.h"
#include "ui/windows/SharedImageLists.h"
#include "w8/location/entity_pages/MonsterForms.h"
#include "w8/location/windows/DlgW8EditLocation.h"

#include <wx/checkbox.h>
#include <wx/menu.h>
#include <wx/sizer.h>
#include <wx/statbox.h>
#include <wx/textctrl.h>

namespace {

// The link list's two pictures side by side on magenta: the selected way point as a dot with an arrow
// leaving it (a link that starts there), and an arrow coming into the dot (a link that ends there).
vl::PixelBuffer DrawLinkArrows(vl::Rgb background) {
    const vl::Rgb dot{64, 64, 64}, outgoing{0, 140, 0}, incoming{0, 80, 200};
    // The strip is two pictures of 16 by 16 pixels, so x from 0 to 15 belongs to the first and
    // from 16 to 31 to the second.
    vl::PixelBuffer strip(32, 16, background);
    // The shaft ends where the head begins. For arrow(4, 15) it covers x 4 to 10, and the head
    // runs from x 15, two pixels high, back to x 11, ten pixels high.
    const auto arrow = [&strip](int from, int tip, vl::Rgb colour) {
        strip.FillRect(from, 7, tip - 4 - from, 2, colour);
        for (int d = 0; d < 5; ++d) // the head, five pixels deep
            strip.FillRect(tip - d, 7 - d, 1, 2 + 2 * d, colour);
    };
    strip.FillRect(0, 6, 4, 4, dot);
    arrow(4, 15, outgoing);
    arrow(16, 27, incoming);
    strip.FillRect(28, 6, 4, 4, dot);
    return strip;
}

// Maps an edit to the index of its component in the stored position: X is 0, but Y is 2 and Z is
// 1, so the dialog's Y and Z are swapped against memory. Reading and writing both go through here
// and must stay in step.
int AxisOf(int id) {
    return id == CDlgW8ModifyLocationWayPoint::kIdcX ? 0 : id == CDlgW8ModifyLocationWayPoint::kIdcY ? 2 : 1;
}

} // namespace

CDlgW8LocationWayPoints::CDlgW8LocationWayPoints(wxWindow* parent, CDlgW8EditLocation& editor,
                                                 WayPointsPageController& page)
    : CDlgW8LocationBase(parent, kIdd, page), m_wayPoints(page) {
    (void)editor;
    std::vector<std::wstring> columns;
    for (int i = 0; i < 9; ++i)
        columns.push_back(LoadResStringPart(kIdsW8LocationWayPointsColumns, i));
    wxBoxSizer* sizer = CreateListLayout(columns, true, kIdcWayPoints);
    UseListCommands(0, 0, [this](int command) { RunCommand(command); });
    m_linkList = new CExtListCtrl(this, kIdcLinks, true);
    // The first column is named after the entity kind, so the four string parts move up by one:
    // part 0 titles column 1.
    m_linkList->InsertColumn(0, GetEntityKindName(EntityKind(WayPointsPageController::kKind), false));
    for (int i = 0; i < 4; ++i)
        m_linkList->InsertColumn(i + 1, LoadResStringPart(kIdsLinkColumns, i));
    m_linkList->SetMinSize(wxSize(-1, 110));
    const vl::Rgb magenta{255, 0, 255};
    // The pictures are used only if both were cut from the strip; otherwise the list simply has
    // none. The background colour and the mask colour must be the same for the magenta to become
    // transparent.
    if (m_linkImages.Create(16, 16) && m_linkImages.AddStrip(DrawLinkArrows(magenta), magenta) == 2)
        m_linkList->SetImageList(m_linkImages.Get());
    if (BuildW8ImageList(m_pointImages))
        GetList()->SetImageList(m_pointImages.Get());
    sizer->Add(MakeLabel(this, LoadResStringPart(kIdsLinksLabel, 0), 2484), 0, wxLEFT | wxTOP, 4);
    sizer->Add(m_linkList, 0, wxEXPAND | wxALL, 4);
    // Events raised while OnRowsChanged refills the list are dropped, so they cannot replace the
    // link selection in the controller.
    m_linkList->Bind(wxEVT_DATAVIEW_SELECTION_CHANGED, [this](wxDataViewEvent&) {
        if (m_fillingLinks)
            return;
        std::vector<std::int32_t> rows;
        m_linkList->GetSelectedItems(rows);
        m_wayPoints.OnLinkSelectionChanged(std::vector<int>(rows.begin(), rows.end()));
    });
    m_linkList->Bind(wxEVT_DATAVIEW_ITEM_ACTIVATED, [this](wxDataViewEvent&) { RunLinkCommand(kCmdModify); });
    m_linkList->Bind(wxEVT_DATAVIEW_ITEM_CONTEXT_MENU, [this](wxDataViewEvent&) {
        wxMenu menu;
        const int commands[] = {kCmdModify, kCmdAddNew, kCmdDelete};
        // With no link selected only the add command is offered. The index also picks the text, so
        // the commands must stay in the order of the menu string's parts.
        for (int i = 0; i < 3; ++i)
            if (SelectedLinkRow() >= 0 || commands[i] == kCmdAddNew)
                menu.Append(vl::MenuIdFromCommand(commands[i]),
                            LoadResStringPart(kIdsW8LocationWayPointsLinkMenu, i));
        if (const int chosen = TrackPopupMenuAt(this, menu))
            RunLinkCommand(chosen);
    });
    UseSecondListKeys(m_linkList, [this](int command) { RunLinkCommand(command); });
    // The result is true only on OK, which tells the controller whether the way point was changed;
    // a cancelled dialog leaves it as it was.
    m_wayPoints.SetEditWayPoint([this](W8WayPoint& point) {
        CDlgW8ModifyLocationWayPoint dialog(this, point);
        return dialog.DoModal() == vl::kIdcOk;
    });
    m_wayPoints.SetEditLink([this](W8WayLink& link) {
        CDlgW8ModifyLocationWayPointLink dialog(this, link);
        return dialog.DoModal() == vl::kIdcOk;
    });
    // The picker starts at the current location. A way point number of 0 or less is refused even
    // after a successful pick.
    m_wayPoints.SetPickWayPoint([this](std::int32_t& wayPoint) {
        int level = m_wayPoints.Editor().GetLocation();
        return PickEntity(WayPointsPageController::kKind, level, wayPoint) && wayPoint > 0;
    });
}

// Only the first selected link counts for commands; -1 stands for no selection.
int CDlgW8LocationWayPoints::SelectedLinkRow() const {
    return m_wayPoints.SelectedLinkRows().empty() ? -1 : m_wayPoints.SelectedLinkRows().front();
}

// The link list does not exist until the constructor has made it, so an earlier call refreshes
// only the main list. The flag keeps the refill from being taken for a user's selection.
void CDlgW8LocationWayPoints::OnRowsChanged() {
    CDlgW8LocationBase::OnRowsChanged();
    if (!m_linkList)
        return;
    m_fillingLinks = true;
    FillList(*m_linkList, m_wayPoints.LinkRows(), m_wayPoints.SelectedLinkRows());
    m_fillingLinks = false;
}

// The selected row is passed to the add commands as well as to Modify and Delete; only pasting
// does without it.
void CDlgW8LocationWayPoints::RunCommand(int command) {
    switch (command) {
    case kCmdModify:
        m_wayPoints.ModifyWayPoint(SelectedRow());
        break;
    case kCmdAddNew:
        m_wayPoints.AddWayPoint(SelectedRow());
        break;
    case kCmdAddLinked:
        m_wayPoints.AddLinkedWayPoint(SelectedRow());
        break;
    case kCmdDelete:
        m_wayPoints.DeleteWayPoint(SelectedRow(), true);
        break;
    case kCmdPaste:
        m_wayPoints.PasteFromClipboard();
        break;
    default:
        break;
    }
}

void CDlgW8LocationWayPoints::RunLinkCommand(int command) {
    switch (command) {
    case kCmdModify:
        m_wayPoints.ModifyLink(SelectedLinkRow());
        break;
    case kCmdAddNew:
        // Adding ignores the selected link and passes -1 for both arguments.
        m_wayPoints.AddLink(-1, -1);
        break;
    case kCmdDelete:
        m_wayPoints.DeleteLink(SelectedLinkRow(), true);
        break;
    default:
        break;
    }
}

// Unlike the link menu, this one lists its four commands whatever the selection is, so a command
// can arrive with no row selected.
void CDlgW8LocationWayPoints::OnListMenu() {
    wxMenu menu;
    const int commands[] = {kCmdModify, kCmdAddNew, kCmdAddLinked, kCmdDelete};
    for (int i = 0; i < 4; ++i)
        menu.Append(vl::MenuIdFromCommand(commands[i]), LoadResStringPart(kIdsW8LocationWayPointsMenu, i));
    menu.AppendSeparator();
    AddPasteItem(menu, kCmdPaste);
    if (const int chosen = TrackPopupMenuAt(this, menu))
        RunCommand(chosen);
}

// ---- the way point dialog ----

CDlgW8ModifyLocationWayPoint::CDlgW8ModifyLocationWayPoint(wxWindow* parent, W8WayPoint& point)
    : CDialog(kIdd, parent), m_point(point), m_copy(point) {
    SetTitle(LoadResString(kIdsPointCaption));
}

// The parts of the label string are spread over three groups: 0 titles the position box, 1 to 4
// are the first check boxes, 5 titles the second box and 6 to 8 are the check boxes in it.
void CDlgW8ModifyLocationWayPoint::CreateControls() {
    const auto label = [](int part) { return LoadResStringPart(kIdsPointLabels, part); };
    auto* outer = new wxBoxSizer(wxVERTICAL);
    auto* position = new wxStaticBoxSizer(wxHORIZONTAL, this, label(0));
    const std::pair<int, const wchar_t*> axes[] = {{kIdcX, L"&X:"}, {kIdcY, L"&Y:"}, {kIdcZ, L"&Z:"}};
    for (const auto& [id, text] : axes) {
        position->Add(MakeLabel(this, text), 0, wxALIGN_CENTER_VERTICAL | wxRIGHT, 4);
        position->Add(new wxTextCtrl(this, id, "", wxDefaultPosition, wxSize(90, -1)), 0, wxRIGHT, 8);
    }
    outer->Add(position, 0, wxEXPAND | wxLEFT | wxRIGHT | wxTOP, 8);
    auto* flags = new wxBoxSizer(wxHORIZONTAL);
    const std::pair<int, int> boxes[] = {{kIdcFlag1, 1}, {kIdcFlag2, 2}, {kIdcFlag5, 3}, {kIdcFlag7, 4}};
    for (const auto& [id, part] : boxes)
        flags->Add(new wxCheckBox(this, id, label(part)), 0, wxRIGHT, 8);
    outer->Add(flags, 0, wxLEFT | wxRIGHT | wxTOP, 8);
    auto* more = new wxStaticBoxSizer(wxHORIZONTAL, this, label(5));
    const std::pair<int, int> moreBoxes[] = {{kIdcMore5, 6}, {kIdcMore6, 7}, {kIdcMore7, 8}};
    for (const auto& [id, part] : moreBoxes)
        more->Add(new wxCheckBox(this, id, label(part)), 0, wxRIGHT, 8);
    outer->Add(more, 0, wxEXPAND | wxLEFT | wxRIGHT | wxTOP, 8);
    outer->Add(CreateOkCancelRow(this), 0, wxALIGN_RIGHT | wxALL, 8);
    SetSizerAndFit(outer);
}

bool CDlgW8ModifyLocationWayPoint::OnInitDialog() {
    CDialog::OnInitDialog();
    const WayPointForm::Flags f = WayPointForm::ReadFlags(m_copy);
    CheckDlgButton(this, kIdcFlag1, f.flag1);
    CheckDlgButton(this, kIdcFlag2, f.flag2);
    CheckDlgButton(this, kIdcFlag5, f.flag5);
    CheckDlgButton(this, kIdcFlag7, f.flag7);
    CheckDlgButton(this, kIdcMore5, f.more5);
    CheckDlgButton(this, kIdcMore6, f.more6);
    CheckDlgButton(this, kIdcMore7, f.more7);
    // Stored positions are 500 times the shown ones, so a stored 1250 appears as 2.5. The indexing
    // relies on the three components lying one after another, starting at x.
    for (int id : {kIdcX, kIdcY, kIdcZ})
        SetDlgItemFloat(this, id, (&m_copy.pos.x)[AxisOf(id)] / 500.0f);
    // The allowed range is the same on both sides of zero, and CheckNumberFields is asked about
    // these fields again on OK.
    for (int id : {kIdcX, kIdcY, kIdcZ})
        GuardFloatField(this, id, {-MonsterCoordinates::kLimit, MonsterCoordinates::kLimit});
    // Set last on purpose: filling the edits above raises change events, and OnCommand must not
    // write those texts back into the copy.
    m_initialised = true;
    return true;
}

// Every notification of the three coordinate edits is consumed here, but only a text change after
// initialisation touches the copy. The number is passed on in the units shown, with no factor of
// 500 applied here.
bool CDlgW8ModifyLocationWayPoint::OnCommand(int id, int code) {
    if (id == kIdcX || id == kIdcY || id == kIdcZ) {
        // A text the field refuses leaves the position as it was; leaving the field or OK says why.
        if (m_initialised && code == vl::kEnChange)
            if (const auto typed = TypedFloatField(this, id))
                WayPointForm::SetCoordinate(m_copy, AxisOf(id), *typed);
        return true;
    }
    return CDialog::OnCommand(id, code);
}

// A field that fails the check ends the method before the base call, so the dialog stays open and
// the caller's way point is untouched.
void CDlgW8ModifyLocationWayPoint::OnOK() {
    if (!CheckNumberFields(this))
        return;
    // The flags are matched by position, not by name, so this list must keep the member order of
    // WayPointForm::Flags.
    WayPointForm::ApplyFlags(m_copy,
                             {IsDlgButtonChecked(this, kIdcFlag1), IsDlgButtonChecked(this, kIdcFlag2),
                              IsDlgButtonChecked(this, kIdcFlag5), IsDlgButtonChecked(this, kIdcFlag7),
                              IsDlgButtonChecked(this, kIdcMore5), IsDlgButtonChecked(this, kIdcMore6),
                              IsDlgButtonChecked(this, kIdcMore7)});
    // The caller's way point changes only here, in one step, with coordinates and flags together;
    // Cancel just drops the copy.
    m_point = m_copy;
    CDialog::OnOK();
}

// ---- the link dialog ----

CDlgW8ModifyLocationWayPointLink::CDlgW8ModifyLocationWayPointLink(wxWindow* parent, W8WayLink& link)
    : CDialog(kIdd, parent), m_link(link) {
    SetTitle(LoadResString(kIdsLinkCaption));
}

// Each pair joins a check box id to its part of the label string, and the boxes are stacked in
// this order.
void CDlgW8ModifyLocationWayPointLink::CreateControls() {
    auto* outer = new wxBoxSizer(wxVERTICAL);
    const std::pair<int, int> boxes[] = {{kIdcDoor, 0}, {kIdcFlag1, 1}, {kIdcFlag6, 2}};
    for (const auto& [id, part] : boxes)
        outer->Add(new wxCheckBox(this, id, LoadResStringPart(kIdsLinkLabels, part)), 0,
                   wxLEFT | wxRIGHT | wxTOP, 8);
    outer->Add(CreateOkCancelRow(this), 0, wxALIGN_RIGHT | wxALL, 8);
    SetSizerAndFit(outer);
}

// The boxes are filled from the link itself. No copy is needed, since nothing is written to the
// link before OK.
bool CDlgW8ModifyLocationWayPointLink::OnInitDialog() {
    CDialog::OnInitDialog();
    const WayLinkForm::Flags f = WayLinkForm::ReadFlags(m_link);
    CheckDlgButton(this, kIdcDoor, f.door);
    CheckDlgButton(this, kIdcFlag1, f.flag1);
    CheckDlgButton(this, kIdcFlag6, f.flag6);
    return true;
}

// The values must follow the member order of WayLinkForm::Flags: door, flag1, flag6. They are
// applied before the base call closes the dialog, so the caller finds the link already changed.
void CDlgW8ModifyLocationWayPointLink::OnOK() {
    WayLinkForm::ApplyFlags(m_link, {IsDlgButtonChecked(this, kIdcDoor), IsDlgButtonChecked(this, kIdcFlag1),
                                     IsDlgButtonChecked(this, kIdcFlag6)});
    CDialog::OnOK();
}
