/*
 * Installs the callback through which windows get W8 icons. Each request is turned into file and
 * frame references, read through the game store into one strip of cells, and repacked in the
 * windows' own types, together with the flags telling which icons were drawn.
 */
#include "w7/media/windows/W8GameIconSource.h"

#include "app/GameData.h"
#include "app/Log.h"
#include "app/W8GameStore.h"
#include "media/StiImage.h"
#include "ui/windows/W8GameIcons.h"

#include <set>

void InstallW8GameIcons(CGameData& data) {
    SetW8GameIconReader([&data](const std::vector<W8GameIcon>& icons, int width, int height,
                                vl::Rgb background) {
        std::vector<W8IconRef> refs;
        for (const W8GameIcon& icon : icons)
            refs.push_back({icon.file, icon.frame});
        const W8IconCells read =
            ReadW8IconCells(refs, width, height, MakeColour(background.r, background.g, background.b),
                            [&data](const std::wstring& name, MediaBytes& bytes) {
                                // The store is looked up at each file read, so the callback
                                // follows the store the data holds at that moment. Without one the
                                // read simply fails.
                                CW8GameStore* store = data.GetW8Store().get();
                                return store && store->ReadGameFile(name, bytes, CW8GameStore::kDataArchive,
                                                                    kW8ReadLooseFirst);
                            });
        // Shared by all requests, so an icon asked for at every repaint is logged once. The key
        // joins file and frame, as in "a.sti#3".
        static std::set<std::wstring> logged;
        for (std::size_t i = 0; i < icons.size(); ++i)
            if (!read.drawn[i] &&
                logged.insert(icons[i].file + L'#' + std::to_wstring(icons[i].frame)).second)
                LogErr(L"Picture '" + icons[i].file + L"' cannot be shown: frame " +
                       std::to_wstring(icons[i].frame) + L" cannot be read");
        W8GameIconCells cells{vl::PixelBuffer(read.strip.Width(), read.strip.Height()), read.cellWidth,
                              read.cellHeight, read.drawn};
        cells.strip.rgb = read.strip.Rgb();
        return cells;
    });
}
