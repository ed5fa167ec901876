/*
 * Draws one map of a save into a scrolled picture and lists the items lying in a clicked cell; the
 * item lookups here also serve the world viewer. A click is turned into picture coordinates, the
 * painter's hit test gives quadrant and cell, and the save's item table is searched for a match
 * before the second popup opens. That popup walks the same table again and stores an item number
 * or -1 with each row, which decides whether activating the row opens the editor or a notice.
 * Painter and table are borrowed from the caller and must outlive both modal popups.
 */
#include "w7/saves/windows/DlgW7ViewSaveFileMap.h"

#include "app/AppObjects.h"
#include "app/EntityKinds.h"
#include "app/GameData.h"
#include "app/StringTable.h"
#include "app/W7Records.h"
#include "browsers/ItemAccessors.h"
#include "browsers/windows/EditorOpeners.h"
#include "browsers/windows/ItemImageLists.h"
#include "platform/FormatW.h"
#include "platform/MessageBox.h"
#include "platform/windows/Bitmaps.h"
#include "resources/StringIds.h"
#include "ui/windows/DialogHelpers.h"
#include "ui/windows/ExtListCtrl.h"
#include "ui/windows/ImageViewer.h"
#include "w7/maps/W7MapPainter.h"
#include "w7/media/TextDatabase.h"
#include "w7/saves/SaveFieldFormat.h"
#include "w7/saves/SaveFormats.h"
#include "w7/saves/WorldView.h"

#include <wx/dataview.h>
#include <wx/sizer.h>
#include <wx/textctrl.h>

namespace {

// The resize pads a short string list with empty titles, so index 0 (the map) and index 1 (the
// cell's items) stay in range even when the resource has fewer entries.
std::wstring Title(int i) {
    std::vector<std::wstring> titles;
    LoadResStringList(kIdsTitles, titles);
    titles.resize(2);
    return titles[std::size_t(i)];
}

} // namespace

// The number comes from a save and may lie outside the game's table, so it is checked against the
// item count before the lookup. With no game loaded the result is null as well.
const std::uint8_t* FindSaveItemRecord(int item) {
    CGameData* data = GetGameData();
    return data && item >= 0 && item < data->GetItemCount() ? data->GetItem(item) : nullptr;
}

// A number without a record returns the default info before any field is filled. The item lists
// also hand this function to FormatMapItemName as its lookup.
SaveItemInfo LookUpSaveItem(int item) {
    SaveItemInfo info;
    CGameData* data = GetGameData();
    const std::uint8_t* record = FindSaveItemRecord(item);
    if (!record)
        return info;
    info.hasRecord = true;
    const W7RecordRef ref(record, std::size_t(data->GetRecordSize(W7Table::Items)), data->GetW7Layout());
    info.name = FormatRecordName(ref.GetText(W7Item::kName), data->GetGameLanguage());
    info.type = GetItemType(data->GetGameKind(), record);
    return info;
}

// Callers replace the number of an unidentified item by -1 beforehand; 0 and above go straight to
// the editor.
void OpenSaveItemOrExplain(int item, wxWindow* parent) {
    if (item < 0) {
        vl::ShowMessageBox(vl::FormatW(LoadResString(kIdsNotIdentified).c_str(),
                                       GetEntityKindName(kEntityItem, false).c_str()),
                           vl::kMbOk | vl::kMbIconInformation);
        return;
    }
    OpenItemEditorModal(item, parent);
}

// A null table forces the count to 0, so the loops over the entries make no pass.
CDlgW7ViewSaveFileMap::CDlgW7ViewSaveFileMap(wxWindow* parent, W7MapPainter& painter,
                                             const std::uint8_t* items, std::size_t count)
    : CDialog(kIdd, parent), m_painter(painter), m_items(items), m_count(items ? count : 0) {
    SetTitle(Title(0));
}

void CDlgW7ViewSaveFileMap::CreateControls() {
    m_pView = new CImageViewer(this, kIdcView);
    auto* sizer = new wxBoxSizer(wxVERTICAL);
    sizer->Add(m_pView, 1, wxEXPAND);
    SetSizer(sizer);
    // Skip lets the viewer's default mouse handling run as well. ClickAt may not return until the
    // items popup is closed.
    m_pView->Bind(wxEVT_LEFT_DOWN, [this](wxMouseEvent& event) {
        event.Skip();
        ClickAt(event.GetPosition());
    });
}

bool CDlgW7ViewSaveFileMap::OnInitDialog() {
    // One scroll line moves the picture by one map cell; the lower bound of 1 keeps the step
    // positive.
    m_pView->m_nLineStepX = m_pView->m_nLineStepY = std::max(1, m_painter.CellPitch());
    m_pView->m_uFlags |= 8;
    RgbImage picture;
    wxBitmap bitmap;
    if (m_painter.Render(picture))
        bitmap = vl::MakeBitmap(picture.ToPixelBuffer());
    // The whole map where the work area allows, else the work area with scroll bars.
    const wxRect area = GetWorkArea();
    // Borders and caption, taken off the work area because the size set below is that of the
    // client area. With a work area 1000 wide, a frame of 16 and a picture of 1200, the client
    // becomes 984 wide. If rendering fails, the size starts from 200 by 200.
    const wxSize frame = GetSize() - GetClientSize();
    wxSize want = bitmap.IsOk() ? bitmap.GetSize() : wxSize(200, 200);
    want.x = std::min(want.x, area.width - frame.x);
    want.y = std::min(want.y, area.height - frame.y);
    m_pView->SetMinSize(want);
    m_pView->SetBitmap(bitmap);
    SetClientSize(want);
    Layout();
    return true;
}

