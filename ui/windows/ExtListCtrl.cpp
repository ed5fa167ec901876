/*
 * Keeps a list's columns and rows in its own vectors and lets a data view show them through a
 * virtual model that reads m_rows directly. A column is known by its index in m_columns, which is
 * the view's model column; where the user sees it is a separate matter, answered by
 * GetColumnsOrder. Every change to m_rows is made first and then reported to the model. Sorting
 * reorders m_rows itself, so row numbers change while a row's key stays. Check state changes pass
 * through ChangeCheckState, and column layout is loaded and saved under the list's name.
 */
#include "ui/windows/ExtListCtrl.h"

#include "platform/FormatW.h"
#include "platform/windows/Clipboard.h"
#include "ui/ListColumns.h"
#include "ui/ListSorting.h"

#include <wx/dcclient.h>
#include <wx/imaglist.h>
#include <wx/utils.h>

#include <algorithm>
#include <numeric>
#include <string_view>
#include <unordered_set>

// The rows of the list as the data view reads them: one virtual row per list row, in display order.
class CExtListModel : public wxDataViewVirtualListModel {
public:
    explicit CExtListModel(CExtListCtrl& owner) : wxDataViewVirtualListModel(0), m_owner(owner) {}

    // Builds the value from the owner's row at the moment of asking; nothing is cached here. A row
    // past the end, or a cell its row does not have, gives an empty text.
    void GetValueByRow(wxVariant& variant, unsigned row, unsigned column) const override {
        if (row >= m_owner.m_rows.size()) {
            variant = wxString();
            return;
        }
        const CExtListCtrl::Row& r = m_owner.m_rows[row];
        wxString text = column < r.cells.size() ? wxString(r.cells[column]) : wxString();
        // Only column 0 can carry a check box or an icon; the other columns use the plain text
        // renderer and need a plain string.
        if (column != 0 || (!m_owner.m_checkBoxes && !m_owner.m_images && !m_owner.m_column0IconText)) {
            variant = text;
            return;
        }
        wxBitmapBundle icon;
        // An image number of -1, or one past the loaded icons, leaves the bundle empty and the
        // cell shows its text alone.
        if (r.image >= 0 && std::size_t(r.image) < m_owner.m_icons.size())
            icon = m_owner.m_icons[std::size_t(r.image)];
        if (m_owner.m_checkBoxes)
            variant << wxDataViewCheckIconText(
                text, icon, r.state == CExtListCtrl::kStateChecked ? wxCHK_CHECKED : wxCHK_UNCHECKED);
        else if (m_owner.m_column0IconText)
            variant << wxDataViewCheckIconText(
                text, icon, m_owner.IsRowMarked(int(row)) ? wxCHK_CHECKED : wxCHK_UNCHECKED);
        else
            variant << wxDataViewIconText(text, icon);
    }

    // Accepts only a click on a check box in column 0. The new state is not written here:
    // ChangeCheckState stores it later and refreshes the cell, as a handler may still answer with
    // another state.
    bool SetValueByRow(const wxVariant& variant, unsigned row, unsigned column) override {
        if (column != 0 || !m_owner.m_checkBoxes || row >= m_owner.m_rows.size())
            return false;
        wxDataViewCheckIconText value;
        value << variant;
        int state = value.GetCheckedState() == wxCHK_CHECKED ? CExtListCtrl::kStateChecked
                                                             : CExtListCtrl::kStateUnchecked;
        // The control calls back from inside its own cell editing: let it finish first.
        m_owner.CallAfter([owner = &m_owner, row, state]() {
            // By the time this runs rows may have been removed, so the row number is checked
            // again. The false marks a user's change, which spreads to the other selected rows.
            if (int(row) < owner->GetItemCount())
                owner->ChangeCheckState(int(row), state, false);
        });
        return true;
    }

    // Returning false means default colours. Text and background are set separately, so a cell may
    // have just one of them.
    bool GetAttrByRow(unsigned row, unsigned column, wxDataViewItemAttr& attr) const override {
        if (row >= m_owner.m_rows.size())
            return false;
        const auto& colours = m_owner.m_rows[row].colours;
        auto it = colours.find(int(column));
        if (it == colours.end())
            return false;
        if (it->second.text.IsOk())
            attr.SetColour(it->second.text);
        if (it->second.background.IsOk())
            attr.SetBackgroundColour(it->second.background);
        return true;
    }

    // The rows are already in the order the list sorted them; the view must never reorder them itself.
    int Compare(const wxDataViewItem& a, const wxDataViewItem& b, unsigned, bool ascending) const override {
        int d = int(GetRow(a)) - int(GetRow(b));
        return ascending ? d : -d;
    }

private:
    CExtListCtrl& m_owner;
};

namespace {
// A counter rather than a flag, so scopes may nest: with two open, closing the inner one leaves 1
// and new lists are still created as measure-only.
int gMeasureOnlyScopes = 0;
} // namespace

CExtListCtrl::MeasureOnlyScope::MeasureOnlyScope() {
    ++gMeasureOnlyScopes;
}

CExtListCtrl::MeasureOnlyScope::~MeasureOnlyScope() {
    --gMeasureOnlyScopes;
}

