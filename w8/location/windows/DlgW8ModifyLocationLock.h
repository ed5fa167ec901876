#pragma once
// The Lock/Trap page of the location object dialog: the type, difficulty, unlocking item, n1 and the nine
// bytes of a dynamic object's lock block. The page shows and collects; the block's layout and rules live
// in W8LockBlockForm.

#include "w8/location/W8LockBlockForm.h"

#include <wx/panel.h>

class wxChoice;

class CDlgW8ModifyLocationLock : public wxPanel {
public:
    enum : int {
        kIdd = 288,
        kIdcType = 2347,
        kIdcDifficulty = 1555,
        kIdcDifficultySpin = 1556,
        kIdcItem = 1558,
        kIdcPickItem = 1559,
        kIdcViewItem = 1563,
        kIdcN1 = 2250,
    };
    // The edits of bt1 to bt9, in that order.
    static constexpr int kIdcBytes[9] = {1177, 1176, 1170, 1171, 1172, 2346, 1173, 1174, 1175};

    CDlgW8ModifyLocationLock(wxWindow* parent, W8LockBlock& block);

    // Writes the controls back into the block; false (the refusal shown, the block untouched) while a
    // number field holds a text its range refuses.
    bool Collect();
    // The item picker's choice (as the pick button does after the picker's OK).
    void SetItem(std::int32_t item);
    std::int32_t GetItem() const { return m_item; }

private:
    void CreateControls();
    void ShowItem();

    W8LockBlock& m_block;
    wxChoice* m_type = nullptr;
    std::int32_t m_item = -1;
};
