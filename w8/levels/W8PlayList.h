#pragma once
// A location's music play list, "music\<stem>.mpl": narrow text in the ANSI code page, CR LF lines.
// "*" lines are comments; "#PAUSEMIN=", "#PAUSEMAX=" and "#PAUSECHANCE=" lines give the pause values;
// any other line is a music file name, optionally followed by "(weight)".

#include <cstdint>
#include <string>
#include <vector>

class CW8GameStore;

struct W8PlayList {
    std::vector<std::wstring> names;
    std::vector<std::int32_t> weights; // as many as names; 0 when none was given
    std::int32_t pauseMin = 0;
    std::int32_t pauseMax = 0;
    std::int32_t pauseChance = 0;

    // Reads the text of a play list; comments and other "#" lines are not kept.
    static W8PlayList Parse(const std::string& text);
    // The file's text: "name(weight)" lines, then, when any pause value is set, an empty line and the three
    // settings. Lines end in CR LF; names the code page cannot hold come out as "?".
    std::string Build() const;

    // The location's own list, else "music\adventure.mpl", else an empty list.
    static W8PlayList Read(CW8GameStore& store, int level);
    // Writes the location's list to its loose path, atomically, creating the folder; a report line names
    // the file. False when the level has no stem or the write failed.
    bool Write(CW8GameStore& store, int level) const;
};
