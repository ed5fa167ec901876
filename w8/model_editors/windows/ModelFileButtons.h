#pragma once
// The buttons the saving model dialogs (item models, monster, spell and missile models) share: "&Save"
// asks first and writes the model as a loose file, "Save &As..." takes a new name and then saves, Cancel
// asks when the model was changed, "E&xport" writes OBJ, and a model that does not load says why.

#include <functional>
#include <string>

class CDialog;
class wxWindow;
struct W8Model;

class ModelFileButtons {
public:
    // What the buttons need of the dialog's model.
    struct Model {
        std::function<bool()> isModified;
        std::function<std::wstring()> name;
        // A plain file name; the model keeps it even when the following save is declined.
        std::function<bool(const std::wstring& name)> rename;
        std::function<bool(const std::wstring& gameFolder, std::wstring* error)> save;
        // The caption shows the model's path: told after a rename.
        std::function<void()> renamed;
    };

    ModelFileButtons(CDialog& dialog, Model model) : m_dialog(dialog), m_model(std::move(model)) {}

    // The dialog's number fields checked (a refused text keeps the dialog open with its message), the save
    // question, then the save; a failure says why and keeps the dialog open. True when written.
    bool Write();
    // "&Save": closes the dialog with OK once written.
    void Save();
    // "Save &As...": the new name from askName, then "&Save".
    void SaveAs(const std::function<bool(wxWindow*, std::wstring& name)>& askName);
    // Cancel: a changed model asks whether to save it; Cancel keeps the dialog, Yes saves (the dialog
    // stays open when that save does not happen), No closes.
    void Cancel();

private:
    CDialog& m_dialog;
    Model m_model;
};

// "E&xport": the geometry as an OBJ file at the path askPath gives (nothing when empty); a failure says why.
void ExportModelGeometry(wxWindow* owner, W8Model geometry,
                         const std::function<std::wstring(wxWindow*)>& askPath);
// "Failed to load Model!" with the reader's reason below it.
void ReportModelLoadFailure(const std::wstring& reason);
