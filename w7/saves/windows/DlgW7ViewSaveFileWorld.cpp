/*
 * Shows the world side of a save (party place and time, party spells, auto-map, items on the maps,
 * alliances, NPCs) and marks what differs from a second save. SetSaveFiles stores the two saves
 * and Refresh then does the work. Two comparisons run side by side: the save displayed before
 * decides which controls are refilled, while the previous save decides which cells and frames are
 * coloured. One painter and one loaded map serve both the auto-map and the map popups, so whoever
 * draws loads the map first, and ShowMap takes its markers off again afterwards. W6 uses the same
 * window with the W7 parts hidden.
 */
#include "w7/saves/windows/DlgW7ViewSaveFileWorld.h"
#include "w7/saves/windows/DlgW7ViewSaveFileMap.h"

#include "app/AppObjects.h"
#include "app/EntityKinds.h"
#include "app/GameData.h"
#include "app/StringTable.h"
#include "app/TextHelper.h"
#include "app/UserHelper.h"
#include "app/W7AppearPlaceLayout.h"
#include "app/W7Records.h"
#include "browsers/ItemAccessors.h"
#include "browsers/MonsterRecords.h"
#include "browsers/VocabularyTexts.h"
#include "browsers/windows/EditorOpeners.h"
#include "browsers/windows/GameIcons.h"
#include "browsers/windows/ItemImageLists.h"
#include "browsers/windows/MonsterPictureList.h"
#include "media/Palette.h"
#include "platform/FormatW.h"
#include "platform/MessageBox.h"
#include "platform/windows/Bitmaps.h"
#include "resources/StringIds.h"
#include "ui/windows/DialogHelpers.h"
#include "ui/windows/ExtListCtrl.h"
#include "ui/windows/ImageHolder.h"
#include "w7/maps/MapEventDescriber.h"
#include "w7/maps/windows/GameMapTiles.h"
#include "w7/media/BitmapHelpers.h"
#include "w7/media/EgaFormats.h"
#include "w7/media/PictureAccess.h"
#include "w7/media/TextDatabase.h"
#include "w7/media/windows/GameMedia.h"
#include "w7/media/windows/W7PictureSource.h"
#include "w7/saves/SaveChangeHighlights.h"
#include "w7/saves/SaveFieldFormat.h"
#include "w7/saves/SaveFormats.h"
#include "w7/saves/W6SaveFile.h"
#include "w7/saves/W7SaveFile.h"
#include "w7/saves/WorldView.h"

#include <wx/button.h>
#include <wx/checkbox.h>
#include <wx/dataview.h>
#include <wx/settings.h>
#include <wx/sizer.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>
#include <wx/utils.h>

#include <algorithm>
#include <cstring>

namespace {

const wchar_t kDialogName[] = L"DlgW7ViewSaveFileWorld";
// The picture of a money offer among the item pictures.
constexpr int kMoneyPicture = 115;
// The Save File Viewer's command that opens a save.
constexpr int kCmdOwnerOpenSave = 33256;

// Change bits of CompareFiles and the parts they touch.
constexpr std::uint32_t kEveryPart = 0x7FE8;
// The masks from here down add up to kEveryPart: 0x8 + 0x20 + 0x40 + 0x80 + 0x100 + 0x200 + 0x400
// + 0x800 + 0x1000 + 0x2000 + 0x4000 = 0x7FE8. A new bit has to go in there too, or a first
// refresh would leave its part unfilled.
constexpr std::uint32_t kBitsMapItems = 0x40;
constexpr std::uint32_t kBitsPlace = 0x100;
constexpr std::uint32_t kBitsTime = 0x200;
constexpr std::uint32_t kBitsSpells = 0x400;
constexpr std::uint32_t kBitsAlliances = 0x800;
// Shares 0x100 with the place, so a moved party redraws the auto-map as well as the place texts.
constexpr std::uint32_t kBitsAutoMap = 0x20 | 0x80 | 0x100;
constexpr std::uint32_t kBitsNpcs = 0x8 | 0x1000;
constexpr std::uint32_t kBitsNpcOffers = 0x2000 | 0x4000;

const wxColour kOrange(255, 128, 0);
// Picture index for each alliance row, in row order; the last two rows have no picture (-1).
constexpr int kAlliancePictures[10] = {35, 1, 2, 4, 3, 5, 6, 7, -1, -1};

// The values are indexes into the string list kIdsW7ViewSaveFileWorldLabels, so the order here
// must match the order of its entries.
enum Label {
    kLabelHighlight,
    kLabelMini,
    kLabelMap,
    kLabelPosition,
    kLabelFacing,
    kLabelTime,
    kLabelSpells,
    kLabelNoMappingKit,
    kLabelNoPaper,
    kLabelAlliances,
    kLabelViewParty,
    kLabelViewItem,
    kLabelNoticeable,
    kLabelCount
};

// Indexes into the string list kIdsNpcLabels, in the order of its entries.
enum NpcLabel {
    kNpcLabelHint,
    kNpcLabelHex,
    kNpcLabelWandering,
    kNpcLabelAlive,
    kNpcLabelStock,
    kNpcLabelItems
};

// Entry i of a '#'-separated string list, empty past its end.
std::wstring ListEntry(unsigned ids, int i) {
    std::vector<std::wstring> entries;
    LoadResStringList(ids, entries);
    return std::size_t(i) < entries.size() ? entries[std::size_t(i)] : std::wstring();
}

std::wstring Label(int i) {
    return ListEntry(kIdsW7ViewSaveFileWorldLabels, i);
}

// Used while the members are being constructed, when a game may not be loaded; the W7 layout then
// stands in.
MediaGame TilesGame() {
    CGameData* data = GetGameData();
    return GetMapMediaGame(data ? data->GetW7Layout() : W7Layout::W7);
}

W7Layout MapLayout() {
    CGameData* data = GetGameData();
    return data ? data->GetW7Layout() : W7Layout::W7;
}

} // namespace

// m_w6 is taken from the loaded game here and not changed later. The hiding of controls and the
// casts of m_current to CW6SaveFile or CW7SaveFile depend on it, so the saves given to
// SetSaveFiles must belong to the same game.
CDlgW7ViewSaveFileWorld::CDlgW7ViewSaveFileWorld(wxWindow* owner, bool highlight, bool mini)
    : CDlgW7ViewSaveFileBase(kIdd, kDialogName, nullptr), m_owner(owner), m_highlight(highlight),
      m_mini(mini), m_tiles(TilesGame()), m_painter(m_tiles), m_map(MapLayout()) {
    CGameData* data = GetGameData();
    m_w6 = data && data->IsW6();
    m_dialogTitle = m_shownTitle = LoadResString(kIdsW7ViewSaveFileWorldCaption);
    SetTitle(m_dialogTitle);
    LoadGameMapTiles(m_tiles);
    // The painter asks for item icons by picture number, and each is converted once and then kept
    // in m_itemIcons. A failed conversion is kept too, as an empty image reported as null, so it
    // isn't tried again. The returned pointer leads into the map, so entries must stay there while
    // the painter uses them.
    m_painter.itemIcon = [this](int picture) -> const RgbImage* {
        auto found = m_itemIcons.find(picture);
        if (found == m_itemIcons.end())
            found = m_itemIcons
                        .emplace(picture, BitmapToRgbImage(GetItemIconOrRandom(picture, m_w6), kItemIconMask))
                        .first;
        return found->second.Empty() ? nullptr : &found->second;
    };
}

CExtListCtrl* CDlgW7ViewSaveFileWorld::GetList(int id) const {
    switch (id) {
    case kIdcMapItems:
        return m_pMapItems;
    case kIdcAlliances:
        return m_pAlliances;
    case kIdcNpcs:
        return m_pNpcs;
    case kIdcNpcItems:
        return m_pNpcItems;
    default:
        return nullptr;
    }
}

