#pragma once
// The "Save File World Viewer": the world state of the loaded save or the attached game beside the party
// the Save File Viewer shows: the party's map, place, facing and game time, the six party spell effects,
// the auto-map drawn as far as the party can map and, in W7, the items lying on the maps and the party's
// standing with the ten alliances. Changes against the viewer's 'Previous' snapshot are framed and
// coloured. The window only reads the save objects the Save File Viewer owns.

#include "media/RgbImage.h"
#include "w7/maps/W7Map.h"
#include "w7/maps/W7MapPainter.h"
#include "w7/maps/W7MapTileSet.h"
#include "w7/saves/SaveNpcLists.h"
#include "w7/saves/windows/DlgW7ViewSaveFileBase.h"

#include <wx/bitmap.h>

#include <array>
#include <cstdint>
#include <map>
#include <string>
#include <vector>

class CExtListCtrl;
class CImageHolder;
class CW6W7SaveFileBase;
class wxKeyEvent;

class CDlgW7ViewSaveFileWorld : public CDlgW7ViewSaveFileBase {
public:
    enum {
        kIdd = 151,
        kIdcReload = 1309,
        kIdcPrevious = 1316,
        kIdcHighlight = 3208,
        kIdcMini = 3209,
        kIdcMap = 1147,
        kIdcPosition = 1148,
        kIdcFacing = 1149,
        kIdcTime = 1153,
        kIdcSpell0 = 1844, // to 1849
        kIdcItemCount = 1833,
        kIdcMapItems = 3204,
        kIdcAlliances = 1291,
        kIdcAutoMap = 1182,
        kIdcNoMappingKit = 3205,
        kIdcNoPaper = 3210,
        kIdcAlliancesLabel = 3214,
        kIdcViewParty = 1222,
        kIdcViewItem = 1223,
        kIdcNoticeable = 1295,
        kIdcNpcHint = 1835,
        kIdcNpcs = 1296,
        kIdcHex = 1297,
        kIdcNpcItemsLabel = 1837,
        kIdcNpcItems = 1294,
        kIdcWanderingLabel = 3211,
        kIdcAliveLabel = 3212,
        kIdcStockLabel = 3213,
    };

    // owner: the Save File Viewer, which receives F3, F5 and F6.
    CDlgW7ViewSaveFileWorld(wxWindow* owner, bool highlight, bool mini);

    // The viewer's current save and its 'Previous' snapshot; both stay owned by the viewer.
    void SetSaveFiles(const CW6W7SaveFileBase* current, const CW6W7SaveFileBase* previous);
    // After every load, reload or re-read of the viewer; changes are looked for against displayedBefore.
    void Refresh(const CW6W7SaveFileBase* displayedBefore);

    bool IsHighlightOn() const { return m_highlight; }
    bool IsMiniOn() const { return m_mini; }
    int GetMappingLevel() const { return m_mappingLevel; }
    bool HasAutoMap() const { return m_autoMap.IsOk(); }
    const wxBitmap& GetAutoMap() const { return m_autoMap; }
    CExtListCtrl* GetList(int id) const;
    const SaveNpcOffers& GetNpcOffers() const { return m_offers; }
    CImageHolder* GetSpellIcon(int slot) const { return m_spellIcons[std::size_t(slot)]; }
    // The spell icon's tip, empty for an empty slot.
    std::wstring GetSpellTip(int slot) const;
    void SetMini(bool mini);
    // The map popup of a map, with the item icon cell of a map item entry (-1: none); modal.
    void ShowMap(int map, int entry);
    W7MapPainter& GetPainter() { return m_painter; }
    // Selecting an NPC row (-1: none) lists what that NPC offers.
    void SelectNpcRow(int row);
    // A double click on an NPC row: the incident editor, or with ctrl the map of a wandering W7 NPC.
    void OpenNpcRow(int row, bool ctrl);
    // A double click on an offered item: the item editor; money rows do nothing.
    void OpenNpcItemRow(int row);

protected:
    void CreateControls() override;
    bool OnInitDialog() override;
    bool OnCommand(int id, int code) override;
    void OnOK() override {}
    void OnCancel() override;

private:
    bool Comparing() const;
    void UpdatePlace();
    void UpdateTime();
    void UpdateSpells();
    void UpdateMapItems();
    void UpdateAlliances();
    const SaveNpcInfo* NpcOfRow(int row) const;
    void SetUpNpcList();
    void UpdateNpcColumns();
    void RecomputeNpcOffers();
    void RefillNpcItems();
    void ColourNpcLists(bool comparing);
    void UpdateAutoMap(bool force);
    void ClearAll();
    bool LoadMap(int map);
    void ColourLists();
    void ComputeChangedControls();
    wxBitmap SpellIcon(int kind);
    void OpenMapItem(int row);
    void OnKey(wxKeyEvent& event);

    wxWindow* m_owner;
    const CW6W7SaveFileBase* m_current = nullptr;
    const CW6W7SaveFileBase* m_previous = nullptr;
    const CW6W7SaveFileBase* m_displayedBefore = nullptr;
    bool m_w6 = false;
    bool m_highlight = true;
    bool m_mini = false;
    bool m_firstRefresh = true;
    std::uint32_t m_changeMask = 0;
    std::wstring m_dialogTitle, m_shownTitle;

    CExtListCtrl* m_pMapItems = nullptr;
    CExtListCtrl* m_pAlliances = nullptr;
    std::array<CImageHolder*, 6> m_spellIcons{};
    std::array<std::wstring, 6> m_spellTips;
    std::array<wxBitmap, 6> m_spellPictures;
    CImageHolder* m_pAutoMap = nullptr;
    wxWindow* m_pMiniPart = nullptr;
    CExtListCtrl* m_pNpcs = nullptr;
    CExtListCtrl* m_pNpcItems = nullptr;
    wxWindow* m_pNpcPart = nullptr;

    // Every incident as the NPC rules read it (by incident number); the NPC list's rows name theirs.
    std::vector<SaveNpcInfo> m_npcs;
    SaveNpcOffers m_offers;
    SaveNpcOfferChanges m_offerChanges;

    std::vector<int> m_mapItemChanges;
    bool m_mapItemsChanged = false;

    W7MapTileSet m_tiles;
    W7MapPainter m_painter;
    std::map<int, RgbImage> m_itemIcons; // the painter's item pictures, made on first use
    W7Map m_map;
    int m_mappingLevel = -1;
    wxBitmap m_autoMap;
};
