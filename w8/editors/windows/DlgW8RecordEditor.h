#pragma once
// What the Durereda 8 record editors' windows share around their controller: the two record selectors
// (by index and sorted by name), Apply with the names it changed, the modified flag kept in step with
// the controller, switching records, and the record commands handed to the controller. Each editor adds
// its own controls.

#include "ui/windows/DialogHelpers.h"
#include "ui/windows/DlgSimpleEditor.h"
#include "ui/windows/SharedImageLists.h"
#include "ui/windows/W8GameIcons.h"

#include <algorithm>
#include <memory>
#include <string>
#include <type_traits>
#include <vector>

// The name dialog on wide text of at most maxLength characters; true with the new name on OK.
bool ModifyWideName(wxWindow* parent, std::wstring& name, int maxLength);
// The two record selectors side by side (the second sorted), each at least width wide.
wxSizer* MakeRecordSelectorRow(wxWindow* dialog, int selectorId, int sortedSelectorId, int width);
// Apply, Discard and Close at the right of a row.
wxSizer* MakeApplyRow(wxWindow* dialog, int applyId, int discardId, const std::wstring& apply,
                      const std::wstring& discard, const std::wstring& close);

class wxBoxSizer;
class wxChoice;
class wxColour;
class wxFlexGridSizer;
class wxTextCtrl;

// The small pieces the W8 record editors build their forms from and read their controls with.
namespace w8form {
void SetCheck(wxWindow* dialog, int id, bool checked);
bool IsChecked(wxWindow* dialog, int id);
// A choice or combo box; an index outside its entries leaves it without selection.
void SelectChoice(wxWindow* dialog, int id, int index);
int ChoiceSelection(wxWindow* dialog, int id);
void Colour(wxWindow* dialog, int id, const wxColour& colour);
// A two-column grid whose second column grows, and a labelled row of it; returns the row's sizer.
wxFlexGridSizer* Grid();
wxBoxSizer* AddRow(wxWindow* parent, wxFlexGridSizer* grid, const std::wstring& label, int labelId = -1);
void AddTo(wxBoxSizer* row, wxWindow* control, int proportion = 0);
wxChoice* Choice(wxWindow* parent, int id, int width);
wxTextCtrl* Edit(wxWindow* parent, int id, int width);
// The game's 15 x 15 picture that stands beside a label (icons\<file>.sti, frame 0).
wxWindow* LabelIcon(wxWindow* parent, int id, const wchar_t* file,
                    W8IconRecolour recolour = W8IconRecolour::None);
// A row of the grid whose label has a picture before it.
wxBoxSizer* AddIconRow(wxWindow* parent, wxFlexGridSizer* grid, wxWindow* icon, const std::wstring& label,
                       int labelId = -1);
// The picture of an entity-kind list entry as the window's icon.
void SetWindowIconFrom(wxWindow* window, const CImageList& images, int image);
} // namespace w8form

template <class Controller> class CDlgW8RecordEditor : public CDlgSimpleEditor {
public:
    CDlgW8RecordEditor(unsigned templateId, const std::wstring& dialogName, wxWindow* parent, int selectorId,
                       int sortedSelectorId)
        : CDlgSimpleEditor(templateId, dialogName, parent), m_nSelectorId(selectorId),
          m_nSortedSelectorId(sortedSelectorId) {}

    const std::vector<std::uint8_t>& GetWorkingCopy() const {
        static const std::vector<std::uint8_t> kNone;
        return m_pEdit ? m_pEdit->GetWorkingCopy() : kNone;
    }
    Controller* GetController() const { return m_pEdit.get(); }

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
    bool Editable() const { return m_pEdit && m_pEdit->IsUsable(); }
    // The shared entity-kind pictures, for the editor's lists and its window icon.
    CImageList& EntityIcons() {
        if (!m_entityIcons.IsCreated())
            BuildW8ImageList(m_entityIcons);
        return m_entityIcons;
    }
    void SetEntityWindowIcon(int image) { w8form::SetWindowIconFrom(this, EntityIcons(), image); }
    // The controller exists and the selectors are filled; false when the store holds nothing to edit.
    template <class Data> bool StartEditing(Data* data) {
        if (data && data->IsW8())
            m_pEdit = std::make_unique<Controller>(*data);
        if (!Editable()) {
            EnableApplyDiscard(this, m_nApplyId, m_nDiscardId, false);
            return false;
        }
        FillRecordSelectors(this, m_nSelectorId, m_nSortedSelectorId, m_pEdit->GetNames());
        if (m_nRecord >= m_pEdit->GetCount())
            m_nRecord = 0;
        return true;
    }
    // Apply was refused; the editor stays modified.
    virtual void OnApplyRefused() {}

    void ShowRecordInSelectors() override {
        SelectRecordInSelectors(this, m_nSelectorId, m_nSortedSelectorId, m_nRecord);
    }
    void ShowChangedNames() {
        ShowChangedRecordNames(this, m_nSelectorId, m_nSortedSelectorId, m_pEdit->GetNames(),
                               m_pEdit->TakeChangedNames());
    }
    void OnModifiedChanged(bool modified) override {
        CDlgSimpleEditor::OnModifiedChanged(modified);
        if (m_pEdit)
            m_pEdit->SetModified(modified);
    }
    // The window follows the controller's modified flag after an edit.
    void Touch() { SetModified(m_pEdit->IsModified()); }
    void SwitchTo(int record) {
        if (!Editable() || record < 0 || record >= m_pEdit->GetCount())
            return;
        // Kept changes leave the selectors on the shown record.
        if (!SwitchRecord(record))
            ShowRecordInSelectors();
    }
    // Asks a record number through the editor's number picker and shows that record.
    template <class NumberPicker> void PickRecordById(const NumberPicker& number, unsigned titleId) {
        const int count = m_pEdit->GetCount();
        int value = m_nRecord;
        if (count > 0 && number(this, value, 0, count - 1, titleId))
            SwitchTo(std::clamp(value, 0, count - 1));
    }
    // Asks the record's new name through the editor's name picker and shows the name the record took; a
    // controller whose SetName answers refuses names it cannot take.
    template <class NamePicker> void RenameThrough(const NamePicker& pick, int maxLength, int nameId) {
        std::wstring name = m_pEdit->GetName();
        if (!pick(this, name, maxLength))
            return;
        if constexpr (std::is_same_v<decltype(m_pEdit->SetName(name)), bool>) {
            if (!m_pEdit->SetName(name))
                return;
        } else {
            m_pEdit->SetName(name);
        }
        Touch();
        SetDlgItemTextStr(this, nameId, m_pEdit->GetName());
    }
    // A selector's choice; true when the id is one of the selectors.
    bool OnSelectorChosen(int id) {
        if (id != m_nSelectorId && id != m_nSortedSelectorId)
            return false;
        SwitchTo(RecordPickedInSelector(this, id, m_nSelectorId));
        return true;
    }
    int FindNamedRecord(const std::wstring& mask, int start, int step) const override {
        return m_pEdit->Find(mask, start, step);
    }
    int CreateRecordFrom(int source) override { return m_pEdit->CreateFrom(source); }
    bool RecreateRecordFrom(int source) override { return m_pEdit->RecreateFrom(source); }
    void OnRecordCreated(int) override { ShowChangedNames(); }

    std::unique_ptr<Controller> m_pEdit;
    CImageList m_entityIcons;
    int m_nSelectorId;
    int m_nSortedSelectorId;
};
