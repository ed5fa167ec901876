#pragma once
// The modal dialog that edits one location object (a dynamic object, halo, sky object or celestial body)
// in the caller's view: a tab control with the object's Properties page. The caller writes the view back
// into its level file after OK and drops it after Cancel.

#include "platform/Math3D.h"
#include "platform/windows/Dialog.h"
#include "w8/levels/W8LevelPVL.h"
#include "w8/levels/W8LocationTrigger.h"
#include "w8/location/W8LockBlockForm.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

class CDlgW8ModifyLocationLock;
class CDlgW8ModifyLocationObjectProps;
class CImageList;
class W8LocationObject;
class wxNotebook;
class wxWindow;

// The "3D Object" page: the animated object dialog over a copy of the object's model. It belongs to the
// model editors, above this library, which register its maker (SetModelPageMaker).
class IW8ObjectModelPage {
public:
    virtual ~IW8ObjectModelPage() = default;
    virtual wxWindow* GetPageWindow() = 0;
    // Whether the model was changed on the page; the Parameters page's fields count.
    virtual bool IsModelModified() = 0;
    // Writes the Parameters page into the copy, bakes the transforms kept beside the model and returns the
    // PAO bytes.
    virtual std::vector<std::uint8_t> CollectModel() = 0;
    virtual std::int32_t GetListedFrameCount() const = 0;
};
// Makes the page as a child of the tabs over the object (level: its textures' level, -1 none); null when
// the model cannot be shown.
using ObjectModelPageMaker =
    std::function<IW8ObjectModelPage*(wxWindow* parent, const W8LocationObject& object, int level)>;

class CDlgW8ModifyLocationObject : public CDialog {
public:
    enum : int { kIdd = 261, kIdcTabs = 1950, kIdcHasTrigger = 2227, kIdcLocked = 2228, kIdcExport = 1231 };
    // Page numbers carried by the tabs.
    enum : int { kPageProperties = 0, kPageModel = 1, kPageTrigger = 2, kPageLock = 3 };

    explicit CDlgW8ModifyLocationObject(wxWindow* parent);
    ~CDlgW8ModifyLocationObject() override;

    // The object and its level (the level's folder holds its textures); the model's unused materials go
    // at once.
    void SetObject(W8LocationObject& object, int level);
    // With the level's PVL the name is checked on OK against its other objects; index is the object's
    // own place in the list of its kind (-1 for a new object).
    void SetPvl(const CW8LevelPVL* pvl, std::int32_t index) {
        m_pvl = pvl;
        m_index = index;
    }
    void SetReadOnly(bool readOnly) { m_readOnly = readOnly; }

    CDlgW8ModifyLocationObjectProps* GetPropertiesPage() const { return m_props; }
    // The Lock/Trap page (dynamic objects only); shown while "Locked/Trapped" is checked.
    CDlgW8ModifyLocationLock* GetLockPage() const { return m_lockPage; }
    // The Trigger page (dynamic objects only); shown while "Has Trigger" is checked.
    wxWindow* GetTriggerPage() const { return m_triggerPage; }
    // The common trigger page lives with the location pages, above this library: they hand its maker in
    // (trigger, the object's index, the level's PVL and level). The page answers the page-close message.
    using TriggerPageFactory =
        std::function<wxWindow*(wxWindow* parent, W8LocationTrigger& trigger, std::int32_t objectIndex,
                                const CW8LevelPVL& pvl, int level)>;
    static void SetTriggerPageFactory(TriggerPageFactory factory);
    // The "3D Object" page; null when no maker is registered or the model cannot be shown.
    IW8ObjectModelPage* GetModelPage() const { return m_modelPage; }
    static void SetModelPageMaker(ObjectModelPageMaker maker);
    wxNotebook* GetTabs() const { return m_tabs; }
    // The page of the tab that was current when the last of these dialogs closed.
    static int GetLastPage();

protected:
    void CreateControls() override;
    bool OnInitDialog() override;
    void OnOK() override;
    void OnCancel() override;
    bool OnCommand(int id, int code) override;

private:
    int SelectedPage() const;
    void Export();
    // Shows or hides the Trigger and Lock/Trap tabs as their check boxes say.
    void ShowTriggerPage();
    void ShowLockPage();
    // Puts the model page's edits into the object, keeping what the Properties page set.
    void CollectModel();

    W8LocationObject* m_object = nullptr;
    int m_level = -1;
    const CW8LevelPVL* m_pvl = nullptr;
    std::int32_t m_index = -1;
    bool m_readOnly = false;
    bool m_initialised = false;
    wxNotebook* m_tabs = nullptr;
    CDlgW8ModifyLocationObjectProps* m_props = nullptr;
    CDlgW8ModifyLocationLock* m_lockPage = nullptr;
    wxWindow* m_triggerPage = nullptr;
    // The Trigger page's copy of the embedded trigger, or a new one without a shape when it has none.
    W8LocationTrigger m_trigger;
    // Stands in for the level's PVL when the caller gives none: then no name is taken.
    CW8LevelPVL m_noPvl;
    IW8ObjectModelPage* m_modelPage = nullptr; // owned by the tabs
    vl::Vec3 m_openedPosition{};
    // The page's copy of the lock block: the object's, or a new one when it has none.
    W8LockBlock m_lock{};
    std::unique_ptr<CImageList> m_tabImages;
};
