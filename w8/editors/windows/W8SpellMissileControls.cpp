#include "w8/editors/windows/W8SpellMissileControls.h"

#include "app/GameData.h"
#include "app/W8GameStore.h"
#include "browsers/windows/EditorOpeners.h"
#include "platform/CodePage.h"
#include "platform/MessageBox.h"
#include "render/RenderWindow.h"
#include "render/windows/RenderCanvas.h"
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

std::unique_ptr<CRenderWindow> CreateModelPreview(wxWindow* dialog, wxWindow*& placeholder, CGameData& data,
                                                  int flags, std::function<void(int code)> onEvent) {
    if (!placeholder)
        return nullptr;
    std::unique_ptr<CRenderWindow> render(CreateRenderWindow(dialog, placeholder));
    placeholder = nullptr;
    if (!render)
        return nullptr;
    render->SetGameStore(data.GetW8Store().get());
    render->ModifyFlags(flags, 0);
    render->SetCallback([onEvent = std::move(onEvent)](int code, const void*, int) { onEvent(code); });
    render->Render();
    return render;
}

void ShowModelList(wxWindow* dialog, int comboId, const std::vector<std::string>& models, int chosen) {
    ClearComboControl(dialog, comboId);
    for (std::size_t i = 0; i < models.size(); ++i)
        AddComboItem(dialog, comboId, vl::AnsiToWide(models[i]), std::int32_t(i));
    SelectListEntry(dialog, comboId, chosen);
    EnableDlgItem(dialog, comboId, models.size() >= 2);
}

void ShowChosenModel(wxWindow* dialog, CRenderWindow* render, int capacity, int layer, bool show, int comboId,
                     const std::vector<std::string>& models, const W8AnimationDescriptor& descriptor) {
    if (!render)
        return;
    render->ClearLayer(capacity, layer);
    render->Render();
    const int chosen = GetListSelection(dialog, comboId);
    if (!show || chosen < 0 || chosen >= int(models.size()))
        return;
    render->ShowMonsterModel(vl::AnsiToWide(models[std::size_t(chosen)]), layer, descriptor);
    render->Render();
}

void ShowScriptModels(wxWindow* dialog, int comboId, const W8ScriptModels& models) {
    ShowModelList(dialog, comboId, models.models, models.selected);
}

void ShowScriptModelPreview(wxWindow* dialog, CRenderWindow* render, int modelKind, bool show, int comboId,
                            const W8ScriptModels& models) {
    ShowChosenModel(dialog, render, kModelCapacity, modelKind, show, comboId, models.models,
                    models.descriptor);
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
