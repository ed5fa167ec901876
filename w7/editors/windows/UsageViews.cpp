/*
 * Each function builds one viewer dialog on the stack under the given parent, hands it the record
 * to look up and runs it modally. The setter has to come before DoModal, because that call returns
 * only once the user has closed the viewer, and the dialog is destroyed right after it.
 */
#include "w7/editors/windows/UsageViews.h"

#include "w7/editors/windows/DlgW7ViewItemUsage.h"
#include "w7/editors/windows/DlgW7ViewMonsterUsage.h"
#include "w7/editors/windows/DlgW7ViewSpellUsage.h"
#include "w7/editors/windows/DlgW7ViewTextUsage.h"
#include "w7/editors/windows/DlgW7ViewUnusedEntities.h"

void ShowItemUsageView(int item, wxWindow* parent) {
    CDlgW7ViewItemUsage dialog(parent);
    dialog.SetItem(item);
    dialog.DoModal();
}

void ShowMonsterUsageView(int monster, wxWindow* parent) {
    CDlgW7ViewMonsterUsage dialog(parent);
    dialog.SetMonster(monster);
    dialog.DoModal();
}

void ShowSpellUsageView(int spell, wxWindow* parent) {
    CDlgW7ViewSpellUsage dialog(parent);
    dialog.SetSpell(spell);
    dialog.DoModal();
}

void ShowUnusedEntitiesView(EntityKind kind, wxWindow* parent) {
    CDlgW7ViewUnusedEntities dialog(parent);
    dialog.SetKind(kind);
    dialog.DoModal();
}

void ShowTextUsageView(int code, bool singleString, wxWindow* parent) {
    CDlgW7ViewTextUsage dialog(parent);
    dialog.SetTextRange(code, singleString);
    dialog.DoModal();
}
