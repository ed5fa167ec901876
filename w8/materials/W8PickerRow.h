#pragma once
// A row of the W8 pickers' report lists (textures, materials, mesh faces, item appearances): the cells in
// column order, the image of the first cell (-1 for none) and the value the row stands for.

#include <cstdint>
#include <string>
#include <vector>

struct W8PickerRow {
    std::vector<std::wstring> cells;
    int image = -1;
    std::int32_t data = 0;
};
