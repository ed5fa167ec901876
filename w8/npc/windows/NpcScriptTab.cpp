#include "w8/npc/windows/NpcScriptTab.h"

#include "app/GameData.h"
#include "platform/CodePage.h"
#include "w8/npc/windows/DlgW8EditNPC.h"
#include "w8/npc/windows/DlgW8NPCScript.h"

#include <wx/sizer.h>

CNpcScriptTab::CNpcScriptTab(wxWindow* parent, CDlgW8EditNPC& editor, int kind, int tabValue)
    : CNpcPage(parent, editor) {
    m_page = new CDlgW8NPCScript(this, *editor.Data(), kind, tabValue);
    auto* sizer = new wxBoxSizer(wxVERTICAL);
    sizer->Add(m_page, 1, wxEXPAND);
    SetSizer(sizer);
}

bool CNpcScriptTab::HasUnsavedScript() const {
    // A tab marked stale has given up its script: it is read again when the tab is next shown.
    return !IsStale() && m_page->HasUnsavedScript();
}

bool CNpcScriptTab::SaveScript() {
    return m_page->SaveScript();
}

void CNpcScriptTab::Fill() {
    m_page->SetScriptName(vl::NarrowToWide(Edit().GetScriptName(), m_editor.Data()->GetGameCodePage()));
    m_page->MarkStale();
    m_page->RefreshPage();
}
