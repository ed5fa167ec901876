/*
 * Holds three copies of the program's model files against each other: what the builders make now,
 * what the source tree stores and what lies beside the built program. They must match byte for
 * byte, so a changed builder fails here until the stored files are made again. Each stored file is
 * then parsed according to its extension, to show that it can be read as well as compared.
 */
#include "render/ProxyModels.h"
#include "render/W83DMeshBuilders.h"

#include "platform/AtomicFile.h"
#include "w8/geometry/FreeImageBitmap.h"
#include "w8/levels/W8LocationObject.h"
#include "w8/models/W8ItmModel.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <set>

namespace fs = std::filesystem;

TEST(ProgramModels, FolderBesideTheProgramHoldsWhatTheBuildersMake) {
    const fs::path source = fs::path(VORLANE_SOURCE_DIR) / "resources" / "models";
    const fs::path program = fs::path(VORLANE_PROGRAM_DIR) / "Models";
    // Collects the distinct file names that kinds 0 to 63 refer to. The loop below erases each one
    // it finds among the program's files, so whatever remains is a name without a file.
    std::set<std::wstring> proxies;
    for (int kind = 0; kind < 64; ++kind)
        if (!GetEntityModelFile(kind).empty())
            proxies.insert(GetEntityModelFile(kind));
    for (const std::wstring& file : GetProgramModelFiles()) {
        std::vector<std::uint8_t> made, stored, copied;
        ASSERT_TRUE(BuildProgramModelFile(file, made));
        ASSERT_TRUE(vl::ReadWholeFile(source / file, stored));
        EXPECT_EQ(made, stored) << "resources/models is out of date: run vlmodels";
        ASSERT_TRUE(vl::ReadWholeFile(program / file, copied));
        EXPECT_EQ(copied, stored);
        proxies.erase(file);
        if (file.ends_with(L".itm")) {
            W8ItmModel model;
            ASSERT_TRUE(model.Parse(stored));
            // At least 12 triangles, as many as a single box has.
            EXPECT_GT(model.FaceCount(), 11);
            EXPECT_EQ(model.MaterialCount(), 2);
        } else if (file.ends_with(L".VLOBJ")) {
            // The maze chest: two objects that stand together where they were made.
            W8LocationObject object;
            ASSERT_TRUE(object.ReadFileBytes(stored));
            EXPECT_EQ(object.GetName(),
                      file.find(L"LID") != std::wstring::npos ? "MazeChestLid" : "MazeChestBody");
        } else {
            // Two colours a placeholder.
            FreeImageBitmap bitmap;
            ASSERT_TRUE(bitmap.LoadFromMemory(stored, file));
            int w = 0, h = 0;
            std::vector<std::uint8_t> rgba;
            ASSERT_TRUE(bitmap.GetRgba(w, h, rgba));
            std::set<std::uint32_t> colours;
            // Packs red, green and blue into one number per pixel and leaves alpha out, so pixels
            // that differ only in alpha count as one colour.
            for (std::size_t i = 0; i < rgba.size(); i += 4)
                colours.insert(std::uint32_t(rgba[i]) << 16 | std::uint32_t(rgba[i + 1]) << 8 | rgba[i + 2]);
            EXPECT_EQ(colours.size(), 2u);
        }
    }
    EXPECT_TRUE(proxies.empty()); // every proxy the kinds name is there
}
