#pragma once
// What the Save File Viewer keeps besides its windows: the three save objects (the state shown, the
// 'Previous' baseline that changes are framed against, and a spare used while following a running game),
// the rotation between them at every read, the title, the Name list entries and the button states.
// Nothing here touches a window, so the rules are tested without a display.

#include "w7/saves/W6W7SaveFileBase.h"

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace saves {

// Who asked for a read. Only a read the user asked for reports a file that is not a save; a reload of the
// file watch keeps the state shown when the file cannot be read yet (the game may still be writing it).
enum class ReadOrigin { User, Watch };

// The message a read leaves for the user.
enum class ViewerMessage {
    None,
    NotASave,     // "Not a Durereda Save File or Guild File or error reading specified file!"
    AttachFailed, // "Failed to attach to the running game."
};

struct ReadOutcome {
    bool changed = false; // the save objects moved (the panel must refresh)
    ViewerMessage message = ViewerMessage::None;
    bool offerConversion = false; // a W6 save in big-endian order was opened: offer a little-endian copy
};

// What the viewer starts after a read.
enum class AfterRead { Nothing, WatchFile, FollowGame };

// One entry of the Name list: the character's index and the shown name. A character with an empty name has
// no entry, so list positions and character indexes can differ.
struct CharacterEntry {
    int index = -1;
    std::wstring text;
};

struct ViewerButtons {
    bool reload = false;   // F5
    bool previous = false; // F6
    bool showLock = false; // "Lock as 'Previous'"
    bool enableLock = false;
};

// The gold of every character of the save that has a name (the viewer's "Party's Total Gold").
std::int64_t PartyGold(const CW6W7SaveFileBase& save);

// The name of a character record: its NUL-terminated name field, cut at the field's 8 bytes when the
// terminator is missing.
std::string SavedCharacterName(const std::uint8_t* character);

class SaveViewerSession {
public:
    using SaveFactory = std::function<std::unique_ptr<CW6W7SaveFileBase>()>;
    // Shows a record name as the lists do (the text database's display form).
    using NameFormatter = std::function<std::wstring(const std::string& name)>;

    SaveViewerSession(const SaveFactory& make, NameFormatter formatName);

    CW6W7SaveFileBase& Current() { return *m_current; }
    const CW6W7SaveFileBase& Current() const { return *m_current; }
    const CW6W7SaveFileBase& Previous() const { return *m_previous; }
    // The snapshot holding the state shown just before the latest read (the 'Previous' or the spare one).
    const CW6W7SaveFileBase& DisplayedBefore() const { return *m_displayedBefore; }

    // Reads a saved game, a guild file or (with the attach pseudo name) the running game, rotating the
    // snapshots (the path is taken by value: callers pass the paths of these snapshots). An empty path, or
    // a file that does not exist, changes nothing. With lockPrevious, a
    // re-read of a followed game leaves the baseline where it is.
    ReadOutcome Read(std::wstring path, bool lockPrevious, ReadOrigin origin = ReadOrigin::User);
    AfterRead WhatToStart() const;

    // The user's DOS emulators that hold the game, and the same for the one process the user named; both
    // search on an object of their own, so the snapshots stay as they are. Attaching the current save to
    // a game found makes the next Read of the attach pseudo name the first read of that game.
    std::vector<GameLocation> FindRunningGames() const;
    std::vector<GameLocation> FindGameInProcess(int pid) const;
    bool AttachTo(const GameLocation& game) { return m_current->AttachTo(game); }

    // "%s <%s> [%s] %s" of the window's own title, the source, the kind and the count; the window's own
    // title alone when nothing is loaded.
    std::wstring Title(const std::wstring& windowTitle) const;
    ViewerButtons Buttons() const;

    std::vector<CharacterEntry> CharacterEntries() const;
    // Whether a Name list holding these entries already shows the current save's characters.
    bool EntriesMatch(const std::vector<CharacterEntry>& shown) const;
    // The character to show after a read: the first one with the remembered name, else 0; -1 when none.
    int ChooseCharacter(const std::wstring& rememberedName) const;
    std::wstring CharacterName(int index) const;

private:
    void AfterFileRead(const std::wstring& keptPreviousPath);

    SaveFactory m_make;
    NameFormatter m_formatName;
    std::unique_ptr<CW6W7SaveFileBase> m_current, m_previous, m_spare;
    const CW6W7SaveFileBase* m_displayedBefore = nullptr;
    bool m_lastReadWasAttach = false;
};

} // namespace saves
