/*
 * Runs the part of a record browser that does not depend on the kind of record: it sizes the
 * window to its list, keeps the status line in step with the selection and passes an activated row
 * to the derived class. A derived window must call CreateListAndStatusBar while building its
 * controls; until then both pointers are null. OnInitDialog enters the window in the open-window
 * list and OnDestroy takes it out, so the list holds it only in between.
 */
#include "browsers/windows/DlgBrowserFrame.h"

#include "app/AppObjects.h"
#include "app/OpenWindowList.h"
#include "browsers/W8RecordLists.h"
#include "resources/StringIds.h"
#include "ui/windows/ExtListCtrl.h"

#include "app/StringTable.h"

#include <wx/statusbr.h>

#include <algorithm>

namespace {
constexpr int kRowsShown = 20;
} // namespace

CDlgBrowserFrame::CDlgBrowserFrame(unsigned templateId, const std::wstring& dialogName, wxWindow* parent)
    : CDlgResizing(templateId, dialogName, parent) {
    // The status bar brings its own grip.
    m_bSizeGrip = false;
}

CDlgBrowserFrame::~CDlgBrowserFrame() = default;

// Both controls are children of the given parent, which destroys them, so the frame keeps plain
// pointers and deletes nothing.
void CDlgBrowserFrame::CreateListAndStatusBar(wxWindow* parent) {
    m_pList = new CExtListCtrl(parent, kIdcList);
    m_pStatusBar = new wxStatusBar(parent, kIdcStatusBar, wxSTB_SIZEGRIP);
}

bool CDlgBrowserFrame::OnInitDialog() {
    CDlgResizing::OnInitDialog();
    if (COpenWindowList* windows = GetOpenWindowList())
        windows->Add(this);
    // List events travel up to the dialog, so they are bound here and narrowed to the list by its
    // id.
    Bind(wxEVT_DATAVIEW_ITEM_ACTIVATED, &CDlgBrowserFrame::OnActivated, this, kIdcList);
    Bind(wxEVT_DATAVIEW_SELECTION_CHANGED, &CDlgBrowserFrame::OnSelectionChanged, this, kIdcList);
    Bind(wxEVT_ACTIVATE, &CDlgBrowserFrame::OnActivate, this);
    return true;
}

std::wstring CDlgBrowserFrame::GetStatusText() const {
    return m_pStatusBar ? m_pStatusBar->GetStatusText(0).ToStdWstring() : std::wstring();
}

void CDlgBrowserFrame::UpdateStatusText() {
    if (!m_pStatusBar || !m_pList)
        return;
    // A negative result means no selection; the null label then picks the text that only counts
    // rows.
    const int first = m_pList->GetFirstSelectedItem();
    std::wstring label;
    if (first >= 0)
        label = m_pList->GetItemText(first, 0);
    m_pStatusBar->SetStatusText(
        W8BrowserStatusText(m_pList->GetItemCount(), Kind(), first >= 0 ? &label : nullptr), 0);
}

// The row is a position on screen. The record comes from the row's item data, so sorting or
// filtering the list does not change which record opens.
void CDlgBrowserFrame::OpenRow(int row) {
    if (!m_pList || row < 0 || row >= m_pList->GetItemCount())
        return;
    if (!CanOpenRecord()) {
        if (m_pStatusBar)
            m_pStatusBar->SetStatusText(LoadResString(kIdsNoEditorYet), 0);
        return;
    }
    OpenRecord(m_pList->GetItemData(row));
}

void CDlgBrowserFrame::OnFirstShow() {
    if (m_pList) {
        int columns = 0;
        for (int column = 0; column < m_pList->GetListColumnCount(); ++column)
            columns += std::max(m_pList->GetColumnWidth(column), 0);
        const int row = m_pList->GetCharHeight() + 10;
        // The extra row leaves space for the header. With a character height of 16 a row counts
        // 26, and the wanted height is 21 * 26 + 8 = 554.
        const wxSize wanted(columns + wxSystemSettings::GetMetric(wxSYS_VSCROLL_X, this) + 4,
                            (kRowsShown + 1) * row + 8);
        const wxSize now = m_pList->GetSize();
        // The window only grows by what the list lacks, never shrinks, and is capped at the work
        // area.
        const wxSize grow(std::max(wanted.x - now.x, 0), std::max(wanted.y - now.y, 0));
        const wxSize area = GetWorkArea().GetSize();
        SetSize(std::min(GetSize().x + grow.x, area.x), std::min(GetSize().y + grow.y, area.y));
    }
    CDlgResizing::OnFirstShow();
}

void CDlgBrowserFrame::OnActivated(wxDataViewEvent& event) {
    if (event.GetItem().IsOk())
        OpenRow(m_pList->GetFirstSelectedItem());
}

void CDlgBrowserFrame::OnSelectionChanged(wxDataViewEvent& event) {
    UpdateStatusText();
    event.Skip();
}

void CDlgBrowserFrame::OnActivate(wxActivateEvent& event) {
    // A window no longer in the list, as after OnDestroy, must not become the current one.
    if (event.GetActive())
        if (COpenWindowList* windows = GetOpenWindowList(); windows && windows->Contains(this))
            windows->SetCurrent(this);
    event.Skip();
}

void CDlgBrowserFrame::OnDestroy() {
    if (COpenWindowList* windows = GetOpenWindowList())
        windows->Remove(this);
    CDlgResizing::OnDestroy();
}
