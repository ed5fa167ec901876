#pragma once
// The modeless browser of every W8 NPC: one sortable row per NPC with 50 columns, the NPC editor on a
// double-clicked row, and a status line that counts the rows and names the first selected one. The spell
// browser uses the same frame.

#include "browsers/W8RecordLists.h"
#include "browsers/windows/DlgBrowserFrame.h"

#include <functional>
#include <memory>
#include <string>

class wxImageList;

class CDlgW8NPCList : public CDlgBrowserFrame {
public:
    enum { kIdd = 360 };

    explicit CDlgW8NPCList(wxWindow* parent = nullptr);
    ~CDlgW8NPCList() override;

    // Rebuilds the rows from the records.
    void FillRows();

protected:
    // The parts that differ between the NPC and the spell browser.
    int Kind() const override;
    bool CanOpenRecord() const override;
    virtual std::wstring ListNameSuffix() const { return L"NPCList"; }
    virtual std::vector<std::wstring> Headers() const;
    virtual std::vector<int> SortTypes() const;
    virtual std::vector<W8BrowserRow> BuildRows() const;
    virtual void InstallCompare();
    virtual wxImageList* RowImages() { return nullptr; }
    // The key of the record's editor among the openers (EditorOpeners.h).
    virtual int OpenerKey() const;

    void OpenRecord(int index) override;
    void CreateControls() override;
    bool OnInitDialog() override;

    std::unique_ptr<wxImageList> m_pImages;
};
