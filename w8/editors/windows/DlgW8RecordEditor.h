#pragma once
// What the Durereda 8 record editors' windows add to the record editor of both games: the controller made
// on a W8 store, the entity-kind pictures, renaming through wide names, and the small pieces their forms
// are built from. Each editor adds its own controls.

#include "ui/windows/DialogHelpers.h"
#include "ui/windows/DialogSources.h"
#include "ui/windows/DlgRecordEditor.h"
#include "ui/windows/SharedImageLists.h"
#include "ui/windows/W8GameIcons.h"
#include "w8/editors/windows/W8Pickers.h"

#include <initializer_list>
#include <string>
#include <type_traits>

// The name dialog on wide text of at most maxLength characters; true with the new name on OK.
bool ModifyWideName(wxWindow* parent, std::wstring& name, int maxLength);

class CExtListCtrl;
class wxBoxSizer;
class wxChoice;
class wxColour;
class wxFlexGridSizer;
class wxSizer;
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
// A list of at least minSize.
CExtListCtrl* List(wxWindow* parent, int id, wxSize minSize, bool singleSelection = true,
                   bool withHeader = true);
// The form's columns side by side as the window's sizer, 6 apart and from the edges; the last one grows.
void SetColumns(wxWindow* dialog, std::initializer_list<wxSizer*> columns);
// The game's 15 x 15 picture that stands beside a label (icons\<file>.sti, frame 0).
wxWindow* LabelIcon(wxWindow* parent, int id, const wchar_t* file,
                    W8IconRecolour recolour = W8IconRecolour::None);
// A row of the grid whose label has a picture before it.
wxBoxSizer* AddIconRow(wxWindow* parent, wxFlexGridSizer* grid, wxWindow* icon, const std::wstring& label,
                       int labelId = -1);
// The picture of an entity-kind list entry as the window's icon.
void SetWindowIconFrom(wxWindow* window, const CImageList& images, int image);
} // namespace w8form

template <class Controller>
class CDlgW8RecordEditor : public CDlgRecordEditor<Controller>, public CDialogSources {
    using Editor = CDlgRecordEditor<Controller>;

public:
    using Editor::Editor;

protected:
    using Editor::m_pEdit;
    using Editor::Touch;

    // The form's notifications go each to one handler: a choice or combo box chosen, a box typed into, a
    // button or check box clicked. A handler answers whether the control was its own; what none takes, and
    // everything while there is nothing to edit, goes on to the shared record commands.
    bool OnCommand(int id, int code) override {
        if (this->Editable() && OnFormCommand(id, code))
            return true;
        return CDlgSimpleEditor::OnCommand(id, code);
    }
    virtual bool OnChoice(int /*id*/) { return false; }
    virtual bool OnTyped(int /*id*/) { return false; }
    virtual bool OnButton(int /*id*/) { return false; }
    virtual bool OnCheckBox(int /*id*/) { return false; }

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
        if (!this->Editable()) {
            EnableApplyDiscard(this, this->m_nApplyId, this->m_nDiscardId, false);
            return false;
        }
        this->FillSelectors();
        if (this->m_nRecord >= m_pEdit->GetCount())
            this->m_nRecord = 0;
        return true;
    }
    // Text typed into the record's description box (descriptionId) goes to the controller; false for any
    // other box, and before a record is shown.
    bool TypeDescription(int id, int descriptionId) {
        if (id != descriptionId || !this->m_bLoaded)
            return false;
        m_pEdit->SetDescription(GetDlgItemTextStr(this, id));
        Touch();
        return true;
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

    CImageList m_entityIcons;

private:
    bool OnFormCommand(int id, int code) {
        switch (code) {
        case vl::kCbnSelEndOk:
            return OnChoice(id);
        case vl::kEnChange:
            return OnTyped(id);
        case vl::kBnClicked:
            return OnButton(id) || OnCheckBox(id);
        default:
            return false;
        }
    }
};
