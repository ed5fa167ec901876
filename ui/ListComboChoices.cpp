/*
 * Keeps the texts and images of a row's choices in two vectors that these methods resize and clear
 * together, so one index serves both.
 */
#include "ui/ListComboChoices.h"

void ListComboChoices::Resize(int n) {
    if (n < 0)
        n = 0;
    // Assigning replaces earlier entries as well, so nothing survives a resize; -1 stands for no
    // image.
    images.assign(std::size_t(n), -1);
    texts.assign(std::size_t(n), std::wstring());
    selected = 0;
}

bool ListComboChoices::SetEntry(int index, const std::wstring& text, int image) {
    if (index < 0 || index >= Count())
        return false;
    texts[std::size_t(index)] = text;
    images[std::size_t(index)] = image;
    return true;
}

void ListComboChoices::Clear() {
    images.clear();
    texts.clear();
    selected = 0;
}
