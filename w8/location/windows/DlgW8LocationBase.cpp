/*
 * Shows the rows of a page controller in a list with a count below it, and turns what the user
 * does there into commands. The controller holds the rows and the selection: its rows listener
 * refills the list, and a selection made in the list goes back to it, with m_filling keeping the
 * two from echoing each other. A page built on this panel creates the list first, then registers
 * the callback that serves the context menu, the list keys and row activation. Helpers for picking
 * an entity, asking for a name, pasting and jumping to related entities complete it.
 */
#include "w8/location/windows/DlgW8LocationBase.h"

#include "app/AppObjects.h"
#include "app/EntityKinds.h"
#include "app/StringTable.h"
#include "app/TextHelper.h"
#include "platform/FormatW.h"
#include "resources/StringIds.h"
#include "ui/windows/DialogHelpers.h"
#include "ui/windows/DlgModifyName.h"
#include "ui/windows/ExtListCtrl.h"
#include "ui/windows/MenuEx.h"
#include "ui/windows/SharedImageLists.h"
#include "w8/levels/windows/DlgW8SelectLocationEntity.h"
#include "w8/location/W8EntityClipboard.h"
#include "w8/location/windows/DlgW8EditLocation.h"

#include <wx/menu.h>
#include <wx/sizer.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>

CDlgW8LocationBase::CDlgW8LocationBase(wxWindow* parent, int dialogId, W8LocationPageController& page)
    : wxPanel(parent, wxID_ANY), m_page(page) {
    (void)dialogId;
    m_page.SetRowsListener([this] { OnRowsChanged(); });
    // The undo keys go on to the editor, which takes them wherever the focus is in its window.
    Bind(wxEVT_CHAR_HOOK, [this](wxKeyEvent& event) {
        const int key = event.GetKeyCode();
        const bool control = event.ControlDown();
        if (CDlgW8EditLocation::UndoKeyCommand(event)) {
            event.Skip();
            return;
        }
        // The focus may sit on a child window of the list control rather than on the control
        // itself, so the parent is tested too. Keys pressed elsewhere in the panel, such as Delete
        // in an edit box, must not reach the list commands.
        if (m_list && (FindFocus() == m_list || (FindFocus() && FindFocus()->GetParent() == m_list)) &&
            OnListKey(key, control))
            return;
        event.Skip();
    });
}

// Builds the list and its count row on host, or on the panel itself when host is null, and
// installs the sizer there. The sizer is returned so that the caller can add more to it; the host
// already owns it.
wxBoxSizer* CDlgW8LocationBase::CreateListLayout(const std::vector<std::wstring>& columns,
                                                 bool singleSelection, int listId, wxWindow* host) {
    if (!host)
        host = this;
    m_list = new CExtListCtrl(host, listId, singleSelection);
    for (std::size_t column = 0; column < columns.size(); ++column)
        m_list->InsertColumn(int(column), columns[column]);
    // Selection changes made by FillList raise this event too. Without the m_filling test they
    // would reach the controller as choices of the user, half way through a refill.
    m_list->Bind(wxEVT_DATAVIEW_SELECTION_CHANGED, [this](wxDataViewEvent&) {
        if (m_filling)
            return;
        std::vector<std::int32_t> rows;
        m_list->GetSelectedItems(rows);
        m_page.OnListSelectionChanged(std::vector<int>(rows.begin(), rows.end()));
    });
    m_list->Bind(wxEVT_DATAVIEW_ITEM_ACTIVATED, [this](wxDataViewEvent&) { OnListActivated(SelectedRow()); });
    m_list->Bind(wxEVT_DATAVIEW_ITEM_CONTEXT_MENU, [this](wxDataViewEvent&) { OnListMenu(); });
    const std::wstring plural = GetEntityKindName(EntityKind(m_page.GetDisplayEntityKind()), true);
    auto* count = new wxBoxSizer(wxHORIZONTAL);
    count->Add(MakeLabel(host, vl::FormatW(LoadResString(kIdsAmountOf), plural.c_str()), kIdcCountLabel), 0,
               wxALIGN_CENTER_VERTICAL | wxRIGHT, 4);
    count->Add(MakeReadOnlyEdit(host, kIdcCount, 60), 0, wxALIGN_CENTER_VERTICAL);
    auto* sizer = new wxBoxSizer(wxVERTICAL);
    sizer->Add(m_list, 1, wxEXPAND | wxALL, 4);
    sizer->Add(count, 0, wxLEFT | wxRIGHT | wxBOTTOM, 4);
    host->SetSizer(sizer);
    return sizer;
}

