// Feeds arbitrary bytes as an ".itm" model to the item model editor's rules and as a ".mon" model to the
// model's own edits, in an order the bytes choose. Whatever loads and is edited must still be a file that
// loads again.

#include "w8/model_editors/ItmEditController.h"
#include "w8/models/W8ItmModel.h"
#include "w8/models/W8MonModel.h"

#include <array>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <vector>

namespace {

void EditItem(const std::vector<std::uint8_t>& bytes, std::uint8_t seed) {
    ItmEditController edit;
    if (!edit.LoadBytes(L"fuzzed", bytes))
        return;
    const std::int32_t faces = edit.FaceCount();
    const std::vector<std::int32_t> some = {0, faces / 2, faces - 1, faces, -1};
    for (int step = 0; step < 6; ++step)
        switch ((seed >> step) % 7) {
        case 0:
            edit.GenerateTexCoords(some);
            break;
        case 1:
            edit.MirrorTexCoords(some, step & 1);
            break;
        case 2:
            edit.SetRawTexCoords(seed % (faces + 1), {0.5f, 1, float(seed), -1, 0, 2});
            break;
        case 3:
            edit.ApplyDimensions({1.0f + seed, 2, 0.5f});
            break;
        case 4:
            edit.Scale(step ? 0.5f : 3.0f);
            break;
        case 5:
            edit.FlipFaces(some);
            edit.SetFacesMaterial(some, seed % 3);
            break;
        default:
            edit.DeleteFaces({seed % (faces + 1)});
            break;
        }
    W8ItmModel again;
    if (!again.Parse(edit.Model().Bytes()))
        std::abort();
}

void EditMonster(const std::vector<std::uint8_t>& bytes, std::uint8_t seed) {
    W8MonModel model;
    if (!model.Load(bytes, L"fuzzed", 44 + seed % 3, 2))
        return;
    W8PaoBlock& pao = model.Pao();
    pao.Mirror(seed % 3);
    pao.SwapAxes(seed % 3);
    if (pao.GetModelCount() > 0)
        pao.FlipFaces(0, {0, 1});
    W8MonModel again;
    if (!again.Load(model.Bytes(), L"fuzzed", model.Kind(), 2))
        std::abort();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size < 1)
        return 0;
    const std::vector<std::uint8_t> bytes(data + 1, data + size);
    if (data[0] & 1)
        EditMonster(bytes, data[0] >> 1);
    else
        EditItem(bytes, data[0] >> 1);
    return 0;
}
