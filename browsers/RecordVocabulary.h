#pragma once
// The game words that record texts name: the lists the game vocabulary keeps. The record texts ask for
// them through one lookup, so they do not depend on how the vocabulary is built; the vocabulary installs
// the lookup into the store's services once the game's texts are loaded. Without one, every word is empty.

#include "app/VocabularyList.h"

#include <string>

std::wstring VocabularyWord(VocabularyList list, int index);

class CTextHelper;
struct GameDataServices;
// Makes the record texts read their words from the game vocabulary while the services are the connected
// store's; the text helper must outlive them (or be replaced first).
void InstallTextHelperVocabulary(GameDataServices& services, const CTextHelper& text);
