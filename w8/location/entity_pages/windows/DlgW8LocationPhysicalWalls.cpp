/*
 * Lays out the physical walls tab and turns its buttons, menus and lists into calls on
 * PhysicalWallsController, which holds the selected faces, the highlighted corners and the vertex
 * set. Buttons and face menus share RunCommand, while the vertex set has a command handler of its
 * own. Results come back through OnRowsChanged, which refills the lists from the controller and
 * enables the face buttons. The controls must exist before that refresh can do its work, so the
 * constructor creates them first and refreshes last.
 */
#include "w8/location/entity_pages/windows/DlgW8LocationPhysicalWalls.h"

#include "app/StringTable.h"
#include "platform/windows/Bitmaps.h"
#include "render/windows/EditHelpers3D.h"
#include "resources/StringIds.h"
#include "ui/windows/DialogHelpers.h"
#include "ui/windows/ExtListCtrl.h"
#include "ui/windows/MenuEx.h"
#include "ui/windows/ValueEditHelpers.h"
#include "ui/windows/W8GameIcons.h"
#include "w8/location/entity_pages/PhysFaceMerge.h"
#include "w8/location/entity_pages/windows/DlgW8ModifyLocationPhysFace.h"
#include "w8/location/windows/DlgW8EditLocation.h"

#include <wx/button.h>
#include <wx/checkbox.h>
#include <wx/menu.h>
#include <wx/radiobut.h>
#include <wx/scrolwin.h>
#include <wx/sizer.h>
#include <wx/statbox.h>
#include <wx/stattext.h>

namespace {

std::wstring Label(int part) {
    return LoadResStringPart(kIdsW8LocationPhysicalWallsLabels, part);
}

std::vector<std::wstring> Columns() {
    std::vector<std::wstring> titles;
    for (int part = 0; part < 4; ++part)
        titles.push_back(LoadResStringPart(kIdsW8LocationPhysicalWallsColumns, part));
    return titles;
}

// Jewels 3, 5 and 1 of the game's portrait jewels: the first, second and third corner of a face.
std::vector<W8GameIcon> JewelIcons() {
    const int jewels[] = {3, 5, 1};
    std::vector<W8GameIcon> icons;
    for (int corner = 0; corner < 3; ++corner)
        icons.push_back({kJewelIconsPicture, jewels[corner], std::to_wstring(corner + 1)});
    return icons;
}

// Rows keep the order of the vertex set, so a row number can be used directly as an index into it,
// as RunVertexSetCommand does when removing one.
std::vector<W8PageRow> VertexRows(const PhysicalWallsController& walls) {
    std::vector<W8PageRow> rows;
    for (std::size_t i = 0; i < walls.VertexSet().size(); ++i)
        rows.push_back({{walls.VertexSetText(i)}, walls.VertexSet()[i].icon, walls.VertexSet()[i].point});
    return rows;
}

} // namespace

CDlgW8LocationPhysicalWalls::CDlgW8LocationPhysicalWalls(wxWindow* parent, CDlgW8EditLocation& editor,
                                                         PhysicalWallsController& page)
    : CDlgW8LocationBase(parent, kIdd, page), m_editor(editor), m_walls(page) {
    CreateControls();
    m_walls.SetEditFaces([this](std::vector<W8OctPhysFace>& faces) {
        CDlgW8ModifyLocationPhysFace dialog(this);
        dialog.SetFaces(faces);
        return dialog.DoModal() == vl::kIdcOk;
    });
    OnRowsChanged();
}

// Defaulted here, where CImageList is a complete type, because destroying m_jewels needs its full
// definition.
CDlgW8LocationPhysicalWalls::~CDlgW8LocationPhysicalWalls() = default;

