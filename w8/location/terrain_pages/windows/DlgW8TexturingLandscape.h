#pragma once
// "Texturing Landscape": the height-band rules a terrain mesh is textured by, with their file, and
// "Modify Texturing Condition" for one rule. The rules and their edits live in
// W8LandscapeTexturingModel; these windows map controls to it.

#include "platform/windows/Dialog.h"
#include "w8/location/terrain_pages/LandscapeTexturingModel.h"

#include <memory>

class CExtListCtrl;
class CImageViewer;
class CW8GameStore;
class CW8LevelPVL;
class FreeImageBitmap;

class CDlgW8ModifyTexturingCondition : public CDialog {
public:
    enum {
        kIdd = 336,
        kIdcName = 1322,
        kIdcNameEdit = 1449,
        kIdcHeightFrom = 1323,
        kIdcHeightTo = 1324,
        kIdcSlopeFrom = 1325,
        kIdcSlopeTo = 1326,
        kIdcTexture = 1327,
        kIdcTexturePick = 2769,
        kIdcMethod = 2553,
        kIdcUShift = 1328,
        kIdcVShift = 1329,
        kIdcUTiling = 1330,
        kIdcVTiling = 1331,
        kIdcRotation = 1332,
    };

    CDlgW8ModifyTexturingCondition(wxWindow* parent, const W8LandscapeTexturingModel& model,
                                   const CW8LevelPVL* pvl);
    void SetCondition(const W8TexturingCondition& condition) { m_condition = condition; }
    const W8TexturingCondition& Condition() const { return m_condition; }

protected:
    void CreateControls() override;
    bool OnInitDialog() override;
    bool OnCommand(int id, int code) override;
    void OnOK() override;

private:
    const W8LandscapeTexturingModel& m_model;
    const CW8LevelPVL* m_pvl;
    W8TexturingCondition m_condition;
};

class CDlgW8TexturingLandscape : public CDialog {
public:
    enum {
        kIdd = 335,
        kIdcList = 2034,
        kIdcWarning = 2787,
        kIdcFile = 2780,
        kIdcShiftVertices = 2784,
        kIdcMaxDistance = 2785,
        kIdcModify = 1185,
        kIdcAddNew = 1184,
        kIdcDelete = 1183,
        kIdcElevate = 1186,
        kIdcLoad = 4,
        kIdcSaveAs = 3,
        kIdcCreateDefault = 2782,
        kIdcPreview = 2540,
    };

    // lastPath: the rule file used last (empty: the default file). The store (may be null) gives the
    // textures of the selected condition's preview.
    CDlgW8TexturingLandscape(wxWindow* parent, const std::wstring& lastPath, const CW8LevelPVL* pvl,
                             CW8GameStore* store = nullptr);
    ~CDlgW8TexturingLandscape() override;

    W8LandscapeTexturingModel& Model() { return m_model; }
    CExtListCtrl* GetList() const { return m_list; }
    CImageViewer* GetPreview() const { return m_preview; }
    // The list's selected condition, -1 for none.
    std::int32_t SelectedCondition() const;

    // Opening the condition dialog; tests replace it. True when the condition was changed.
    std::function<bool(W8TexturingCondition&)> editCondition;

protected:
    void CreateControls() override;
    bool OnInitDialog() override;
    bool OnCommand(int id, int code) override;
    void OnOK() override;
    void OnCancel() override;

private:
    void Refresh();
    void ModifySelected();
    bool AskCondition(W8TexturingCondition& condition);
    bool SaveOnClose();
    void ShowPreview();

    W8LandscapeTexturingModel m_model;
    const CW8LevelPVL* m_pvl;
    CExtListCtrl* m_list = nullptr;
    CW8GameStore* m_store;
    CImageViewer* m_preview = nullptr;
    std::unique_ptr<FreeImageBitmap> m_bitmap;
};
