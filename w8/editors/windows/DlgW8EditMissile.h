#pragma once
// The Durereda 8 Missile Editor: one missile at a time on a working copy (its name, script, attack mode,
// effects, radius, passing through creatures and combat sound), the items, spells, monsters, triggers and
// dynamic objects that launch it, and a preview of the models its script names. The rules live in
// CW8MissileEditController. Modeless from the main window (kept as "Game8EditMissile") or modal for one
// missile from other windows.

#include "app/EntityKinds.h"
#include "w8/editors/W8MissileEditController.h"
#include "w8/editors/W8SpellMissileScripts.h"
#include "w8/editors/windows/DlgW8RecordEditor.h"

#include <array>
#include <functional>
#include <memory>
#include <string>
#include <vector>

class CGameData;
class CTextHelper;
class CExtListCtrl;
class CRenderWindow;
class wxDataViewEvent;

class CDlgW8EditMissile : public CDlgW8RecordEditor<CW8MissileEditController> {
public:
    enum {
        kIdd = 237,
        kIdcRadius = 1155,
        kIdcRecordId = 1159,
        kIdcCreateNew = 1184,
        kIdcRecreate = 1185,
        kIdcApply = 1222,
        kIdcDiscard = 1224,
        kIdcRename = 1228,
        kIdcPickId = 1231,
        kIdcEditModel = 1238,
        kIdcName = 1322,
        kIdcSelector = 1338,
        kIdcSortedSelector = 1339,
        kIdcEditScript = 1985,
        kIdcScript = 1991,
        kIdcPickScript = 1992,
        kIdcEditRadius = 2046,
        kIdcEffects = 2049,
        kIdcChangeEffects = 2050,
        kIdcPassThrough = 2051,
        kIdcUsage = 2064,
        kIdcModel = 2072,
        kIdcAttackMode = 2073,
        kIdcPreview = 2075,
        kIdcShowModel = 2077,
        kIdcModelHelp = 2096,
        kIdcPlaySound = 3236,
        kIdcCombatSound = 3237,
        kIdcPickSound = 3238,
    };

    // One row of the usage list: a record of a kind, or a trigger (16) or dynamic object (33) of a level.
    struct UsageRow {
        EntityKind kind;
        int index;
        int level = -1;
    };

    struct Pickers {
        std::function<bool(wxWindow* parent, int& missile, bool forNew)> missile;
        w8pick::Resource resource;
        w8pick::Number number;
        w8pick::Real real;
        std::function<bool(wxWindow* parent, std::array<std::uint8_t, kW8MissileEffectCount>& chances,
                           std::uint8_t& strength)>
            effects;
        w8pick::Name name;
    };

    explicit CDlgW8EditMissile(wxWindow* parent = nullptr);
    ~CDlgW8EditMissile() override;

    void SetPickers(Pickers pickers);

    int GetEntityKind() const override { return kEntityMissile; }
    void ShowLoadedRecord() override;

    CRenderWindow* GetRenderWindow() const { return m_pRender.get(); }
    const W8ScriptModels& GetScriptModels() const { return m_models; }
    const std::vector<UsageRow>& GetUsageRows() const { return m_usage; }
    void OnRenderWindowEvent(int code);
    void OpenUsageRow(int row);

protected:
    void CreateControls() override;
    bool OnInitDialog() override;
    bool OnChoice(int id) override;
    bool PickSourceRecord(int& source, bool forNew) override;
    void PickRecordById() override;
    void RenameRecord() override;

private:
    void CreatePreview();
    void ShowEffects();
    void ShowScript();
    void ShowPreview();
    void ShowUsage();
    bool OnButton(int id) override;
    void OnListActivated(wxDataViewEvent& event);

    Pickers m_pickers;
    std::unique_ptr<CRenderWindow> m_pRender;
    wxWindow* m_pPreviewPlaceholder = nullptr;
    wxWindow* m_pEffects = nullptr;
    CExtListCtrl* m_pUsage = nullptr;
    W8ScriptModels m_models;
    std::vector<UsageRow> m_usage;
};

void RunW8MissileEditorModal(int missile, wxWindow* parent);
CDlgW8EditMissile* OpenW8MissileEditor(wxWindow* parent);
