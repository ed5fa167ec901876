/*
 * Lists the event IDs of one map with their initial states and, for the selected ID, the events
 * and script commands that use it. SetMap must come first: it copies the state bits into m_bits
 * and builds the context and records that OnInitDialog needs for the usage index. Selecting a row
 * refills the four lists on the right from that index. A double-click flips a bit in m_bits alone,
 * and OnOK stores the whole array in the game data, so leaving the dialog without OK keeps the
 * stored states.
 */
#include "w7/maps/windows/DlgW7ModifyMapEventIDs.h"

#include "app/AppObjects.h"
#include "app/GameData.h"
#include "app/StringTable.h"
#include "platform/FormatW.h"
#include "resources/StringIds.h"
#include "ui/windows/DialogHelpers.h"
#include "ui/windows/ExtListCtrl.h"
#include "ui/windows/SharedImageLists.h"
#include "w7/editors/windows/UsageListFillers.h"
#include "w7/maps/MapEventDescriber.h"
#include "w7/maps/W7Map.h"
#include "w7/maps/W7ScenarioRecords.h"
#include "w7/maps/windows/MapPictureList.h"

#include <wx/dataview.h>
#include <wx/sizer.h>
#include <wx/stattext.h>
#include <wx/utils.h>

namespace {

const vl::Rgb kMask{255, 0, 255};

// The values are part numbers within one resource string, so their order must match the order of
// the parts there.
enum Label : int {
    kLabelTitle,
    kLabelIds,
    kLabelHaving,
    kLabelAffecting,
    kLabelOtherMaps,
    kLabelCommands,
    kLabelHint
};

std::wstring Label(int n) {
    return LoadResStringPart(kIdsW7ModifyMapEventIDsLabels, n);
}

// Rows go to the place of their slot number, or last while the list is shorter.
int InsertAtSlot(CExtListCtrl& list, int slot, const std::wstring& text, int image) {
    // With 2 rows present, slot 7 goes in at row 2. Callers need the returned row to set further
    // columns, since it can differ from the slot.
    return list.InsertItem(std::min(slot, list.GetItemCount()), text, image);
}

} // namespace

CDlgW7ModifyMapEventIDs::CDlgW7ModifyMapEventIDs(wxWindow* parent) : CDialog(kIdd, parent) {
    SetTitle(Label(kLabelTitle));
}

CDlgW7ModifyMapEventIDs::~CDlgW7ModifyMapEventIDs() = default;

void CDlgW7ModifyMapEventIDs::SetMap(const W7Map* map, int selectId) {
    m_map = map;
    m_selectId = selectId;
    CGameData* data = GetGameData();
    // Returning here leaves m_context null, which OnInitDialog takes as the sign to fill nothing.
    if (!map || !data)
        return;
    // Eight IDs share a byte, so 512 IDs take 64 bytes. If the game data has no bits for the map,
    // the buffer stays zero and all IDs read as active.
    const std::size_t size = std::size_t(map->Dims().eventIdBits / 8);
    const std::uint8_t* bits = data->GetMapEventIdBits(map->MapIndex());
    m_bits.assign(size, 0);
    if (bits)
        std::copy(bits, bits + size, m_bits.begin());
    m_context = MakeStoreDescriberContext(*data);
    m_records = std::make_unique<CGameDataScenarioRecords>(*data);
}

CExtListCtrl* CDlgW7ModifyMapEventIDs::List(int id) const {
    for (CExtListCtrl* list : m_lists)
        if (list && list->GetId() == id)
            return list;
    return nullptr;
}

