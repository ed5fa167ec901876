#pragma once
// The common trigger page: a child page without OK or Cancel of its own that edits the caller's copy of a
// common trigger (name and types, position and shape, the type's parameters, messages and sounds, links
// and location variables, loot, NPC, required item, door part, the unknown bytes). Its host asks it
// through the page-close message whether it may close: on OK the page writes every field back and
// refuses with a message when a field does not fit. Hosts: the container the Triggers page opens, and the
// Trigger tab of the location object dialog. The rules live in CommonTriggerForm.

#include "platform/windows/Dialog.h"
#include "w8/location/entity_pages/CommonTriggerForm.h"

#include <wx/panel.h>
#include <wx/scrolwin.h>

#include <cstdint>

class CImageList;
class CW8GameStore;
class CW8LevelPVL;
class W8LocationTrigger;
class wxListCtrl;
class wxChoice;
class wxMenu;

class CDlgW8ModifyLocationTriggerCommon : public wxScrolled<wxPanel>, public vl::AppMessageTarget {
public:
    enum : int {
        kIdd = 286,
        kIdcName = 1322,
        kIdcRename = 1449,
        kIdcType = 2347,
        kIdcType2 = 2348,
        kIdcType3 = 2349,
        kIdcPalpable = 2396,
        kIdcOnce = 2230,
        kIdcInherited = 2385,
        kIdcSphere = 2341,
        kIdcPlane = 2342,
        kIdcRadius = 2363,
        kIdcLabel1 = 2391,
        kIdcLabel2 = 2392,
        kIdcLabel3 = 2393,
        kIdcParam1 = 2388,
        kIdcParam2 = 2389,
        kIdcParam3 = 2390,
        kIdcInfinite = 2419,
        kIdcAskTeleport = 2417,
        kIdcDamageLabel = 3054,
        kIdcDamage = 2395,
        kIdcPickDamage = 1869,
        kIdcItemRotates = 2546,
        kIdcGiveBirth = 3059,
        kIdcSoundLabel = 3062,
        kIdcMissileSound = 2239,
        kIdcPickMissileSound = 2241,
        kIdcPlayMissileSound = 2242,
        kIdcSecondLabel = 2021,
        kIdcSecond = 2023,
        kIdcPickSecond = 3066,
        kIdcOpenSecond = 2024,
        kIdcTransform = 3065,
        kIdcDispositionLabel = 3057,
        kIdcDisposition = 1948,
        kIdcEntityLabel = 2019,
        kIdcEntity = 2020,
        kIdcPickEntity = 3064,
        kIdcOpenEntity = 2022,
        kIdcSpellInfo = 1233,
        kIdcNoteMessages = 3055,
        kIdcNoteCreateNpp = 3058,
        kIdcNoteMonsters = 3060,
        kIdcMessages = 2229,
        kIdcOpenMessage = 2266,
        kIdcPickOpenMessage = 2267,
        kIdcCloseMessage = 2268,
        kIdcPickCloseMessage = 2269,
        kIdcOpenSnd = 2386,
        kIdcOpenSound = 2233,
        kIdcPickOpenSound = 2234,
        kIdcPlayOpenSound = 2237,
        kIdcClosSnd = 2387,
        kIdcCloseSound = 2235,
        kIdcPickCloseSound = 2236,
        kIdcPlayCloseSound = 2238,
        kIdcVolume = 2274,
        kIdcPickVolume = 1870,
        kIdcTeleportsTo = 2420,
        kIdcPlaceOfArrival = 2421,
        kIdcTarget = 2415,
        kIdcTargetAt = 2414,
        kIdcTargetLocation = 2416,
        kIdcPickTarget = 2272,
        kIdcAffects = 2406,
        kIdcAffected = 2398,
        kIdcAffectingLabel = 2481,
        kIdcAffecting = 2399,
        kIdcExpected = 2408,
        kIdcVariableMode = 2405,
        kIdcModified = 2407,
        kIdcLoot = 1561,
        kIdcPickLoot = 1562,
        kIdcOpenLoot = 1560,
        kIdcNpc = 1866,
        kIdcPickNpc = 1867,
        kIdcOpenNpc = 1868,
        kIdcRequiredItem = 2231,
        kIdcPickRequiredItem = 2232,
        kIdcOpenRequiredItem = 2240,
        kIdcConsumeItem = 2394,
        kIdcBt511 = 2270,
        kIdcBt513 = 2273,
        kIdcBt3 = 1170,
        kIdcBt23 = 2245,
        kIdcBt24 = 2246,
        kIdcBt26 = 2248,
        kIdcF6 = 1172,
        kIdcDoorLike = 2343,
        kIdcItemToOpen = 2256,
        kIdcDoorItem = 2263,
        kIdcPickDoorItem = 2264,
        kIdcOpenDoorItem = 2265,
        // Link list menus.
        kCmdLinkObject = 33003,
        kCmdLinkTrigger = 33004,
        kCmdLinkSoundTrigger = 33009,
        kCmdLinkCamera = 33005,
        kCmdLinkLight = 33006,
        kCmdLinkParticles = 33008,
        kCmdLinkText = 33241,
        kCmdNewVariable = 33011,
        kCmdExistingVariable = 33007,
        kCmdVariable = 33012,
        kCmdDeleteLink = 32829,
        // Sound menu: existing sounds, then files from disk.
        kCmdAmbientSound = 33039,
        kCmdCombatSound = 33202,
        kCmdFootstepsSound = 33201,
        kCmdMiscSound = 33200,
        kCmdAmbientFile = 33203,
        kCmdCombatFile = 33040,
        kCmdFootstepsFile = 33205,
        kCmdMiscFile = 33204,
    };
    // The ten door check boxes, in the order of the door bytes.
    static constexpr int kIdcDoorBytes[10] = {2253, 2254, 2255, 2256, 2257, 2258, 2259, 2260, 2261, 2262};
    // Centre, then vertices 1 to 4: X, Y and Z edits each (X x, Y z, Z y).
    static constexpr int kIdcPoints[5][3] = {
        {1148, 1149, 1150}, {1151, 1152, 1153}, {1154, 1155, 1156}, {1157, 1178, 1179}, {1180, 1181, 1182}};