// The measure-only state is read once here and kept for the list's life, even after the scope that
// set it has ended. Such a list keeps its columns in m_columns but adds none to the view.
CExtListCtrl::CExtListCtrl(wxWindow* parent, int id, bool singleSelection, bool withHeader)
    : wxDataViewCtrl(parent, id, wxDefaultPosition, wxDefaultSize,
                     (singleSelection ? wxDV_SINGLE : wxDV_MULTIPLE) | wxDV_ROW_LINES | wxBORDER_THEME |
                         (withHeader ? 0 : wxDV_NO_HEADER)),
      m_model(new CExtListModel(*this)), m_singleSelection(singleSelection),
      m_measureOnly(gMeasureOnlyScopes > 0) {
    AssociateModel(m_model);
    // AssociateModel has taken its own reference; giving up the one from new leaves the view as
    // the owner, and the model goes away with it.
    m_model->DecRef();
    Bind(wxEVT_DATAVIEW_COLUMN_HEADER_CLICK, &CExtListCtrl::OnHeaderClick, this);
    Bind(wxEVT_CHAR_HOOK, &CExtListCtrl::OnCharHook, this);
    Bind(wxEVT_IDLE, &CExtListCtrl::OnIdle, this);
}

CExtListCtrl::~CExtListCtrl() {
    // The layout must be read here, while the view columns still exist; the base class destroys
    // them afterwards.
    SaveColumnLayout();
}

// ---- columns ----

wxDataViewColumn* CExtListCtrl::FindViewColumn(int column) const {
    // The view's columns can stand in another order than m_columns, so the match is made on the
    // model column. Null is a normal answer, for instance in a measure-only list.
    for (unsigned i = 0; i < wxDataViewCtrl::GetColumnCount(); ++i) {
        wxDataViewColumn* c = GetColumn(i);
        if (c && int(c->GetModelColumn()) == column)
            return c;
    }
    return nullptr;
}

// Recreates the view columns so that they appear in the given order of column indexes. Needed
// whenever indexes, order or the renderer of column 0 change, since a view column's model column
// and renderer are given when it is created.
void CExtListCtrl::RebuildColumns(const std::vector<int>& order) {
    for (std::size_t i = 0; i < m_columns.size(); ++i) {
        // The width a user dragged is held only by the view column, which ClearColumns destroys,
        // so it is read first. The -1 ends any wait for an earlier width to be laid out.
        m_columns[i].width = GetColumnWidth(int(i));
        m_columns[i].viewWidthWhenSet = -1;
    }
    ClearColumns();
    for (int index : order)
        AppendViewColumn(index);
    // The new columns carry no sort arrow. The -1 says that there is no previous column to clear.
    if (m_nSortColumn >= 0 && m_nSortState != kSortNone)
        ShowSortArrow(-1);
}

// Adds one view column at the right end. Its model column is the index into m_columns, the link on
// which FindViewColumn, GetColumnsOrder and the model rely.
void CExtListCtrl::AppendViewColumn(int index) {
    if (m_measureOnly)
        return;
    const Column& desc = m_columns[std::size_t(index)];
    wxDataViewRenderer* renderer = CreateColumnRenderer(index);
    renderer->SetAlignment(desc.align | wxALIGN_CENTER_VERTICAL);
    AppendColumn(new wxDataViewColumn(
        desc.title, renderer, unsigned(index), desc.width, wxAlignment(desc.align),
        wxDATAVIEW_COL_RESIZABLE | wxDATAVIEW_COL_REORDERABLE | wxDATAVIEW_COL_SORTABLE));
}

wxDataViewRenderer* CExtListCtrl::CreateColumnRenderer(int column) {
    // Check boxes win over plain icons, as their renderer draws an icon too. The choice has to fit
    // the value type GetValueByRow produces for the same flags.
    if (column == 0 && m_checkBoxes)
        return new wxDataViewCheckIconTextRenderer();
    if (column == 0 && (m_images || m_column0IconText))
        return new wxDataViewIconTextRenderer();
    return new wxDataViewTextRenderer();
}

// Finds a row again after sorting, inserting or deleting has changed the row numbers. Keys come
// from a running counter, so a deleted row's key is not given to a new row; -1 means the row is
// gone.
int CExtListCtrl::FindRowByKey(std::uint64_t key) const {
    for (std::size_t i = 0; i < m_rows.size(); ++i)
        if (m_rows[i].key == key)
            return int(i);
    return -1;
}

// Inserts a column at the clamped index and returns that index. A width of 0 or less means the
// width of the title.
int CExtListCtrl::InsertColumn(int column, const std::wstring& title, int align, int width) {
    column = std::clamp(column, 0, GetListColumnCount());
    // A column added after the others changes no other column's index: it joins the view alone, so
    // that a list of a hundred columns is not rebuilt (nor its order read) a hundred times.
    const bool appended = column == GetListColumnCount();
    std::vector<int> order;
    if (!appended) {
        order = GetColumnsOrder();
        // The order holds column indexes, so those at or after the new one move up and the new
        // column goes to the right end. With order {2, 0, 1} and a column inserted at 1, the
        // result is {3, 0, 2, 1}.
        for (int& c : order)
            if (c >= column)
                ++c;
        order.push_back(column);
    }
    Column desc;
    desc.title = title;
    desc.align = align;
    desc.width = width > 0 ? width : HeaderWidth(title);
    m_columns.insert(m_columns.begin() + column, desc);
    for (Row& row : m_rows)
        if (std::size_t(column) <= row.cells.size())
            row.cells.insert(row.cells.begin() + column, std::wstring());
    if (appended)
        AppendViewColumn(column);
    else
        RebuildColumns(order);
    return column;
}