bool CDlgW7ViewSaveFileMap::ClickAt(wxPoint client) {
    if (!m_pView)
        return false;
    // The hit test works on the whole picture, so the scrolled distance is added: a click at (20,
    // 10) with the view scrolled down by 160 is picture point (20, 170).
    const wxPoint picture = client + m_pView->GetScrollPosition();
    int x = 0, y = 0;
    const int quadrant = m_painter.HitTest(picture.x, picture.y, x, y);
    if (quadrant < 0)
        return false;
    const int map = m_painter.MapIndex();
    // One matching entry is enough to open the popup, which gathers the cell's items itself.
    // Returning there keeps a cell with several items from opening several popups.
    for (std::size_t i = 0; i < m_count; ++i) {
        const saves::MapItemRow entry = saves::ReadMapItemEntry(m_items + i * saves::kW7MapItemSize, int(i));
        if (entry.map == map && entry.quadrant == quadrant && entry.x == x && entry.y == y) {
            CDlgW7ViewSaveFileMapCellItems items(this, m_items, m_count, map, quadrant, x, y);
            items.DoModal();
            return true;
        }
    }
    return false;
}

CDlgW7ViewSaveFileMapCellItems::CDlgW7ViewSaveFileMapCellItems(wxWindow* parent, const std::uint8_t* items,
                                                               std::size_t count, int map, int quadrant,
                                                               int x, int y)
    : CDialog(kIdd, parent), m_items(items), m_count(items ? count : 0), m_map(map), m_quadrant(quadrant),
      m_nX(x), m_nY(y) {
    SetTitle(Title(1));
}

void CDlgW7ViewSaveFileMapCellItems::CreateControls() {
    m_pList = new CExtListCtrl(this, kIdcList, true);
    m_pList->SetMinSize(wxSize(320, 180));
    auto* sizer = new wxBoxSizer(wxVERTICAL);
    sizer->Add(m_pList, 1, wxEXPAND | wxALL, 6);
    auto* bottom = new wxBoxSizer(wxHORIZONTAL);
    bottom->Add(new wxTextCtrl(this, kIdcTotal, L"", wxDefaultPosition, wxSize(160, -1), wxTE_READONLY), 1,
                wxRIGHT, 6);
    bottom->Add(new wxButton(this, vl::kIdcCancel, LoadResString(kIdsW7ModifyMapEventBaseClose)));
    sizer->Add(bottom, 0, wxEXPAND | wxLEFT | wxRIGHT | wxBOTTOM, 6);
    SetSizer(sizer);
    m_pList->Bind(wxEVT_DATAVIEW_ITEM_ACTIVATED, [this](wxDataViewEvent&) {
        const int row = m_pList->GetFirstSelectedItem();
        if (row >= 0)
            OpenRow(row);
    });
}

bool CDlgW7ViewSaveFileMapCellItems::OnInitDialog() {
    m_pList->InsertColumn(0, LoadResString(kIdsName));
    m_pList->InsertColumn(1, LoadResString(kIdsQuantity));
    // Fifths of the list's minimum width: 320 / 5 = 64, so the name column gets 256 and the
    // quantity 64.
    const int w = m_pList->GetMinSize().x / 5;
    m_pList->SetColumnWidth(0, 4 * w);
    m_pList->SetColumnWidth(1, w);
    if (CImageList* pictures = GetItemImageList(0))
        m_pList->SetImageList(pictures->Get());
    CGameData* data = GetGameData();
    for (std::size_t i = 0; i < m_count; ++i) {
        const std::uint8_t* entry = m_items + i * saves::kW7MapItemSize;
        const saves::MapItemRow row = saves::ReadMapItemEntry(entry, int(i));
        // Entries with an item number of 0 or below are passed over, as are those of other maps,
        // quadrants and cells.
        if (row.item <= 0 || row.map != m_map || row.quadrant != m_quadrant || row.x != m_nX || row.y != m_nY)
            continue;
        const std::uint8_t* record = FindSaveItemRecord(row.item);
        const int picture = record && data ? GetItemIconIndex(data->GetGameKind(), record) : -1;
        const int index = m_pList->InsertItem(m_pList->GetItemCount(),
                                              FormatMapItemName(entry, true, false, LookUpSaveItem), picture);
        const bool stackable =
            record && data && IsItemStackType(data->GetGameKind(), GetItemType(data->GetGameKind(), record));
        m_pList->SetItemText(index, 1, FormatItemCount(row.count, row.identified, stackable));
        // OpenRow gets its item from this value; -1 marks an unidentified item.
        m_pList->SetItemData(index, row.identified ? row.item : -1);
    }
    // The total counts rows, that is table entries, not their quantities: a single stack of 20
    // adds 1.
    SetDlgItemTextStr(
        this, kIdcTotal,
        vl::FormatW(LoadResString(kIdsW7ViewSaveFileMapTotal).c_str(), m_pList->GetItemCount()));
    return true;
}

void CDlgW7ViewSaveFileMapCellItems::OpenRow(int row) {
    const int item = m_pList->GetItemData(row);
    if (item < 0) {
        vl::ShowMessageBox(vl::FormatW(LoadResString(kIdsNotIdentified).c_str(),
                                       GetEntityKindName(kEntityItem, false).c_str()),
                           vl::kMbOk | vl::kMbIconInformation);
        return;
    }
    OpenItemEditorModal(item, this);
}