// Reads the controller's selection, not the list's. With several rows selected the first one
// counts, and -1 means none.
int CDlgW8LocationBase::SelectedRow() const {
    return m_page.SelectedRows().empty() ? -1 : m_page.SelectedRows().front();
}

std::wstring CDlgW8LocationBase::CountText() const {
    return std::to_wstring(m_page.Rows().size());
}

namespace {

// Compares the data and the image before the texts. Only the columns the row has cells for are
// compared.
bool ItemShowsRow(const CExtListCtrl& list, int item, const W8PageRow& row) {
    if (list.GetItemData(item) != row.data || list.GetItemImage(item) != row.image)
        return false;
    for (std::size_t column = 0; column < row.cells.size(); ++column)
        if (list.GetItemText(item, int(column)) != row.cells[column])
            return false;
    return true;
}

} // namespace

// Brings the list in line with rows while changing as little as possible, then selects the wanted
// rows. For example, with 5 items and 4 rows where row 2 was deleted, items 0 and 1 still match,
// item 2 is removed, and the later items are corrected only where they differ.
void CDlgW8LocationBase::FillList(CExtListCtrl& list, const std::vector<W8PageRow>& rows,
                                  const std::vector<int>& wanted) {
    const int items = list.GetItemCount(), count = int(rows.size());
    // One row more or less (an entity added, deleted or put back): that row alone comes or goes, and the
    // rows after it are rewritten where they differ. A full refill when the rows differ in number
    // otherwise, or in data; else the cells are rewritten.
    bool refilled = false;
    if (items > 0 && count > 0 && (items == count + 1 || items + 1 == count)) {
        int at = 0;
        // Finds the first item that differs, which is where the row came or went. If all the
        // shared ones match, the change is at the end: 3 items against 4 rows stops at 3, a valid
        // index for the insertion below.
        while (at < std::min(items, count) && ItemShowsRow(list, at, rows[std::size_t(at)]))
            ++at;
        if (items > count) {
            list.DeleteItem(at);
        } else {
            list.InsertItem(at, L"", rows[std::size_t(at)].image);
            list.SetItemData(at, rows[std::size_t(at)].data);
        }
        // Rows behind the change may carry other data or images than before, so both are checked
        // from there on. The texts follow in the common loop below, which also fills the cells of
        // an inserted row.
        for (int i = at; i < count; ++i) {
            if (list.GetItemData(i) != rows[std::size_t(i)].data)
                list.SetItemData(i, rows[std::size_t(i)].data);
            if (list.GetItemImage(i) != rows[std::size_t(i)].image)
                list.SetItemImage(i, rows[std::size_t(i)].image);
        }
    } else {
        // With equal counts, the data values decide whether the items still stand for the same
        // rows. A single difference leads to a full refill.
        bool same = items == count;
        for (std::size_t i = 0; same && i < rows.size(); ++i)
            same = list.GetItemData(int(i)) == rows[i].data;
        if (!same) {
            list.DeleteAllItems();
            for (const W8PageRow& row : rows) {
                const int item =
                    list.InsertItem(list.GetItemCount(), row.cells.empty() ? L"" : row.cells[0], row.image);
                list.SetItemData(item, row.data);
            }
            refilled = true;
        }
    }
    // A refill has already set column 0 on insertion, so it starts at column 1 here. Otherwise
    // every cell is compared and written only when its text differs.
    for (std::size_t i = 0; i < rows.size(); ++i)
        for (std::size_t column = refilled ? 1 : 0; column < rows[i].cells.size(); ++column)
            if (list.GetItemText(int(i), int(column)) != rows[i].cells[column])
                list.SetItemText(int(i), int(column), rows[i].cells[column]);
    // Columns are sized only after a full refill, so small updates leave the widths alone.
    if (refilled)
        list.AutoSizeColumns();
    std::vector<std::int32_t> selected;
    list.GetSelectedItems(selected);
    // The comparison respects order, and an equal selection is left untouched.
    if (std::vector<int>(selected.begin(), selected.end()) != wanted) {
        list.UnselectAll();
        for (int row : wanted)
            list.SelectItem(row);
    }
}

