#pragma once
// The "Select" dialog through which editors pick one game record of a kind (an item, monster, incident,
// loot, NPC, encounter table, missile, fact, location, picture or sky) or one W8 resource file from the
// archives. "None" (when the opener allows it) chooses nothing; Ctrl with a double click views the
// candidate (opens its editor, or plays a sound) and keeps the picker open.

#include "browsers/EntityPickerRows.h"
#include "platform/windows/Bitmaps.h"
#include "ui/windows/DlgResizing.h"

#include <cstdint>
#include <set>
#include <string>
#include <vector>

class CExtListCtrl;
class wxDataViewEvent;

// The picker on the W8 resource files of a kind (scripts, models, sounds, music), opened at `name`: true
// with the chosen name (empty for "None") in `name` on OK, false and `name` unchanged on Cancel.
bool SelectW8Resource(wxWindow* parent, int kind, bool allowNone, std::wstring& name);

class CDlgSelectEntity : public CDlgResizing {
public:
    enum { kIdd = 214, kIdcNone = 3, kIdcList = 1445, kIdcShowEmptyNames = 3123 };

    CDlgSelectEntity(wxWindow* parent, bool allowNone);
    ~CDlgSelectEntity() override;

    void SetKind(int selectedIndex, EntityKind kind);
    // The name to preselect among resource files.
    void SetInitialName(const std::wstring& name, EntityKind kind);
    // With the flag the title is formatted once more into string formatId (0: "%s to clone").
    void SetOptions(bool titleFormat, unsigned formatId);
    // The store, vocabulary and loot names to list from (the application's by default). Before DoModal.
    void SetSources(CGameData* data, const CTextHelper* text, const CRecordNameFiles* names);

    std::wstring GetSelectedName() const { return m_strSelectedName; }
    int GetSelectedIndex() const { return m_nSelectedIndex; }
    CExtListCtrl* GetList() const { return m_pList; }
    // A double click on the selected row: without Ctrl it chooses, with Ctrl it views.
    void ActivateSelection(bool ctrl);

    // Set directly by the opener before DoModal.
    int m_nHighestIndex = -1;
    EntityPickerFilter m_pfnFilter;

protected:
    void CreateControls() override;
    bool OnInitDialog() override;
    bool OnCommand(int id, int code) override;
    void OnOK() override;
    void OnCancel() override;

private:
    void SetupColumns();
    void FillList();
    void ViewRow(int row);
    EntityPickerQuery Query() const;
    void OnListActivated(wxDataViewEvent& event);

    CExtListCtrl* m_pList = nullptr;
    std::int32_t m_nSelectedIndex = 0;
    std::wstring m_strSelectedName;
    EntityKind m_nKind = kEntityItem;
    CImageList m_images;
    bool m_bAllowNone;
    bool m_bTitleFormat = false;
    unsigned m_nTitleFormatId = 0;
    std::set<std::wstring> m_resourceNames;
    CGameData* m_pData = nullptr;
    const CTextHelper* m_pText = nullptr;
    const CRecordNameFiles* m_pNames = nullptr;
};