// Slots run from 0 to 5; any other number gives an empty text instead of reading past the array.
std::wstring CDlgW7ViewSaveFileWorld::GetSpellTip(int slot) const {
    return slot >= 0 && slot < 6 ? m_spellTips[std::size_t(slot)] : std::wstring();
}

// Builds the controls of both games whatever game is loaded; OnInitDialog then hides those W6 has
// no use for. Later code can therefore use the list pointers without a null test, for example
// ClearAll on a W6 save.
void CDlgW7ViewSaveFileWorld::CreateControls() {
    auto* top = new wxBoxSizer(wxHORIZONTAL);
    auto* reload = new wxButton(this, kIdcReload, L"\u21BB", wxDefaultPosition, wxDefaultSize, wxBU_EXACTFIT);
    reload->SetToolTip(LoadResString(kIdsReloadTip));
    auto* previous =
        new wxButton(this, kIdcPrevious, L"\u21C4", wxDefaultPosition, wxDefaultSize, wxBU_EXACTFIT);
    previous->SetToolTip(LoadResString(kIdsPreviousTip));
    top->Add(reload, 0, wxRIGHT, 2);
    top->Add(previous, 0, wxRIGHT, 12);
    top->Add(new wxCheckBox(this, kIdcHighlight, Label(kLabelHighlight)), 0,
             wxALIGN_CENTER_VERTICAL | wxRIGHT, 12);
    top->Add(new wxCheckBox(this, kIdcMini, Label(kLabelMini)), 0, wxALIGN_CENTER_VERTICAL);

    // Place and time: one framed read-only edit each.
    auto* place = new wxFlexGridSizer(2, 4, 6);
    place->AddGrowableCol(1);
    const std::pair<int, int> edits[] = {{kIdcMap, kLabelMap},
                                         {kIdcPosition, kLabelPosition},
                                         {kIdcFacing, kLabelFacing},
                                         {kIdcTime, kLabelTime}};
    // Frame and edit share one id: SetHighlight and GetFrame reach the frame by it, while
    // SetDlgItemTextStr uses it to write the text.
    for (auto [id, label] : edits) {
        place->Add(new wxStaticText(this, wxID_ANY, Label(label)), 0, wxALIGN_CENTER_VERTICAL);
        CHighlightFrame* frame = MakeFrame(this, id);
        frame->SetChild(new wxTextCtrl(frame, id, L"", wxDefaultPosition, wxSize(330, -1), wxTE_READONLY));
        place->Add(frame, 1, wxEXPAND);
    }
    place->Add(new wxStaticText(this, wxID_ANY, Label(kLabelSpells)), 0, wxALIGN_CENTER_VERTICAL);
    auto* spells = new wxBoxSizer(wxHORIZONTAL);
    // W6 spell pictures are cut out as 22 by 22 pixels in SpellIcon, and the holder has to match
    // that size.
    const int side = m_w6 ? 22 : 16;
    for (int s = 0; s < 6; ++s) {
        CHighlightFrame* frame = MakeFrame(this, kIdcSpell0 + s);
        auto* icon =
            new CImageHolder(frame, kIdcSpell0 + s, wxDefaultPosition, wxSize(side, side), false, false);
        icon->SetBackColor(0x000000);
        frame->SetChild(icon);
        m_spellIcons[std::size_t(s)] = icon;
        spells->Add(frame, 0, wxRIGHT, 2);
    }
    place->Add(spells);
    // Fills the label column of the two-column grid, so that the button lands in the second column
    // under the edits.
    place->AddSpacer(0);
    place->Add(new wxButton(this, kIdcViewParty, Label(kLabelViewParty)));

    // The auto-map, or the notice of why it is missing, in one place of fixed size.
    auto* mapPlace = new wxPanel(this, wxID_ANY, wxDefaultPosition, wxSize(15 * 16 + 8, 15 * 16 + 8));
    mapPlace->SetBackgroundColour(wxColour(0, 0, 0));
    // The place is 15 * 16 + 8 = 248 pixels square. The holder fills it at first; UpdateAutoMap
    // later shrinks the holder to the picture and centres it.
    m_pAutoMap =
        new CImageHolder(mapPlace, kIdcAutoMap, wxDefaultPosition, mapPlace->GetSize(), false, false);
    m_pAutoMap->SetBackColor(0x000000);
    for (auto [id, label] :
         {std::pair<int, int>{kIdcNoMappingKit, kLabelNoMappingKit}, {kIdcNoPaper, kLabelNoPaper}}) {
        // Both notices lie at the same spot, which works because UpdateAutoMap shows at most one
        // of them, chosen by the game.
        auto* notice = new wxStaticText(mapPlace, id, Label(label), wxPoint(8, 90),
                                        wxSize(mapPlace->GetSize().x - 16, -1), wxALIGN_CENTRE_HORIZONTAL);
        notice->SetForegroundColour(wxColour(255, 255, 255));
        // Long lines wrap inside the map's place instead of running past it.
        const int width = mapPlace->GetSize().x - 16;
        // Wrapping comes before the height is measured, as it adds lines. The width is then set
        // back to the full 248 - 16 = 232, so that the centred text stays in the middle of the
        // place.
        notice->Wrap(width);
        notice->SetSize(width, notice->GetBestSize().y);
        notice->Hide();
    }

    auto* upper = new wxBoxSizer(wxHORIZONTAL);
    upper->Add(place, 1, wxEXPAND | wxRIGHT, 8);
    upper->Add(mapPlace, 0);

    // W7: the items on the maps and the alliances; hidden in the mini layout, alliances and all.
    auto* lower = new wxBoxSizer(wxVERTICAL);
    lower->Add(new wxStaticText(this, kIdcItemCount, L""), 0, wxBOTTOM, 2);
    CHighlightFrame* itemsFrame = MakeFrame(this, kIdcMapItems);
    m_pMapItems = new CExtListCtrl(itemsFrame, kIdcMapItems, true);
    m_pMapItems->SetMinSize(wxSize(560, 150));
    itemsFrame->SetChild(m_pMapItems);
    lower->Add(itemsFrame, 1, wxEXPAND);
    auto* itemButtons = new wxBoxSizer(wxHORIZONTAL);
    itemButtons->Add(new wxButton(this, kIdcViewItem, Label(kLabelViewItem)), 0, wxRIGHT, 12);
    itemButtons->Add(new wxCheckBox(this, kIdcNoticeable, Label(kLabelNoticeable)), 0,
                     wxALIGN_CENTER_VERTICAL);
    lower->Add(itemButtons, 0, wxTOP, 4);
    // The alliances have a panel of their own, so SetMini can hide or show them with one call and
    // leave the map items above them in view.
    m_pMiniPart = new wxPanel(this, wxID_ANY);
    auto* miniSizer = new wxBoxSizer(wxVERTICAL);
    CHighlightFrame* labelFrame = MakeFrame(m_pMiniPart, kIdcAlliancesLabel);
    labelFrame->SetChild(new wxStaticText(labelFrame, kIdcAlliancesLabel, Label(kLabelAlliances)));
    miniSizer->Add(labelFrame, 0, wxTOP | wxBOTTOM, 4);
    CHighlightFrame* alliancesFrame = MakeFrame(m_pMiniPart, kIdcAlliances);
    m_pAlliances = new CExtListCtrl(alliancesFrame, kIdcAlliances, true);
    m_pAlliances->SetMinSize(wxSize(560, 170));
    alliancesFrame->SetChild(m_pAlliances);
    miniSizer->Add(alliancesFrame, 1, wxEXPAND);
    m_pMiniPart->SetSizer(miniSizer);
    lower->Add(m_pMiniPart, 0, wxEXPAND);

    // The NPCs at the right: the change marks of their data, the NPC list and what the chosen NPC offers.
    m_pNpcPart = new wxPanel(this, wxID_ANY);
    auto* npcSizer = new wxBoxSizer(wxVERTICAL);
    auto* marks = new wxBoxSizer(wxHORIZONTAL);
    const std::pair<int, int> markLabels[] = {{kIdcWanderingLabel, kNpcLabelWandering},
                                              {kIdcAliveLabel, kNpcLabelAlive},
                                              {kIdcStockLabel, kNpcLabelStock}};
    for (auto [id, label] : markLabels) {
        CHighlightFrame* frame = MakeFrame(m_pNpcPart, id);
        frame->SetChild(new wxStaticText(frame, id, ListEntry(kIdsNpcLabels, label)));
        marks->Add(frame, 0, wxRIGHT, 8);
    }
    npcSizer->Add(marks, 0, wxBOTTOM, 4);
    npcSizer->Add(new wxStaticText(m_pNpcPart, kIdcNpcHint, ListEntry(kIdsNpcLabels, kNpcLabelHint)), 0,
                  wxBOTTOM, 2);
    CHighlightFrame* npcsFrame = MakeFrame(m_pNpcPart, kIdcNpcs);
    m_pNpcs = new CExtListCtrl(npcsFrame, kIdcNpcs, true);
    m_pNpcs->SetMinSize(wxSize(440, m_w6 ? 200 : 300));
    npcsFrame->SetChild(m_pNpcs);
    npcSizer->Add(npcsFrame, 1, wxEXPAND);
    npcSizer->Add(new wxCheckBox(m_pNpcPart, kIdcHex, ListEntry(kIdsNpcLabels, kNpcLabelHex)), 0, wxTOP, 4);
    npcSizer->Add(new wxStaticText(m_pNpcPart, kIdcNpcItemsLabel, ListEntry(kIdsNpcLabels, kNpcLabelItems)),
                  0, wxTOP | wxBOTTOM, 4);
    CHighlightFrame* npcItemsFrame = MakeFrame(m_pNpcPart, kIdcNpcItems);
    m_pNpcItems = new CExtListCtrl(npcItemsFrame, kIdcNpcItems, true);
    m_pNpcItems->SetMinSize(wxSize(440, 180));
    npcItemsFrame->SetChild(m_pNpcItems);
    npcSizer->Add(npcItemsFrame, 0, wxEXPAND);
    m_pNpcPart->SetSizer(npcSizer);

    auto* left = new wxBoxSizer(wxVERTICAL);
    left->Add(upper, 0, wxEXPAND | wxLEFT | wxRIGHT, 6);
    left->Add(lower, 1, wxEXPAND | wxALL, 6);
    auto* body = new wxBoxSizer(wxHORIZONTAL);
    body->Add(left, 1, wxEXPAND);
    body->Add(m_pNpcPart, 0, wxEXPAND | wxTOP | wxRIGHT | wxBOTTOM, 6);
    auto* sizer = new wxBoxSizer(wxVERTICAL);
    sizer->Add(top, 0, wxEXPAND | wxALL, 6);
    sizer->Add(body, 1, wxEXPAND);
    SetSizer(sizer);

    // The char hook gets a key before the focused child does, so F3, F5 and F6 work while a list
    // or an edit has the focus.
    Bind(wxEVT_CHAR_HOOK, &CDlgW7ViewSaveFileWorld::OnKey, this);
    m_pMapItems->Bind(wxEVT_DATAVIEW_ITEM_ACTIVATED, [this](wxDataViewEvent&) {
        const int row = m_pMapItems->GetFirstSelectedItem();
        if (row >= 0)
            OpenMapItem(row);
    });
    // The selection can also become empty; SelectNpcRow then gets -1 and leaves the offers as they
    // are.
    m_pNpcs->Bind(wxEVT_DATAVIEW_SELECTION_CHANGED,
                  [this](wxDataViewEvent&) { SelectNpcRow(m_pNpcs->GetFirstSelectedItem()); });
    // The Ctrl key is read at the moment of activation and passed on, because it switches
    // OpenNpcRow from the editor to the map.
    m_pNpcs->Bind(wxEVT_DATAVIEW_ITEM_ACTIVATED, [this](wxDataViewEvent&) {
        const int row = m_pNpcs->GetFirstSelectedItem();
        if (row >= 0)
            OpenNpcRow(row, wxGetKeyState(WXK_CONTROL));
    });
    m_pNpcItems->Bind(wxEVT_DATAVIEW_ITEM_ACTIVATED, [this](wxDataViewEvent&) {
        const int row = m_pNpcItems->GetFirstSelectedItem();
        if (row >= 0)
            OpenNpcItemRow(row);
    });
}

