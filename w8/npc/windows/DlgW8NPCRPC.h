#pragma once
// The RPC Parameters page of the NPC Editor: what a recruitable NPC brings into the party (class, race,
// gender, portrait, names, level, attributes, skills, equipment and inventory on pictures of the review
// screen, favourite items, return location and location restriction).

#include "w8/npc/NpcRpcPageController.h"
#include "w8/npc/NpcRpcPictures.h"
#include "w8/npc/windows/NpcPage.h"

#include <memory>

class CExtListCtrl;
class wxDataViewEvent;
class wxSpinEvent;
class CNpcPictureCtrl;

class CDlgW8NPCRPC : public CNpcPage {
public:
    enum {
        kIdd = 230,
        kIdcAttribute0 = 1147, // 1147..1152 attributes 0..5
        kIdcLevel = 1154,
        kIdcAttribute6 = 1175,
        kIdcFavourite0 = 1176, // 1176..1178
        kIdcRestrictions = 1291,
        kIdcSkills0 = 1292, // 1292..1296 skill categories 0..4
        kIdcLevelSpin = 1353,
        kIdcGender = 1468,
        kIdcAttribute6Spin = 1494,
        kIdcAttributeSpin0 = 1761, // 1761..1766
        kIdcRace = 1759,
        kIdcPortrait = 1887,
        kIdcEquipment = 1918,
        kIdcInventory = 1919,
        kIdcPortraitPicture = 1926,
        kIdcReturnLocation = 1992,
        kIdcShortName = 2001,
        kIdcEditShortName = 2002,
        kIdcLongName = 2003,
        kIdcEditLongName = 2004,
        kIdcPickFavourite0 = 2005, // 2005..2007
        kIdcPickReturnLocation = 2008,
        kIdcOpenFavourite0 = 2009, // 2009..2011
        kIdcOpenReturnLocation = 2012,
        kIdcClass = 2110,
    };

    CDlgW8NPCRPC(wxWindow* parent, CDlgW8EditNPC& editor, int highlightItem);
    ~CDlgW8NPCRPC() override;

    NpcRpcPageController& Rules() { return m_rules; }
    // A double click at a point of the equipment or inventory picture (picture pixels).
    void EditSlotAt(bool equipment, int x, int y);
    const RgbImage& GetPicture(bool equipment) const { return equipment ? m_equipment : m_inventory; }

protected:
    void Fill() override;
    bool OnPageCommand(int id, int code) override;

private:
    void ShowPictures();
    void ShowPortrait();
    void ShowNames();
    void ShowNumbers();
    void ShowFavourites();
    void ShowReturnLocation();
    void StepNumber(int spinId, int delta);
    void EditSkill(CExtListCtrl* list);
    void EditName(bool longName);
    void PickFavourite(int which);
    void PickReturnLocation();
    void OnSpin(wxSpinEvent& event);

    NpcRpcPageController m_rules;
    NpcStiCache m_pictures;
    int m_nHighlightItem;
    RgbImage m_equipment, m_inventory;
    CNpcPictureCtrl* m_pEquipment = nullptr;
    CNpcPictureCtrl* m_pInventory = nullptr;
    CNpcPictureCtrl* m_pPortrait = nullptr;
    CExtListCtrl* m_pRestrictions = nullptr;
    CExtListCtrl* m_pSkills[5] = {};
};
