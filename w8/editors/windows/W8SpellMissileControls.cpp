#include "w8/editors/windows/W8SpellMissileControls.h"

#include "browsers/windows/EditorOpeners.h"
#include "platform/CodePage.h"
#include "platform/MessageBox.h"
#include "render/RenderWindow.h"
#include "ui/windows/DialogHelpers.h"

#include <wx/checkbox.h>
#include <wx/choice.h>

namespace {
constexpr int kModelCapacity = 1;
}

void SetCheckBox(wxWindow* dialog, int id, bool checked) {
    if (auto* box = dynamic_cast<wxCheckBox*>(dialog->FindWindow(id)))
        box->SetValue(checked);
}

bool IsCheckBoxChecked(wxWindow* dialog, int id) {
    auto* box = dynamic_cast<wxCheckBox*>(dialog->FindWindow(id));
    return box && box->GetValue();
}

void SelectListEntry(wxWindow* dialog, int id, int index) {
    if (auto* list = dynamic_cast<wxItemContainer*>(dialog->FindWindow(id)))
        list->SetSelection(index >= 0 && index < int(list->GetCount()) ? index : wxNOT_FOUND);
}

int GetListSelection(wxWindow* dialog, int id) {
    auto* list = dynamic_cast<wxItemContainer*>(dialog->FindWindow(id));
    return list ? list->GetSelection() : -1;
}

void ShowScriptModels(wxWindow* dialog, int comboId, const W8ScriptModels& models) {
    ClearComboControl(dialog, comboId);
    for (std::size_t i = 0; i < models.models.size(); ++i)
        AddComboItem(dialog, comboId, vl::AnsiToWide(models.models[i]), std::int32_t(i));
    SelectListEntry(dialog, comboId, models.selected);
    EnableDlgItem(dialog, comboId, models.models.size() >= 2);
}

void ShowScriptModelPreview(wxWindow* dialog, CRenderWindow* render, int modelKind, bool show, int comboId,
                            const W8ScriptModels& models) {
    if (!render)
        return;
    render->ClearLayer(kModelCapacity, modelKind);
    render->Render();
    const int chosen = GetListSelection(dialog, comboId);
    if (!show || chosen < 0 || chosen >= int(models.models.size()))
        return;
    render->ShowMonsterModel(vl::AnsiToWide(models.models[std::size_t(chosen)]), modelKind,
                             models.descriptor);
    render->Render();
}

bool EditChosenModel(wxWindow* parent, int modelKind, int chosen, const std::vector<std::string>& models) {
    if (chosen < 0 || chosen >= int(models.size()))
        return false;
    // The record names the model by its script: a model saved under another name is not taken into it.
    std::wstring name = vl::AnsiToWide(models[std::size_t(chosen)]);
    return OpenW8ModelEditorModal(modelKind, name, parent);
}

void ShowPreviewHelp(CRenderWindow* render, const std::wstring& kindName) {
    if (!render)
        return;
    std::wstring help = render->GetControlsHelpText();
    for (std::size_t at; (at = help.find(L"%s")) != std::wstring::npos;)
        help.replace(at, 2, kindName);
    vl::ShowMessageBox(help, vl::kMbIconInformation);
}
