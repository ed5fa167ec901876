#pragma once
// The window of a location editor page: a panel in the editor's tab control that shows its controller's
// rows in the shared list (control 2064) with the count below it (label 1879, edit 1149), hands the
// list's selection to the controller, and sends the undo keys to the editor. Pages add their own
// controls beside the list and map them onto their controller.

#include "w8/location/W8LocationPageController.h"

#include <wx/panel.h>

#include <functional>
#include <string>
#include <vector>

class CExtListCtrl;
class wxBoxSizer;
class wxMenu;

class CDlgW8LocationBase : public wxPanel {
public:
    enum : int { kIdcList = 2064, kIdcCount = 1149, kIdcCountLabel = 1879 };
    // The usual commands of a page's list (UseListCommands); a page's own menu reuses them.
    enum : int { kCmdModify = 32827, kCmdAddNew = 32828, kCmdDelete = 32829 };

    CDlgW8LocationBase(wxWindow* parent, int dialogId, W8LocationPageController& page);

    CExtListCtrl* GetList() const { return m_list; }
    W8LocationPageController& Page() { return m_page; }
    // The first selected row, or -1.
    int SelectedRow() const;

protected:
    // Builds the list with its columns and the count row; the sizer the page adds its controls to. With a
    // host (a scrolled area of the page), the controls and the sizer belong to it.
    wxBoxSizer* CreateListLayout(const std::vector<std::wstring>& columns, bool singleSelection,
                                 int listId = kIdcList, wxWindow* host = nullptr);
    // Fills a second list of the page from rows, with the selected rows.
    static void FillList(CExtListCtrl& list, const std::vector<W8PageRow>& rows,
                         const std::vector<int>& selected);
    // The location entity picker for one kind, opened at an entity of a level; true with one chosen.
    bool PickEntity(int kind, int& level, std::int32_t& index);
    // The name dialog for an entity name of at most maxLength characters; true on OK.
    bool AskName(std::wstring& name, int maxLength);
    // The rows or their selection changed in the controller: the list follows.
    virtual void OnRowsChanged();
    virtual std::wstring CountText() const;
    // The list's context menu (at the mouse), a double click, and keys pressed in the list. Without
    // UseListCommands they do nothing.
    virtual void OnListMenu();
    virtual void OnListActivated(int row);
    virtual bool OnListKey(int key, bool control);
    // The usual commands of a page's list, handed to run: the menu holds Modify, Add New and Delete, named
    // by parts 0 to 2 of the string menuId (Modify and Delete only with a row selected), then the paste
    // item after a separator when pasteCommand is not 0; a double click on a row runs Modify, and Delete,
    // Insert and Ctrl+E run Delete, Add New and Modify. A page with a menu of its own overrides OnListMenu.
    void UseListCommands(unsigned menuId, int pasteCommand, std::function<void(int command)> run);
    // The same keys and double click for a page whose list menu is its own, with its own commands (Insert
    // does nothing with addCommand 0).
    void UseListKeys(int modifyCommand, int addCommand, int deleteCommand,
                     std::function<void(int command)> run);
    // The keys of another list of the page (the focus in it or in a control inside it): Delete, Insert and
    // Ctrl+E run kCmdDelete, kCmdAddNew and kCmdModify through run.
    void UseSecondListKeys(wxWindow* list, std::function<void(int command)> run);
    // The editor's "Paste %i %s from '%s'" item of a list menu: disabled without copied entities of the
    // page's kind.
    void AddPasteItem(wxMenu& menu, int id);
    // A separator and a submenu of go-to-entity entries (commands from kCmdGoToFirst) under a title;
    // nothing when there are none. The chosen command goes to OnGoToEntityCommand.
    void AppendGoToEntityMenu(wxMenu& menu, const std::wstring& title, std::vector<W8GoToEntry> entries);

public:
    static constexpr int kCmdGoToFirst = 33035;
    // A command of that submenu: the editor shows the entry's page and selects its entity (the General
    // page for a name that names nothing now); false for other commands.
    bool OnGoToEntityCommand(int command);
    const std::vector<W8GoToEntry>& GoToEntities() const { return m_goToEntries; }

protected:
    W8LocationPageController& m_page;
    CExtListCtrl* m_list = nullptr;

private:
    bool m_filling = false;
    std::function<void(int)> m_runListCommand;
    int m_modifyCommand = kCmdModify;
    int m_addCommand = kCmdAddNew;
    int m_deleteCommand = kCmdDelete;
    unsigned m_listMenuId = 0;
    int m_listPasteCommand = 0;
    std::vector<W8GoToEntry> m_goToEntries;
};
