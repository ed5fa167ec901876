#pragma once
// The record-editor protocol on a dialog, shared by the fixed-size and the resizable editors (Base is
// CDialog or CDlgResizing). Modeless editors join the open-window list and become its current window when
// activated; Apply, Discard, the record selectors and the shared record commands (m_commands) go to the
// protocol; Cancel asks first; the window answers the "unapplied changes?" message. Discard's key (Alt and
// its underlined letter, the letter that opens a menu of the main window) asks first too while there are
// changes, so that a key meant for a menu loses nothing.

#include "app/AppObjects.h"
#include "app/OpenWindowList.h"
#include "platform/windows/WxMessageBox.h"
#include "ui/SimpleEditorBase.h"
#include "ui/windows/DialogHelpers.h"
#include "ui/windows/NumberFields.h"

#include <wx/button.h>
#include <wx/icon.h>

#include <cwctype>
#include <utility>

template <class Base> class CRecordEditorDialog : public Base, public CSimpleEditorBase {
public:
    template <class... Args>
    explicit CRecordEditorDialog(Args&&... args) : Base(std::forward<Args>(args)...) {
        SetAsk(vl::BoxAsk());
    }

    std::intptr_t OnAppMessage(unsigned message, std::uintptr_t wParam, std::intptr_t lParam) override {
        if (message == vl::kWmAppQueryUnsaved)
            return QueryUnsaved();
        return Base::OnAppMessage(message, wParam, lParam);
    }

protected:
    bool OnInitDialog() override {
        Base::OnInitDialog();
        if (!this->m_bModal)
            if (COpenWindowList* list = GetOpenWindowList())
                list->Add(static_cast<wxWindow*>(this));
        if (m_hIcon.IsOk())
            this->SetIcon(m_hIcon);
        if (m_nRecord < 0)
            m_nRecord = 0;
        this->Bind(wxEVT_ACTIVATE, &CRecordEditorDialog::OnActivate, this);
        // Bound after the dialog's own key handler, so it sees the key before the button does.
        this->Bind(wxEVT_CHAR_HOOK, &CRecordEditorDialog::OnDiscardKey, this);
        return true;
    }

    bool OnCommand(int id, int code) override {
        if (code == vl::kBnClicked && id != 0 && id == m_nApplyId) {
            OnApply();
            return true;
        }
        if (code == vl::kBnClicked && id != 0 && id == m_nDiscardId) {
            OnDiscard();
            return true;
        }
        if (code == vl::kCbnSelEndOk && IsSelector(id) && IsEditable()) {
            ShowRecord(RecordPickedInSelector(this, id, m_commands.selector));
            return true;
        }
        if (code == vl::kBnClicked && RunRecordCommand(id))
            return true;
        return Base::OnCommand(id, code);
    }

    bool IsSelector(int id) const {
        return id != 0 && (id == m_commands.selector || id == m_commands.sortedSelector);
    }
    void ShowRecordInSelectors() override {
        if (m_commands.selector != 0)
            SelectRecordInSelectors(this, m_commands.selector, m_commands.sortedSelector, m_nRecord);
    }
    std::wstring GetNameMask() override {
        return m_commands.nameMask != 0 ? GetDlgItemTextStr(this, m_commands.nameMask) : std::wstring();
    }

    void OnOK() override {}

    bool TypedFieldsAccepted() override { return CheckNumberFields(this); }

    void OnCancel() override {
        if (!CanClose())
            return;
        if (this->m_bModal)
            this->EndDialog(vl::kIdcCancel);
        else
            this->DestroyWindow();
    }

    // Leaving the open-window list; derived editors add their own steps before calling this.
    void OnDestroy() override {
        if (!this->m_bModal)
            if (COpenWindowList* list = GetOpenWindowList())
                list->Remove(static_cast<wxWindow*>(this));
        Base::OnDestroy();
    }

    void OnModifiedChanged(bool modified) override {
        EnableApplyDiscard(this, m_nApplyId, m_nDiscardId, modified);
    }

    void FocusSelector() override { FocusDlgItem(this, m_nFocusId); }

    wxIcon m_hIcon;

private:
    void OnDiscardKey(wxKeyEvent& event) {
        if (IsModified() && event.AltDown() && !event.RawControlDown() && IsDiscardKey(event.GetKeyCode())) {
            const vl::MessageBoxAsker asker(this);
            // Yes applies the changes, No drops them; either way the record is shown as stored.
            if (CanClose())
                OnDiscard();
            return;
        }
        event.Skip();
    }
    bool IsDiscardKey(int key) const {
        auto* button = dynamic_cast<wxButton*>(this->FindWindow(m_nDiscardId));
        if (!button || !button->IsShown() || !button->IsEnabled())
            return false;
        const wxString label = button->GetLabel();
        for (std::size_t i = 0; i + 1 < label.length(); ++i)
            if (label[i] == '&') {
                if (label[i + 1] != '&')
                    return int(std::towupper(wint_t(wxChar(label[i + 1])))) == key;
                ++i;
            }
        return false;
    }
    void OnActivate(wxActivateEvent& event) {
        if (event.GetActive() && !this->m_bModal)
            if (COpenWindowList* list = GetOpenWindowList())
                list->SetCurrent(static_cast<wxWindow*>(this));
        event.Skip();
    }
};
