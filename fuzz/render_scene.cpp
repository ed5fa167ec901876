// Feeds random meshes and material lists into a Direct3D-style render window on the recording device:
// building items, rebuilding, moving, selecting, drawing frames and removing must stay inside every
// buffer whatever the face counts, material indices, vertex formats and frame counts say.

#include "render/RenderWindowDX.h"
#include "render/W83DMesh.h"
#include "w8/geometry/W8Material.h"

#include <cstddef>
#include <cstdint>
#include <cstring>

namespace {

// Turns the input into at most six rounds of building, drawing, moving, replacing and sometimes
// removing items in one render window. The reader hands out bytes front to back and gives zeros
// once they run out, so a round that has begun can still finish. Each round draws its materials,
// layer and meshes from that one stream, so adding or moving a read changes what the later bytes
// mean. The window sits in an inner scope because the device manager must outlive it and must
// count no users once it is gone.
struct Reader {
    const std::uint8_t* data;
    std::size_t size, at = 0;
    std::uint8_t Byte() { return at < size ? data[at++] : 0; }
    std::uint16_t Word() { return std::uint16_t(Byte() | Byte() << 8); }
    float Float() {
        std::uint32_t bits = std::uint32_t(Word()) | std::uint32_t(Word()) << 16;
        float f;
        std::memcpy(&f, &bits, sizeof f);
        return f;
    }
};

struct NullSurface final : W83DInertSurface {
    void GetClientSize(int& w, int& h) const override { w = 64, h = 48; }
    // Time moves on 17 per call (17, 34, 51) instead of following a real clock, so the same input
    // replays the same way.
    std::uint32_t TickCount() const override { return ++ticks * 17; }
    mutable std::uint32_t ticks = 0;
};

W83DMesh RandomMesh(Reader& r) {
    W83DMesh mesh;
    const std::uint32_t formats[] = {kFvfXyzTex, kFvfXyzNormalTex, kFvfXyzColourTex, 0x2};
    mesh.vertexFormat = std::int32_t(formats[r.Byte() % 4]);
    mesh.primitive = (r.Byte() & 1) ? 4 : 2;
    mesh.frameCount = std::int16_t(r.Byte() % 4);
    mesh.frameTime = r.Byte();
    mesh.animMode = r.Byte();
    const int faces = r.Byte() % 40;
    const bool pairs = r.Byte() & 1;
    for (int f = 0; f < faces; ++f) {
        if (pairs)
            mesh.faceMaterialPairs.push_back({r.Word(), r.Word()});
        else
            mesh.faceMaterials.push_back(r.Word());
    }
    // Usually as many vertices as the faces need, sometimes not.
    const int perFace = mesh.primitive == 4 ? 3 : 2;
    // Ten faces of primitive 4 in 3 frames need 10 * 3 * 3 = 90 vertices; a frame count of 0 is
    // counted as one frame.
    std::int32_t count = faces * perFace * std::max<std::int32_t>(mesh.frameCount, 1);
    // A byte divisible by 8 replaces the count with 0 to 255, so the face list and frame count may
    // then claim more vertices than the mesh holds.
    if (r.Byte() % 8 == 0)
        count = r.Byte();
    std::uint8_t* v = mesh.AllocVertices(count);
    const std::size_t bytes = std::size_t(count) * std::size_t(mesh.GetVertexStride());
    for (std::size_t i = 0; i < bytes; ++i)
        v[i] = r.Byte();
    mesh.vertexCount = count;
    mesh.radius = r.Float();
    mesh.position = {r.Float(), r.Float(), r.Float()};
    mesh.centre = {r.Float(), r.Float(), r.Float()};
    return mesh;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    Reader r{data, size};
    NullSurface surface;
    W83DDeviceManager manager(
        std::make_unique<W83DRecordingAdapter>(),
        [](W83DDevice*) { return std::make_unique<W83DCountingTextureManager>(nullptr); }, vl::MessageAsk{});
    {
        CRenderWindowDX window(surface, 64, 48, manager);
        window.ModifyFlags(r.Word() | 0x10, 0);
        const int layers[] = {1, 13, 15, 16, 17, 18, 20, 24, 44, 45, 47};
        for (int step = 0; step < 6 && r.at < size; ++step) {
            std::vector<W8Material> materials(r.Byte() % 5);
            for (W8Material& m : materials)
                for (std::size_t i = 0; i < 24; ++i)
                    m.Bytes()[std::size_t(r.Byte()) % W8Material::kSize] = r.Byte();
            const int layer = layers[r.Byte() % 11];
            if (layer == 15)
                window.SetModelSource(materials.data(), materials.data() + materials.size(), nullptr);
            const W83DMesh mesh = RandomMesh(r);
            // Gives -1, 0 or 1, while the later calls pick 0 to 2 and so may name an item the
            // layer does not have.
            const int index = int(r.Byte() % 3) - 1;
            window.SetItemMesh(mesh, materials, layer, index);
            window.SetSelection({int(r.Byte() % 3)}, layer, {int(r.Byte() % 50), int(r.Word())});
            window.SetSelectionHighlight(r.Byte() & 1);
            const bool animate = r.Byte() & 1;
            const std::uint32_t elapsed = r.Byte();
            if (animate)
                window.RenderAnimationStep(elapsed);
            else
                window.Render();
            window.MoveItemTo(int(r.Byte() % 3), layer, r.Float(), r.Float(), r.Float());
            window.UpdateItemMesh(int(r.Byte() % 3), layer, RandomMesh(r));
            window.FocusSelection(r.Byte() & 1);
            window.OnLButtonDown(r.Byte() % 64, r.Byte() % 48);
            window.OnLButtonUp(r.Byte() % 64, r.Byte() % 48, r.Byte() & 1, r.Byte() & 1);
            window.Render();
            if (r.Byte() & 1)
                window.RemoveLayerItem(int(r.Byte() % 3), layer);
        }
    }
    if (manager.GetUserCount() != 0)
        __builtin_trap();
    return 0;
}