// Builds the page inside a scrolled window and then connects the events. The base layout supplies
// the face list and the count row; the other parts are inserted above the list or added after it.
void CDlgW8LocationPhysicalWalls::CreateControls() {
    // The page scrolls as a whole, so that every control stays reachable in a low editor window.
    m_scroller = new wxScrolledWindow(this, wxID_ANY, wxDefaultPosition, wxDefaultSize, wxVSCROLL);
    wxWindow* host = m_scroller;
    wxBoxSizer* sizer = CreateListLayout(Columns(), false, kIdcFaceList, host);
    UseListKeys(kCmdModify, 0, kCmdDelete, [this](int command) { RunCommand(command); });
    m_list->SetMinSize(wxSize(-1, 120));
    // The base puts the list first and its count row below; this page shows the count on top, its long
    // label wrapped for the narrow tab.
    wxSizerItem* countRow = sizer->GetItem(std::size_t(1));
    wxSizer* count = countRow ? countRow->GetSizer() : nullptr;
    if (count) {
        // Detach takes the count row out without destroying it, so the same sizer can go back in
        // at the top.
        sizer->Detach(count);
        if (auto* label = dynamic_cast<wxStaticText*>(FindWindow(kIdcCountLabel))) {
            label->SetLabel(Label(0));
            label->Wrap(220);
        }
        sizer->Insert(0, count, 0, wxALL, 4);
    }
    // Position 0 now holds the count row. Each insertion goes in front of the list and moves it
    // down: selection text at 1, buttons at 2, operations at 3, the check box at 4, which leaves
    // the list at 5.
    std::size_t at = 1;
    const auto insert = [&](wxSizer* part, int flags = wxEXPAND | wxLEFT | wxRIGHT | wxBOTTOM) {
        sizer->Insert(at++, part, 0, flags, 4);
    };
    auto* selection = new wxBoxSizer(wxVERTICAL);
    selection->Add(MakeLabel(host, Label(1)), 0, wxBOTTOM, 2);
    selection->Add(MakeReadOnlyEdit(host, kIdcSelectionText, 200), 0, wxEXPAND);
    insert(selection);
    // The three long captions one above the other, the three short ones in a row.
    auto* buttons = new wxBoxSizer(wxVERTICAL);
    // The first pair fixes the element type of the braced list and the bare braces after it
    // convert to that type; the cast makes it a pair of two ints. The second number is the part of
    // the label string.
    for (const auto& [id, label] :
         {std::pair{int(kIdcSiblings), 2}, {int(kIdcBySubstance), 3}, {int(kIdcByEnvironment), 4}})
        buttons->Add(new wxButton(host, id, Label(label)), 0, wxEXPAND | wxBOTTOM, 2);
    auto* shortRow = new wxBoxSizer(wxHORIZONTAL);
    for (const auto& [id, label] :
         {std::pair{int(kIdcSelectAll), 5}, {int(kIdcSelectNone), 6}, {int(kIdcCustomSelection), 7}})
        shortRow->Add(new wxButton(host, id, Label(label), wxDefaultPosition, wxDefaultSize, wxBU_EXACTFIT),
                      1, wxRIGHT, 2);
    buttons->Add(shortRow, 0, wxEXPAND);
    insert(buttons);
    auto* operations = new wxStaticBoxSizer(wxHORIZONTAL, host, Label(8));
    // These buttons are children of the static box rather than of host, as wxWidgets advises for
    // controls inside a static box sizer.
    for (const auto& [id, label] :
         {std::pair{int(kIdcReverse), 9}, {int(kIdcModify), 10}, {int(kIdcDelete), 11}})
        operations->Add(new wxButton(operations->GetStaticBox(), id, Label(label)), 1, wxALL, 2);
    insert(operations);
    sizer->Insert(at++, new wxCheckBox(host, kIdcShowList, Label(12)), 0, wxLEFT | wxRIGHT, 4);
    // After the list: what transforms act on, the corners and the vertex set.
    auto* apply = new wxStaticBoxSizer(wxVERTICAL, host, Label(13));
    // wxRB_GROUP starts a new group and the next radio button joins it, so the two exclude each
    // other.
    apply->Add(new wxRadioButton(apply->GetStaticBox(), kIdcApplyFaces, Label(14), wxDefaultPosition,
                                 wxDefaultSize, wxRB_GROUP));
    apply->Add(new wxRadioButton(apply->GetStaticBox(), kIdcApplyVertices, Label(15)));
    sizer->Add(apply, 0, wxEXPAND | wxLEFT | wxRIGHT | wxBOTTOM, 4);
    // Three columns: corners, the arrow button and the vertex set, with the last taking the spare
    // width. The first row holds the captions, and its empty middle cell keeps the second caption
    // above the vertex set.
    auto* vertices = new wxFlexGridSizer(3, 4, 4);
    vertices->AddGrowableCol(2);
    // The corners and the vertex set show which corner of its face a point is by a jewel of the game.
    m_jewels = std::make_unique<CImageList>();
    AddW8StiIconsToImageList(*m_jewels, JewelIcons(), 16, 16);
    m_corners = new CExtListCtrl(host, kIdcCorners, false, false);
    m_corners->InsertColumn(0, L"");
    m_corners->SetMinSize(wxSize(90, 70));
    m_vertexSet = new CExtListCtrl(host, kIdcVertexSet, true, false);
    m_vertexSet->InsertColumn(0, L"");
    m_vertexSet->SetMinSize(wxSize(140, 70));
    // Without a usable image list both lists still work, only without the jewels.
    if (m_jewels->IsCreated()) {
        m_corners->SetImageList(m_jewels->Get());
        m_vertexSet->SetImageList(m_jewels->Get());
    }
    vertices->Add(MakeLabel(host, Label(16)));
    vertices->AddSpacer(0);
    vertices->Add(MakeLabel(host, Label(17)));
    vertices->Add(m_corners, 0, wxEXPAND);
    auto* add = new wxButton(host, kIdcAddVertex, L">", wxDefaultPosition, wxDefaultSize, wxBU_EXACTFIT);
    // Room for the arrow beside the theme's padding, which the exact fit leaves too tight.
    add->SetMinSize(wxSize(add->GetTextExtent(L">").x + 16, -1));
    vertices->Add(add, 0, wxALIGN_CENTER_VERTICAL);
    vertices->Add(m_vertexSet, 1, wxEXPAND);
    sizer->Add(vertices, 0, wxEXPAND | wxLEFT | wxRIGHT | wxBOTTOM, 4);
    // A horizontal rate of 0 turns sideways scrolling off; vertically the page moves in steps of
    // 10 pixels.
    m_scroller->SetScrollRate(0, 10);
    auto* page = new wxBoxSizer(wxVERTICAL);
    page->Add(m_scroller, 1, wxEXPAND);
    SetSizer(page);
    // The page starts with transforms set to faces and with the face list hidden until its check
    // box is ticked.
    CheckDlgButton(this, kIdcApplyFaces, true);
    m_list->Show(false);

    // Button events travel up from the scrolled window to this page, where the control id serves
    // as the command. Button ids and menu command ids therefore share one switch in RunCommand and
    // must not overlap.
    Bind(wxEVT_BUTTON, [this](wxCommandEvent& event) { RunCommand(event.GetId()); });
    Bind(wxEVT_CHECKBOX, [this](wxCommandEvent& event) {
        if (event.GetId() != kIdcShowList)
            return event.Skip();
        // The controller learns of the change before OnRowsChanged refills the list from it.
        // Layout places the controls anew and FitInside recomputes the scrollable height, without
        // which the scroll bar would still fit the old content.
        m_walls.SetListShown(event.IsChecked());
        m_list->Show(event.IsChecked());
        m_scroller->Layout();
        m_scroller->FitInside();
        Layout();
        OnRowsChanged();
    });
    Bind(wxEVT_RADIOBUTTON,
         [this](wxCommandEvent& event) { m_walls.SetApplyToVertices(event.GetId() == kIdcApplyVertices); });
    m_corners->Bind(wxEVT_DATAVIEW_SELECTION_CHANGED, [this](wxDataViewEvent&) {
        // Filling the list can change its selection too; such changes come from the controller and
        // must not be sent back to it as the user's choice.
        if (m_fillingLists)
            return;
        std::vector<std::int32_t> rows;
        m_corners->GetSelectedItems(rows);
        m_walls.SetHighlightedCorners(std::vector<int>(rows.begin(), rows.end()));
    });
    // The choice goes to RunVertexSetCommand, not RunCommand, because kCmdDelete removes a vertex
    // from the set here but deletes faces there.
    m_vertexSet->Bind(wxEVT_DATAVIEW_ITEM_CONTEXT_MENU, [this](wxDataViewEvent&) {
        wxMenu menu;
        BuildVertexSetMenu(menu);
        if (const int chosen = TrackPopupMenuAt(this, menu))
            RunVertexSetCommand(chosen);
    });
}