// Removes the column from the layout, the rows' cells and colours and the sort state, then
// rebuilds the view.
bool CExtListCtrl::DeleteColumn(int column) {
    if (!ValidColumn(column))
        return false;
    std::vector<int> order;
    // The remaining columns keep their places on screen while the indexes above the deleted one
    // drop by one: deleting 0 from {2, 0, 1} leaves {1, 0}.
    for (int c : GetColumnsOrder())
        if (c != column)
            order.push_back(c > column ? c - 1 : c);
    m_columns.erase(m_columns.begin() + column);
    for (Row& row : m_rows) {
        if (std::size_t(column) < row.cells.size())
            row.cells.erase(row.cells.begin() + column);
        // Colours are keyed by column index, so they are gathered under their new keys in a second
        // map instead of being changed while walking the first.
        std::map<int, CellColour> moved;
        for (auto& [c, colour] : row.colours)
            if (c != column)
                moved[c > column ? c - 1 : c] = colour;
        row.colours.swap(moved);
    }
    // The sort follows its column to the new index; if that column itself was deleted the list
    // counts as unsorted.
    if (m_nSortColumn == column)
        m_nSortColumn = -1, m_nSortState = kSortNone;
    else if (m_nSortColumn > column)
        --m_nSortColumn;
    RebuildColumns(order);
    m_model->Reset(unsigned(m_rows.size()));
    return true;
}

std::wstring CExtListCtrl::GetColumnTitle(int column) const {
    return ValidColumn(column) ? m_columns[std::size_t(column)].title : std::wstring();
}

// Returns the view's width, except while a width from SetColumnWidth waits to be laid out. For
// example, after setting 120 on a column the view reports as 80, viewWidthWhenSet is 80 and the
// answer is 120 for as long as the view still says 80.
int CExtListCtrl::GetColumnWidth(int column) const {
    if (!ValidColumn(column))
        return 0;
    const Column& stored = m_columns[std::size_t(column)];
    wxDataViewColumn* c = FindViewColumn(column);
    const int width = c ? c->GetWidth() : 0;
    return width > 0 && width != stored.viewWidthWhenSet ? width : stored.width;
}

bool CExtListCtrl::SetColumnWidth(int column, int width) {
    if (!ValidColumn(column) || width < 0)
        return false;
    Column& stored = m_columns[std::size_t(column)];
    stored.width = width;
    stored.viewWidthWhenSet = -1;
    if (wxDataViewColumn* c = FindViewColumn(column)) {
        // Must be read before SetWidth: it is the old width by which GetColumnWidth and OnIdle
        // tell whether the view has taken the new one.
        stored.viewWidthWhenSet = c->GetWidth();
        m_widthsPending = true;
        c->SetWidth(width);
    }
    return true;
}

// Returns the column indexes from left to right as shown. If the view's columns do not match
// m_columns one to one, as in a measure-only list, the answer is the plain order 0, 1, 2 and so
// on.
std::vector<int> CExtListCtrl::GetColumnsOrder() const {
    std::vector<int> order(m_columns.size(), -1);
    bool complete = wxDataViewCtrl::GetColumnCount() == m_columns.size();
    for (unsigned i = 0; complete && i < wxDataViewCtrl::GetColumnCount(); ++i) {
        wxDataViewColumn* c = GetColumn(i);
        int position = GetColumnPosition(c);
        // A position outside the list or already taken means the view's answer cannot be used as a
        // permutation.
        if (position < 0 || std::size_t(position) >= order.size() || order[std::size_t(position)] != -1)
            complete = false;
        else
            order[std::size_t(position)] = int(c->GetModelColumn());
    }
    if (!complete)
        std::iota(order.begin(), order.end(), 0);
    return order;
}

bool CExtListCtrl::SetColumnsOrder(const std::vector<int>& order) {
    std::vector<std::int32_t> check(order.begin(), order.end());
    // Each column must occur exactly once; otherwise the rebuild would lose or double a view
    // column.
    if (order.size() != m_columns.size() || !IsColumnPermutation(check))
        return false;
    // An unchanged order is left alone, which spares the view a rebuild.
    if (order != GetColumnsOrder())
        RebuildColumns(order);
    return true;
}

// ---- rows ----

int CExtListCtrl::InsertItem(int row, const std::wstring& text, int image) {
    row = std::clamp(row, 0, GetItemCount());
    Row r;
    // At least one cell, so that a list without columns still has a place for the row label.
    r.cells.resize(std::max<std::size_t>(m_columns.size(), 1));
    r.cells[0] = text;
    r.image = image;
    r.key = m_nextRowKey++;
    if (m_checkBoxes)
        r.state = kStateUnchecked;
    m_rows.insert(m_rows.begin() + row, std::move(r));
    // Reported after the insertion, because the model may be asked for the new row at once and
    // reads it from m_rows.
    m_model->RowInserted(unsigned(row));
    return row;
}

bool CExtListCtrl::DeleteItem(int row) {
    if (!ValidRow(row))
        return false;
    m_rows.erase(m_rows.begin() + row);
    m_model->RowDeleted(unsigned(row));
    return true;
}

void CExtListCtrl::DeleteAllItems() {
    m_rows.clear();
    m_model->Reset(0);
}

