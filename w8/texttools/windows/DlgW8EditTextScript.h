#pragma once
// The Text Script Editor: a modal plain-text editor of one script file of the W8 game (a record's
// behaviour or animation script), read from its loose copy or its archive and saved as a loose file under
// the same or a new name. The File menu of the original is three buttons here: Save, Save as, Close.

#include "platform/windows/Dialog.h"
#include "w8/texttools/TextScriptEditModel.h"

#include <memory>

class CTextEdit;

class CDlgW8EditTextScript : public CDialog {
public:
    enum {
        kIdd = 236,
        kIdcText = 1148,
        kIdSave = 32831,
        kIdSaveAs = 32848,
        kIdClose = 32942,
        // The buttons that stand for the three menu commands carry the commands' menu ids.
        kIdcSave = kIdSave - 0x4000,
        kIdcSaveAs = kIdSaveAs - 0x4000,
        kIdcClose = kIdClose - 0x4000,
    };

    explicit CDlgW8EditTextScript(wxWindow* parent = nullptr);
    ~CDlgW8EditTextScript() override;

    void SetScriptFile(const std::wstring& name, int kind);
    // After DoModal: the script name the record should now use, or empty to leave it (recordWord names the
    // record's kind in the question, for example "Item").
    std::wstring GetScriptName(const std::wstring& recordWord) const;
    TextScriptEditModel* GetModel() const { return m_model.get(); }
    // Save as under a name (what the name dialog gives).
    bool SaveAs(const std::wstring& name);

protected:
    void CreateControls() override;
    bool OnInitDialog() override;
    bool OnCommand(int id, int code) override;
    void OnOK() override {}
    void OnCancel() override;

private:
    bool Save();
    void UpdateTitle();
    std::wstring LoosePath() const;

    std::unique_ptr<TextScriptEditModel> m_model;
    CTextEdit* m_pText = nullptr;
    bool m_filling = false;
};

// Runs the editor on a record's script; the name the record should now use, or empty. Registered as the
// store's text script editor, so the record editors below this library reach it.
std::wstring EditW8TextScript(wxWindow* parent, const std::wstring& name, int kind,
                              const std::wstring& recordWord);