// Brings the whole page in line with the controller. The base refresh can be reached before the
// corner list exists, in which case the rest is skipped.
void CDlgW8LocationPhysicalWalls::OnRowsChanged() {
    CDlgW8LocationBase::OnRowsChanged();
    if (!m_corners)
        return;
    m_fillingLists = true;
    FillList(*m_corners, m_walls.CornerRows(), m_walls.HighlightedCorners());
    // Selects the last vertex of the set, so that with four vertices row 3 is selected; an empty
    // set selects nothing.
    std::vector<int> vertexSelected;
    if (!m_walls.VertexSet().empty())
        vertexSelected.push_back(int(m_walls.VertexSet().size()) - 1);
    FillList(*m_vertexSet, VertexRows(m_walls), vertexSelected);
    m_fillingLists = false;
    SetDlgItemTextStr(this, kIdcSelectionText, m_walls.SelectionText());
    // Reversing, modifying and deleting act on the selected faces, so their buttons are off while
    // there are none.
    const bool selected = !m_walls.Selection().empty();
    for (int id : {kIdcReverse, kIdcModify, kIdcDelete})
        EnableDlgItem(this, id, selected);
}

// Opens the menu just below its button. The button is not a direct child of this page, so its
// corner is taken in screen coordinates and converted; if the button is not found, the menu opens
// at the page's origin.
void CDlgW8LocationPhysicalWalls::ShowButtonMenu(int button, wxMenu& menu) {
    wxWindow* control = FindWindow(button);
    const wxPoint corner = control ? ScreenToClient(control->GetScreenRect().GetBottomLeft()) : wxPoint();
    if (const int chosen = TrackPopupMenuAt(this, menu, &corner))
        RunCommand(chosen);
}