bool CDlgW7ViewSaveFileWorld::OnInitDialog() {
    CDlgW7ViewSaveFileBase::OnInitDialog();
    CheckDlgButton(this, kIdcHighlight, m_highlight);
    CheckDlgButton(this, kIdcMini, m_mini);
    // These three stay disabled until Refresh has a save that allows them.
    EnableDlgItem(this, kIdcReload, false);
    EnableDlgItem(this, kIdcPrevious, false);
    EnableDlgItem(this, kIdcViewParty, false);

    // Lists and marks that sit in a highlight frame are hidden through the frame; hiding the inner
    // control alone would leave an empty frame in the layout.
    if (m_w6) {
        ShowDlgItem(this, kIdcItemCount, false);
        if (CHighlightFrame* frame = GetFrame(kIdcMapItems))
            frame->Hide();
        m_pMiniPart->Hide();
        ShowDlgItem(this, kIdcMini, false);
        ShowDlgItem(this, kIdcViewItem, false);
        ShowDlgItem(this, kIdcNoticeable, false);
        for (int id : {int(kIdcHex), int(kIdcNpcItemsLabel)})
            ShowDlgItem(this, id, false);
        for (int id : {int(kIdcNpcItems), int(kIdcWanderingLabel), int(kIdcAliveLabel), int(kIdcStockLabel)})
            if (CHighlightFrame* frame = GetFrame(id))
                frame->Hide();
    } else {
        CheckDlgButton(this, kIdcHex, true);
        // A single column as wide as the list less a vertical scroll bar, so that a long list
        // doesn't also need a horizontal one: 440 less a bar of 17 gives 423.
        m_pNpcItems->InsertColumn(0, LoadResString(kIdsName), wxALIGN_LEFT,
                                  m_pNpcItems->GetMinSize().x - wxSystemSettings::GetMetric(wxSYS_VSCROLL_X));
        if (CImageList* pictures = GetItemImageList(0))
            m_pNpcItems->SetImageList(pictures->Get());
        m_pMapItems->InsertColumn(0, LoadResString(kIdsName));
        m_pMapItems->InsertColumn(1, GetEntityKindName(kEntityLocation, false));
        m_pMapItems->InsertColumn(2, LoadResString(kIdsQuantity));
        if (CImageList* pictures = GetItemImageList(0))
            m_pMapItems->SetImageList(pictures->Get());
        m_pAlliances->InsertColumn(0, LoadResString(kIdsAlliance));
        m_pAlliances->InsertColumn(1, LoadResString(kIdsAttitude));
        if (CImageList* pictures = GetMonsterPictureList(false))
            m_pAlliances->SetImageList(pictures->Get());
        const CTextHelper* text = GetTextHelper();
        // The ten rows are fixed for the life of the window; UpdateAlliances writes just their
        // second column. Faction names are numbered from 1, so row 0 takes name 1 and row 9 takes
        // name 10.
        for (int r = 0; r < 10; ++r) {
            m_pAlliances->InsertItem(r, text ? text->GetFactionName(r + 1) : std::wstring(),
                                     kAlliancePictures[r]);
            m_pAlliances->SetItemData(r, r);
        }
        m_pAlliances->AutoSizeColumns();
    }
    SetUpNpcList();
    m_painter.SetStyle(2);
    m_painter.SetQuadrantRange(0, saves::MapQuadrantCount(m_w6));
    // The W6 window is shorter by the parts it hides.
    SetMinSize(wxDefaultSize);
    Layout();
    Fit();
    // Comes after the full layout, since SetMini hides its panels and then fits the window again.
    // In W6 it does no more than set the check box.
    if (m_mini)
        SetMini(true);
    return true;
}

