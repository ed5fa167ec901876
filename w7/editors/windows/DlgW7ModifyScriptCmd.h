#pragma once
// Modify Script Command: edits one 4-byte command of a W6/W7 incident script. The dialog holds a control
// for every value any command type has; choosing a type shows only the controls that type uses, under
// framed headings. The rules (values taken from the command, limits, what each type shows and stores) live
// in CScriptCommandForm; this window maps its controls to it. After OK the caller stores GetCommand().

#include "app/EntityKinds.h"
#include "platform/windows/Dialog.h"
#include "ui/windows/DialogSources.h"
#include "w7/editors/ScriptCommandForm.h"

#include <array>
#include <functional>
#include <memory>

class CGameData;
class CTextHelper;
class wxSizer;
class wxStaticBitmap;
class wxSpinEvent;

class CDlgW7ModifyScriptCmd : public CDialog, public CDialogSources {
public:
    enum {
        kIdd = 201,
        kIdcText = 1150,
        kIdcPickText = 1151,
        kIdcTextLabel = 1152,
        kIdcType = 1153,
        kIdcPreview = 1154,
        kIdcNote = 1155,
        kIdcFirstHeading = 1160, // one per ScriptHeading
        kIdcFirstValue = 2000,   // four ids per ScriptControl, see ValueId
    };
    // The main control of a value (an edit, combo, check box or the first radio); +1 its spin button, the
    // second radio or the pick button; +2 the open or play button; +3 its label.
    static int ValueId(ScriptControl control) { return kIdcFirstValue + 4 * int(control); }
    static int SpinId(ScriptControl control) { return ValueId(control) + 1; }
    static int SecondId(ScriptControl control) { return ValueId(control) + 1; }
    static int OpenId(ScriptControl control) { return ValueId(control) + 2; }
    static int LabelId(ScriptControl control) { return ValueId(control) + 3; }

    // The user's choices that come from other dialogs; each defaults to the program's own.
    struct Pickers {
        // An entity of a kind (items listed up to `last` when it is not negative).
        std::function<bool(wxWindow* parent, EntityKind kind, int& index, int last)> entity;
        std::function<bool(wxWindow* parent, std::uint16_t& code)> text;
    };

    explicit CDlgW7ModifyScriptCmd(wxWindow* parent = nullptr);
    ~CDlgW7ModifyScriptCmd() override;

    void SetPickers(Pickers pickers);
    // Copies command `position` of script block `block` from the store.
    void SetCommand(int block, int position);
    void SetCommand(const ScriptCommand& command) { m_command = command; }
    // The command as it opened, or after OK what the user made of it.
    const ScriptCommand& GetCommand() const { return m_command; }
    const CScriptCommandForm* Form() const { return m_pForm.get(); }

    // One step of a spin button (up or down), as its click does.
    void Spin(int spinId, bool up);
    // The picture number last drawn in the preview (-1 none).
    int GetShownPicture() const { return m_nShownPicture; }

protected:
    void CreateControls() override;
    bool OnInitDialog() override;
    bool OnCommand(int id, int code) override;
    void OnOK() override;

private:
    wxSizer* CreateHeading(ScriptHeading heading);
    void AddRow(ScriptHeading heading, ScriptControl control, wxSizer* row);
    void FillControls();
    void ShowValue(ScriptControl control);
    void ShowText();
    void ShowEntity(ScriptControl control);
    void ShowPicture();
    void ApplyLayout();
    void EnableDependent();
    bool OnValueCommand(int id, int code);
    void OnTypedNumber(ScriptControl control);
    void Pick(ScriptControl control);
    void Open(ScriptControl control);
    void OnSpinEvent(wxSpinEvent& event);

    Pickers m_pickers;
    ScriptCommand m_command;
    std::unique_ptr<CScriptCommandForm> m_pForm;
    std::array<wxSizer*, int(ScriptHeading::Count)> m_headings{};
    std::array<wxSizer*, kScriptControlCount> m_rows{};
    std::array<ScriptHeading, kScriptControlCount> m_rowHeading{};
    wxSizer* m_pHeadingColumn = nullptr;
    wxStaticBitmap* m_pPreview = nullptr;
    int m_nShownPicture = -1;
    bool m_bFilling = false;
};
