/*
 * Keeps one program-wide vocabulary address and game kind; a null installation falls back to the
 * shared empty vocabulary, and an installed object must outlive its use here.
 */
#include "w7/programs/ProgramVocabulary.h"

#include "w7/programs/ProgramGame.h"

namespace {
const W7ProgramVocabulary g_empty;
const W7ProgramVocabulary* g_vocabulary = &g_empty;
int g_gameKind = kGameW7Dos;
} // namespace

const W7ProgramVocabulary& GetProgramVocabulary() {
    return *g_vocabulary;
}

void SetProgramVocabulary(const W7ProgramVocabulary* vocabulary, int gameKind) {
    g_vocabulary = vocabulary ? vocabulary : &g_empty;
    g_gameKind = gameKind;
}

int GetProgramVocabularyGame() {
    return g_gameKind;
}
