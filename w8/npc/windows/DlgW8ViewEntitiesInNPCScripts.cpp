/*
 * Lists the places where NPC scripts use an entity, or any entity of a kind, and opens the NPC
 * editor at the chosen one. SetSearch hands over results found elsewhere and must come before the
 * dialog runs, since OnInitDialog builds the title, columns and rows from them. Each row keeps the
 * index of its hit, and OpenRow uses that to get back to the NPC, script kind and block.
 */
#include "w8/npc/windows/DlgW8ViewEntitiesInNPCScripts.h"

#include "app/StringTable.h"
#include "browsers/windows/EditorOpeners.h"
#include "platform/FormatW.h"
#include "platform/windows/Bitmaps.h"
#include "resources/StringIds.h"
#include "ui/windows/ExtListCtrl.h"
#include "w8/npc/NpcScriptIcons.h"
#include "w8/npc/W8NpcScript.h"
#include "w8/npc/W8NpcScriptCommands.h"
#include "w8/npc/windows/DlgW8EditNPC.h"

#include <wx/button.h>
#include <wx/sizer.h>
#include <wx/stattext.h>

namespace {

// A command's picture is its code plus this offset, so code 2 uses image 15 of the strip.
constexpr int kCommandIconBase = 13;

// An unknown kind gives an empty text, so its row still appears with a blank type cell.
const wchar_t* ScriptKindText(int kind) {
    switch (kind) {
    case kNpcScriptNpc:
        return L"NPC";
    case kNpcScriptRpc:
        return L"RPC";
    case kNpcScriptVoc:
        return L"VOC";
    default:
        return L"";
    }
}

} // namespace

CDlgW8ViewEntitiesInNPCScripts::CDlgW8ViewEntitiesInNPCScripts(wxWindow* parent)
    : CDlgResizing(kIdd, L"GameItemsInNPCScripts", parent) {}

CDlgW8ViewEntitiesInNPCScripts::~CDlgW8ViewEntitiesInNPCScripts() = default;

void CDlgW8ViewEntitiesInNPCScripts::SetSearch(int entity, EntityKind kind,
                                               const std::vector<NpcScriptUsage>* hits) {
    m_nEntity = entity;
    m_kind = kind;
    // Only the pointer is kept. The caller's vector must outlive the dialog and stay unchanged
    // while it is open, because OpenRow reads it again.
    m_pHits = hits;
}

void CDlgW8ViewEntitiesInNPCScripts::CreateControls() {
    auto* top = new wxBoxSizer(wxVERTICAL);
    m_pList = new CExtListCtrl(this, kIdcList, true);
    m_pList->SetMinSize(wxSize(560, 260));
    top->Add(m_pList, 1, wxEXPAND | wxALL, 7);
    auto* foot = new wxBoxSizer(wxHORIZONTAL);
    foot->Add(new wxStaticText(this, wxID_ANY, LoadResString(kIdsW8ViewEntitiesInNPCScriptsHint)), 1,
              wxALIGN_CENTER_VERTICAL);
    foot->Add(new wxButton(this, kIdcClose, LoadResString(kIdsClose)), 0, wxLEFT, 7);
    top->Add(foot, 0, wxEXPAND | wxLEFT | wxRIGHT | wxBOTTOM, 7);
    SetSizerAndFit(top);
}

bool CDlgW8ViewEntitiesInNPCScripts::OnInitDialog() {
    CDlgResizing::OnInitDialog();
    // An entity of -1 stands for a search over the whole kind, and the title then names the kind
    // instead of one entity.
    const std::wstring subject = m_nEntity == -1
                                     ? vl::FormatW(LoadResString(kIdsW8ViewEntitiesInNPCScriptsAll),
                                                   GetEntityKindName(m_kind, true).c_str())
                                     : GetEntityName(m_nEntity, m_kind);
    SetTitle(vl::FormatW(LoadResString(kIdsW8ViewEntitiesInNPCScriptsTitle), subject.c_str()));
    // Without results the dialog still opens with its title, but the list has neither columns nor
    // rows.
    if (!m_pHits)
        return true;
    m_pCommandIcons = std::make_unique<CImageList>();
    m_pCommandIcons->Create(kNpcScriptIconSize, kNpcScriptIconSize);
    m_pCommandIcons->AddStrip(DrawNpcScriptIconStrip(), kNpcScriptIconMask);
    m_pList->SetImageList(m_pCommandIcons->Get());
    m_pList->InsertColumn(0, GetEntityKindName(kEntityNpc, false));
    m_pList->InsertColumn(1, GetEntityKindName(m_kind, false));
    m_pList->InsertColumn(2, LoadResString(kIdsCommand));
    m_pList->InsertColumn(3, LoadResString(kIdsScriptType));
    m_pList->InsertColumn(4, LoadResString(kIdsScriptBlock));
    for (std::size_t i = 0; i < m_pHits->size(); ++i) {
        const NpcScriptUsage& hit = (*m_pHits)[i];
        const int row =
            m_pList->InsertItem(m_pList->GetItemCount(), hit.npcName, hit.code + kCommandIconBase);
        // The name is looked up for each hit, since a search over a whole kind finds different
        // entities.
        m_pList->SetItemText(row, 1, GetEntityName(hit.value, m_kind));
        m_pList->SetItemText(row, 2, GetNpcScriptCommandName(hit.code, kCommandShortName));
        m_pList->SetItemText(row, 3, ScriptKindText(hit.scriptKind));
        m_pList->SetItemText(row, 4, vl::FormatW(L"%i", hit.block));
        // Stores the position in the hit vector, so a row still finds its hit when the rows change
        // places.
        m_pList->SetItemData(row, std::int32_t(i));
    }
    m_pList->AutoSizeColumns();
    m_pList->Bind(wxEVT_DATAVIEW_ITEM_ACTIVATED, &CDlgW8ViewEntitiesInNPCScripts::OnRowActivated, this);
    return true;
}

void CDlgW8ViewEntitiesInNPCScripts::OpenRow(int row) {
    // An activation with no selected row arrives here as a negative row and ends quietly.
    if (!m_pHits || row < 0 || row >= m_pList->GetItemCount())
        return;
    const std::size_t hit = std::size_t(m_pList->GetItemData(row));
    // A negative index would become a huge number in the conversion to size_t, so this one
    // comparison catches it as well.
    if (hit >= m_pHits->size())
        return;
    const NpcScriptUsage& use = (*m_pHits)[hit];
    // The NPC editor's script pages stand in the order of the script kinds.
    OpenW8NpcEditorModal(use.npc, this, CDlgW8EditNPC::kTabNpcScript + use.scriptKind, use.block);
}

void CDlgW8ViewEntitiesInNPCScripts::OnRowActivated(wxDataViewEvent&) {
    OpenRow(m_pList->GetFirstSelectedItem());
}
