#pragma once
// The modeless browser of every W8 NPC: one sortable row per NPC with 50 columns, the NPC editor on a
// double-clicked row, and a status line that counts the rows and names the first selected one. The spell
// browser uses the same frame.

#include "browsers/W8RecordLists.h"
#include "ui/windows/DlgResizing.h"

#include <functional>
#include <memory>
#include <string>

class CExtListCtrl;
class CGameData;
class CTextHelper;
class wxDataViewEvent;
class wxImageList;
class wxStatusBar;

class CDlgW8NPCList : public CDlgResizing {
public:
    enum { kIdd = 360, kIdcList = 1116, kIdcStatusBar = 1 };
    // Opens the record's editor modally over parent.
    using EditorOpener = std::function<void(wxWindow* parent, int index)>;

    explicit CDlgW8NPCList(wxWindow* parent = nullptr);
    ~CDlgW8NPCList() override;

    // The opener of the NPC editor; the editor's owner installs it.
    static void SetEditorOpener(EditorOpener opener);

    CExtListCtrl* GetList() const { return m_pList; }
    wxStatusBar* GetStatusBar() const { return m_pStatusBar; }
    std::wstring GetStatusText() const;
    // Rebuilds the rows from the records.
    void FillRows();
    // What a double-click on a row does.
    void OpenRow(int row);
    // True when the column widths were fitted to the rows (no stored widths were found).
    bool HasAutoSized() const { return m_bAutoSized; }

protected:
    // The parts that differ between the NPC and the spell browser.
    virtual int Kind() const;
    virtual std::wstring ListNameSuffix() const { return L"NPCList"; }
    virtual std::vector<std::wstring> Headers() const;
    virtual std::vector<int> SortTypes() const;
    virtual std::vector<W8BrowserRow> BuildRows() const;
    virtual void InstallCompare();
    virtual wxImageList* RowImages() { return nullptr; }
    virtual const EditorOpener& Opener() const;

    void CreateControls() override;
    bool OnInitDialog() override;
    void OnOK() override {} // Enter does not close the browser
    void OnCancel() override { DestroyWindow(); }
    void OnDestroy() override;

    CExtListCtrl* m_pList = nullptr;
    std::unique_ptr<wxImageList> m_pImages;
    wxStatusBar* m_pStatusBar = nullptr;
    bool m_bAutoSized = false;

private:
    void UpdateStatusText();
    void OnActivated(wxDataViewEvent& event);
    void OnSelectionChanged(wxDataViewEvent& event);
    void OnActivate(wxActivateEvent& event);
};