void CDlgW7ViewSaveFileWorld::OnCancel() {
    // Closing only hides it; the Save File Viewer keeps it and takes the focus back.
    Hide();
    if (m_owner)
        m_owner->Raise();
}

void CDlgW7ViewSaveFileWorld::OnKey(wxKeyEvent& event) {
    // The Save File Viewer's keys: open a save (F3), reload (F5), the previous file (F6).
    auto* owner = dynamic_cast<CDialog*>(m_owner);
    // The keys handled here are not skipped, so they go no further. F5 and F6 take the same path
    // through OnCommand as the buttons and obey their enabled state.
    switch (event.GetKeyCode()) {
    case WXK_F3:
        if (owner)
            owner->SendCommand(kCmdOwnerOpenSave);
        return;
    case WXK_F5:
        SendCommand(kIdcReload);
        return;
    case WXK_F6:
        SendCommand(kIdcPrevious);
        return;
    default:
        event.Skip();
    }
}

bool CDlgW7ViewSaveFileWorld::OnCommand(int id, int code) {
    switch (id) {
    case kIdcReload:
    case kIdcPrevious:
        // The enabled test matters for F5 and F6, which arrive here even when the button is greyed
        // out. The owner gets the same id, so both windows must use equal numbers for these
        // commands.
        if (auto* owner = dynamic_cast<CDialog*>(m_owner); owner && IsDlgItemEnabled(this, id))
            owner->SendCommand(id);
        return true;
    // Switching the marks needs no refill: the texts stay, and just frames and cell colours are
    // worked out again with the new value of Comparing.
    case kIdcHighlight:
        m_highlight = IsDlgButtonChecked(this, kIdcHighlight);
        ComputeChangedControls();
        ColourLists();
        return true;
    case kIdcMini:
        SetMini(IsDlgButtonChecked(this, kIdcMini));
        return true;
    // Rewrites the wandering bytes in the other number base. The guard is needed because
    // UpdateNpcColumns reads m_current without testing it.
    case kIdcHex:
        if (m_current && m_current->HasParty()) {
            UpdateNpcColumns();
            ColourLists();
        }
        return true;
    case kIdcViewParty:
        if (m_current && m_current->HasParty())
            ShowMap(saves::GetPartyPosition(*m_current).map, -1);
        return true;
    // Row data is the entry's index in the save's item table, not the list row. The entry found by
    // it tells which map to open, and ShowMap uses the same index to mark its cell.
    case kIdcViewItem: {
        const int row = m_pMapItems->GetFirstSelectedItem();
        if (row < 0) {
            vl::ShowMessageBox(LoadResString(kIdsSelectItem), vl::kMbOk | vl::kMbIconInformation);
            return true;
        }
        const int entry = m_pMapItems->GetItemData(row);
        for (const saves::MapItemRow& item : saves::CollectMapItemRows(*m_current))
            if (item.entry == entry)
                ShowMap(item.map, entry);
        return true;
    }
    default:
        break;
    }
    return CDlgW7ViewSaveFileBase::OnCommand(id, code);
}

// Also sets the check box, so a call from code and a click by the user leave the same state.
void CDlgW7ViewSaveFileWorld::SetMini(bool mini) {
    CheckDlgButton(this, kIdcMini, mini);
    m_mini = mini;
    // In W6 the mini part has to stay hidden. For W7 this returns when the layout already is as
    // asked: with mini true and the panel hidden, !IsShown() is true and the two sides match.
    if (m_w6 || mini == !m_pMiniPart->IsShown())
        return;
    // The alliances and the NPCs go; the frames of the hidden controls stay in the highlight set and show
    // again with them.
    m_pMiniPart->Show(!mini);
    m_pNpcPart->Show(!mini);
    // The old minimum size is dropped first; otherwise Fit could not make the window smaller after
    // the panels are hidden.
    SetMinSize(wxDefaultSize);
    Layout();
    Fit();
}

// Stores the pointers and redraws nothing; Refresh has to follow. The saves are not owned, and
// commands read m_current long after this call, so the current save must live until it is replaced
// here.
void CDlgW7ViewSaveFileWorld::SetSaveFiles(const CW6W7SaveFileBase* current,
                                           const CW6W7SaveFileBase* previous) {
    m_current = current;
    m_previous = previous;
}

// True when there are two saves of the same game, both with a party, and the marks are switched
// on. Code that reads m_previous, or casts it to the W7 type, tests this first and needs no checks
// of its own.
bool CDlgW7ViewSaveFileWorld::Comparing() const {
    return m_highlight && m_current && m_previous && m_current->HasParty() && m_previous->HasParty() &&
           m_current->IsW6() == m_previous->IsW6();
}

// Works in a fixed order: title and buttons, the change mask, the differences to the previous
// save, the refilling of what the mask names, and last the colours. The colours come after the
// refill because they are set on rows that the refill deletes and inserts anew. Without a current
// save it returns early and leaves the window as it was.
void CDlgW7ViewSaveFileWorld::Refresh(const CW6W7SaveFileBase* displayedBefore) {
    m_displayedBefore = displayedBefore;
    if (!m_current)
        return;
    std::wstring name;
    // An attached game has a special path that is of no use to the reader, so the title gets a
    // fixed text instead. When that game isn't loaded the name stays empty and the plain window
    // title is used.
    if (CW6W7SaveFileBase::IsAttachFileName(m_current->GetPath()))
        name = m_current->IsLoaded() ? LoadResString(kIdsAttached) : std::wstring();
    else
        name = m_current->GetPath();
    const std::wstring title =
        name.empty() ? m_dialogTitle : vl::FormatW(L"%s <%s>", m_dialogTitle.c_str(), name.c_str());
    if (title != m_shownTitle) {
        m_shownTitle = title;
        SetTitle(title);
    }
    // A running game offers neither reload nor previous file here. The previous file must also
    // have a path, and one other than the current path, or switching would lead to the same file.
    const bool running = m_current->GetKind() == SaveFileKind::RunningGame;
    EnableDlgItem(this, kIdcReload, !running && m_current->IsLoaded());
    EnableDlgItem(this, kIdcPrevious,
                  !running && m_previous && !m_previous->GetPath().empty() &&
                      m_previous->GetPath() != m_current->GetPath());

    // The mask holds what changed since the last display. The first refresh, or one with nothing
    // displayed before, takes kEveryPart. With a mask of 0x200 just the time is rewritten, and the
    // auto-map merely checks whether its level still fits.
    m_changeMask =
        m_firstRefresh || !displayedBefore ? kEveryPart : m_current->CompareFiles(*displayedBefore);
    m_firstRefresh = false;

    m_mapItemChanges.clear();
    m_mapItemsChanged = false;
    if (!m_w6 && Comparing()) {
        const auto& current = static_cast<const CW7SaveFile&>(*m_current);
        const auto& previous = static_cast<const CW7SaveFile&>(*m_previous);
        // Compared in both directions, so that a difference found from either side counts. The
        // call with the current save first has to come second: its flags are the ones kept, and
        // ColourLists looks them up by the current save's entry index.
        std::vector<std::uint8_t> flags;
        const bool removed = CompareMapItems(previous.GetMapItems().data(), previous.GetMapItemCount(),
                                             current.GetMapItems().data(), current.GetMapItemCount(), flags);
        const bool added = CompareMapItems(current.GetMapItems().data(), current.GetMapItemCount(),
                                           previous.GetMapItems().data(), previous.GetMapItemCount(), flags);
        m_mapItemChanges.assign(flags.begin(), flags.end());
        m_mapItemsChanged = removed || added;
    }
    // Must precede the steps below: RefillNpcItems lists m_offers, while the colours and the frame
    // marks read m_offerChanges.
    RecomputeNpcOffers();

    if (m_changeMask != 0) {
        if (m_current->HasParty()) {
            EnableDlgItem(this, kIdcViewParty, true);
            if (!m_w6) {
                // The painter borrows the save's list of map changes. It is set before
                // UpdateAutoMap so that the map is drawn with the changes of the save now shown.
                const auto& w7 = static_cast<const CW7SaveFile&>(*m_current);
                m_painter.mapChanges = w7.GetMapChanges().data();
                m_painter.mapChangeCount = w7.GetMapChangeCount();
            }
            if (m_changeMask & kBitsNpcs)
                UpdateNpcColumns();
            if (m_changeMask & kBitsMapItems)
                UpdateMapItems();
            if (m_changeMask & kBitsPlace)
                UpdatePlace();
            if (m_changeMask & kBitsTime)
                UpdateTime();
            if (m_changeMask & kBitsAlliances)
                UpdateAlliances();
            if (m_changeMask & kBitsSpells)
                UpdateSpells();
            if (m_changeMask & kBitsNpcOffers)
                RefillNpcItems();
            // Called even when none of its bits is set, because the mapping level is worked out
            // anew from the save and may have changed by itself. The argument just forces a redraw
            // at an equal level.
            UpdateAutoMap((m_changeMask & kBitsAutoMap) != 0);
        } else {
            ClearAll();
        }
    }
    // Runs even with an empty mask: the displayed save may be the same while the previous one has
    // changed, and that alters the marks.
    ColourLists();
    ComputeChangedControls();
}

