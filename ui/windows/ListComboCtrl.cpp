/*
 * Draws and runs the drop-downs in the first column of a report list. The choices sit in a map by
 * row key; a row found there counts as marked, and the renderer draws a button for it. A click
 * goes from ActivateCell through a queued call to OpenRowChoices, whose menu gives an index to
 * PickRowChoice, and that stores the index and rewrites the row's text and picture.
 */
#include "ui/windows/ListComboCtrl.h"

#include <wx/dc.h>
#include <wx/imaglist.h>
#include <wx/menu.h>
#include <wx/renderer.h>

namespace {

// GetSize, Render and CellExtraWidth share this width, so the room kept beside the text matches
// the button drawn there.
const int kArrowWidth = 16;

// Column 0: picture and text as usual, and an arrow at the right end of rows that have a drop-down;
// a click on such a row's cell opens it.
class ListComboRenderer : public wxDataViewCustomRenderer {
public:
    explicit ListComboRenderer(CListComboCtrl& list)
        : wxDataViewCustomRenderer("wxDataViewCheckIconText", wxDATAVIEW_CELL_ACTIVATABLE), m_list(list) {}
    bool SetValue(const wxVariant& value) override {
        m_value << value;
        return true;
    }
    bool GetValue(wxVariant& value) const override {
        value << m_value;
        return true;
    }
    // A text 50 wide and 13 high asks for 50 + 24 + 16 = 90 by 16 + 2 = 18.
    wxSize GetSize() const override {
        wxSize text = GetTextExtent(m_value.GetText());
        return wxSize(text.x + 24 + kArrowWidth, std::max(text.y, 16) + 2);
    }
    bool Render(wxRect cell, wxDC* dc, int state) override {
        int x = 0;
        wxBitmap icon = m_value.GetBitmapBundle().GetBitmap(wxSize(16, 16));
        if (icon.IsOk()) {
            dc->DrawBitmap(icon, cell.x, cell.y + (cell.height - icon.GetHeight()) / 2, true);
            x = icon.GetWidth() + 4;
        }
        // The text rectangle is narrowed in rows without a button too, so long texts end at the
        // same place in the whole column.
        RenderText(m_value.GetText(), x, wxRect(cell.x, cell.y, cell.width - kArrowWidth, cell.height), dc,
                   state);
        if (m_value.GetCheckedState() == wxCHK_CHECKED)
            wxRendererNative::Get().DrawComboBoxDropButton(
                GetView(), *dc, wxRect(cell.GetRight() - kArrowWidth, cell.y, kArrowWidth, cell.height));
        return true;
    }
    bool ActivateCell(const wxRect& cell, wxDataViewModel* model, const wxDataViewItem& item, unsigned,
                      const wxMouseEvent*) override {
        const auto* list = dynamic_cast<const wxDataViewListModel*>(model);
        if (!list)
            return false;
        int row = int(list->GetRow(item));
        if (!m_list.HasRowButton(row))
            return false;
        // The menu runs its own event loop and a pick changes this very cell, so opening waits
        // until the click has been handled. The cell is captured by value because the reference
        // may not outlive this call.
        m_list.CallAfter([list = &m_list, row, cell]() { list->OpenRowChoices(row, cell); });
        return true;
    }

private:
    CListComboCtrl& m_list;
    // The list marks rows that have a drop-down as "checked".
    wxDataViewCheckIconText m_value;
};

} // namespace

CListComboCtrl::CListComboCtrl(wxWindow* parent, int id) : CExtListCtrl(parent, id, true) {
    m_column0IconText = true;
}

int CListComboCtrl::CellExtraWidth(int column) const {
    return CExtListCtrl::CellExtraWidth(column) + (column == 0 ? kArrowWidth : 0);
}

wxDataViewRenderer* CListComboCtrl::CreateColumnRenderer(int column) {
    if (column == 0)
        return new ListComboRenderer(*this);
    return CExtListCtrl::CreateColumnRenderer(column);
}

// A key of 0 means there is no row to attach to. emplace leaves an existing entry alone, and the
// result is true then as well.
bool CListComboCtrl::AddRowButton(int row, const ListComboChoices& choices) {
    std::uint64_t key = GetRowKey(row);
    if (key == 0)
        return false;
    m_choices.emplace(key, choices);
    Refresh();
    return true;
}

void CListComboCtrl::RemoveRowButtons() {
    m_choices.clear();
    Refresh();
}

bool CListComboCtrl::HasRowButton(int row) const {
    return GetRowChoices(row) != nullptr;
}

// The pointer leads into the map: it stays good while other rows are added, but not past
// RemoveRowButtons.
const ListComboChoices* CListComboCtrl::GetRowChoices(int row) const {
    auto it = m_choices.find(GetRowKey(row));
    return it == m_choices.end() ? nullptr : &it->second;
}

int CListComboCtrl::GetRowValue(int row) const {
    const ListComboChoices* choices = GetRowChoices(row);
    return choices ? choices->selected : 0;
}

// With three choices the indexes 0 to 2 are taken; -1 or 3 changes nothing and gives false.
bool CListComboCtrl::PickRowChoice(int row, int index) {
    auto it = m_choices.find(GetRowKey(row));
    if (it == m_choices.end() || index < 0 || index >= it->second.Count())
        return false;
    it->second.selected = index;
    SetItemText(row, 0, it->second.texts[std::size_t(index)]);
    SetItemImage(row, it->second.images[std::size_t(index)]);
    SetFocus();
    return true;
}

void CListComboCtrl::BuildRowChoicesMenu(const ListComboChoices& choices, wxMenu& menu) const {
    wxImageList* images = GetImageList();
    for (int i = 0; i < choices.Count(); ++i) {
        const int image = std::size_t(i) < choices.images.size() ? choices.images[std::size_t(i)] : -1;
        const bool withPicture = images && image >= 0 && image < images->GetImageCount();
        // Menus draw a picture or a check mark, not both: the pictured entries show their picture.
        auto* item = new wxMenuItem(&menu, 1 + i, wxString(choices.texts[std::size_t(i)]), wxEmptyString,
                                    withPicture ? wxITEM_NORMAL : wxITEM_CHECK);
        if (withPicture)
            item->SetBitmap(images->GetBitmap(image));
        menu.Append(item);
        if (!withPicture)
            item->Check(i == choices.selected);
    }
}

void CListComboCtrl::OpenRowChoices(int row, const wxRect& cell) {
    const ListComboChoices* choices = GetRowChoices(row);
    if (!choices || choices->Count() == 0)
        return;
    wxMenu menu;
    BuildRowChoicesMenu(*choices, menu);
    int picked = GetPopupMenuSelectionFromUser(menu, wxPoint(cell.x, cell.GetBottom()));
    // Entry ids start at 1, so a picked 3 is index 2, and a dismissed menu gives the negative
    // wxID_NONE. PickRowChoice looks the row up again instead of relying on the pointer held while
    // the menu was open.
    if (picked >= 1)
        PickRowChoice(row, picked - 1);
}
