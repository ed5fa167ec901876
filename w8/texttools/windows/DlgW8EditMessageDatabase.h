#pragma once
// The Location Messages Editor: the messages of one level, changed and added through the text dialog and
// written as a loose file by "Save Message Database". Modeless from the main window's Level Messages
// menu, or modal in a select mode where the user picks one message (or "&None").

#include "ui/windows/DlgResizableSimpleEditor.h"
#include "w8/texttools/MessageDatabase.h"

#include <memory>

class CExtListCtrl;
class wxDataViewEvent;

class CDlgW8EditMessageDatabase : public CDlgResizableSimpleEditor {
public:
    enum {
        kIdd = 262,
        kIdcList = 1116,
        kIdcSave = 2103,
        kIdcNone = 3,
        kIdcSelect = 2344,
        kIdModify = 32827,
        kIdAdd = 32828,
    };

    explicit CDlgW8EditMessageDatabase(wxWindow* parent = nullptr);
    ~CDlgW8EditMessageDatabase() override;

    // Before the window is made: the level's folder name (the file is "messages\<name>.msg") and the title.
    void SetFile(const std::wstring& levelFolder, const std::wstring& title);
    // Modal pick of one message, preselected; after OK GetSelectedMessage is the choice or -1 for none.
    void SetSelectMode(int preselected);
    int GetSelectedMessage() const { return m_selected; }

    CExtListCtrl* GetList() const { return m_pList; }
    W8MessageDatabase* GetMessages() const { return m_messages.get(); }
    // Modify of a row (row 0 when none), Add.
    void ModifyRow(int row);
    void AddMessage();

protected:
    void CreateControls() override;
    bool OnInitDialog() override;
    bool OnCommand(int id, int code) override;
    bool SaveRecord() override;
    std::wstring GetEntityKindDisplayName() const override;

private:
    void ShowRow(int row);
    void OnContextMenu(wxDataViewEvent& event);
    void OnListKey(wxKeyEvent& event);
    bool ChooseAndEnd(int message);

    std::unique_ptr<W8MessageDatabase> m_messages;
    std::wstring m_path;
    bool m_selectMode = false;
    int m_selected = -1;
    CExtListCtrl* m_pList = nullptr;
};
