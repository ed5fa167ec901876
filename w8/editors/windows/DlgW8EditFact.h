#pragma once
// The Durereda 8 Fact Editor: one fact at a time on a working copy (its name, whether it is quest-like,
// the difficulty levels it appears in and its two journal texts), written back on Apply. New facts are
// copies of an existing one. Modeless from the main window (kept as "Game8EditFact"), or modal for one
// fact from other windows.

#include "w8/editors/W8FactEditController.h"
#include "w8/editors/windows/DlgW8RecordEditor.h"

#include <functional>
#include <memory>
#include <string>

class CGameData;

class CDlgW8EditFact : public CDlgW8RecordEditor<CW8FactEditController> {
public:
    enum {
        kIdd = 250,
        kIdcNameMask = 1000,
        kIdcFind = 1004,
        kIdcFindNext = 1031,
        kIdcFindPrev = 1032,
        kIdcRecordId = 1159,
        kIdcNew = 1184,
        kIdcApply = 1222,
        kIdcDiscard = 1224,
        kIdcRename = 1228,
        kIdcPickId = 1231,
        kIdcName = 1322,
        kIdcSelector = 2038,
        kIdcSortedSelector = 2039,
        kIdcAccomplishmentText = 2040,
        kIdcCompletionText = 2041,
        kIdcQuestLike = 2043,
        kIdcFactInNpcScripts = 2062,
        kIdcAllFactsInNpcScripts = 2063,
        kIdcDifficultyFilter = 2201,
        kIdcLimitPicture = 2371,
    };

    struct Pickers {
        // A fact to copy (cloneTitle asks with "%s to clone").
        std::function<bool(wxWindow* parent, int& index)> fact;
        w8pick::Number number;
        w8pick::Name name;
    };

    explicit CDlgW8EditFact(wxWindow* parent = nullptr);
    ~CDlgW8EditFact() override;

    void SetPickers(Pickers pickers);

    int GetEntityKind() const override { return kEntityFact; }
    void ShowLoadedRecord() override;

protected:
    void CreateControls() override;
    bool OnInitDialog() override;
    bool OnChoice(int id) override;
    bool OnTyped(int id) override;
    bool OnButton(int id) override;
    bool OnCheckBox(int id) override;
    void OnOK() override;
    bool PickSourceRecord(int& source, bool forNew) override;
    void RenameRecord() override;
    void PickRecordById() override;

private:
    Pickers m_pickers;
};

void RunW8FactEditorModal(int fact, wxWindow* parent);
CDlgW8EditFact* OpenW8FactEditor(wxWindow* parent);