void CDlgW7ModifyMapEventIDs::CreateControls() {
    auto* outer = new wxBoxSizer(wxVERTICAL);
    auto* top = new wxBoxSizer(wxHORIZONTAL);
    auto addList = [&](wxSizer* sizer, int index, int id, int label, wxSize size, int proportion) {
        auto* column = new wxBoxSizer(wxVERTICAL);
        column->Add(new wxStaticText(this, wxID_ANY, Label(label)), 0, wxBOTTOM, 2);
        // The index ties each list to its role: the rest of the class addresses the lists by
        // position in m_lists, with the ID list at 0.
        m_lists[index] = new CExtListCtrl(this, id, index == 0);
        m_lists[index]->SetMinSize(size);
        column->Add(m_lists[index], 1, wxEXPAND);
        sizer->Add(column, proportion, wxEXPAND | wxALL, 4);
    };
    auto* idColumn = new wxBoxSizer(wxVERTICAL);
    addList(idColumn, 0, kIdcIds, kLabelIds, wxSize(230, 330), 1);
    auto* hint = new wxStaticText(this, wxID_ANY, Label(kLabelHint));
    hint->Wrap(230);
    idColumn->Add(hint, 0, wxLEFT | wxRIGHT, 4);
    top->Add(idColumn, 0, wxEXPAND);
    auto* events = new wxBoxSizer(wxVERTICAL);
    addList(events, 1, kIdcHaving, kLabelHaving, wxSize(560, 90), 1);
    addList(events, 2, kIdcAffecting, kLabelAffecting, wxSize(560, 90), 1);
    addList(events, 3, kIdcOtherMaps, kLabelOtherMaps, wxSize(560, 90), 1);
    addList(events, 4, kIdcCommands, kLabelCommands, wxSize(560, 90), 1);
    top->Add(events, 1, wxEXPAND);
    outer->Add(top, 1, wxEXPAND | wxALL, 4);
    outer->Add(CreateOkCancelRow(this), 0, wxEXPAND | wxALL, 8);
    SetSizer(outer);
}

bool CDlgW7ModifyMapEventIDs::IsInactive(int id) const {
    const std::size_t byte = std::size_t(id / 8);
    // A set bit means inactive, counted from the lowest: ID 10 is bit 2 of byte 1. An ID beyond
    // the buffer reads as active.
    return byte < m_bits.size() && (m_bits[byte] >> (id % 8)) & 1;
}

std::wstring CDlgW7ModifyMapEventIDs::EventRowText(const W7Map& map, int slot) const {
    const W7MapCellPos cell = map.Slots().Cell(slot);
    return vl::FormatW(LoadResString(kIdsQuadrantCell), cell.quadrant, cell.x, cell.y) + L": " +
           DescribeMapEventOfMap(*m_context, map, slot, true);
}

bool CDlgW7ModifyMapEventIDs::OnInitDialog() {
    CDialog::OnInitDialog();
    if (!m_map || !m_context)
        return true;
    wxBusyCursor wait;
    // Built once per dialog; the usage column and each later selection query it.
    m_usage = std::make_unique<EventIdUsage>(*m_context, *m_records, *m_map);

    CExtListCtrl& ids = *m_lists[0];
    // The order of the two strips matters: image 0 stands for active and image 1 for inactive,
    // here and in the double-click handler.
    if (m_states.Create(16, 16)) {
        m_states.AddStrip(DrawBadgeIcon(L"A", 1), kMask);
        m_states.AddStrip(DrawBadgeIcon(L"I", 2), kMask);
        ids.SetImageList(m_states.Get());
    }
    ids.InsertColumn(0, LoadResString(kIdsId));
    ids.InsertColumn(1, LoadResString(kIdsInitialState));
    ids.InsertColumn(2, LoadResString(kIdsUsage));
    // ID 0 gets no row, so ID n stands in row n - 1.
    for (int id = 1; id < m_map->Dims().eventIdBits; ++id) {
        const bool inactive = IsInactive(id);
        const int row = ids.InsertItem(ids.GetItemCount(), std::to_wstring(id), inactive ? 1 : 0);
        // The handlers take the ID from the item data, not from the row number.
        ids.SetItemData(row, id);
        ids.SetItemText(row, 1, LoadResString(inactive ? kIdsInactive : kIdsActive));
        ids.SetItemText(row, 2, m_usage->IsUsed(id) ? LoadResString(kIdsYes) : std::wstring());
    }
    ids.AutoSizeColumns();

    for (int i = 1; i <= 4; ++i)
        m_lists[i]->SetImageList(GetMapPictureList(m_map->Layout()).Get());
    m_lists[1]->InsertColumn(0, L"");
    m_lists[2]->InsertColumn(0, L"");
    m_lists[3]->InsertColumn(0, LoadResString(kIdsMapTitle));
    m_lists[3]->InsertColumn(1, LoadResString(kIdsEventDescription));
    m_lists[4]->InsertColumn(0, LoadResString(kIdsEventDescription));
    m_lists[4]->InsertColumn(1, LoadResString(kIdsCommandDescription));

    ids.Bind(wxEVT_DATAVIEW_SELECTION_CHANGED, [this](wxDataViewEvent&) { OnIdListItemChanged(); });
    ids.Bind(wxEVT_DATAVIEW_ITEM_ACTIVATED,
             [this](wxDataViewEvent&) { OnIdListDblClk(m_lists[0]->GetFirstSelectedItem()); });
    // ID 5 selects row 4; -1 for no ID gives -2, which is raised to the first row.
    ids.SelectItem(std::max(m_selectId - 1, 0));
    // Called directly, so that the lists are filled even if selecting from code raises no event.
    OnIdListItemChanged();
    return true;
}

