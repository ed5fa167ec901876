#pragma once
// The Interface Strings Editor: the game's interface string list with a search, single strings changed
// through the text dialog (into the data store, saved with all game data), and the string roles moved by
// the row menu. Modeless; there is nothing unsaved in the window itself.

#include "w8/texttools/InterfaceStringsModel.h"
#include "w8/texttools/windows/DlgTextToolFrame.h"

#include <memory>

class CExtListCtrl;
class CToolTipCtrlExt;
class wxCheckBox;
class wxDataViewEvent;
class wxTextCtrl;

class CDlgW8EditStringDatabase : public CDlgTextToolFrame {
public:
    enum {
        kIdd = 221,
        kIdcSearch = 1000,
        kIdcMatchCase = 3081,
        kIdcWholeWords = 3082,
        kIdcFindPrev = 1032,
        kIdcFind = 1004,
        kIdcFindNext = 1031,
        kIdcList = 1116,
        kIdcHelp = 2114,
        kIdModify = 32827,
        // "Assign Roles": role k is command kIdAssignRoleFirst + k.
        kIdAssignRoleFirst = 33000,
    };

    explicit CDlgW8EditStringDatabase(wxWindow* parent = nullptr);
    ~CDlgW8EditStringDatabase() override;

    CExtListCtrl* GetList() const { return m_pList; }
    // The search as the three buttons run it; the found row or -1 (after the "not found" message).
    int FindString(InterfaceStringsModel::SearchStep step);
    // Changes the string of the row through the text dialog.
    void ModifyRow(int row);
    // Ctrl+N in the list.
    void SelectNextRole();

protected:
    void CreateControls() override;
    bool OnInitDialog() override;
    bool OnCommand(int id, int code) override;

private:
    void FillRows();
    void ShowRoleText(int row);
    void SelectOnly(int row);
    void OnContextMenu(wxDataViewEvent& event);
    void OnListKey(wxKeyEvent& event);

    std::unique_ptr<InterfaceStringsModel> m_model;
    std::unique_ptr<CToolTipCtrlExt> m_pToolTips;
    CExtListCtrl* m_pList = nullptr;
    wxTextCtrl* m_pSearch = nullptr;
    wxCheckBox* m_pMatchCase = nullptr;
    wxCheckBox* m_pWholeWords = nullptr;
};
