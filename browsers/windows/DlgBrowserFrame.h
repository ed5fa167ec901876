#pragma once
// The frame every record browser shares: a report list over a status line that counts the rows and names
// the first selected one, the record's editor on a double-clicked row, and a place in the open-window
// list while the browser is open. Enter does not close a browser; Escape does.

#include "browsers/windows/EditorOpeners.h"
#include "ui/windows/DlgResizing.h"

#include <string>

class CExtListCtrl;
class wxActivateEvent;
class wxDataViewEvent;
class wxStatusBar;

class CDlgBrowserFrame : public CDlgResizing {
public:
    enum { kIdcList = 1116, kIdcStatusBar = 1 };

    CDlgBrowserFrame(unsigned templateId, const std::wstring& dialogName, wxWindow* parent);
    ~CDlgBrowserFrame() override;

    CExtListCtrl* GetList() const { return m_pList; }
    wxStatusBar* GetStatusBar() const { return m_pStatusBar; }
    std::wstring GetStatusText() const;
    // What a double-click on the row does.
    void OpenRow(int row);
    // True when the column widths were fitted to the rows (no stored widths were found).
    bool HasAutoSized() const { return m_bAutoSized; }

protected:
    // The entity kind the status line counts.
    virtual int Kind() const = 0;
    // Opens the record's editor modally over this window.
    virtual void OpenRecord(int index) = 0;
    // False while the records' editor is not part of the program: a double-click then says so in the
    // status line.
    virtual bool CanOpenRecord() const { return HasEditorOpener(Kind()); }

    // The list and the status bar, for CreateControls; the caller places them in its sizer.
    void CreateListAndStatusBar(wxWindow* parent);
    void UpdateStatusText();

    bool OnInitDialog() override;
    // Opens large enough to show the list's columns and twenty rows (a stored placement still wins).
    void OnFirstShow() override;
    void OnOK() override {}
    void OnCancel() override { DestroyWindow(); }
    void OnDestroy() override;

    CExtListCtrl* m_pList = nullptr;
    wxStatusBar* m_pStatusBar = nullptr;
    bool m_bAutoSized = false;

private:
    void OnActivated(wxDataViewEvent& event);
    void OnSelectionChanged(wxDataViewEvent& event);
    void OnActivate(wxActivateEvent& event);
};