void CExtListCtrl::SetRows(const std::vector<std::vector<std::wstring>>& cells,
                           const std::vector<std::int32_t>& data) {
    // Replaces all rows and reports them with a single reset instead of one notification per row.
    // Cells beyond the column count are dropped, missing ones become empty and rows without a data
    // value get 0. All rows get new keys, so keys remembered from before no longer match.
    m_rows.clear();
    m_rows.resize(cells.size());
    for (std::size_t i = 0; i < cells.size(); ++i) {
        m_rows[i].cells = cells[i];
        m_rows[i].cells.resize(std::max<std::size_t>(m_columns.size(), 1));
        m_rows[i].data = i < data.size() ? data[i] : 0;
        m_rows[i].state = m_checkBoxes ? kStateUnchecked : 0;
        m_rows[i].key = m_nextRowKey++;
    }
    m_model->Reset(unsigned(m_rows.size()));
}

bool CExtListCtrl::SetItemText(int row, int column, const std::wstring& text) {
    // Column 0 is accepted even when the list has no columns, since it holds the row label.
    if (!ValidRow(row) || column < 0 || (column > 0 && !ValidColumn(column)))
        return false;
    auto& cells = m_rows[std::size_t(row)].cells;
    if (std::size_t(column) >= cells.size())
        cells.resize(std::size_t(column) + 1);
    cells[std::size_t(column)] = text;
    m_model->RowValueChanged(unsigned(row), unsigned(column));
    return true;
}

std::wstring CExtListCtrl::GetItemText(int row, int column) const {
    if (!ValidRow(row) || column < 0)
        return {};
    const auto& cells = m_rows[std::size_t(row)].cells;
    return std::size_t(column) < cells.size() ? cells[std::size_t(column)] : std::wstring();
}

bool CExtListCtrl::SetItemData(int row, std::int32_t data) {
    if (!ValidRow(row))
        return false;
    m_rows[std::size_t(row)].data = data;
    return true;
}

std::int32_t CExtListCtrl::GetItemData(int row) const {
    return ValidRow(row) ? m_rows[std::size_t(row)].data : 0;
}

void CExtListCtrl::SetCellColours(int row, int column, const wxColour& text, const wxColour& background) {
    if (!ValidRow(row) || !ValidColumn(column))
        return;
    // Two invalid colours remove the entry, returning the cell to the default look.
    if (!text.IsOk() && !background.IsOk())
        m_rows[std::size_t(row)].colours.erase(column);
    else
        m_rows[std::size_t(row)].colours[column] = {text, background};
    m_model->RowChanged(unsigned(row));
}

wxColour CExtListCtrl::GetCellTextColour(int row, int column) const {
    if (!ValidRow(row))
        return wxNullColour;
    const auto& colours = m_rows[std::size_t(row)].colours;
    const auto found = colours.find(column);
    return found == colours.end() ? wxNullColour : found->second.text;
}

void CExtListCtrl::SetImageList(wxImageList* images) {
    // Column 0 needs another renderer only when icons appear or disappear; swapping one image list
    // for another just reloads the icons.
    bool rebuild = (m_images == nullptr) != (images == nullptr);
    // The bitmaps are copied into m_icons, but the pointer is kept as well and later asked for the
    // image size, so the image list must live as long as it is set here.
    m_images = images;
    m_icons.clear();
    // Makes SetItemTextGrow work out the icon width again.
    m_nIconWidth = -1;
    if (images)
        for (int i = 0; i < images->GetImageCount(); ++i)
            m_icons.emplace_back(images->GetBitmap(i));
    if (rebuild)
        RebuildColumns(GetColumnsOrder());
    m_model->Reset(unsigned(m_rows.size()));
}

void CExtListCtrl::EnableCheckBoxes(bool enable) {
    if (m_checkBoxes == enable)
        return;
    m_checkBoxes = enable;
    // State 0 stands for no check state yet. Other states are kept, also when the boxes are
    // switched off, so switching them on again brings back the former checks.
    for (Row& row : m_rows)
        if (enable && row.state == 0)
            row.state = kStateUnchecked;
    RebuildColumns(GetColumnsOrder());
    m_model->Reset(unsigned(m_rows.size()));
}

// ---- persistence ----

void CExtListCtrl::SetListName(const std::wstring& name, bool loadNow) {
    m_strListName = name;
    // Loading needs all columns in place, because stored values are asked for by the present
    // column count.
    if (loadNow) {
        LoadColumnOrder();
        LoadColumnWidths();
    }
}

// A stored order that cannot be loaded or is not a permutation is ignored and the current order
// stays.
void CExtListCtrl::LoadColumnOrder() {
    std::vector<std::int32_t> order;
    if (!LoadListColumnValues(m_strListName, L"ColumnOrder", m_columns.size(), order) ||
        !IsColumnPermutation(order))
        return;
    SetColumnsOrder(std::vector<int>(order.begin(), order.end()));
}

void CExtListCtrl::LoadColumnWidths() {
    std::vector<std::int32_t> widths;
    if (!LoadListColumnValues(m_strListName, L"ColumnWidths", m_columns.size(), widths))
        return;
    // Widths are stored by column index, not by place on screen. The mask keeps the low 16 bits,
    // so 65616 becomes 80 and SetColumnWidth is not handed a negative number.
    for (std::size_t i = 0; i < widths.size(); ++i)
        SetColumnWidth(int(i), widths[i] & 0xFFFF);
    m_bWidthsRestored = true;
}