// Lets the user pick a substance or an environment from a menu below the button and selects faces
// by that value.
void CDlgW8LocationPhysicalWalls::ChooseSurfaceValue(int button) {
    const bool substance = button == kIdcBySubstance;
    const unsigned names = substance ? kIdsSubstances : kIdsEnvironments;
    const int count = substance ? PhysFaceMerge::kSubstanceCount : PhysFaceMerge::kEnvironmentCount;
    wxMenu menu;
    // Ids start at 1 because 0 means that nothing was chosen. The entry for value 2 has id 3, and
    // the subtraction below turns it back into 2.
    for (int value = 0; value < count; ++value)
        menu.Append(vl::MenuIdFromCommand(value + 1), LoadResStringPart(names, value));
    wxWindow* control = FindWindow(button);
    const wxPoint corner = control ? ScreenToClient(control->GetScreenRect().GetBottomLeft()) : wxPoint();
    const int chosen = TrackPopupMenuAt(this, menu, &corner);
    if (chosen <= 0)
        return;
    if (substance)
        m_walls.SelectBySubstance(chosen - 1);
    else
        m_walls.SelectByEnvironment(chosen - 1);
}

// Runs a button or a menu command; reverse, modify and delete have an id of each sort, which lead
// to the same call. Unknown ids are ignored.
void CDlgW8LocationPhysicalWalls::RunCommand(int command) {
    using Filter = PhysicalWallsController::FaceFilter;
    switch (command) {
    case kIdcSiblings:
        return m_walls.SelectSiblings();
    case kIdcBySubstance:
    case kIdcByEnvironment:
        return ChooseSurfaceValue(command);
    case kIdcSelectAll:
        return m_walls.SelectAll();
    case kIdcSelectNone:
        return m_walls.SelectNone();
    // The menu's choice comes back into this function through ShowButtonMenu, this time as one of
    // the kCmdSelect commands.
    case kIdcCustomSelection: {
        wxMenu menu;
        BuildCustomSelectionMenu(menu);
        return ShowButtonMenu(command, menu);
    }
    case kIdcReverse:
    case kCmdReverse:
        m_walls.ReverseSelectedFaces();
        return;
    case kIdcModify:
    case kCmdModify:
        m_walls.ModifySelectedFaces();
        return;
    case kIdcDelete:
    case kCmdDelete:
        m_walls.DeleteSelectedFaces(true);
        return;
    case kIdcAddVertex:
        m_walls.AddVertexToSet();
        return;
    case kCmdUnselectHighlighted:
        return m_walls.UnselectHighlightedFaces();
    case kCmdSelectByIndex: {
        // Valid indices run from 0 to count - 1, so 12 faces allow 0 to 11. With no faces there is
        // no valid index and the question is not asked.
        const std::int32_t count = m_walls.Editor().GetOCT().PhysFaceCount();
        std::int32_t index = 0;
        if (count > 0 && EditNumberInt(this, index, 0, count - 1))
            m_walls.SelectFaceByIndex(index);
        return;
    }
    case kCmdSelectSameAsFirst:
        return m_walls.SelectByFilter(Filter::SameAsFirst);
    case kCmdSelectWalkable:
        return m_walls.SelectByFilter(Filter::Walkable);
    case kCmdSelectNonWalkable:
        return m_walls.SelectByFilter(Filter::NonWalkable);
    case kCmdSelectPathfinding:
        return m_walls.SelectByFilter(Filter::Pathfinding);
    case kCmdSelectFlag6:
        return m_walls.SelectByFilter(Filter::Flag6);
    default:
        return;
    }
}