// The map name stays empty when the save names a map the game doesn't have, or when no game is
// loaded; the number from the save is passed on in either case. Of the facing just the low byte
// counts, so 0x0102 is looked up as 2.
void CDlgW7ViewSaveFileWorld::UpdatePlace() {
    const saves::PartyPosition p = saves::GetPartyPosition(*m_current);
    CGameData* data = GetGameData();
    const bool valid = data && saves::IsPartyMapValid(*m_current, data->GetMapCount());
    const CUserHelper* user = GetUserHelper();
    const std::wstring mapName = valid && user ? user->Names().GetMapName(p.map) : std::wstring();
    SetDlgItemTextStr(this, kIdcMap, saves::FormatWorldMap(p.map, mapName));
    SetDlgItemTextStr(this, kIdcPosition, saves::FormatWorldPosition(p));
    SetDlgItemTextStr(this, kIdcFacing, GetDirectionName(p.facing & 0xFF));
}

void CDlgW7ViewSaveFileWorld::UpdateTime() {
    SetDlgItemTextStr(this, kIdcTime, saves::FormatWorldTime(m_current->GetGameTime()));
}

// Pictures are loaded on first use and kept by kind, 0 to 5. A failed load leaves an invalid
// bitmap in the slot, so the next call tries again.
wxBitmap CDlgW7ViewSaveFileWorld::SpellIcon(int kind) {
    if (kind < 0 || kind >= 6)
        return wxBitmap();
    wxBitmap& cached = m_spellPictures[std::size_t(kind)];
    if (cached.IsOk())
        return cached;
    CGameData* data = GetGameData();
    if (!data)
        return wxBitmap();
    const CW7PictureSource source(*data);
    // W6 cuts a 22 by 22 part out of one screen file, at a column chosen by the kind; W7 takes a
    // frame of a picture instead.
    if (m_w6)
        cached = source.ScreenFilePart(L"dragonsc.ega", saves::W6PartySpellIconX(kind), 4, 22, 22);
    else
        cached = source.Picture(12, saves::W7PartySpellIconFrame(kind), 1, Colour{});
    return cached;
}

void CDlgW7ViewSaveFileWorld::UpdateSpells() {
    const CTextHelper* text = GetTextHelper();
    for (int s = 0; s < 6; ++s) {
        CImageHolder* icon = m_spellIcons[std::size_t(s)];
        const saves::PartySpellSlot slot = saves::GetPartySpellSlot(*m_current, s);
        // The tip is renewed for inactive slots too, before the early continue, so the text of a
        // spell that has ended doesn't linger.
        m_spellTips[std::size_t(s)] =
            saves::FormatPartySpellTip(slot, text ? text->GetSpellName(slot.spell) : std::wstring());
        icon->SetToolTip(m_spellTips[std::size_t(s)]);
        if (!slot.active) {
            icon->ClearImage();
            continue;
        }
        // Without a picture the holder is cleared, or it would go on showing the spell that was in
        // the slot before.
        const wxBitmap picture = SpellIcon(slot.kind);
        if (picture.IsOk())
            icon->SetBitmap(picture, false);
        else
            icon->ClearImage();
        icon->Refresh();
    }
}

// Rebuilds the list from the save's table; the list is frozen meanwhile so that it doesn't repaint
// after each row. Entry n starts at byte n * kW7MapItemSize, so with 8 bytes an entry the fourth
// one (index 3) starts at byte 24.
void CDlgW7ViewSaveFileWorld::UpdateMapItems() {
    if (m_w6)
        return;
    CGameData* data = GetGameData();
    const auto& w7 = static_cast<const CW7SaveFile&>(*m_current);
    const std::vector<saves::MapItemRow> rows = saves::CollectMapItemRows(*m_current);
    m_pMapItems->Freeze();
    m_pMapItems->DeleteAllItems();
    for (const saves::MapItemRow& row : rows) {
        const std::uint8_t* entry = w7.GetMapItems().data() + std::size_t(row.entry) * saves::kW7MapItemSize;
        const std::uint8_t* record = FindSaveItemRecord(row.item);
        const int picture = record && data ? GetItemIconIndex(data->GetGameKind(), record) : -1;
        const int index = m_pMapItems->InsertItem(
            m_pMapItems->GetItemCount(), FormatMapItemName(entry, true, false, LookUpSaveItem), picture);
        // The table index, not the item number, goes into the row. ColourLists, OpenMapItem and
        // the view item command need it to find the same entry again.
        m_pMapItems->SetItemData(index, row.entry);
        m_pMapItems->SetItemText(index, 1, saves::FormatMapItemPlace(row));
        const bool stackable =
            record && data && IsItemStackType(data->GetGameKind(), GetItemType(data->GetGameKind(), record));
        m_pMapItems->SetItemText(index, 2, FormatItemCount(row.count, row.identified, stackable));
    }
    m_pMapItems->AutoSizeColumns();
    m_pMapItems->Thaw();
    SetDlgItemTextStr(this, kIdcItemCount,
                      vl::FormatW(LoadResString(kIdsItemCount).c_str(), m_pMapItems->GetItemCount()));
}

void CDlgW7ViewSaveFileWorld::UpdateAlliances() {
    if (m_w6)
        return;
    const std::vector<int> attitudes = saves::GetAllianceAttitudes(*m_current);
    // Bounded by both the save's values and the rows, so a difference between the two counts
    // neither reads past the vector nor writes to a missing row.
    for (std::size_t r = 0; r < attitudes.size() && int(r) < m_pAlliances->GetItemCount(); ++r)
        m_pAlliances->SetItemText(int(r), 1, vl::FormatW(L"%i", attitudes[r]));
    m_pAlliances->FitColumnsToClient(1);
}