void CExtListCtrl::SaveColumnLayout() {
    // Measure-only lists must not overwrite the layout the user's real list has stored under the
    // same name.
    if (m_measureOnly || m_strListName.empty() || m_columns.empty())
        return;
    std::vector<int> order = GetColumnsOrder();
    SaveListColumnValues(m_strListName, L"ColumnOrder",
                         std::vector<std::int32_t>(order.begin(), order.end()));
    std::vector<std::int32_t> widths;
    for (int i = 0; i < GetListColumnCount(); ++i)
        widths.push_back(GetColumnWidth(i));
    SaveListColumnValues(m_strListName, L"ColumnWidths", widths);
}

// ---- widths ----

int CExtListCtrl::TextWidth(const std::wstring& text) const {
    if (text.empty())
        return 0;
    int w = 0, h = 0;
    GetTextExtent(wxString(text), &w, &h);
    return w;
}

int CExtListCtrl::HeaderWidth(const std::wstring& title) const {
    if (title.empty())
        return 24;
    // Measured in bold, so the title also fits where the header is drawn bold; 24 pixels are added
    // for the space around it.
    const wxFont bold = GetFont().Bold();
    int w = 0, h = 0;
    GetTextExtent(wxString(title), &w, &h, nullptr, nullptr, &bold);
    return w + 24;
}

// Gives the width that fits both the widest cell and the title. A negative mode also keeps it from
// falling below the present width. For example, a widest text of 50 in column 0 with check boxes
// and no images gives 50 + 12 + 24 = 86, unless the title needs more.
int CExtListCtrl::GetAutoColumnWidth(int column, int mode) {
    if (!ValidColumn(column))
        return 0;
    // Each text is measured once: a column of a thousand rows holds few distinct numbers, and measuring
    // is what makes fitting a wide list slow.
    std::unordered_set<std::wstring_view> measured;
    int contents = 0;
    for (const Row& row : m_rows)
        if (std::size_t(column) < row.cells.size())
            if (const std::wstring& text = row.cells[std::size_t(column)]; measured.insert(text).second)
                contents = std::max(contents, TextWidth(text));
    contents += 12 + CellExtraWidth(column);
    int width = std::max(contents, HeaderWidth(m_columns[std::size_t(column)].title));
    if (mode < 0)
        width = std::max(width, GetColumnWidth(column));
    return width;
}

// Space that column 0 needs beside its text: with images 16 wide and check boxes it is 16 + 4 + 24
// = 44.
int CExtListCtrl::CellExtraWidth(int column) const {
    int extra = 0;
    if (column == 0) {
        if (m_images && m_images->GetImageCount() > 0)
            extra += m_images->GetSize().x + 4;
        if (m_checkBoxes)
            extra += 24;
    }
    return extra;
}

// A positive width is given to all columns, 0 fits each to its content, and a negative value fits
// but does not narrow. Returns the number of columns.
int CExtListCtrl::AutoSizeColumns(int width) {
    Freeze();
    for (int i = 0; i < GetListColumnCount(); ++i) {
        int w = width > 0 ? width : GetAutoColumnWidth(i, width);
        if (w != GetColumnWidth(i))
            SetColumnWidth(i, w);
    }
    Thaw();
    return GetListColumnCount();
}

void CExtListCtrl::FitColumnsToClient(int mode) {
    std::vector<int> measured;
    // The content widths are measured for all columns first, as sharing out the client width needs
    // them together.
    for (int i = 0; i < GetListColumnCount(); ++i)
        measured.push_back(GetAutoColumnWidth(i, 0));
    int client = GetClientSize().x;
    std::vector<int> widths = FitColumnsToClientWidths(measured, client, mode);
    Freeze();
    for (std::size_t i = 0; i < widths.size(); ++i)
        SetColumnWidth(int(i), widths[i]);
    Thaw();
}

// Widens each column to at least its title and records the result as its minimum. This starts the
// sequence that SetItemTextGrow continues and ApplyMinimumWidths ends; entry i belongs to column i
// when m_minWidths is empty at the call.
bool CExtListCtrl::FitColumnsToHeaders() {
    if (m_columns.empty())
        return false;
    for (int i = 0; i < GetListColumnCount(); ++i) {
        int w = std::max(GetColumnWidth(i), TextWidth(m_columns[std::size_t(i)].title.substr(0, 2047)) + 12);
        SetColumnWidth(i, w);
        m_minWidths.push_back(w);
    }
    return true;
}

// Sets the text and raises the column's recorded minimum, without touching the width on screen, so
// filling many rows causes no relayout. Without minimums from FitColumnsToHeaders only the text is
// set.
void CExtListCtrl::SetItemTextGrow(int row, int column, const std::wstring& text) {
    if (ValidColumn(column) && std::size_t(column) < m_minWidths.size()) {
        int extra = 12;
        if (column == 0) {
            // The icon width is looked up once and cached. Without images it counts as 4, which
            // gives 4 + 8 = 12, the same margin as in the other columns; 16-pixel icons give 24.
            if (m_nIconWidth < 0)
                m_nIconWidth = (m_images && m_images->GetImageCount() > 0) ? m_images->GetSize().x : 4;
            extra = m_nIconWidth + 8;
        }
        int& minimum = m_minWidths[std::size_t(column)];
        minimum = std::max(minimum, TextWidth(text) + extra);
    }
    SetItemText(row, column, text);
}

