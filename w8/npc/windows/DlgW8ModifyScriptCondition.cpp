/*
 * Lets the user edit one fact condition on a copy held by m_rules, which the caller reads back
 * through GetCondition. OnInitDialog fills the test list before the first Show, since Show selects
 * a position in it. Picking a fact, a test or a value through the buttons changes m_rules at once,
 * while text typed into the value box reaches it only in OnOK, which keeps the dialog open if that
 * text is not accepted.
 */
#include "w8/npc/windows/DlgW8ModifyScriptCondition.h"

#include "app/EntityKinds.h"
#include "app/StringTable.h"
#include "browsers/windows/EditorOpeners.h"
#include "platform/MessageBox.h"
#include "resources/StringIds.h"
#include "ui/windows/DialogHelpers.h"
#include "ui/windows/ValueEditHelpers.h"
#include "w8/npc/W8NpcScriptCommands.h"

#include <wx/choice.h>
#include <wx/sizer.h>
#include <wx/textctrl.h>

CDlgW8ModifyScriptCondition::CDlgW8ModifyScriptCondition(NpcFactCondition condition, wxWindow* parent)
    : CDialog(kIdd, parent), m_rules(condition) {
    SetTitle(LoadResString(kIdsW8ModifyScriptConditionCaption));
}

void CDlgW8ModifyScriptCondition::CreateControls() {
    auto* grid = new wxFlexGridSizer(2, 4, 6);
    grid->AddGrowableCol(1, 1);
    grid->Add(MakeLabel(this, LoadResStringPart(kIdsW8ModifyScriptConditionLabels, 0)), 0,
              wxALIGN_CENTER_VERTICAL);
    grid->Add(
        MakeControlRow({MakeReadOnlyEdit(this, kIdcFact, 220), MakeSmallButton(this, kIdcPickFact, L"\u00BB"),
                        MakeSmallButton(this, kIdcOpenFact)}),
        1, wxEXPAND);
    grid->Add(MakeLabel(this, LoadResStringPart(kIdsW8ModifyScriptConditionLabels, 1)), 0,
              wxALIGN_CENTER_VERTICAL);
    grid->Add(new wxChoice(this, kIdcTest), 1, wxEXPAND);
    grid->Add(MakeLabel(this, LoadResStringPart(kIdsW8ModifyScriptConditionLabels, 2)), 0,
              wxALIGN_CENTER_VERTICAL);
    grid->Add(
        MakeControlRow({new wxTextCtrl(this, kIdcValue, wxEmptyString, wxDefaultPosition, wxSize(80, -1)),
                        MakeSmallButton(this, kIdcValueEdit)}));
    auto* sizer = new wxBoxSizer(wxVERTICAL);
    sizer->Add(grid, 0, wxEXPAND | wxALL, 10);
    sizer->Add(CreateOkCancelRow(this), 0, wxEXPAND | wxLEFT | wxRIGHT | wxBOTTOM, 10);
    SetSizer(sizer);
}

bool CDlgW8ModifyScriptCondition::OnInitDialog() {
    CDialog::OnInitDialog();
    auto* tests = dynamic_cast<wxChoice*>(FindWindow(kIdcTest));
    // The eight texts 10 to 17 land at list positions 0 to 7. Show and OnCommand exchange those
    // positions with m_rules as the test, so text 12 stands for test 2 and the order here must not
    // change.
    for (int test = 10; test <= 17; ++test)
        tests->Append(GetConditionTestText(test));
    Show();
    GetSizer()->SetSizeHints(this);
    return true;
}

void CDlgW8ModifyScriptCondition::Show() {
    SetDlgItemTextStr(this, kIdcFact, GetEntityName(m_rules.Fact(), kEntityFact));
    dynamic_cast<wxChoice*>(FindWindow(kIdcTest))->SetSelection(m_rules.Test());
    SetDlgItemTextStr(this, kIdcValue, std::to_wstring(m_rules.Value()));
}

bool CDlgW8ModifyScriptCondition::OnCommand(int id, int code) {
    if (code == vl::kCbnSelEndOk && id == kIdcTest) {
        m_rules.SetTest(dynamic_cast<wxChoice*>(FindWindow(id))->GetSelection());
        return true;
    }
    if (code != vl::kBnClicked)
        return CDialog::OnCommand(id, code);
    switch (id) {
    case kIdcPickFact: {
        int fact = m_rules.Fact();
        // The fact is picked into a local copy, so a cancelled or negative choice leaves the
        // condition as it was.
        if (SelectEntity(this, kEntityFact, false, fact) && fact >= 0) {
            m_rules.SetFact(fact);
            Show();
        }
        return true;
    }
    case kIdcOpenFact:
        OpenW8FactEditorModal(m_rules.Fact(), this);
        // The fact's name is looked up again, because it may have been edited in the dialog just
        // closed.
        Show();
        return true;
    case kIdcValueEdit: {
        std::int32_t value = m_rules.Value();
        auto kind = m_rules.ValueEditorKind();
        // The kind of editor depends on the condition held by m_rules: a plain number from 0 to
        // 255, or a mask of 8 bits, with the last argument telling the Bit kind from the remaining
        // one.
        bool picked =
            kind == CNpcScriptConditionController::ValueEditor::Number
                ? EditNumberInt(this, value, 0, 255)
                : EditBitMask(this, value, 8, kind == CNpcScriptConditionController::ValueEditor::Bit);
        if (picked && m_rules.SetValue(value))
            Show();
        return true;
    }
    default:
        return CDialog::OnCommand(id, code);
    }
}

void CDlgW8ModifyScriptCondition::OnOK() {
    std::wstring text = GetDlgItemTextStr(this, kIdcValue);
    wchar_t* end = nullptr;
    long value = std::wcstol(text.c_str(), &end, 10);
    // Empty text and text with trailing characters, such as "12x", are refused before the value is
    // tried. The clamp keeps a huge number from wrapping into the byte range when it becomes an
    // int: 4294967301 in a 64-bit long would turn into 5, but is passed on as 256.
    if (text.empty() || (end && *end) || !m_rules.SetValue(int(std::clamp(value, -1L, 256L)))) {
        vl::ShowMessageBox(LoadResString(kIdsValueOutOfRange), vl::kMbIconWarning);
        return;
    }
    EndDialog(vl::kIdcOk);
}
