#pragma once
// The alternatives of one row of a list with drop-down rows: a text and an image per alternative and
// the one last picked.

#include <string>
#include <vector>

struct ListComboChoices {
    std::vector<int> images;
    std::vector<std::wstring> texts;
    int selected = 0;

    int Count() const { return int(texts.size()); }
    // Room for n alternatives (empty texts, no images); the first is selected.
    void Resize(int n);
    // False, changing nothing, for an index outside 0..Count()-1.
    bool SetEntry(int index, const std::wstring& text, int image);
    void Clear();
};