// Only widens: a column already wider than its minimum, perhaps by the user's hand, stays as it
// is.
void CExtListCtrl::ApplyMinimumWidths() {
    Freeze();
    for (std::size_t i = 0; i < m_minWidths.size() && int(i) < GetListColumnCount(); ++i)
        if (GetColumnWidth(int(i)) < m_minWidths[i])
            SetColumnWidth(int(i), m_minWidths[i]);
    Thaw();
}

// ---- sorting ----

void CExtListCtrl::SetColumnSortType(int column, int type) {
    // emplace does not overwrite, so the first type set for a column stays in force.
    m_sortTypes.emplace(column, type);
}

void CExtListCtrl::SetCompareCallback(CompareCallback callback, bool allColumns) {
    m_pfnCompare = std::move(callback);
    m_bCompareAllColumns = allColumns;
}

// Compares two rows by their present numbers in m_rows. The result is already turned for the sort
// direction, as DoSort simply puts negative results first; a callback therefore gets the
// direction, 1 for ascending and 2 for descending, and must reverse its answer itself.
int CExtListCtrl::CompareItems(int rowA, int rowB) const {
    if (m_nSortState == kSortNone)
        return 0;
    const int direction = m_nSortState == kSortAscending ? 1 : 2;
    if (m_pfnCompare && (m_bCompareAllColumns || m_nSortType == kSortCallback))
        return m_pfnCompare(rowA, rowB, m_nSortColumn, direction);
    const Row& a = m_rows[std::size_t(rowA)];
    const Row& b = m_rows[std::size_t(rowB)];
    const std::size_t c = std::size_t(m_nSortColumn);
    // A shared empty string lets both branches below yield a reference, so no cell is copied per
    // comparison.
    static const std::wstring empty;
    return CompareListCells(m_nSortType, m_nSortState == kSortAscending,
                            c < a.cells.size() ? a.cells[c] : empty, c < b.cells.size() ? b.cells[c] : empty,
                            a.data, b.data);
}

// Sorts m_rows by the current column and carries the selection and the current row along to their
// new places.
void CExtListCtrl::DoSort() {
    std::vector<int> selected = SelectedRows();
    int current = -1;
    if (wxDataViewItem item = GetCurrentItem(); item.IsOk())
        current = int(m_model->GetRow(item));
    // Row numbers are sorted, not the rows, so m_rows stays in place while a callback looks rows
    // up by number. The sort is stable: rows that compare equal keep the order of the previous
    // sort.
    std::vector<int> index(m_rows.size());
    std::iota(index.begin(), index.end(), 0);
    std::stable_sort(index.begin(), index.end(), [this](int a, int b) { return CompareItems(a, b) < 0; });
    std::vector<bool> wasSelected(m_rows.size(), false);
    for (int row : selected)
        wasSelected[std::size_t(row)] = true;
    std::vector<Row> sorted;
    sorted.reserve(m_rows.size());
    std::vector<int> newSelection;
    int newCurrent = -1;
    // index[i] is the old number of the row that goes to place i. With index {2, 0, 1} and old row
    // 0 selected, new row 1 becomes selected. Each row is moved out exactly once because index is
    // a permutation.
    for (std::size_t i = 0; i < index.size(); ++i) {
        if (wasSelected[std::size_t(index[i])])
            newSelection.push_back(int(i));
        if (index[i] == current)
            newCurrent = int(i);
        sorted.push_back(std::move(m_rows[std::size_t(index[i])]));
    }
    m_rows.swap(sorted);
    m_model->Reset(unsigned(m_rows.size()));
    // The reset makes the view read everything anew, so the selection can only be restored after
    // it, with items for the new row numbers.
    wxDataViewItemArray items;
    for (int row : newSelection)
        items.push_back(m_model->GetItem(unsigned(row)));
    SetSelections(items);
    if (newCurrent >= 0)
        SetCurrentItem(m_model->GetItem(unsigned(newCurrent)));
}

void CExtListCtrl::ShowSortArrow(int previousColumn) {
    if (previousColumn >= 0 && previousColumn != m_nSortColumn)
        if (wxDataViewColumn* c = FindViewColumn(previousColumn))
            c->UnsetAsSortKey();
    if (wxDataViewColumn* c = FindViewColumn(m_nSortColumn))
        c->SetSortOrder(m_nSortState == kSortAscending);
}

// A valid column works like a header click and moves on to the next sort state. A negative one
// sorts again by the present column and direction, for instance after rows were added.
void CExtListCtrl::SortByColumn(int column) {
    if (column < 0) {
        if (m_nSortColumn >= 0 && m_nSortState != kSortNone)
            DoSort();
        return;
    }
    if (!ValidColumn(column))
        return;
    // Must come before m_nSortColumn is overwritten, since the next state depends on whether the
    // same column was sorted before.
    m_nSortState = NextSortState(m_nSortColumn, m_nSortState, column);
    int previous = m_nSortColumn;
    m_nSortColumn = column;
    auto it = m_sortTypes.find(column);
    m_nSortType = it == m_sortTypes.end() ? kSortText : it->second;
    DoSort();
    ShowSortArrow(previous);
}

void CExtListCtrl::OnHeaderClick(wxDataViewEvent& event) {
    wxDataViewColumn* column = event.GetDataViewColumn();
    // The model column is used because the user may have dragged the column to another place.
    if (column)
        SortByColumn(int(column->GetModelColumn()));
    // The list sorts itself; the owner still hears of the click.
    event.Veto();
    // The copy inherits the veto, so it is allowed again before the parent gets it. What the
    // parent does with the copy does not reach the view, which keeps to the veto.
    wxDataViewEvent copy(event);
    copy.Allow();
    copy.SetEventObject(this);
    if (GetParent())
        GetParent()->GetEventHandler()->ProcessEvent(copy);
}

