#pragma once
// The protocol every record editor follows: one record at a time from a working copy, modified on every
// edit, Apply writes it back to the data store, Discard reloads it, a modified record is never left
// without asking, and the editor tells the rest of the program whether it holds unapplied changes.
// The commands every record editor offers (rename, create new, recreate, find, previous and next, pick by
// number) run from one table of control ids. The window part (the dialog bases) adds the buttons, focus and
// the open-window list.

#include "platform/MessageBox.h"

#include <cstdint>
#include <string>

class CSimpleEditorBase {
public:
    // The controls of the shared record commands; 0 where an editor has none.
    struct RecordCommandIds {
        int selector = 0;       // the records by index
        int sortedSelector = 0; // the records sorted by name
        int rename = 0;
        int createNew = 0;
        int recreate = 0;
        int nameMask = 0; // the text the search looks for
        int find = 0;
        int findNext = 0;
        int findPrevious = 0;
        int previous = 0;
        int next = 0;
        int pickId = 0;
        int apply = 0;
        int discard = 0;
        int focus = 0; // where Apply and Discard leave the focus; the selector when 0
    };

    virtual ~CSimpleEditorBase() = default;

    // Who is asked whether to apply a modified record and told when a search finds nothing (none: a
    // modified record stays, and nothing is told). The window part gives it the message box.
    void SetAsk(vl::MessageAsk ask) { m_ask = std::move(ask); }

    // The kind of the records edited (items 1, monsters 2, ...); 0 for none.
    virtual int GetEntityKind() const { return 0; }
    // Apply: copies the working copy into the data store; false keeps the editor modified.
    virtual bool SaveRecord() { return true; }
    // Asked before every Apply: false when a typed field holds a text its rule refuses (the window part
    // has said so), and nothing is applied.
    virtual bool TypedFieldsAccepted() { return true; }
    // Fills the controls; with reload, first copies the stored record m_nRecord into the working copy.
    virtual void LoadRecord(bool /*reload*/) {}
    // May the shown record be left? Asks Yes/No/Cancel when modified; Yes applies first.
    virtual bool CanClose();

    void SetModified(bool modified);
    bool IsModified() const { return m_bModified; }
    std::wstring GetSaveQuestion() const;
    // The answer to the unapplied-changes query.
    std::intptr_t QueryUnsaved() const { return m_bModified ? 1 : 0; }

    void OnApply();
    void OnDiscard();
    // Shows another record when the shown one may be left; false when it stays (same index or refused).
    bool SwitchRecord(int record);
    // Create New: after the close question the user picks a record to copy; the copy becomes a new
    // record, which is shown and then named. False when nothing was made.
    bool CreateNewRecord();
    // Recreate from: the shown record takes the content of a picked record, as an unapplied change.
    bool RecreateRecord();
    // After the close question, shows the first record from start on (stepping by step) whose name holds
    // the mask in any case; when none does, says "%s not found." and the shown record stays.
    bool FindRecord(const std::wstring& mask, int start, int step);
    // Shows another record; nothing happens for an index outside the records, and the selectors show the
    // current record again when it may not be left.
    void ShowRecord(int record);
    // A click of one of the shared command buttons; false when id is none of them or nothing can be
    // edited.
    bool RunRecordCommand(int id);

    int GetRecord() const { return m_nRecord; }
    void SetRecord(int record) { m_nRecord = record; }
    bool IsModalEditor() const { return m_bModal; }
    void SetModalEditor(bool modal) { m_bModal = modal; }

protected:
    // The window part enables and redraws Apply and Discard here.
    virtual void OnModifiedChanged(bool /*modified*/) {}
    // The window part focuses m_nFocusId here.
    virtual void FocusSelector() {}
    // Singular display name of GetEntityKind() for the save question.
    virtual std::wstring GetEntityKindDisplayName() const;

    // The user's pick of the record to copy (forNew: for a new record); false when cancelled.
    virtual bool PickSourceRecord(int& /*source*/, bool /*forNew*/) { return false; }
    // A new record copied from source; -1 when the data store refuses it.
    virtual int CreateRecordFrom(int /*source*/) { return -1; }
    // The working copy takes the content of source; false when it cannot.
    virtual bool RecreateRecordFrom(int /*source*/) { return false; }
    // A new record was made: its name joins the selectors before it is shown.
    virtual void OnRecordCreated(int /*record*/) {}
    // Asks the user for the shown record's name.
    virtual void RenameRecord() {}
    // The record from start on, stepping by step, whose name holds the mask (any case); -1 for none.
    virtual int FindNamedRecord(const std::wstring& /*mask*/, int /*start*/, int /*step*/) const {
        return -1;
    }
    // The selectors show the current record again.
    virtual void ShowRecordInSelectors() {}
    // The editor holds records it can edit, and how many.
    virtual bool IsEditable() const { return false; }
    virtual int GetRecordCount() const { return 0; }
    // The text of the name mask control.
    virtual std::wstring GetNameMask() { return {}; }
    // Asks for a record number and shows that record.
    virtual void PickRecordById() {}

    std::wstring m_strDialogName;
    bool m_bFirstShowPending = false;
    int m_nRecord = 0;
    bool m_bModal = false;
    bool m_bModified = false;
    bool m_bLoaded = false;
    int m_nFocusId = 0;
    int m_nApplyId = 0;
    int m_nDiscardId = 0;
    RecordCommandIds m_commands;
    vl::MessageAsk m_ask;
};
