#include "browsers/windows/UsageViewOpeners.h"

#include "browsers/windows/EditorOpeners.h"

namespace {

void Open(int key, int index, wxWindow* parent, int mode) {
    if (!HasEditorOpener(key))
        return;
    // A copy: the view may open editors that change the openers while it runs.
    const EditorOpener run = ConnectedServices().editorOpeners.at(key);
    run(index, parent, -1, mode);
}

} // namespace

void OpenW8NpcScriptUsageModal(int entity, int kind, wxWindow* parent) {
    Open(kOpenerW8NpcScriptUsage, entity, parent, kind);
}

void OpenW8MonsterUsageModal(int monster, wxWindow* parent) {
    Open(kOpenerW8MonsterUsage, monster, parent, -1);
}