// ---- selection and data ----

std::vector<int> CExtListCtrl::SelectedRows() const {
    wxDataViewItemArray items;
    GetSelections(items);
    std::vector<int> rows;
    for (const wxDataViewItem& item : items)
        if (item.IsOk())
            rows.push_back(int(m_model->GetRow(item)));
    // Sorted so that callers get the rows from top to bottom and GetFirstSelectedItem the topmost
    // one.
    std::sort(rows.begin(), rows.end());
    return rows;
}

int CExtListCtrl::GetFirstSelectedItem() const {
    std::vector<int> rows = SelectedRows();
    return rows.empty() ? -1 : rows.front();
}

// Returns -1 without a selection, which cannot be told apart from a row whose data is -1.
std::int32_t CExtListCtrl::GetSelectedItemData() const {
    int row = GetFirstSelectedItem();
    return row < 0 ? -1 : GetItemData(row);
}

// Appends to the vector without clearing it, as GetSelectedItemsData does; GetAllItemsData clears
// first.
void CExtListCtrl::GetSelectedItems(std::vector<std::int32_t>& rows) const {
    for (int row : SelectedRows())
        rows.push_back(row);
}

void CExtListCtrl::GetSelectedItemsData(std::vector<std::int32_t>& data) const {
    for (int row : SelectedRows())
        data.push_back(GetItemData(row));
}

void CExtListCtrl::GetAllItemsData(std::vector<std::int32_t>& data) const {
    data.clear();
    for (const Row& row : m_rows)
        data.push_back(row.data);
}

bool CExtListCtrl::IsItemSelected(int row) const {
    return ValidRow(row) && IsSelected(m_model->GetItem(unsigned(row)));
}

void CExtListCtrl::SelectItem(int row) {
    if (!ValidRow(row))
        return;
    wxDataViewItem item = m_model->GetItem(unsigned(row));
    // In a list with multiple selection the row is added to those already selected.
    if (m_singleSelection)
        UnselectAll();
    Select(item);
    SetCurrentItem(item);
    EnsureVisible(item);
}

void CExtListCtrl::DeselectItem(int row) {
    // -1 clears the whole selection; other invalid rows are ignored.
    if (row == -1) {
        UnselectAll();
        return;
    }
    if (ValidRow(row))
        Unselect(m_model->GetItem(unsigned(row)));
}

int CExtListCtrl::FindItemByData(std::int32_t value) const {
    // The selected row is tried first, so when several rows share the value the selection does not
    // jump to the first of them.
    int selected = GetFirstSelectedItem();
    if (selected >= 0 && GetItemData(selected) == value)
        return selected;
    for (std::size_t i = 0; i < m_rows.size(); ++i)
        if (m_rows[i].data == value)
            return int(i);
    return -1;
}

int CExtListCtrl::FindItemByText(const std::wstring& text) const {
    for (std::size_t i = 0; i < m_rows.size(); ++i)
        if (!m_rows[i].cells.empty() && m_rows[i].cells[0] == text)
            return int(i);
    return -1;
}

// Moves data values strictly above the threshold: with threshold 4 and delta -1, 5 and 6 become 4
// and 5 while 4 stays.
void CExtListCtrl::ShiftItemData(std::int32_t threshold, std::int32_t delta) {
    for (Row& row : m_rows)
        if (row.data > threshold)
            row.data += delta;
}

int CExtListCtrl::GetItemImage(int row) const {
    return ValidRow(row) ? m_rows[std::size_t(row)].image : -1;
}

void CExtListCtrl::SetItemImage(int row, int image) {
    if (!ValidRow(row))
        return;
    m_rows[std::size_t(row)].image = image;
    m_model->RowValueChanged(unsigned(row), 0);
}

void CExtListCtrl::SetItemInt(int row, int column, int value) {
    SetItemText(row, column, vl::FormatW(L"%i", value));
}

// The value is kept only as text with four decimals, so finer digits are gone when GetItemFloat
// reads it back.
void CExtListCtrl::SetItemFloat(int row, int column, float value) {
    SetItemText(row, column, vl::FormatW(L"%.4f", double(value)));
}

std::int32_t CExtListCtrl::GetItemInt(int row, int column) const {
    return ListTextToInt(GetItemText(row, column));
}

float CExtListCtrl::GetItemFloat(int row, int column) const {
    return ListTextToFloat(GetItemText(row, column));
}

// ---- check states ----

void CExtListCtrl::SetCheckHandlers(CheckChangingHandler changing, CheckPropagatedHandler propagated) {
    m_onCheckChanging = std::move(changing);
    m_onCheckPropagated = std::move(propagated);
}