// Draws the map around the party as well as its mapping level allows. A negative level means no
// map at all, and a notice takes the picture's place.
void CDlgW7ViewSaveFileWorld::UpdateAutoMap(bool force) {
    CGameData* data = GetGameData();
    if (!data)
        return;
    // The level depends on what spell an item holds, which is in the game's records, not in the
    // save; the callback supplies it, and -1 for an item without a record.
    const int level = saves::ComputeMappingLevel(*m_current, [data](int item) {
        const std::uint8_t* record = FindSaveItemRecord(item);
        return record ? int(W7RecordRef(record, std::size_t(data->GetRecordSize(W7Table::Items)),
                                        data->GetW7Layout())
                                .Get(W7Item::kSpell))
                      : -1;
    });
    // Nothing to do when the level is the same and the picture's presence agrees with it. At level
    // 2 with a picture it returns; at level 2 without one, after a failed draw, it tries again.
    if (level == m_mappingLevel && !force && m_autoMap.IsOk() == (level >= 0))
        return;
    // The old picture is dropped before drawing, so a failure at any later step ends in the notice
    // and not in a map that is out of date.
    m_mappingLevel = level;
    m_autoMap = wxBitmap();
    const saves::PartyPosition p = saves::GetPartyPosition(*m_current);
    // A damaged save may name a map the game does not have: then there is nothing to draw.
    if (level >= 0 && saves::IsPartyMapValid(*m_current, data->GetMapCount())) {
        RgbImage picture;
        if (LoadMap(p.map) && saves::RenderAutoMap(m_painter, *m_current, level, picture))
            m_autoMap = vl::MakeBitmap(picture.ToPixelBuffer());
    }
    if (m_autoMap.IsOk()) {
        m_pAutoMap->SetBitmap(m_autoMap, true);
        // Centres the picture in its black place: a picture 240 wide in a place 248 wide starts at
        // (248 - 240) / 2 = 4.
        const wxSize place = m_pAutoMap->GetParent()->GetClientSize();
        const wxSize size = m_autoMap.GetSize();
        m_pAutoMap->SetSize((place.x - size.x) / 2, (place.y - size.y) / 2, size.x, size.y);
    } else {
        m_pAutoMap->ClearImage();
        m_pAutoMap->Hide();
    }
    // At most one notice is visible: the mapping kit one in W7, the paper one in W6, and neither
    // when there is a picture.
    ShowDlgItem(this, kIdcNoMappingKit, !m_autoMap.IsOk() && !m_w6);
    ShowDlgItem(this, kIdcNoPaper, !m_autoMap.IsOk() && m_w6);
}

// Loads a map into the shared m_map and points the painter at it. ShowMap may leave another map
// there, so the auto-map can't rely on an earlier load and calls this before drawing. False means
// that nothing should be drawn.
bool CDlgW7ViewSaveFileWorld::LoadMap(int map) {
    CGameData* data = GetGameData();
    if (!data || !m_current || map < 0 || map >= data->GetMapCount())
        return false;
    const std::uint8_t* a = nullptr;
    const std::uint8_t* b = nullptr;
    if (m_w6) {
        // W6 keeps every map's current state in the save.
        const auto& w6 = static_cast<const CW6SaveFile&>(*m_current);
        a = w6.GetMapPartA(map);
        b = w6.GetMapPartB(map);
    } else {
        // In W7 the records come from the game and are the same for any save; what the save
        // changed on them reaches the painter separately, through mapChanges.
        a = data->GetMapRecordA(map);
        b = data->GetMapRecordB(map);
    }
    if (!a || !b || !m_map.Load(a, b, map, false))
        return false;
    m_painter.SetMap(&m_map, map);
    return true;
}

// Sets up the shared painter for one map, runs the popup and undoes the set-up. The entry is an
// index into the save's item table whose cell gets a marker of its own; with -1 no index matches
// and no cell is singled out.
void CDlgW7ViewSaveFileWorld::ShowMap(int map, int entry) {
    if (!m_current || !m_current->HasParty() || !LoadMap(map))
        return;
    const bool noticeable = IsDlgButtonChecked(this, kIdcNoticeable);
    const saves::PartyPosition p = saves::GetPartyPosition(*m_current);
    // The party marker is set just when the party stands on this map; its cell would mean nothing
    // on another one.
    if (p.map == map)
        m_painter.SetPartyPosition(p.quadrant, p.x, p.y, 0, p.facing);
    const std::uint8_t* items = nullptr;
    std::size_t count = 0;
    if (!m_w6) {
        const auto& w7 = static_cast<const CW7SaveFile&>(*m_current);
        items = w7.GetMapItems().data();
        count = w7.GetMapItemCount();
        // Cells of entries on this map get a marker: the entry's own, or one fixed number when the
        // noticeable box is checked. The chosen entry is also put into itemIconCell, with a
        // different fixed number.
        for (std::size_t i = 0; i < count; ++i) {
            const saves::MapItemRow row = saves::ReadMapItemEntry(items + i * saves::kW7MapItemSize, int(i));
            if (row.map == map)
                m_painter.itemIconList.push_back({row.quadrant, row.x, row.y, noticeable ? 38 : row.marker});
            if (int(i) == entry)
                m_painter.itemIconCell = {row.quadrant, row.x, row.y, noticeable ? 84 : row.marker};
        }
    }
    {
        // The inner block ends the popup before the painter is reset; the popup holds a reference
        // to that painter and clicks use it for hit tests.
        CDlgW7ViewSaveFileMap popup(this, m_painter, items, count);
        popup.DoModal();
    }
    // The same painter draws the auto-map, so party marker, item cells and the quadrant outline
    // set by OpenNpcRow must be gone before the next redraw, or they would show up there.
    m_painter.SetPartyPosition(-1, -1, -1, -1, 0);
    m_painter.itemIconList.clear();
    m_painter.itemIconCell = W7MapIconCell{};
    m_painter.selectedQuadrant = -1;
}

// Empties the window for a current save without a party. Rows that come from the game, the
// alliances and the NPCs, stay and lose just their texts; rows that come from the save are
// deleted.
void CDlgW7ViewSaveFileWorld::ClearAll() {
    for (int id : {int(kIdcMap), int(kIdcPosition), int(kIdcFacing), int(kIdcTime), int(kIdcItemCount)})
        SetDlgItemTextStr(this, id, L"");
    ShowDlgItem(this, kIdcNoMappingKit, false);
    ShowDlgItem(this, kIdcNoPaper, false);
    EnableDlgItem(this, kIdcViewParty, false);
    for (std::size_t s = 0; s < 6; ++s) {
        m_spellTips[s].clear();
        m_spellIcons[s]->UnsetToolTip();
        m_spellIcons[s]->ClearImage();
    }
    m_pMapItems->DeleteAllItems();
    for (int r = 0; r < m_pAlliances->GetItemCount(); ++r)
        m_pAlliances->SetItemText(r, 1, L"");
    m_pAutoMap->ClearImage();
    m_pAutoMap->Hide();
    // Picture and level are reset together. The next save with a mapping level of 0 or more then
    // differs from -1, and UpdateAutoMap draws again.
    m_autoMap = wxBitmap();
    m_mappingLevel = -1;
    for (int r = 0; r < m_pNpcs->GetItemCount(); ++r)
        for (int c = 1; c < m_pNpcs->GetListColumnCount(); ++c)
            m_pNpcs->SetItemText(r, c, L"");
    m_pNpcItems->DeleteAllItems();
}

// Sets the colour of the cells it covers on each run, including the default one, so marks vanish
// when the comparison is switched off or no longer possible.
void CDlgW7ViewSaveFileWorld::ColourLists() {
    const bool comparing = Comparing();
    ColourNpcLists(comparing);
    if (m_w6)
        return;
    for (int row = 0; row < m_pMapItems->GetItemCount(); ++row) {
        const std::size_t entry = std::size_t(m_pMapItems->GetItemData(row));
        // The flags are bits: 4 colours the place, 2 the quantity, and the name needs the full
        // value 7. So 6 marks place and quantity and leaves the name plain. An index past the
        // flags counts as unchanged.
        const int change = comparing && entry < m_mapItemChanges.size() ? m_mapItemChanges[entry] : 0;
        m_pMapItems->SetCellColours(row, 0, change == 7 ? kOrange : wxNullColour);
        m_pMapItems->SetCellColours(row, 1, (change & 4) ? kOrange : wxNullColour);
        m_pMapItems->SetCellColours(row, 2, (change & 2) ? kOrange : wxNullColour);
    }
    const std::vector<int> before = comparing ? saves::GetAllianceAttitudes(*m_previous) : std::vector<int>();
    const std::vector<int> now = m_current ? saves::GetAllianceAttitudes(*m_current) : std::vector<int>();
    for (int r = 0; r < m_pAlliances->GetItemCount(); ++r) {
        wxColour colour = wxNullColour;
        // Green for an attitude that rose, red for one that fell: 40 before and 55 now is green.
        // Without a comparison the earlier list is empty and the cell gets the default colour.
        if (std::size_t(r) < before.size() && std::size_t(r) < now.size() &&
            before[std::size_t(r)] != now[std::size_t(r)])
            colour = now[std::size_t(r)] > before[std::size_t(r)] ? wxColour(0, 200, 0) : wxColour(255, 0, 0);
        m_pAlliances->SetCellColours(r, 1, colour);
    }
    m_pMapItems->Refresh();
    m_pAlliances->Refresh();
}