void CDlgW7ModifyMapEventIDs::OnIdListItemChanged() {
    if (!m_usage)
        return;
    const int row = m_lists[0]->GetFirstSelectedItem();
    // With no row selected the four lists keep their contents.
    if (row < 0)
        return;
    const int id = m_lists[0]->GetItemData(row);
    for (int i = 1; i <= 4; ++i)
        m_lists[i]->DeleteAllItems();
    const W7Layout layout = m_map->Layout();
    const bool w6 = layout == W7Layout::W6;
    for (int slot : m_usage->EventsHaving(id))
        InsertAtSlot(*m_lists[1], slot, EventRowText(*m_map, slot),
                     GetPictureImageIndex(w6, m_map->GetEventKind(slot)));
    std::vector<EventIdCommand> commands;
    // One call gives both the slots for this list and, through the pointer, the script commands
    // for the loop below.
    for (int slot : m_usage->EventsAffecting(id, &commands))
        InsertAtSlot(*m_lists[2], slot, EventRowText(*m_map, slot),
                     GetPictureImageIndex(w6, m_map->GetEventKind(slot)));
    for (const EventIdCommand& c : commands) {
        const int r = InsertAtSlot(*m_lists[4], c.slot, EventRowText(*m_map, c.slot),
                                   GetPictureImageIndex(w6, kEventIncident));
        m_lists[4]->SetItemText(r, 1, DescribeScriptCommand(*m_context, c.command));
    }
    for (const EventIdMapEvent& e : m_usage->OtherMapsAffecting(id)) {
        const std::uint8_t* a = m_records->Record(W7Table::MapsA, e.map);
        const std::uint8_t* b = m_records->Record(W7Table::MapsB, e.map);
        // A map lacking either of its two record parts can't be loaded and gets no row.
        if (!a || !b)
            continue;
        // The other map is loaded into a temporary because EventRowText needs a whole map to
        // describe a slot. It gets the layout of the open map.
        W7Map other(layout);
        other.Load(a, b, e.map, false);
        const int r = InsertAtSlot(*m_lists[3], e.slot, vl::FormatW(LoadResString(kIdsMapShort), e.map),
                                   GetPictureImageIndex(w6, kEventEventManager));
        m_lists[3]->SetItemText(r, 1, EventRowText(other, e.slot));
    }
    for (int i : {1, 2, 3, 4})
        m_lists[i]->AutoSizeColumns();
}

void CDlgW7ModifyMapEventIDs::OnIdListDblClk(int row) {
    if (row < 0 || row >= m_lists[0]->GetItemCount())
        return;
    const int id = m_lists[0]->GetItemData(row);
    const std::size_t byte = std::size_t(id / 8);
    if (byte >= m_bits.size())
        return;
    // Flips just this ID's bit: for ID 10 the mask is 4 in byte 1. A second double-click restores
    // the former state.
    m_bits[byte] ^= std::uint8_t(1 << (id % 8));
    const bool inactive = IsInactive(id);
    m_lists[0]->SetItemText(row, 1, LoadResString(inactive ? kIdsInactive : kIdsActive));
    m_lists[0]->SetItemImage(row, inactive ? 1 : 0);
}

void CDlgW7ModifyMapEventIDs::OnOK() {
    CGameData* data = GetGameData();
    // m_bits is empty when SetMap had no map or no game data, and then nothing is written; the
    // dialog closes with OK either way.
    if (data && m_map && !m_bits.empty())
        data->SetMapEventIdBits(m_map->MapIndex(), m_bits.data(), m_bits.size());
    EndDialog(vl::kIdcOk);
}