// The one place where an existing row's check state changes. States run from 0 to 15; others, and
// a state the row already has, are ignored without calling a handler. fromProgram stops the change
// from spreading to the selection, but the changing handler runs either way.
void CExtListCtrl::ChangeCheckState(int row, int state, bool fromProgram) {
    if (!ValidRow(row) || state < 0 || state > 15)
        return;
    int old = m_rows[std::size_t(row)].state;
    if (old == state)
        return;
    // Stored before the handler is called, so the handler already sees the new state. Its answer
    // replaces the state if it lies in 0 to 15; answering with the old state undoes the change.
    m_rows[std::size_t(row)].state = state;
    if (m_onCheckChanging) {
        int answer = m_onCheckChanging(row, old, state);
        if (answer != state && answer >= 0 && answer <= 15)
            m_rows[std::size_t(row)].state = answer;
    }
    m_model->RowValueChanged(unsigned(row), 0);
    // A click on a row outside the selection changes that row alone.
    if (fromProgram || !IsItemSelected(row))
        return;
    for (int other : SelectedRows()) {
        if (other == row)
            continue;
        // A row already in this state is not changed, yet it is still reported, so the owner hears
        // of it too.
        if (m_rows[std::size_t(other)].state == state) {
            if (m_onCheckPropagated)
                m_onCheckPropagated(other, state, state);
        } else {
            // Passing true keeps the call from spreading again; otherwise each selected row would
            // start its own round.
            ChangeCheckState(other, state, true);
        }
    }
}

void CExtListCtrl::SetItemStateSilently(int row, bool checked) {
    // The true only keeps the selected rows from following; the changing handler is still called.
    ChangeCheckState(row, checked ? kStateChecked : kStateUnchecked, true);
}

void CExtListCtrl::SetCheckState(int row, int state) {
    ChangeCheckState(row, state, true);
}

int CExtListCtrl::GetCheckState(int row) const {
    return ValidRow(row) ? m_rows[std::size_t(row)].state : 0;
}

void CExtListCtrl::ToggleCheck(int row) {
    // Any state other than checked becomes checked. Passed as a user's change, so the other
    // selected rows follow.
    if (ValidRow(row))
        ChangeCheckState(row, GetCheckState(row) == kStateChecked ? kStateUnchecked : kStateChecked, false);
}

// ---- copy and keys ----

std::wstring CExtListCtrl::GetCopyText() const {
    if (m_rows.empty())
        return {};
    std::vector<int> rows = SelectedRows();
    // With nothing selected the whole list is copied.
    if (rows.empty()) {
        rows.resize(m_rows.size());
        std::iota(rows.begin(), rows.end(), 0);
    }
    std::vector<std::wstring> headers;
    for (const Column& c : m_columns)
        headers.push_back(c.title);
    std::vector<std::vector<std::wstring>> cells;
    for (int row : rows)
        cells.push_back(m_rows[std::size_t(row)].cells);
    // Headers and cells are handed over by column index; the order makes the text follow the
    // columns as shown.
    std::vector<int> order = GetColumnsOrder();
    // A list without columns still copies its row labels.
    if (order.empty())
        order.push_back(0);
    return BuildListCopyText(headers, cells, order);
}

void CExtListCtrl::CopySelectionToClipboard() {
    wxBusyCursor wait;
    std::wstring text = GetCopyText();
    // An empty list leaves the clipboard as it was.
    if (!text.empty())
        vl::SetClipboardText(text);
}

// Once the view has laid a set width out, its width is the column's again (a drag by the user included).
void CExtListCtrl::OnIdle(wxIdleEvent& event) {
    event.Skip();
    if (!m_widthsPending)
        return;
    // The view's columns once, in their order (looking each up by its model column walks them all).
    m_widthsPending = false;
    // Columns missing from the view stay at -1, which differs from any recorded width and so ends
    // their wait below.
    std::vector<int> viewWidths(m_columns.size(), -1);
    for (unsigned i = 0; i < wxDataViewCtrl::GetColumnCount(); ++i)
        if (wxDataViewColumn* c = GetColumn(i); c && c->GetModelColumn() < viewWidths.size())
            viewWidths[c->GetModelColumn()] = c->GetWidth();
    for (std::size_t i = 0; i < m_columns.size(); ++i) {
        Column& column = m_columns[i];
        if (column.viewWidthWhenSet < 0)
            continue;
        // A width other than the recorded one shows that the view has moved on. While it is still
        // the same, the flag is set again and the next idle event looks once more.
        if (viewWidths[i] != column.viewWidthWhenSet)
            column.viewWidthWhenSet = -1;
        else
            m_widthsPending = true;
    }
}

// Returning without Skip consumes the key, so the view does not act on it as well; keys not
// handled here, such as the arrows, are passed on.
void CExtListCtrl::OnCharHook(wxKeyEvent& event) {
    const int key = event.GetKeyCode();
    if (event.RawControlDown() && !event.AltDown() && !event.ShiftDown()) {
        if (key == 'A') {
            // Ctrl+A is consumed in a single-selection list too, but selects nothing there.
            if (!m_singleSelection)
                SelectAll();
            return;
        }
        if (key == 'C' || key == WXK_INSERT) {
            CopySelectionToClipboard();
            return;
        }
        if (key == WXK_SPACE) {
            // Ctrl+Space adds the current row to the selection or takes it out, leaving the other
            // rows alone.
            wxDataViewItem item = GetCurrentItem();
            if (item.IsOk()) {
                if (IsSelected(item))
                    Unselect(item);
                else
                    Select(item);
            }
            return;
        }
    }
    // Plain Space toggles the current row's check box. Without check boxes or a current row it
    // goes on to the view.
    if (key == WXK_SPACE && !event.HasAnyModifiers() && m_checkBoxes) {
        wxDataViewItem item = GetCurrentItem();
        if (item.IsOk()) {
            ToggleCheck(int(m_model->GetRow(item)));
            return;
        }
    }
    event.Skip();
}