// Changes reported before CreateListLayout has run are ignored, since there is no list to fill
// yet.
void CDlgW8LocationBase::OnRowsChanged() {
    if (!m_list)
        return;
    m_filling = true;
    FillList(*m_list, m_page.Rows(), m_page.SelectedRows());
    SetDlgItemTextStr(this, kIdcCount, CountText());
    m_filling = false;
}

// level and index carry the starting choice in and the picked entity out. Both stay unchanged when
// the dialog is cancelled. The picker is given the PVL and STS data held by the editor for its own
// location.
bool CDlgW8LocationBase::PickEntity(int kind, int& level, std::int32_t& index) {
    CDlgW8SelectLocationEntity picker(this);
    picker.Init(level, "", index, kind);
    W8LocationEntitySource source;
    source.pvl = &m_page.Editor().GetPVL();
    source.sts = &m_page.Editor().GetSTS();
    picker.SetSource(m_page.Editor().GetLocation(), source);
    if (picker.DoModal() != vl::kIdcOk)
        return false;
    level = picker.GetLevel();
    index = picker.GetIndex();
    return true;
}

// Returns false on cancel and leaves name as it was.
bool CDlgW8LocationBase::AskName(std::wstring& name, int maxLength) {
    CDlgModifyName dialog(this);
    dialog.SetName(name, maxLength);
    dialog.m_hint = CDlgModifyName::SymbolHint::kHidden;
    if (dialog.DoModal() != vl::kIdcOk)
        return false;
    name = dialog.GetEditedName();
    return true;
}

// Sets up the context menu; a pasteCommand of 0 leaves the paste item out. The callback is shared
// with UseListKeys, so the later of the two calls decides which one runs for both.
void CDlgW8LocationBase::UseListCommands(unsigned menuId, int pasteCommand, std::function<void(int)> run) {
    m_listMenuId = menuId;
    m_listPasteCommand = pasteCommand;
    m_runListCommand = std::move(run);
}

void CDlgW8LocationBase::OnListMenu() {
    if (!m_runListCommand)
        return;
    wxMenu menu;
    const bool selected = SelectedRow() >= 0;
    // The order must match the parts of the menu string, as i picks the label. Without a selected
    // row only Add New is offered, still with its own label, part 1.
    const int commands[] = {kCmdModify, kCmdAddNew, kCmdDelete};
    for (int i = 0; i < 3; ++i)
        if (selected || commands[i] == kCmdAddNew)
            menu.Append(vl::MenuIdFromCommand(commands[i]), LoadResStringPart(m_listMenuId, i));
    if (m_listPasteCommand) {
        menu.AppendSeparator();
        AddPasteItem(menu, m_listPasteCommand);
    }
    if (const int chosen = TrackPopupMenuAt(this, menu))
        m_runListCommand(chosen);
}

// Sets the commands that the keys and row activation send. An addCommand of 0 leaves Insert
// unhandled.
void CDlgW8LocationBase::UseListKeys(int modifyCommand, int addCommand, int deleteCommand,
                                     std::function<void(int)> run) {
    m_runListCommand = std::move(run);
    m_modifyCommand = modifyCommand;
    m_addCommand = addCommand;
    m_deleteCommand = deleteCommand;
}