void CDlgW8LocationPhysicalWalls::RunVertexSetCommand(int command) {
    if (command == kCmdAddFace) {
        m_walls.AddFaceFromVertexSet();
    } else if (command == kCmdDelete) {
        // Removes one vertex per command: if several rows are selected, only the first one
        // reported goes.
        std::vector<std::int32_t> rows;
        m_vertexSet->GetSelectedItems(rows);
        if (!rows.empty())
            m_walls.RemoveVertexFromSet(std::size_t(rows.front()));
    } else if (command == kCmdClearVertexSet) {
        m_walls.ClearVertexSet();
    }
}

void CDlgW8LocationPhysicalWalls::BuildFaceListMenu(wxMenu& menu) {
    const auto item = [&](int command, int part) {
        menu.Append(vl::MenuIdFromCommand(command), LoadResStringPart(kIdsFaceMenu, part));
    };
    // Highlighted list rows are not the same as the selected faces: this item takes the
    // highlighted ones out of the selection, so it appears only when there are some.
    if (!m_walls.SelectedRows().empty()) {
        item(kCmdUnselectHighlighted, 0);
        menu.AppendSeparator();
    }
    item(kCmdReverse, 1);
    item(kCmdModify, 2);
    item(kCmdDelete, 3);
}

void CDlgW8LocationPhysicalWalls::BuildCustomSelectionMenu(wxMenu& menu) {
    // The position in this array is also the part number of the menu text, so both must keep the
    // same order. Leaving out an item does not shift the texts of those after it.
    const int commands[] = {kCmdSelectByIndex,     kCmdSelectSameAsFirst, kCmdSelectWalkable,
                            kCmdSelectNonWalkable, kCmdSelectPathfinding, kCmdSelectFlag6};
    // Matching the first face needs a selection to take it from, so that item is missing while no
    // face is selected.
    for (int part = 0; part < 6; ++part)
        if (commands[part] != kCmdSelectSameAsFirst || !m_walls.Selection().empty())
            menu.Append(vl::MenuIdFromCommand(commands[part]),
                        LoadResStringPart(kIdsW8LocationPhysicalWallsCustomMenu, part));
}

// Adding a face is offered even for an empty set, leaving the controller to deal with it. Removing
// needs a selected row, clearing just a set that is not empty.
void CDlgW8LocationPhysicalWalls::BuildVertexSetMenu(wxMenu& menu) {
    menu.Append(vl::MenuIdFromCommand(kCmdAddFace), LoadResStringPart(kIdsVertexMenu, 0));
    if (m_walls.VertexSet().empty())
        return;
    menu.AppendSeparator();
    std::vector<std::int32_t> rows;
    m_vertexSet->GetSelectedItems(rows);
    if (!rows.empty())
        menu.Append(vl::MenuIdFromCommand(kCmdDelete), LoadResStringPart(kIdsVertexMenu, 1));
    menu.Append(vl::MenuIdFromCommand(kCmdClearVertexSet), LoadResStringPart(kIdsVertexMenu, 2));
}

// An empty face list opens no menu, since its commands would have no rows to work on.
void CDlgW8LocationPhysicalWalls::OnListMenu() {
    if (m_list->GetItemCount() == 0)
        return;
    wxMenu menu;
    BuildFaceListMenu(menu);
    if (const int chosen = TrackPopupMenuAt(this, menu))
        RunCommand(chosen);
}