    // index: the trigger's place in the trigger table (-1 for a new one) or, inObject, the index of the
    // dynamic object that embeds it; left out of the name check. store may be null (names then show as
    // numbers and messages as unknown).
    CDlgW8ModifyLocationTriggerCommon(wxWindow* parent, W8LocationTrigger& trigger, std::int32_t index,
                                      const CW8LevelPVL& pvl, int level, CW8GameStore* store,
                                      bool inObject = false);

    // A page that only shows its trigger: every control read-only but the sound players and the spell
    // note, no command that would change the trigger or the game runs (no imports from disk, no editors,
    // no link menus), and closing never writes the fields back.
    void SetViewOnly();
    bool IsViewOnly() const { return m_viewOnly; }

    // The field exchange: true when the trigger holds the page's fields; false after a message.
    bool ExchangeFields();
    // Runs a command as its button or menu item does.
    void RunCommand(int id);
    const CommonTriggerForm& Form() const { return m_form; }
    // The context menu of a link list (entities or variables) and the sound menu, as they are shown: each
    // item with its picture from images, which must outlive the menu.
    void BuildLinkMenu(wxMenu& menu, int listId, CImageList& images) const;
    void BuildSoundMenu(wxMenu& menu, CImageList& images) const;

    std::intptr_t OnAppMessage(unsigned message, std::uintptr_t wParam, std::intptr_t lParam) override;

private:
    void CreateControls();
    void Fill();
    void ReadControls();
    void OnTypeChanged();
    void EnableControls();
    void ShowTexts();
    void ShowLinks();
    void ShowPoints();
    void OnPointEdited(int id);
    void AddLink(int listId, int command);
    void LinkMenu(int listId);
    void SoundMenu(int buttonId, std::string& field);
    bool ImportSound(const std::wstring& folder, std::string& field);
    void Rename();
    void PickTeleportTarget();
    std::vector<TriggerLinkRow>& LinksOf(int listId);
    int InvokedNpc() const;
    CommonTriggerForm::Context MakeContext() const;

    W8LocationTrigger& m_trigger;
    std::int32_t m_index;
    const CW8LevelPVL& m_pvl;
    int m_level;
    CW8GameStore* m_store;
    bool m_inObject;
    bool m_initialised = false;
    bool m_viewOnly = false;
    CommonTriggerForm m_form;
    wxChoice* m_types[3] = {};
};
