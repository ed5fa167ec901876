#pragma once
// The Durereda 8 Game Information Editor: the class, race and skill tables on three pages ("Races",
// "Classes", "Skills"). The rules live in CW8GameInfoEditController; each page shows one part of them
// and passes the user's edits on. Save writes the changed tables and shows the data-file report; Close
// asks first when something is unsaved. A modeless window from the W8 main window.

#include "app/EntityKinds.h"
#include "platform/windows/Dialog.h"
#include "w8/editors/W8GameInfoEditController.h"
#include "w8/editors/windows/W8Pickers.h"

#include <functional>
#include <memory>
#include <string>

class CExtListCtrl;
class CImageList;
class CTextHelper;
class wxNotebook;
class wxPanel;
class wxCheckListBox;

class CDlgW8ModifyGameInfo : public CDialog {
public:
    enum { kIdd = 356, kIdcTabs = 1950, kIdcNotePicture = 2371 };
    enum Page { kPageRaces, kPageClasses, kPageSkills };

    // Page controls (each page holds its own).
    enum {
        kIdcClassList = 2109,
        kIdcRequirements = 2110,
        kIdcSkillList0 = 1292,         // categories 0 to 3: 1292, 1293, 1294, 1295
        kIdcSkillGroupPicture0 = 1296, // the pictures beside them: 1296 to 1299
        kIdcHitPoints = 1109,
        kIdcMagicLevelOffset = 1112,
        kIdcBonusSkill = 1332,
        kIdcProfessional0 = 1333, // 1333 to 1336
        kIdcAbility0 = 3091,      // 3091 to 3093 (classes), 3091 to 3095 (races)
        kIdcExperienceGroup = 3096,
        kIdcEditMagicLevelOffset = 3103,
        kIdcEditHitPoints = 3104,
        kIdcSchool0 = 3106,    // 3106 to 3109
        kIdcClassItem0 = 3110, // edits 3110, 3112, ..., buttons 3111, 3113, ...
        kIdcDescription = 3089,
        kIdcRaceList = 1446,
        kIdcResistKind0 = 1315, // 1315 to 1320
        kIdcResistMode0 = 3099, // row k: mode 3099 + 4k, attribute +1, constant +2, button +3
        kIdcRaceItemsLabel = 3096,
        kIdcRaceItem0 = 3123, // edits 3123, 3125, ..., buttons 3124, 3126, ...
        kIdcSkillList = 2616,
        kIdcSkillAttribute1 = 3097,
        kIdcSkillAttribute2 = 3098,
        kIdcSkillGroup = 3100,
        kIdcImportMode = 3102,
    };

    struct Pickers {
        w8pick::Number number;
        w8pick::Real real;
        std::function<bool(wxWindow* parent, int& item)> item;
    };

    explicit CDlgW8ModifyGameInfo(wxWindow* parent = nullptr);
    ~CDlgW8ModifyGameInfo() override;

    void SetTextHelper(const CTextHelper* text) { m_pText = text; }
    void SetPickers(Pickers pickers);
    const Pickers& GetPickers() const { return m_pickers; }
    const CTextHelper& Text() const { return *m_pText; }

    CW8GameInfoEditController& Edit() { return *m_pEdit; }
    wxWindow* GetPage(Page page) const;
    void ShowPage(Page page);
    // Writes the changed tables and shows what was written; nothing without changes.
    void Save();

protected:
    void CreateControls() override;
    bool OnInitDialog() override;
    bool OnCommand(int id, int code) override;
    void OnOK() override;
    void OnCancel() override;
    void OnDestroy() override;

private:
    const CTextHelper* m_pText = nullptr;
    Pickers m_pickers;
    std::unique_ptr<CW8GameInfoEditController> m_pEdit;
    wxNotebook* m_pTabs = nullptr;
    std::unique_ptr<CImageList> m_tabPictures;
    wxPanel* m_pPages[3] = {};
};

// The game information editor opened modeless; null when the window could not be made.
CDlgW8ModifyGameInfo* OpenW8GameInfoEditor(wxWindow* parent);
