#pragma once
// "Entity Viewer" (mode 0) and "3D Model Manager" (mode 1): one modeless window that lists the entities
// of the installed W8 game group by group (EntityCatalogue), previews the selected one in 3D and opens
// the editor that fits it. Every editor the Entity Viewer opens is view-only and works on a private copy,
// so nothing it does reaches a file; the manager's model editors save the model themselves, and it
// deletes custom models with the textures no other model uses (ModelDeletePlan).

#include "platform/windows/Bitmaps.h"
#include "w8/model_editors/EntityCatalogue.h"
#include "w8/texttools/windows/DlgTextToolFrame.h"

#include <memory>

class CExtListCtrl;
class CRenderWindow;
class CW8GameStore;
class CW8LevelPVL;
class W8LocationTrigger;
class wxChoice;
class wxGauge;
class wxStaticText;

class CDlgW83DModelViewer : public CDlgTextToolFrame {
public:
    enum : int {
        kIddViewer = 362,
        kIddManager = 277,
        kIdcGroups = 2223,
        kIdcViewModify = 1185,
        kIdcDelete = 1183,
        kIdcList = 2222,
        kIdcStatus = 1877,
        kIdcProgress = 1876,
        kIdcPreview = 2075,
        kCmdViewModify = 32827,
    };
    static constexpr unsigned kWmAppShowPreview = 0x8013;

    // mode 0: the Entity Viewer, 1: the 3D Model Manager. Create it modelessly; it deletes itself.
    CDlgW83DModelViewer(int mode, wxWindow* parent);
    ~CDlgW83DModelViewer() override;

    int GetMode() const { return m_mode; }
    int GetCurrentGroup() const { return m_group; }
    // Chooses a group as the drop-down list does (the same group again changes nothing).
    void SelectGroup(int group);
    CExtListCtrl* GetList() const { return m_list; }
    // The row a list row shows (its item data is the row's place in the table).
    const EntityRow* RowOf(int listRow) const;
    // The group and row drawn last in the preview (kGroupNone and -1 when none).
    int GetPreviewedGroup() const { return m_previewedGroup; }
    int GetPreviewedRow() const { return m_previewedRow; }
    CRenderWindow* RenderWindow() const { return m_render.get(); }

    void OnViewModify();
    void OnDelete();
    void ShowPreview();

    std::intptr_t OnAppMessage(unsigned message, std::uintptr_t wParam, std::intptr_t lParam) override;

protected:
    void CreateControls() override;
    bool OnInitDialog() override;
    bool OnCommand(int id, int code) override;

private:
    void OnSelectGroup();
    void FillGroup();
    void EnableButtons();
    void ShowContextMenu();
    void UpdateModelRow(int listRow, const std::wstring& oldName, const std::wstring& newName);
    void ViewLocationEntity(const EntityRow& row);
    void ViewTrigger(const EntityRow& row);
    void ViewMaterial(const EntityRow& row);
    void ViewModelParticle(const EntityRow& row);
    void PreviewObject(const EntityRow& row);
    void PreviewParticle(const std::uint8_t* record, std::size_t size, int layer, const std::wstring& folder);
    std::vector<std::wstring> ListedNames() const;

    int m_mode;
    int m_group = kGroupNone;
    int m_previewedGroup = kGroupNone;
    int m_previewedRow = -1;
    EntityTable m_table;
    CW8GameStore* m_store = nullptr;
    std::unique_ptr<CRenderWindow> m_render;
    wxWindow* m_placeholder = nullptr;
    wxChoice* m_groups = nullptr;
    CExtListCtrl* m_list = nullptr;
    wxStaticText* m_status = nullptr;
    wxGauge* m_progress = nullptr;
    CImageList m_images;
    // The trigger the trigger window shows and the level file it came from: the window's own copies,
    // loaded afresh for each view and never written.
    std::unique_ptr<CW8LevelPVL> m_triggerPvl;
    std::unique_ptr<W8LocationTrigger> m_trigger;
};
