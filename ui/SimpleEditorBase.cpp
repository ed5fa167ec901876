/*
 * Runs the steps of a record editor in a fixed order and leaves the data and window work to
 * virtual methods. SwitchRecord, CreateNewRecord and FindRecord first pass CanClose, which may
 * save; only after that does m_nRecord change and LoadRecord fill the controls. RunRecordCommand
 * turns a control id into one of these calls.
 */
#include "ui/SimpleEditorBase.h"

#include "app/EntityKinds.h"
#include "app/StringTable.h"
#include "platform/FormatW.h"
#include "platform/MessageBox.h"
#include "resources/StringIds.h"

bool CSimpleEditorBase::CanClose() {
    if (!m_bModified)
        return true;
    int answer = vl::Ask(m_ask, GetSaveQuestion(), vl::kMbYesNoCancel | vl::kMbIconQuestion);
    // A refused field or a failed save gives false, so the record stays open with its changes.
    if (answer == vl::kIdYes)
        return TypedFieldsAccepted() && SaveRecord();
    return answer == vl::kIdNo;
}

void CSimpleEditorBase::SetModified(bool modified) {
    m_bModified = modified;
    OnModifiedChanged(modified);
}

std::wstring CSimpleEditorBase::GetEntityKindDisplayName() const {
    return GetEntityKindName(GetEntityKind(), false);
}

std::wstring CSimpleEditorBase::GetSaveQuestion() const {
    return vl::FormatW(LoadResString(kIdsSimpleEditorBaseSaveQuestion), GetEntityKindDisplayName().c_str());
}

void CSimpleEditorBase::OnApply() {
    if (TypedFieldsAccepted() && SaveRecord())
        FocusSelector();
}

void CSimpleEditorBase::OnDiscard() {
    SetModified(false);
    FocusSelector();
    LoadRecord(true);
}

bool CSimpleEditorBase::SwitchRecord(int record) {
    // The index is compared first, so choosing the shown record again does not raise the save
    // question.
    if (record == m_nRecord || !CanClose())
        return false;
    m_nRecord = record;
    LoadRecord(true);
    return true;
}

bool CSimpleEditorBase::CreateNewRecord() {
    if (!CanClose())
        return false;
    int source = m_nRecord;
    if (!PickSourceRecord(source, true))
        return false;
    const int created = CreateRecordFrom(source);
    if (created < 0)
        return false;
    OnRecordCreated(created);
    m_nRecord = created;
    // Without reload only the controls are filled, so the working copy must already hold the new
    // record here.
    LoadRecord(false);
    RenameRecord();
    return true;
}

bool CSimpleEditorBase::RecreateRecord() {
    int source = m_nRecord;
    if (!PickSourceRecord(source, false) || !RecreateRecordFrom(source))
        return false;
    // A reload would copy the stored record over the content just taken from the source.
    LoadRecord(false);
    return true;
}

bool CSimpleEditorBase::FindRecord(const std::wstring& mask, int start, int step) {
    if (!CanClose())
        return false;
    const int found = FindNamedRecord(mask, start, step);
    if (found < 0) {
        ShowRecordInSelectors();
        vl::Ask(m_ask,
                vl::FormatW(LoadResString(kIdsSimpleEditorBaseNotFound), GetEntityKindDisplayName().c_str()),
                vl::kMbOk | vl::kMbIconInformation);
        return false;
    }
    // This also runs when the match is the record already shown; the reload then replaces edits
    // the user declined to save.
    m_nRecord = found;
    LoadRecord(true);
    return true;
}

void CSimpleEditorBase::ShowRecord(int record) {
    if (!IsEditable() || record < 0 || record >= GetRecordCount())
        return;
    // Kept changes leave the selectors on the shown record.
    if (!SwitchRecord(record))
        ShowRecordInSelectors();
}

bool CSimpleEditorBase::RunRecordCommand(int id) {
    // Commands an editor lacks keep the id 0, so 0 must be turned away before the comparisons or
    // it would match one of them.
    if (id == 0 || !IsEditable())
        return false;
    // The repeated searches start beside the shown record so that they do not find it again: from
    // record 5, find next begins at 6 and find previous at 4.
    const RecordCommandIds& c = m_commands;
    if (id == c.rename)
        RenameRecord();
    else if (id == c.createNew)
        CreateNewRecord();
    else if (id == c.recreate)
        RecreateRecord();
    else if (id == c.find)
        FindRecord(GetNameMask(), 0, 1);
    else if (id == c.findNext)
        FindRecord(GetNameMask(), m_nRecord + 1, 1);
    else if (id == c.findPrevious)
        FindRecord(GetNameMask(), m_nRecord - 1, -1);
    else if (id == c.previous)
        ShowRecord(m_nRecord - 1);
    else if (id == c.next)
        ShowRecord(m_nRecord + 1);
    else if (id == c.pickId)
        PickRecordById();
    else
        return false;
    // A known id counts as handled even when its command was refused or cancelled.
    return true;
}