// Marks the frames of controls whose data differs between the two saves. It reads
// m_mapItemsChanged and m_offerChanges, so in Refresh it has to follow the code that fills them.
// Without a comparison no mark is set, and the redraw shows that.
void CDlgW7ViewSaveFileWorld::ComputeChangedControls() {
    BeginHighlightPass();
    if (Comparing()) {
        saves::WorldNpcChanges npcs;
        npcs.mapItems = m_mapItemsChanged;
        const SaveNpcDifferences d =
            CompareSaveNpcs(m_npcs, GetSaveNpcView(*m_previous), GetSaveNpcView(*m_current));
        npcs.records = d.records;
        npcs.alive = d.alive;
        npcs.stock = d.stock;
        npcs.offers = m_offerChanges.changed;
        for (int id : saves::WorldChangedControls(*m_previous, *m_current, npcs))
            SetHighlight(id, true);
        FinishHighlightPass();
    }
    RedrawHighlights();
}

// Finds the row's entry again by its table index. An unidentified item is passed as -1, which
// brings up the notice instead of the editor.
void CDlgW7ViewSaveFileWorld::OpenMapItem(int row) {
    const std::vector<saves::MapItemRow> rows = saves::CollectMapItemRows(*m_current);
    const int entry = m_pMapItems->GetItemData(row);
    for (const saves::MapItemRow& item : rows) {
        if (item.entry != entry)
            continue;
        OpenSaveItemOrExplain(item.identified ? item.item : -1, this);
        return;
    }
}

// Row data is the incident number and is used directly as an index into m_npcs, so that vector
// must stay in incident order with no gaps. A bad row or number gives null.
const SaveNpcInfo* CDlgW7ViewSaveFileWorld::NpcOfRow(int row) const {
    const int incident = row >= 0 && row < m_pNpcs->GetItemCount() ? m_pNpcs->GetItemData(row) : -1;
    return incident >= 0 && std::size_t(incident) < m_npcs.size() ? &m_npcs[std::size_t(incident)] : nullptr;
}

// Builds columns and rows once, when the window opens. W7 has a column for each byte of the
// wandering record after the first three, so byte b is found in column 3 + b; UpdateNpcColumns and
// ColourNpcLists count the same way.
void CDlgW7ViewSaveFileWorld::SetUpNpcList() {
    m_pNpcs->InsertColumn(0, GetEntityKindName(kEntityNpc, false));
    m_pNpcs->InsertColumn(1, LoadResString(kIdsW7ViewSaveFileWorldState));
    if (!m_w6) {
        m_pNpcs->InsertColumn(2, GetEntityKindName(kEntityLocation, false));
        for (std::size_t b = 0; b < saves::kWanderingRecordSize; ++b)
            m_pNpcs->InsertColumn(int(3 + b), vl::FormatW(L"%i", int(b)), wxALIGN_RIGHT);
    }
    if (CImageList* pictures = GetMonsterPictureList(m_w6))
        m_pNpcs->SetImageList(pictures->Get());
    CGameData* data = GetGameData();
    if (!data)
        return;
    // The rows come from the game, not from a save: they stay while saves come and go.
    m_npcs = ReadGameNpcs(*data);
    for (const SaveNpcInfo& npc : m_npcs) {
        if (!npc.listed)
            continue;
        const std::uint8_t* monster = data->GetMonster(npc.monster);
        // A negative record size is raised to 0 before the cast, since as an unsigned number it
        // would turn into a huge length.
        const W7RecordRef incident(data->GetIncident(npc.incident),
                                   std::size_t(std::max(data->GetRecordSize(W7Table::Incidents), 0)),
                                   data->GetW7Layout());
        const std::wstring name =
            FormatRecordName(incident.GetText(W7Incident::kName), data->GetGameLanguage());
        const int row =
            m_pNpcs->InsertItem(m_pNpcs->GetItemCount(), GetEntityName(npc.incident, kEntityIncident, &name),
                                monster ? GetMonsterPictureIndex(data->GetGameKind(), monster) : -1);
        // Unlisted NPCs get no row, so row numbers and incident numbers drift apart: if the first
        // two incidents are not listed, row 0 carries number 2.
        m_pNpcs->SetItemData(row, npc.incident);
    }
    m_pNpcs->AutoSizeColumns();
}

// Rewrites the columns that depend on the save. W6 has just the state column; for W7 the location
// and the wandering bytes follow.
void CDlgW7ViewSaveFileWorld::UpdateNpcColumns() {
    const SaveNpcView view = GetSaveNpcView(*m_current);
    const bool hex = IsDlgButtonChecked(this, kIdcHex);
    const CTextHelper* text = GetTextHelper();
    CGameData* data = GetGameData();
    m_pNpcs->Freeze();
    for (int row = 0; row < m_pNpcs->GetItemCount(); ++row) {
        const SaveNpcInfo* npc = NpcOfRow(row);
        if (!npc)
            continue;
        m_pNpcs->SetItemText(row, 1, FormatNpcState(IsSaveNpcAlive(*npc, view)));
        if (m_w6)
            continue;
        int place = 0, quadrant = 0;
        std::wstring where;
        // An NPC without a wandering place gets an empty text, which also wipes the location left
        // from the save shown before.
        if (GetWanderingPlace(*npc, view, place, quadrant)) {
            const std::uint8_t* entry = data ? data->GetNewGameTableEntry(place) : nullptr;
            where = FormatNpcPlace(text ? text->GetAppearPlaceName(place) : std::wstring(),
                                   AppearPlaceMap(entry), quadrant);
        }
        m_pNpcs->SetItemText(row, 2, where);
        const std::vector<std::wstring> bytes = FormatWanderingBytes(GetWanderingRecord(*npc, view), hex);
        // Runs over the full record size even if fewer byte texts came back, so that the remaining
        // cells are blanked and don't keep old values.
        for (std::size_t b = 0; b < saves::kWanderingRecordSize; ++b)
            m_pNpcs->SetItemText(row, int(3 + b), b < bytes.size() ? bytes[b] : std::wstring());
    }
    m_pNpcs->AutoSizeColumns();
    m_pNpcs->Thaw();
}

// Works out what the selected NPC offers in the current save and where that differs from the
// previous one. The differences are cleared first, so the early return for W6 or for no selection
// leaves none behind.
void CDlgW7ViewSaveFileWorld::RecomputeNpcOffers() {
    m_offerChanges = SaveNpcOfferChanges{};
    const SaveNpcInfo* npc = m_w6 || !m_current ? nullptr : NpcOfRow(m_pNpcs->GetFirstSelectedItem());
    CGameData* data = GetGameData();
    if (!npc || !data)
        return;
    const std::vector<SaveLootEntry> loot = ReadNpcLoot(*data, npc->loot);
    const std::wstring gold = LoadResString(kIdsW7ViewSaveFileWorldGold);
    // Both saves are evaluated with the same NPC and loot data from the game, so a difference can
    // come just from the saves. The current offers go in last; the positions reported are matched
    // against their rows.
    m_offers = CollectNpcOffers(*npc, loot, GetSaveNpcView(*m_current), gold);
    if (Comparing())
        m_offerChanges =
            CompareNpcOffers(CollectNpcOffers(*npc, loot, GetSaveNpcView(*m_previous), gold), m_offers);
}

