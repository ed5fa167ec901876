/*
 * Reads one frame of a W8 picture from the game's files into a bitmap, and supplies the file names
 * of the loading screens. Sti passes its name on unchanged, so the caller puts the folder in front
 * of a listed name.
 */
#include "main_windows/windows/MainWindowPictures.h"

#include "app/GameData.h"
#include "app/W8GameStore.h"
#include "media/StiImage.h"

#include <wx/image.h>

wxBitmap CW8PictureSource::Sti(const std::wstring& name, int frame, Colour background) const {
    // The pointer is borrowed from the game data for this call only and fetched anew each time. It
    // is null when no W8 store is open, which ends in an invalid bitmap like the other failures.
    CW8GameStore* store = m_data.GetW8Store().get();
    MediaBytes bytes;
    if (!store || !store->ReadGameFile(name, bytes, CW8GameStore::kDataArchive, kW8ReadLooseFirst))
        return wxBitmap();
    StiImage image;
    // Parse has to succeed before FrameCount means anything. Frames count from 0, so a picture
    // with one frame accepts only frame 0.
    if (!image.Parse(bytes) || frame >= image.FrameCount())
        return wxBitmap();
    return RgbImageToBitmap(image.FrameToBitmap(frame, false, background));
}

// The list is built at the first call and lives until the program ends, so callers may keep the
// reference. The names carry their extension but no folder. They are not in strict character
// order: "arnika.sti" stands before "arnika-trynton road.sti", although '-' sorts before '.'. Walk
// the list from the start; a binary search could miss entries.
const std::vector<std::wstring>& W8LoadingScreenNames() {
    static const std::vector<std::wstring> names = {L"arnika road.sti",
                                                    L"arnika.sti",
                                                    L"arnika-trynton road.sti",
                                                    L"ascension peak.sti",
                                                    L"bayjin shallows.sti",
                                                    L"bayjin.sti",
                                                    L"cosmic circle.sti",
                                                    L"lowermonastery.sti",
                                                    L"marten's bluff.sti",
                                                    L"marten's underground.sti",
                                                    L"mine tunnels.sti",
                                                    L"mountain wilderness.sti",
                                                    L"mtgigas caves.sti",
                                                    L"mtgigas peak.sti",
                                                    L"mtgigas upper caves.sti",
                                                    L"mtgigas water caves.sti",
                                                    L"northern wilderness.sti",
                                                    L"rapax castle cellar.sti",
                                                    L"rapax castle main level.sti",
                                                    L"rapax courtyard.sti",
                                                    L"rapax rift.sti",
                                                    L"rattkin tree.sti",
                                                    L"savanttower.sti",
                                                    L"sea caves.sti",
                                                    L"south east wilderness.sti",
                                                    L"swamp.sti",
                                                    L"trynton upper branches.sti",
                                                    L"trynton.sti",
                                                    L"umpani base camp.sti",
                                                    L"upper rapax castle.sti",
                                                    L"uppermonastery.sti",
                                                    L"wilderness clearing.sti",
                                                    L"wilderness clearing2.sti"};
    return names;
}
