#pragma once
// What many windows share but no game file defines: here, the names the games do not store (the W6/W7
// loot and map names, the W8 string roles), read when the game is loaded and written with it.

#include "app/RecordNameFiles.h"

class CUserHelper {
public:
    CRecordNameFiles& Names() { return m_names; }
    const CRecordNameFiles& Names() const { return m_names; }

private:
    CRecordNameFiles m_names;
};
