/*
 * Builds the record and model rows and carries a script's models from its name to the preview.
 * ShowScriptAndModels reads the models and fills the list; the caller keeps the result, because
 * ShowChosenModel and EditChosenModel use the list position as an index into that same vector. The
 * preview is made once from its placeholder, and the functions that draw in it or show its help do
 * nothing when it is null.
 */
#include "w8/editors/windows/W8SpellMissileControls.h"

#include "app/GameData.h"
#include "app/GameDataServices.h"
#include "app/StringTable.h"
#include "app/W8GameStore.h"
#include "browsers/windows/EditorOpeners.h"
#include "platform/CodePage.h"
#include "platform/MessageBox.h"
#include "render/RenderWindow.h"
#include "render/windows/RenderCanvas.h"
#include "resources/StringIds.h"
#include "ui/windows/DialogHelpers.h"
#include "w8/editors/windows/DlgW8RecordEditor.h"

#include <wx/button.h>
#include <wx/checkbox.h>
#include <wx/choice.h>
#include <wx/sizer.h>

#include <algorithm>
#include <cwctype>

namespace {
// The capacity that script previews pass to ClearLayer through ShowChosenModel.
constexpr int kModelCapacity = 1;
} // namespace

// Appends three rows to the column from top to bottom. In the name row only the name box takes
// spare width; in the last row the two buttons share it equally.
void AddRecordRows(wxWindow* dialog, wxBoxSizer* column, const RecordRowIds& ids,
                   const RecordRowLabels& labels) {
    column->Add(MakeRecordSelectorRow(dialog, ids.selector, ids.sortedSelector, 140), 0, wxEXPAND | wxBOTTOM,
                4);
    auto* nameRow = new wxBoxSizer(wxHORIZONTAL);
    w8form::AddTo(nameRow, MakeReadOnlyEdit(dialog, ids.name, 140), 1);
    w8form::AddTo(nameRow, new wxButton(dialog, ids.rename, labels.rename));
    w8form::AddTo(nameRow, MakeLabel(dialog, labels.id));
    w8form::AddTo(nameRow, MakeReadOnlyEdit(dialog, ids.recordId, 40));
    w8form::AddTo(nameRow, MakeSmallButton(dialog, ids.pickId, SmallButtonRole::Pick));
    column->Add(nameRow, 0, wxEXPAND | wxBOTTOM, 4);
    auto* records = new wxBoxSizer(wxHORIZONTAL);
    records->Add(new wxButton(dialog, ids.createNew, labels.createNew), 1, wxRIGHT, 3);
    records->Add(new wxButton(dialog, ids.recreate, labels.recreate), 1);
    column->Add(records, 0, wxEXPAND | wxBOTTOM, 6);
}

wxBoxSizer* MakeModelRow(wxWindow* dialog, const ModelRowIds& ids, const std::wstring& showModelLabel) {
    auto* row = new wxBoxSizer(wxHORIZONTAL);
    w8form::AddTo(row, new wxCheckBox(dialog, ids.showModel, showModelLabel));
    // Made without a sort style, so the entries keep the order of the model vector, on which
    // lookup by position depends.
    w8form::AddTo(row, new wxChoice(dialog, ids.model, wxDefaultPosition, wxSize(110, -1)), 1);
    w8form::AddTo(row, MakeSmallButton(dialog, ids.editModel));
    w8form::AddTo(row, MakeSmallButton(dialog, ids.help, SmallButtonRole::Help));
    return row;
}

std::unique_ptr<CRenderWindow> CreateModelPreview(wxWindow* dialog, wxWindow*& placeholder, CGameData& data,
                                                  int flags, std::function<void(int code)> onEvent) {
    // A cleared placeholder means an earlier call has already used it. That second call returns
    // null, so assigning its result over the pointer to a live preview would destroy the preview.
    if (!placeholder)
        return nullptr;
    std::unique_ptr<CRenderWindow> render(CreateRenderWindow(dialog, placeholder));
    // Cleared before the result is checked, so a failed creation is not tried again with the same
    // pointer.
    placeholder = nullptr;
    if (!render)
        return nullptr;
    // Store, flags and callback are all set before the first Render, so that the first drawing
    // already uses them.
    render->SetGameStore(data.GetW8Store().get());
    render->ModifyFlags(flags, 0);
    // The view's callback carries three arguments; only the event code is passed on.
    render->SetCallback([onEvent = std::move(onEvent)](int code, const void*, int) { onEvent(code); });
    render->Render();
    return render;
}