// Gives another list on the panel its own callback with the fixed commands. wxWidgets calls the
// handler bound last first, so keys not used here are skipped on to the constructor's handler.
void CDlgW8LocationBase::UseSecondListKeys(wxWindow* list, std::function<void(int)> run) {
    Bind(wxEVT_CHAR_HOOK, [this, list, run = std::move(run)](wxKeyEvent& event) {
        wxWindow* focus = FindFocus();
        if (focus && (focus == list || focus->GetParent() == list)) {
            const int key = event.GetKeyCode();
            const int command = key == WXK_DELETE                   ? kCmdDelete
                                : key == WXK_INSERT                 ? kCmdAddNew
                                : event.ControlDown() && key == 'E' ? kCmdModify
                                                                    : 0;
            if (command) {
                run(command);
                return;
            }
        }
        event.Skip();
    });
}

void CDlgW8LocationBase::OnListActivated(int row) {
    if (m_runListCommand && row >= 0)
        m_runListCommand(m_modifyCommand);
}

// True means the key was used and goes no further; false lets the caller pass it on.
bool CDlgW8LocationBase::OnListKey(int key, bool control) {
    if (!m_runListCommand)
        return false;
    if (key == WXK_DELETE)
        m_runListCommand(m_deleteCommand);
    else if (key == WXK_INSERT && m_addCommand)
        m_runListCommand(m_addCommand);
    else if (control && key == 'E')
        m_runListCommand(m_modifyCommand);
    else
        return false;
    return true;
}

// Adds a disabled plain Paste item when the clipboard holds nothing of the page's kind. Otherwise
// the label gives the count, the kind and the source level, with the plural name from 2 up.
// Without a text helper the location number stands in for the level name.
void CDlgW8LocationBase::AddPasteItem(wxMenu& menu, int id) {
    const W8EntityClipboard& clipboard = GetW8EntityClipboard();
    const int count = clipboard.GetCopiedCount(m_page.GetEntityKind());
    wxMenuItem* item = menu.Append(vl::MenuIdFromCommand(id), LoadResString(kIdsPaste));
    if (count <= 0) {
        item->Enable(false);
        return;
    }
    const CTextHelper* helper = GetTextHelper();
    const std::wstring level = helper ? helper->GetLevelName(clipboard.GetCopiedLocation())
                                      : std::to_wstring(clipboard.GetCopiedLocation());
    item->SetItemLabel(vl::FormatW(LoadResString(kIdsPasteFrom), count,
                                   GetEntityKindName(EntityKind(m_page.GetEntityKind()), count >= 2).c_str(),
                                   level.c_str()));
}

void CDlgW8LocationBase::AppendGoToEntityMenu(wxMenu& menu, const std::wstring& title,
                                              std::vector<W8GoToEntry> entries) {
    // The entries are kept because the chosen command arrives later and carries only a position.
    // An empty list still replaces the old entries, so that their commands no longer match.
    m_goToEntries = std::move(entries);
    if (m_goToEntries.empty())
        return;
    // One image list serves all panels and is built on first use.
    static CImageList images;
    if (images.GetImageCount() == 0)
        BuildW8ImageList(images);
    auto* submenu = new wxMenu;
    for (std::size_t i = 0; i < m_goToEntries.size(); ++i) {
        auto* item =
            new wxMenuItem(submenu, vl::MenuIdFromCommand(kCmdGoToFirst + int(i)), m_goToEntries[i].text);
        if (m_goToEntries[i].icon >= 0 && m_goToEntries[i].icon < images.GetImageCount())
            item->SetBitmap(images.GetBitmap(m_goToEntries[i].icon));
        submenu->Append(item);
    }
    menu.AppendSeparator();
    menu.AppendSubMenu(submenu, title);
}

// Maps a command back to its entry: kCmdGoToFirst + 2 means entry 2. False tells the caller that
// the command is outside the current entries.
bool CDlgW8LocationBase::OnGoToEntityCommand(int command) {
    const int entry = command - kCmdGoToFirst;
    if (entry < 0 || std::size_t(entry) >= m_goToEntries.size())
        return false;
    // A copy keeps the choice valid even if the jump leads to m_goToEntries being replaced.
    const W8GoToEntry chosen = m_goToEntries[std::size_t(entry)];
    m_page.Editor().GoToEntity(chosen.kind, chosen.index);
    return true;
}
