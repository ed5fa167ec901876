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
constexpr std::uint32_t kBitsMapItems = 0x40;
constexpr std::uint32_t kBitsPlace = 0x100;
constexpr std::uint32_t kBitsTime = 0x200;
constexpr std::uint32_t kBitsSpells = 0x400;
constexpr std::uint32_t kBitsAlliances = 0x800;
constexpr std::uint32_t kBitsAutoMap = 0x20 | 0x80 | 0x100;
constexpr std::uint32_t kBitsNpcs = 0x8 | 0x1000;
constexpr std::uint32_t kBitsNpcOffers = 0x2000 | 0x4000;

const wxColour kOrange(255, 128, 0);
constexpr int kAlliancePictures[10] = {35, 1, 2, 4, 3, 5, 6, 7, -1, -1};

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

MediaGame TilesGame() {
    CGameData* data = GetGameData();
    return GetMapMediaGame(data ? data->GetW7Layout() : W7Layout::W7);
}

W7Layout MapLayout() {
    CGameData* data = GetGameData();
    return data ? data->GetW7Layout() : W7Layout::W7;
}

} // namespace

CDlgW7ViewSaveFileWorld::CDlgW7ViewSaveFileWorld(wxWindow* owner, bool highlight, bool mini)
    : CDlgW7ViewSaveFileBase(kIdd, kDialogName, nullptr), mOwner(owner), mHighlight(highlight), mMini(mini),
      mTiles(TilesGame()), mPainter(mTiles), mMap(MapLayout()) {
    CGameData* data = GetGameData();
    mW6 = data && data->IsW6();
    mDialogTitle = mShownTitle = LoadResString(kIdsW7ViewSaveFileWorldCaption);
    SetTitle(mDialogTitle);
    LoadGameMapTiles(mTiles);
    mPainter.itemIcon = [this](int picture) -> const RgbImage* {
        auto found = mItemIcons.find(picture);
        if (found == mItemIcons.end())
            found = mItemIcons
                        .emplace(picture, BitmapToRgbImage(GetItemIconOrRandom(picture, mW6), kItemIconMask))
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

std::wstring CDlgW7ViewSaveFileWorld::GetSpellTip(int slot) const {
    return slot >= 0 && slot < 6 ? mSpellTips[std::size_t(slot)] : std::wstring();
}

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
    for (auto [id, label] : edits) {
        place->Add(new wxStaticText(this, wxID_ANY, Label(label)), 0, wxALIGN_CENTER_VERTICAL);
        CHighlightFrame* frame = MakeFrame(this, id);
        frame->SetChild(new wxTextCtrl(frame, id, L"", wxDefaultPosition, wxSize(330, -1), wxTE_READONLY));
        place->Add(frame, 1, wxEXPAND);
    }
    place->Add(new wxStaticText(this, wxID_ANY, Label(kLabelSpells)), 0, wxALIGN_CENTER_VERTICAL);
    auto* spells = new wxBoxSizer(wxHORIZONTAL);
    const int side = mW6 ? 22 : 16;
    for (int s = 0; s < 6; ++s) {
        CHighlightFrame* frame = MakeFrame(this, kIdcSpell0 + s);
        auto* icon =
            new CImageHolder(frame, kIdcSpell0 + s, wxDefaultPosition, wxSize(side, side), false, false);
        icon->SetBackColor(0x000000);
        frame->SetChild(icon);
        mSpellIcons[std::size_t(s)] = icon;
        spells->Add(frame, 0, wxRIGHT, 2);
    }
    place->Add(spells);
    place->AddSpacer(0);
    place->Add(new wxButton(this, kIdcViewParty, Label(kLabelViewParty)));

    // The auto-map, or the notice of why it is missing, in one place of fixed size.
    auto* mapPlace = new wxPanel(this, wxID_ANY, wxDefaultPosition, wxSize(15 * 16 + 8, 15 * 16 + 8));
    mapPlace->SetBackgroundColour(wxColour(0, 0, 0));
    m_pAutoMap =
        new CImageHolder(mapPlace, kIdcAutoMap, wxDefaultPosition, mapPlace->GetSize(), false, false);
    m_pAutoMap->SetBackColor(0x000000);
    for (auto [id, label] :
         {std::pair<int, int>{kIdcNoMappingKit, kLabelNoMappingKit}, {kIdcNoPaper, kLabelNoPaper}}) {
        auto* notice = new wxStaticText(mapPlace, id, Label(label), wxPoint(8, 90),
                                        wxSize(mapPlace->GetSize().x - 16, -1), wxALIGN_CENTRE_HORIZONTAL);
        notice->SetForegroundColour(wxColour(255, 255, 255));
        // Long lines wrap inside the map's place instead of running past it.
        const int width = mapPlace->GetSize().x - 16;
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
    m_pNpcs->SetMinSize(wxSize(440, mW6 ? 200 : 300));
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

    Bind(wxEVT_CHAR_HOOK, &CDlgW7ViewSaveFileWorld::OnKey, this);
    m_pMapItems->Bind(wxEVT_DATAVIEW_ITEM_ACTIVATED, [this](wxDataViewEvent&) {
        const int row = m_pMapItems->GetFirstSelectedItem();
        if (row >= 0)
            OpenMapItem(row);
    });
    m_pNpcs->Bind(wxEVT_DATAVIEW_SELECTION_CHANGED,
                  [this](wxDataViewEvent&) { SelectNpcRow(m_pNpcs->GetFirstSelectedItem()); });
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
    CheckDlgButton(this, kIdcHighlight, mHighlight);
    CheckDlgButton(this, kIdcMini, mMini);
    EnableDlgItem(this, kIdcReload, false);
    EnableDlgItem(this, kIdcPrevious, false);
    EnableDlgItem(this, kIdcViewParty, false);

    if (mW6) {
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
        for (int r = 0; r < 10; ++r) {
            m_pAlliances->InsertItem(r, text ? text->GetFactionName(r + 1) : std::wstring(),
                                     kAlliancePictures[r]);
            m_pAlliances->SetItemData(r, r);
        }
        m_pAlliances->AutoSizeColumns();
    }
    SetUpNpcList();
    mPainter.SetStyle(2);
    mPainter.SetQuadrantRange(0, saves::MapQuadrantCount(mW6));
    // The W6 window is shorter by the parts it hides.
    SetMinSize(wxDefaultSize);
    Layout();
    Fit();
    if (mMini)
        SetMini(true);
    return true;
}

void CDlgW7ViewSaveFileWorld::OnCancel() {
    // Closing only hides it; the Save File Viewer keeps it and takes the focus back.
    Hide();
    if (mOwner)
        mOwner->Raise();
}

void CDlgW7ViewSaveFileWorld::OnKey(wxKeyEvent& event) {
    // The Save File Viewer's keys: open a save (F3), reload (F5), the previous file (F6).
    auto* owner = dynamic_cast<CDialog*>(mOwner);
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
        if (auto* owner = dynamic_cast<CDialog*>(mOwner); owner && IsDlgItemEnabled(this, id))
            owner->SendCommand(id);
        return true;
    case kIdcHighlight:
        mHighlight = IsDlgButtonChecked(this, kIdcHighlight);
        ComputeChangedControls();
        ColourLists();
        return true;
    case kIdcMini:
        SetMini(IsDlgButtonChecked(this, kIdcMini));
        return true;
    case kIdcHex:
        if (mCurrent && mCurrent->HasParty()) {
            UpdateNpcColumns();
            ColourLists();
        }
        return true;
    case kIdcViewParty:
        if (mCurrent && mCurrent->HasParty())
            ShowMap(saves::GetPartyPosition(*mCurrent).map, -1);
        return true;
    case kIdcViewItem: {
        const int row = m_pMapItems->GetFirstSelectedItem();
        if (row < 0) {
            vl::ShowMessageBox(LoadResString(kIdsSelectItem), vl::kMbOk | vl::kMbIconInformation);
            return true;
        }
        const int entry = m_pMapItems->GetItemData(row);
        for (const saves::MapItemRow& item : saves::CollectMapItemRows(*mCurrent))
            if (item.entry == entry)
                ShowMap(item.map, entry);
        return true;
    }
    default:
        break;
    }
    return CDlgW7ViewSaveFileBase::OnCommand(id, code);
}

void CDlgW7ViewSaveFileWorld::SetMini(bool mini) {
    CheckDlgButton(this, kIdcMini, mini);
    mMini = mini;
    if (mW6 || mini == !m_pMiniPart->IsShown())
        return;
    // The alliances and the NPCs go; the frames of the hidden controls stay in the highlight set and show
    // again with them.
    m_pMiniPart->Show(!mini);
    m_pNpcPart->Show(!mini);
    SetMinSize(wxDefaultSize);
    Layout();
    Fit();
}

void CDlgW7ViewSaveFileWorld::SetSaveFiles(const CW6W7SaveFileBase* current,
                                           const CW6W7SaveFileBase* previous) {
    mCurrent = current;
    mPrevious = previous;
}

bool CDlgW7ViewSaveFileWorld::Comparing() const {
    return mHighlight && mCurrent && mPrevious && mCurrent->HasParty() && mPrevious->HasParty() &&
           mCurrent->IsW6() == mPrevious->IsW6();
}

void CDlgW7ViewSaveFileWorld::Refresh(const CW6W7SaveFileBase* displayedBefore) {
    mDisplayedBefore = displayedBefore;
    if (!mCurrent)
        return;
    std::wstring name;
    if (CW6W7SaveFileBase::IsAttachFileName(mCurrent->GetPath()))
        name = mCurrent->IsLoaded() ? LoadResString(kIdsAttached) : std::wstring();
    else
        name = mCurrent->GetPath();
    const std::wstring title =
        name.empty() ? mDialogTitle : vl::FormatW(L"%s <%s>", mDialogTitle.c_str(), name.c_str());
    if (title != mShownTitle) {
        mShownTitle = title;
        SetTitle(title);
    }
    const bool running = mCurrent->GetKind() == SaveFileKind::RunningGame;
    EnableDlgItem(this, kIdcReload, !running && mCurrent->IsLoaded());
    EnableDlgItem(this, kIdcPrevious,
                  !running && mPrevious && !mPrevious->GetPath().empty() &&
                      mPrevious->GetPath() != mCurrent->GetPath());

    mChangeMask = mFirstRefresh || !displayedBefore ? kEveryPart : mCurrent->CompareFiles(*displayedBefore);
    mFirstRefresh = false;

    mMapItemChanges.clear();
    mMapItemsChanged = false;
    if (!mW6 && Comparing()) {
        const auto& current = static_cast<const CW7SaveFile&>(*mCurrent);
        const auto& previous = static_cast<const CW7SaveFile&>(*mPrevious);
        std::vector<std::uint8_t> flags;
        const bool removed = CompareMapItems(previous.GetMapItems().data(), previous.GetMapItemCount(),
                                             current.GetMapItems().data(), current.GetMapItemCount(), flags);
        const bool added = CompareMapItems(current.GetMapItems().data(), current.GetMapItemCount(),
                                           previous.GetMapItems().data(), previous.GetMapItemCount(), flags);
        mMapItemChanges.assign(flags.begin(), flags.end());
        mMapItemsChanged = removed || added;
    }
    RecomputeNpcOffers();

    if (mChangeMask != 0) {
        if (mCurrent->HasParty()) {
            EnableDlgItem(this, kIdcViewParty, true);
            if (!mW6) {
                const auto& w7 = static_cast<const CW7SaveFile&>(*mCurrent);
                mPainter.mapChanges = w7.GetMapChanges().data();
                mPainter.mapChangeCount = w7.GetMapChangeCount();
            }
            if (mChangeMask & kBitsNpcs)
                UpdateNpcColumns();
            if (mChangeMask & kBitsMapItems)
                UpdateMapItems();
            if (mChangeMask & kBitsPlace)
                UpdatePlace();
            if (mChangeMask & kBitsTime)
                UpdateTime();
            if (mChangeMask & kBitsAlliances)
                UpdateAlliances();
            if (mChangeMask & kBitsSpells)
                UpdateSpells();
            if (mChangeMask & kBitsNpcOffers)
                RefillNpcItems();
            UpdateAutoMap((mChangeMask & kBitsAutoMap) != 0);
        } else {
            ClearAll();
        }
    }
    ColourLists();
    ComputeChangedControls();
}

void CDlgW7ViewSaveFileWorld::UpdatePlace() {
    const saves::PartyPosition p = saves::GetPartyPosition(*mCurrent);
    CGameData* data = GetGameData();
    const bool valid = data && saves::IsPartyMapValid(*mCurrent, data->GetMapCount());
    const CUserHelper* user = GetUserHelper();
    const std::wstring mapName = valid && user ? user->Names().GetMapName(p.map) : std::wstring();
    SetDlgItemTextStr(this, kIdcMap, saves::FormatWorldMap(p.map, mapName));
    SetDlgItemTextStr(this, kIdcPosition, saves::FormatWorldPosition(p));
    SetDlgItemTextStr(this, kIdcFacing, GetDirectionName(p.facing & 0xFF));
}

void CDlgW7ViewSaveFileWorld::UpdateTime() {
    SetDlgItemTextStr(this, kIdcTime, saves::FormatWorldTime(mCurrent->GetGameTime()));
}

wxBitmap CDlgW7ViewSaveFileWorld::SpellIcon(int kind) {
    if (kind < 0 || kind >= 6)
        return wxBitmap();
    wxBitmap& cached = mSpellPictures[std::size_t(kind)];
    if (cached.IsOk())
        return cached;
    CGameData* data = GetGameData();
    if (!data)
        return wxBitmap();
    const CW7PictureSource source(*data);
    if (mW6)
        cached = source.ScreenFilePart(L"dragonsc.ega", saves::W6PartySpellIconX(kind), 4, 22, 22);
    else
        cached = source.Picture(12, saves::W7PartySpellIconFrame(kind), 1, Colour{});
    return cached;
}

void CDlgW7ViewSaveFileWorld::UpdateSpells() {
    const CTextHelper* text = GetTextHelper();
    for (int s = 0; s < 6; ++s) {
        CImageHolder* icon = mSpellIcons[std::size_t(s)];
        const saves::PartySpellSlot slot = saves::GetPartySpellSlot(*mCurrent, s);
        mSpellTips[std::size_t(s)] =
            saves::FormatPartySpellTip(slot, text ? text->GetSpellName(slot.spell) : std::wstring());
        icon->SetToolTip(mSpellTips[std::size_t(s)]);
        if (!slot.active) {
            icon->ClearImage();
            continue;
        }
        const wxBitmap picture = SpellIcon(slot.kind);
        if (picture.IsOk())
            icon->SetBitmap(picture, false);
        else
            icon->ClearImage();
        icon->Refresh();
    }
}

void CDlgW7ViewSaveFileWorld::UpdateMapItems() {
    if (mW6)
        return;
    CGameData* data = GetGameData();
    const auto& w7 = static_cast<const CW7SaveFile&>(*mCurrent);
    const std::vector<saves::MapItemRow> rows = saves::CollectMapItemRows(*mCurrent);
    m_pMapItems->Freeze();
    m_pMapItems->DeleteAllItems();
    for (const saves::MapItemRow& row : rows) {
        const std::uint8_t* entry = w7.GetMapItems().data() + std::size_t(row.entry) * saves::kW7MapItemSize;
        const std::uint8_t* record = FindSaveItemRecord(row.item);
        const int picture = record && data ? GetItemIconIndex(data->GetGameKind(), record) : -1;
        const int index = m_pMapItems->InsertItem(
            m_pMapItems->GetItemCount(), FormatMapItemName(entry, true, false, LookUpSaveItem), picture);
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
    if (mW6)
        return;
    const std::vector<int> attitudes = saves::GetAllianceAttitudes(*mCurrent);
    for (std::size_t r = 0; r < attitudes.size() && int(r) < m_pAlliances->GetItemCount(); ++r)
        m_pAlliances->SetItemText(int(r), 1, vl::FormatW(L"%i", attitudes[r]));
    m_pAlliances->FitColumnsToClient(1);
}

void CDlgW7ViewSaveFileWorld::UpdateAutoMap(bool force) {
    CGameData* data = GetGameData();
    if (!data)
        return;
    const int level = saves::ComputeMappingLevel(*mCurrent, [data](int item) {
        const std::uint8_t* record = FindSaveItemRecord(item);
        return record ? int(W7RecordRef(record, std::size_t(data->GetRecordSize(W7Table::Items)),
                                        data->GetW7Layout())
                                .Get(W7Item::kSpell))
                      : -1;
    });
    if (level == mMappingLevel && !force && mAutoMap.IsOk() == (level >= 0))
        return;
    mMappingLevel = level;
    mAutoMap = wxBitmap();
    const saves::PartyPosition p = saves::GetPartyPosition(*mCurrent);
    // A damaged save may name a map the game does not have: then there is nothing to draw.
    if (level >= 0 && saves::IsPartyMapValid(*mCurrent, data->GetMapCount())) {
        RgbImage picture;
        if (LoadMap(p.map) && saves::RenderAutoMap(mPainter, *mCurrent, level, picture))
            mAutoMap = vl::MakeBitmap(picture.ToPixelBuffer());
    }
    if (mAutoMap.IsOk()) {
        m_pAutoMap->SetBitmap(mAutoMap, true);
        const wxSize place = m_pAutoMap->GetParent()->GetClientSize();
        const wxSize size = mAutoMap.GetSize();
        m_pAutoMap->SetSize((place.x - size.x) / 2, (place.y - size.y) / 2, size.x, size.y);
    } else {
        m_pAutoMap->ClearImage();
        m_pAutoMap->Hide();
    }
    ShowDlgItem(this, kIdcNoMappingKit, !mAutoMap.IsOk() && !mW6);
    ShowDlgItem(this, kIdcNoPaper, !mAutoMap.IsOk() && mW6);
}

bool CDlgW7ViewSaveFileWorld::LoadMap(int map) {
    CGameData* data = GetGameData();
    if (!data || !mCurrent || map < 0 || map >= data->GetMapCount())
        return false;
    const std::uint8_t* a = nullptr;
    const std::uint8_t* b = nullptr;
    if (mW6) {
        // W6 keeps every map's current state in the save.
        const auto& w6 = static_cast<const CW6SaveFile&>(*mCurrent);
        a = w6.GetMapPartA(map);
        b = w6.GetMapPartB(map);
    } else {
        a = data->GetMapRecordA(map);
        b = data->GetMapRecordB(map);
    }
    if (!a || !b || !mMap.Load(a, b, map, false))
        return false;
    mPainter.SetMap(&mMap, map);
    return true;
}

void CDlgW7ViewSaveFileWorld::ShowMap(int map, int entry) {
    if (!mCurrent || !mCurrent->HasParty() || !LoadMap(map))
        return;
    const bool noticeable = IsDlgButtonChecked(this, kIdcNoticeable);
    const saves::PartyPosition p = saves::GetPartyPosition(*mCurrent);
    if (p.map == map)
        mPainter.SetPartyPosition(p.quadrant, p.x, p.y, 0, p.facing);
    const std::uint8_t* items = nullptr;
    std::size_t count = 0;
    if (!mW6) {
        const auto& w7 = static_cast<const CW7SaveFile&>(*mCurrent);
        items = w7.GetMapItems().data();
        count = w7.GetMapItemCount();
        for (std::size_t i = 0; i < count; ++i) {
            const saves::MapItemRow row = saves::ReadMapItemEntry(items + i * saves::kW7MapItemSize, int(i));
            if (row.map == map)
                mPainter.itemIconList.push_back({row.quadrant, row.x, row.y, noticeable ? 38 : row.marker});
            if (int(i) == entry)
                mPainter.itemIconCell = {row.quadrant, row.x, row.y, noticeable ? 84 : row.marker};
        }
    }
    {
        CDlgW7ViewSaveFileMap popup(this, mPainter, items, count);
        popup.DoModal();
    }
    mPainter.SetPartyPosition(-1, -1, -1, -1, 0);
    mPainter.itemIconList.clear();
    mPainter.itemIconCell = W7MapIconCell{};
    mPainter.selectedQuadrant = -1;
}

void CDlgW7ViewSaveFileWorld::ClearAll() {
    for (int id : {int(kIdcMap), int(kIdcPosition), int(kIdcFacing), int(kIdcTime), int(kIdcItemCount)})
        SetDlgItemTextStr(this, id, L"");
    ShowDlgItem(this, kIdcNoMappingKit, false);
    ShowDlgItem(this, kIdcNoPaper, false);
    EnableDlgItem(this, kIdcViewParty, false);
    for (std::size_t s = 0; s < 6; ++s) {
        mSpellTips[s].clear();
        mSpellIcons[s]->UnsetToolTip();
        mSpellIcons[s]->ClearImage();
    }
    m_pMapItems->DeleteAllItems();
    for (int r = 0; r < m_pAlliances->GetItemCount(); ++r)
        m_pAlliances->SetItemText(r, 1, L"");
    m_pAutoMap->ClearImage();
    m_pAutoMap->Hide();
    mAutoMap = wxBitmap();
    mMappingLevel = -1;
    for (int r = 0; r < m_pNpcs->GetItemCount(); ++r)
        for (int c = 1; c < m_pNpcs->GetListColumnCount(); ++c)
            m_pNpcs->SetItemText(r, c, L"");
    m_pNpcItems->DeleteAllItems();
}

void CDlgW7ViewSaveFileWorld::ColourLists() {
    const bool comparing = Comparing();
    ColourNpcLists(comparing);
    if (mW6)
        return;
    for (int row = 0; row < m_pMapItems->GetItemCount(); ++row) {
        const std::size_t entry = std::size_t(m_pMapItems->GetItemData(row));
        const int change = comparing && entry < mMapItemChanges.size() ? mMapItemChanges[entry] : 0;
        m_pMapItems->SetCellColours(row, 0, change == 7 ? kOrange : wxNullColour);
        m_pMapItems->SetCellColours(row, 1, (change & 4) ? kOrange : wxNullColour);
        m_pMapItems->SetCellColours(row, 2, (change & 2) ? kOrange : wxNullColour);
    }
    const std::vector<int> before = comparing ? saves::GetAllianceAttitudes(*mPrevious) : std::vector<int>();
    const std::vector<int> now = mCurrent ? saves::GetAllianceAttitudes(*mCurrent) : std::vector<int>();
    for (int r = 0; r < m_pAlliances->GetItemCount(); ++r) {
        wxColour colour = wxNullColour;
        if (std::size_t(r) < before.size() && std::size_t(r) < now.size() &&
            before[std::size_t(r)] != now[std::size_t(r)])
            colour = now[std::size_t(r)] > before[std::size_t(r)] ? wxColour(0, 200, 0) : wxColour(255, 0, 0);
        m_pAlliances->SetCellColours(r, 1, colour);
    }
    m_pMapItems->Refresh();
    m_pAlliances->Refresh();
}

void CDlgW7ViewSaveFileWorld::ComputeChangedControls() {
    BeginHighlightPass();
    if (Comparing()) {
        saves::WorldNpcChanges npcs;
        npcs.mapItems = mMapItemsChanged;
        const SaveNpcDifferences d =
            CompareSaveNpcs(mNpcs, GetSaveNpcView(*mPrevious), GetSaveNpcView(*mCurrent));
        npcs.records = d.records;
        npcs.alive = d.alive;
        npcs.stock = d.stock;
        npcs.offers = mOfferChanges.changed;
        for (int id : saves::WorldChangedControls(*mPrevious, *mCurrent, npcs))
            SetHighlight(id, true);
        FinishHighlightPass();
    }
    RedrawHighlights();
}

void CDlgW7ViewSaveFileWorld::OpenMapItem(int row) {
    const std::vector<saves::MapItemRow> rows = saves::CollectMapItemRows(*mCurrent);
    const int entry = m_pMapItems->GetItemData(row);
    for (const saves::MapItemRow& item : rows) {
        if (item.entry != entry)
            continue;
        OpenSaveItemOrExplain(item.identified ? item.item : -1, this);
        return;
    }
}

const SaveNpcInfo* CDlgW7ViewSaveFileWorld::NpcOfRow(int row) const {
    const int incident = row >= 0 && row < m_pNpcs->GetItemCount() ? m_pNpcs->GetItemData(row) : -1;
    return incident >= 0 && std::size_t(incident) < mNpcs.size() ? &mNpcs[std::size_t(incident)] : nullptr;
}

void CDlgW7ViewSaveFileWorld::SetUpNpcList() {
    m_pNpcs->InsertColumn(0, GetEntityKindName(kEntityNpc, false));
    m_pNpcs->InsertColumn(1, LoadResString(kIdsW7ViewSaveFileWorldState));
    if (!mW6) {
        m_pNpcs->InsertColumn(2, GetEntityKindName(kEntityLocation, false));
        for (std::size_t b = 0; b < saves::kWanderingRecordSize; ++b)
            m_pNpcs->InsertColumn(int(3 + b), vl::FormatW(L"%i", int(b)), wxALIGN_RIGHT);
    }
    if (CImageList* pictures = GetMonsterPictureList(mW6))
        m_pNpcs->SetImageList(pictures->Get());
    CGameData* data = GetGameData();
    if (!data)
        return;
    // The rows come from the game, not from a save: they stay while saves come and go.
    mNpcs = ReadGameNpcs(*data);
    for (const SaveNpcInfo& npc : mNpcs) {
        if (!npc.listed)
            continue;
        const std::uint8_t* monster = data->GetMonster(npc.monster);
        const W7RecordRef incident(data->GetIncident(npc.incident),
                                   std::size_t(std::max(data->GetRecordSize(W7Table::Incidents), 0)),
                                   data->GetW7Layout());
        const std::wstring name =
            FormatRecordName(incident.GetText(W7Incident::kName), data->GetGameLanguage());
        const int row =
            m_pNpcs->InsertItem(m_pNpcs->GetItemCount(), GetEntityName(npc.incident, kEntityIncident, &name),
                                monster ? GetMonsterPictureIndex(data->GetGameKind(), monster) : -1);
        m_pNpcs->SetItemData(row, npc.incident);
    }
    m_pNpcs->AutoSizeColumns();
}

void CDlgW7ViewSaveFileWorld::UpdateNpcColumns() {
    const SaveNpcView view = GetSaveNpcView(*mCurrent);
    const bool hex = IsDlgButtonChecked(this, kIdcHex);
    const CTextHelper* text = GetTextHelper();
    CGameData* data = GetGameData();
    m_pNpcs->Freeze();
    for (int row = 0; row < m_pNpcs->GetItemCount(); ++row) {
        const SaveNpcInfo* npc = NpcOfRow(row);
        if (!npc)
            continue;
        m_pNpcs->SetItemText(row, 1, FormatNpcState(IsSaveNpcAlive(*npc, view)));
        if (mW6)
            continue;
        int place = 0, quadrant = 0;
        std::wstring where;
        if (GetWanderingPlace(*npc, view, place, quadrant)) {
            const std::uint8_t* entry = data ? data->GetNewGameTableEntry(place) : nullptr;
            where = FormatNpcPlace(text ? text->GetAppearPlaceName(place) : std::wstring(),
                                   AppearPlaceMap(entry), quadrant);
        }
        m_pNpcs->SetItemText(row, 2, where);
        const std::vector<std::wstring> bytes = FormatWanderingBytes(GetWanderingRecord(*npc, view), hex);
        for (std::size_t b = 0; b < saves::kWanderingRecordSize; ++b)
            m_pNpcs->SetItemText(row, int(3 + b), b < bytes.size() ? bytes[b] : std::wstring());
    }
    m_pNpcs->AutoSizeColumns();
    m_pNpcs->Thaw();
}

void CDlgW7ViewSaveFileWorld::RecomputeNpcOffers() {
    mOfferChanges = SaveNpcOfferChanges{};
    const SaveNpcInfo* npc = mW6 || !mCurrent ? nullptr : NpcOfRow(m_pNpcs->GetFirstSelectedItem());
    CGameData* data = GetGameData();
    if (!npc || !data)
        return;
    const std::vector<SaveLootEntry> loot = ReadNpcLoot(*data, npc->loot);
    const std::wstring gold = LoadResString(kIdsW7ViewSaveFileWorldGold);
    mOffers = CollectNpcOffers(*npc, loot, GetSaveNpcView(*mCurrent), gold);
    if (Comparing())
        mOfferChanges =
            CompareNpcOffers(CollectNpcOffers(*npc, loot, GetSaveNpcView(*mPrevious), gold), mOffers);
}

void CDlgW7ViewSaveFileWorld::RefillNpcItems() {
    if (mW6 || m_pNpcs->GetFirstSelectedItem() < 0)
        return;
    CGameData* data = GetGameData();
    m_pNpcItems->Freeze();
    m_pNpcItems->DeleteAllItems();
    for (std::size_t i = 0; i < mOffers.items.size(); ++i) {
        const int item = mOffers.items[i];
        const std::uint8_t* record = FindSaveItemRecord(item);
        const SaveItemInfo info = LookUpSaveItem(item);
        const int row = m_pNpcItems->InsertItem(
            m_pNpcItems->GetItemCount(), info.hasRecord ? info.name : GetEntityName(item, kEntityItem),
            record && data ? GetItemIconIndex(data->GetGameKind(), record) : -1);
        m_pNpcItems->SetItemData(row, int(i));
    }
    wxImageList* pictures = m_pNpcItems->GetImageList();
    const int money = pictures && kMoneyPicture < pictures->GetImageCount() ? kMoneyPicture : -1;
    for (std::size_t i = 0; i < mOffers.money.size(); ++i) {
        const int row = m_pNpcItems->InsertItem(m_pNpcItems->GetItemCount(), mOffers.money[i], money);
        m_pNpcItems->SetItemData(row, -1 - int(i));
    }
    m_pNpcItems->AutoSizeColumns();
    m_pNpcItems->Thaw();
}

void CDlgW7ViewSaveFileWorld::ColourNpcLists(bool comparing) {
    const SaveNpcView before = comparing ? GetSaveNpcView(*mPrevious) : SaveNpcView{};
    const SaveNpcView now = comparing ? GetSaveNpcView(*mCurrent) : SaveNpcView{};
    auto orange = [](bool on) { return on ? kOrange : wxNullColour; };
    for (int row = 0; row < m_pNpcs->GetItemCount(); ++row) {
        const SaveNpcInfo* npc = NpcOfRow(row);
        const std::uint8_t* a = comparing && npc ? GetWanderingRecord(*npc, before) : nullptr;
        const std::uint8_t* b = comparing && npc ? GetWanderingRecord(*npc, now) : nullptr;
        const bool both = a && b;
        m_pNpcs->SetCellColours(row, 0, orange(both && std::memcmp(a, b, saves::kWanderingRecordSize) != 0));
        m_pNpcs->SetCellColours(
            row, 1, orange(comparing && npc && IsSaveNpcAlive(*npc, before) != IsSaveNpcAlive(*npc, now)));
        if (mW6)
            continue;
        m_pNpcs->SetCellColours(row, 2, orange(both && (a[4] != b[4] || (a[5] & 15) != (b[5] & 15))));
        for (std::size_t i = 0; i < saves::kWanderingRecordSize; ++i)
            m_pNpcs->SetCellColours(row, int(3 + i), orange(both && a[i] != b[i]));
    }
    for (int row = 0; row < m_pNpcItems->GetItemCount(); ++row) {
        const int data = m_pNpcItems->GetItemData(row);
        const std::vector<int>& changed = data >= 0 ? mOfferChanges.items : mOfferChanges.money;
        const int position = data >= 0 ? data : -1 - data;
        m_pNpcItems->SetCellColours(
            row, 0,
            orange(comparing && std::find(changed.begin(), changed.end(), position) != changed.end()));
    }
    m_pNpcs->Refresh();
    m_pNpcItems->Refresh();
}

void CDlgW7ViewSaveFileWorld::SelectNpcRow(int row) {
    if (row >= 0 && !m_pNpcs->IsItemSelected(row))
        m_pNpcs->SelectItem(row);
    if (mW6 || row < 0 || !mCurrent || !mCurrent->HasParty())
        return;
    RecomputeNpcOffers();
    RefillNpcItems();
    ColourNpcLists(Comparing());
    const bool changed = Comparing() && mOfferChanges.changed;
    if (changed != IsHighlighted(kIdcNpcItems)) {
        SetHighlight(kIdcNpcItems, changed);
        RedrawHighlights();
    }
}

void CDlgW7ViewSaveFileWorld::OpenNpcRow(int row, bool ctrl) {
    const SaveNpcInfo* npc = NpcOfRow(row);
    if (!npc)
        return;
    const std::uint8_t* record =
        !mW6 && ctrl && mCurrent ? GetWanderingRecord(*npc, GetSaveNpcView(*mCurrent)) : nullptr;
    CGameData* data = GetGameData();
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
    mPainter.selectedQuadrant = int(wandering.GetInt(saves::WanderingRecordLayout::kQuadrant));
    ShowMap(AppearPlaceMap(place), -1);
}

void CDlgW7ViewSaveFileWorld::OpenNpcItemRow(int row) {
    const int position = row >= 0 && row < m_pNpcItems->GetItemCount() ? m_pNpcItems->GetItemData(row) : -1;
    if (position >= 0 && std::size_t(position) < mOffers.items.size())
        OpenItemEditorModal(mOffers.items[std::size_t(position)], this);
}