void ShowModelList(wxWindow* dialog, int comboId, const std::vector<std::string>& models, int chosen) {
    ClearComboControl(dialog, comboId);
    // The item data is the model's index in the vector, equal to its position in the list.
    for (std::size_t i = 0; i < models.size(); ++i)
        AddComboItem(dialog, comboId, vl::AnsiToWide(models[i]), std::int32_t(i));
    w8form::SelectChoice(dialog, comboId, chosen);
    EnableDlgItem(dialog, comboId, models.size() >= 2);
}

void ShowChosenModel(wxWindow* dialog, CRenderWindow* render, int capacity, int layer, bool show, int comboId,
                     const std::vector<std::string>& models, const W8AnimationDescriptor& descriptor) {
    if (!render)
        return;
    // Clearing and drawing come before the checks, so an unticked box or an empty selection leaves
    // an empty view and not the previous model.
    render->ClearLayer(capacity, layer);
    render->Render();
    const int chosen = w8form::ChoiceSelection(dialog, comboId);
    // The upper bound also covers a list that holds more entries than the vector passed in.
    if (!show || chosen < 0 || chosen >= int(models.size()))
        return;
    render->ShowMonsterModel(vl::AnsiToWide(models[std::size_t(chosen)]), layer, descriptor);
    render->Render();
}

void ShowScriptModelPreview(wxWindow* dialog, CRenderWindow* render, int modelKind, bool show, int comboId,
                            const W8ScriptModels& models) {
    // The model kind doubles as the layer number, so each kind is cleared and shown in its own
    // layer.
    ShowChosenModel(dialog, render, kModelCapacity, modelKind, show, comboId, models.models,
                    models.descriptor);
}

bool EditChosenModel(wxWindow* parent, int modelKind, int chosen, const std::vector<std::string>& models) {
    // Also catches the -1 that ChoiceSelection gives when nothing is selected.
    if (chosen < 0 || chosen >= int(models.size()))
        return false;
    // The record names the model by its script: a model saved under another name is not taken into it.
    std::wstring name = vl::AnsiToWide(models[std::size_t(chosen)]);
    return OpenW8ModelEditorModal(modelKind, name, parent);
}

W8ScriptModels ShowScriptAndModels(wxWindow* dialog, CGameData& data, const std::string& script, int kind,
                                   int nameId, int editTextId, int comboId,
                                   const std::string& preferredRole) {
    // Lower case is for display only; the models are read below with the script name as it was
    // given.
    std::wstring shown = vl::AnsiToWide(script);
    std::transform(shown.begin(), shown.end(), shown.begin(),
                   [](wchar_t c) { return wchar_t(std::towlower(wint_t(c))); });
    SetDlgItemTextStr(dialog, nameId, shown.empty() ? LoadResString(kIdsNone) : shown);
    EnableDlgItem(dialog, editTextId, !script.empty() && ConnectedServices().w8TextScriptEditor);
    W8ScriptModels models = ReadW8ScriptModels(data.GetW8Store().get(), script, kind, preferredRole);
    ShowModelList(dialog, comboId, models.models, models.selected);
    return models;
}

std::string EditScriptText(wxWindow* parent, const std::string& script, int kind, const std::wstring& word) {
    const auto& editor = ConnectedServices().w8TextScriptEditor;
    if (!editor || script.empty())
        return {};
    return vl::WideToAnsi(editor(parent, vl::AnsiToWide(script), kind, word));
}

void ShowPreviewHelp(CRenderWindow* render, const std::wstring& kindName) {
    if (!render)
        return;
    std::wstring help = render->GetControlsHelpText();
    // Replaces every "%s", searching from the start each time, so kindName must not contain "%s"
    // itself or the loop would not end.
    for (std::size_t at; (at = help.find(L"%s")) != std::wstring::npos;)
        help.replace(at, 2, kindName);
    vl::ShowMessageBox(help, vl::kMbIconInformation);
}
