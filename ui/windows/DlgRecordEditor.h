#pragma once
// A record editor over a windowless controller (a CRecordEditController of either game): the record
// selectors filled from its names, Apply with the names it changed, the modified flag kept in step with
// the controller, and the record commands handed to it. Each editor makes the controller on its store,
// sets its command ids (m_commands) and adds its own controls.

#include "ui/windows/DialogHelpers.h"
#include "ui/windows/DlgSimpleEditor.h"
#include "ui/windows/ExtListCtrl.h"

#include <algorithm>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

class wxSizer;

// The two record selectors side by side (the second sorted), each at least width wide, gap apart.
wxSizer* MakeRecordSelectorRow(wxWindow* dialog, int selectorId, int sortedSelectorId, int width,
                               int gap = 4);
// Apply, Discard and Close at the right of a row.
wxSizer* MakeApplyRow(wxWindow* dialog, int applyId, int discardId, const std::wstring& apply,
                      const std::wstring& discard, const std::wstring& close);

template <class Controller> class CDlgRecordEditor : public CDlgSimpleEditor {
public:
    CDlgRecordEditor(unsigned templateId, const std::wstring& dialogName, wxWindow* parent,
                     const RecordCommandIds& commands)
        : CDlgSimpleEditor(templateId, dialogName, parent) {
        m_commands = commands;
        m_nApplyId = commands.apply;
        m_nDiscardId = commands.discard;
        m_nFocusId = commands.focus != 0 ? commands.focus : commands.selector;
    }

    const std::vector<std::uint8_t>& GetWorkingCopy() const {
        static const std::vector<std::uint8_t> kNone;
        return m_pEdit ? m_pEdit->GetWorkingCopy() : kNone;
    }
    Controller* GetController() const { return m_pEdit.get(); }

    // The working copy (the stored record m_nRecord first, with reload) fills the controls, the selectors
    // show the record and the window takes the controller's modified flag.
    void LoadRecord(bool reload) override {
        m_bLoaded = false;
        if (!Editable())
            return;
        if (reload)
            m_pEdit->Load(m_nRecord);
        ShowLoadedRecord();
        ShowRecordInSelectors();
        m_bLoaded = true;
        SetModified(m_pEdit->IsModified());
        OnRecordShown();
    }

    bool SaveRecord() override {
        if (!Editable())
            return false;
        if (!m_pEdit->Apply()) {
            OnApplyRefused();
            return false;
        }
        ShowChangedNames();
        SetModified(false);
        return true;
    }

protected:
    // The editor's own controls show the working copy; nothing here changes the record.
    virtual void ShowLoadedRecord() {}
    // The loaded record is shown in full, with the selectors and the modified flag.
    virtual void OnRecordShown() {}
    // What a selector shows for a record's name: the name itself unless the editor says otherwise.
    virtual std::wstring SelectorText(int /*record*/, const std::wstring& name) const { return name; }
    bool Editable() const { return m_pEdit && m_pEdit->IsUsable(); }
    bool IsEditable() const override { return Editable(); }
    int GetRecordCount() const override { return m_pEdit ? m_pEdit->GetCount() : 0; }
    // Apply was refused; the editor stays modified.
    virtual void OnApplyRefused() {}

    void FillSelectors() {
        FillRecordSelectors(this, m_commands.selector, m_commands.sortedSelector, SelectorTexts());
    }
    void ShowChangedNames() {
        ShowChangedRecordNames(this, m_commands.selector, m_commands.sortedSelector, SelectorTexts(),
                               m_pEdit->TakeChangedNames());
    }
    // Takes in what another editor changed in the store: the names it changed come into the selectors, and
    // the record shown loads again when it changed there and has no edits here (true then).
    bool CatchUpRecordAndNames() {
        const bool reloaded = m_pEdit->CatchUpWithStore();
        ShowChangedNames();
        if (reloaded)
            LoadRecord(false);
        return reloaded;
    }
    void OnModifiedChanged(bool modified) override {
        CDlgSimpleEditor::OnModifiedChanged(modified);
        if (m_pEdit)
            m_pEdit->SetModified(modified);
    }
    // The window follows the controller's modified flag after an edit.
    void Touch() { SetModified(m_pEdit->IsModified()); }
    // Asks a record number through the editor's number picker and shows that record.
    template <class NumberPicker> void PickRecordThrough(const NumberPicker& number, unsigned titleId) {
        const int count = GetRecordCount();
        int value = m_nRecord;
        if (count > 0 && number(this, value, 0, count - 1, titleId))
            ShowRecord(std::clamp(value, 0, count - 1));
    }
    int FindNamedRecord(const std::wstring& mask, int start, int step) const override {
        return m_pEdit->Find(mask, start, step);
    }
    int CreateRecordFrom(int source) override { return m_pEdit->CreateFrom(source); }
    bool RecreateRecordFrom(int source) override { return m_pEdit->RecreateFrom(source); }
    // Another editor may have added records since the selectors were filled: they come in by index too.
    void OnRecordCreated(int) override { ShowChangedNames(); }
    // A double click on a row of one of the editor's report lists (row -1: none selected).
    virtual void ActivateRow(int /*listId*/, int /*row*/) {}
    // Double clicks on the editor's report lists go to ActivateRow with the list's first selected row.
    void BindRowActivation() {
        Bind(wxEVT_DATAVIEW_ITEM_ACTIVATED, [this](wxDataViewEvent& event) {
            auto* list = dynamic_cast<CExtListCtrl*>(FindWindow(event.GetId()));
            if (!list) {
                event.Skip();
                return;
            }
            ActivateRow(event.GetId(), list->GetFirstSelectedItem());
        });
    }
    // Enter in the name mask runs Find; elsewhere it does nothing (for the editors' OnOK).
    void FindOnEnterInNameMask() {
        wxWindow* mask = m_commands.nameMask != 0 ? FindWindow(m_commands.nameMask) : nullptr;
        if (mask && wxWindow::FindFocus() == mask)
            OnCommand(m_commands.find, vl::kBnClicked);
    }

    std::unique_ptr<Controller> m_pEdit;

private:
    std::vector<std::wstring> SelectorTexts() const {
        const std::vector<std::wstring>& names = m_pEdit->GetNames();
        std::vector<std::wstring> shown;
        shown.reserve(names.size());
        for (int record = 0; record < int(names.size()); ++record)
            shown.push_back(SelectorText(record, names[std::size_t(record)]));
        return shown;
    }
};
