#pragma once
// The store and vocabulary a dialog works on: the application's, unless SetSources names others before
// the window is made (a test hands over a store of its own).

#include "app/AppObjects.h"

class CGameData;
class CTextHelper;

class CDialogSources {
public:
    void SetSources(CGameData* data, const CTextHelper* text) {
        m_pData = data;
        m_pText = text;
    }
    // The store alone; the vocabulary stays as it was.
    void SetSources(CGameData* data) { m_pData = data; }

protected:
    CGameData* m_pData = GetGameData();
    const CTextHelper* m_pText = GetTextHelper();
};
