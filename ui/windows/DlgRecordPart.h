#pragma once
// A small dialog that edits part of its caller's record: the caller hands over the bytes (its working copy,
// or the part of it the dialog shows) before DoModal. The dialog reads them when it opens and writes them
// only when its OK is accepted; Cancel, or an OK the dialog refuses, leaves them as they were. Fields are
// read and written through the record tables, never by offset.

#include "app/RecordLayout.h"
#include "app/W7Records.h"
#include "platform/windows/Dialog.h"

#include <cstddef>
#include <cstdint>

class CTextHelper;

class CDlgRecordPart : public CDialog {
public:
    CDlgRecordPart(unsigned templateId, wxWindow* parent);

    // The caller's bytes; they must outlive the dialog.
    void SetRecord(std::uint8_t* bytes, std::size_t size) {
        m_pRecord = bytes;
        m_nRecordSize = size;
    }
    // The vocabulary naming what the dialog shows; the application's when not set.
    void SetTextHelper(const CTextHelper* text) { m_pText = text; }

protected:
    // The caller's bytes through a record table of one game's layout; an invalid view when none were set.
    W7RecordRef Part(W7Layout layout) const { return W7RecordRef(m_pRecord, m_nRecordSize, layout); }
    // The same bytes through a W8 record table.
    RecordView Bytes() const { return RecordView(m_pRecord, m_nRecordSize); }
    const CTextHelper* Text() const;
    // Writes the controls into the caller's bytes; false keeps the dialog open and the bytes unchanged.
    virtual bool StorePart() = 0;
    void OnOK() final;

private:
    std::uint8_t* m_pRecord = nullptr;
    std::size_t m_nRecordSize = 0;
    const CTextHelper* m_pText = nullptr;
};