// Lists m_offers as it stands, so RecomputeNpcOffers has to run first. With no NPC selected the
// list is left alone.
void CDlgW7ViewSaveFileWorld::RefillNpcItems() {
    if (m_w6 || m_pNpcs->GetFirstSelectedItem() < 0)
        return;
    CGameData* data = GetGameData();
    m_pNpcItems->Freeze();
    m_pNpcItems->DeleteAllItems();
    for (std::size_t i = 0; i < m_offers.items.size(); ++i) {
        const int item = m_offers.items[i];
        const std::uint8_t* record = FindSaveItemRecord(item);
        const SaveItemInfo info = LookUpSaveItem(item);
        const int row = m_pNpcItems->InsertItem(
            m_pNpcItems->GetItemCount(), info.hasRecord ? info.name : GetEntityName(item, kEntityItem),
            record && data ? GetItemIconIndex(data->GetGameKind(), record) : -1);
        m_pNpcItems->SetItemData(row, int(i));
    }
    wxImageList* pictures = m_pNpcItems->GetImageList();
    // The money picture is used just when the image list reaches that far; otherwise the row has
    // no picture.
    const int money = pictures && kMoneyPicture < pictures->GetImageCount() ? kMoneyPicture : -1;
    for (std::size_t i = 0; i < m_offers.money.size(); ++i) {
        const int row = m_pNpcItems->InsertItem(m_pNpcItems->GetItemCount(), m_offers.money[i], money);
        // Money rows store -1 - i, so that the sign tells them from item rows: offer 0 becomes -1
        // and offer 2 becomes -3. Taking -1 - (-3) = 2 gives the position back.
        m_pNpcItems->SetItemData(row, -1 - int(i));
    }
    m_pNpcItems->AutoSizeColumns();
    m_pNpcItems->Thaw();
}

// Colours the NPC list and the offers list. When not comparing, the record pointers stay null and
// the cells go back to the default colour.
void CDlgW7ViewSaveFileWorld::ColourNpcLists(bool comparing) {
    const SaveNpcView before = comparing ? GetSaveNpcView(*m_previous) : SaveNpcView{};
    const SaveNpcView now = comparing ? GetSaveNpcView(*m_current) : SaveNpcView{};
    auto orange = [](bool on) { return on ? kOrange : wxNullColour; };
    for (int row = 0; row < m_pNpcs->GetItemCount(); ++row) {
        const SaveNpcInfo* npc = NpcOfRow(row);
        const std::uint8_t* a = comparing && npc ? GetWanderingRecord(*npc, before) : nullptr;
        const std::uint8_t* b = comparing && npc ? GetWanderingRecord(*npc, now) : nullptr;
        const bool both = a && b;
        // The name is coloured if any byte of the wandering record differs, which points to a
        // change even when the byte's own column is scrolled out of view.
        m_pNpcs->SetCellColours(row, 0, orange(both && std::memcmp(a, b, saves::kWanderingRecordSize) != 0));
        m_pNpcs->SetCellColours(
            row, 1, orange(comparing && npc && IsSaveNpcAlive(*npc, before) != IsSaveNpcAlive(*npc, now)));
        if (m_w6)
            continue;
        // For the location, byte 4 and the low four bits of byte 5 count. If byte 5 goes from 0x13
        // to 0x23, the low bits are 3 both times: the location stays plain while the byte's own
        // column, 3 + 5 = 8, is marked.
        m_pNpcs->SetCellColours(row, 2, orange(both && (a[4] != b[4] || (a[5] & 15) != (b[5] & 15))));
        for (std::size_t i = 0; i < saves::kWanderingRecordSize; ++i)
            m_pNpcs->SetCellColours(row, int(3 + i), orange(both && a[i] != b[i]));
    }
    for (int row = 0; row < m_pNpcItems->GetItemCount(); ++row) {
        const int data = m_pNpcItems->GetItemData(row);
        // The sign of the row data chooses between the changed items and the changed money, and
        // the position is decoded as RefillNpcItems encoded it.
        const std::vector<int>& changed = data >= 0 ? m_offerChanges.items : m_offerChanges.money;
        const int position = data >= 0 ? data : -1 - data;
        m_pNpcItems->SetCellColours(
            row, 0,
            orange(comparing && std::find(changed.begin(), changed.end(), position) != changed.end()));
    }
    m_pNpcs->Refresh();
    m_pNpcItems->Refresh();
}

// Handles both a click, where the row is selected already, and a call from code, where it isn't.
// The test avoids selecting a selected row again from within its own selection event.
void CDlgW7ViewSaveFileWorld::SelectNpcRow(int row) {
    if (row >= 0 && !m_pNpcs->IsItemSelected(row))
        m_pNpcs->SelectItem(row);
    if (m_w6 || row < 0 || !m_current || !m_current->HasParty())
        return;
    // The order matters: compute the offers, list them, then colour the new rows.
    RecomputeNpcOffers();
    RefillNpcItems();
    ColourNpcLists(Comparing());
    const bool changed = Comparing() && m_offerChanges.changed;
    // The frame mark follows the chosen NPC, not just the save, so it is set here as well; the
    // frames are redrawn just when the mark really changes.
    if (changed != IsHighlighted(kIdcNpcItems)) {
        SetHighlight(kIdcNpcItems, changed);
        RedrawHighlights();
    }
}

// Opens the incident editor, or with Ctrl in W7 the map where the NPC wanders. Without a wandering
// record in the current save, Ctrl too leads to the editor.
void CDlgW7ViewSaveFileWorld::OpenNpcRow(int row, bool ctrl) {
    const SaveNpcInfo* npc = NpcOfRow(row);
    if (!npc)
        return;
    const std::uint8_t* record =
        !m_w6 && ctrl && m_current ? GetWanderingRecord(*npc, GetSaveNpcView(*m_current)) : nullptr;
    CGameData* data = GetGameData();
    // With no record the view is empty, and the place index read from it isn't used: the editor
    // branch returns before the index could reach a message or a map.
    const RecordView wandering(record, record ? saves::kWanderingRecordSize : 0);
    const int placeIndex = int(wandering.GetInt(saves::WanderingRecordLayout::kPlace));
    const std::uint8_t* place = record && data ? data->GetNewGameTableEntry(placeIndex) : nullptr;
    if (!record) {
        OpenIncidentEditorModal(npc->incident, this);
        return;
    }
    if (!place) {
        // Map 0 would be some other place: say why there is no map instead.
        vl::ShowMessageBox(vl::FormatW(LoadResString(kIdsNoPlace).c_str(), placeIndex),
                           vl::kMbOk | vl::kMbIconInformation);
        return;
    }
    // The whole quadrant byte goes to the painter: only 0 to 15 outline a quadrant.
    m_painter.selectedQuadrant = int(wandering.GetInt(saves::WanderingRecordLayout::kQuadrant));
    // ShowMap draws with the quadrant set just above and takes it off again once the popup has
    // closed.
    ShowMap(AppearPlaceMap(place), -1);
}

// Money rows hold negative data and a bad row gives -1, so neither does anything here; a position
// of 0 or more is an index into m_offers.items.
void CDlgW7ViewSaveFileWorld::OpenNpcItemRow(int row) {
    const int position = row >= 0 && row < m_pNpcItems->GetItemCount() ? m_pNpcItems->GetItemData(row) : -1;
    if (position >= 0 && std::size_t(position) < m_offers.items.size())
        OpenItemEditorModal(m_offers.items[std::size_t(position)], this);
}
