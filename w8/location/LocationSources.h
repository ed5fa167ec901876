#pragma once
// The level files a page copies from when it pastes or takes a template: its own location's, or another
// location's as the game holds them.

class CW8LevelPVL;
class CW8LevelSTS;
class CW8LevelWPT;
class ILocationEditor;

// The editor's STS for its own location; for another, the data store's copy, else the file read into
// read. Null when neither can be had.
const CW8LevelSTS* OtherLocationSts(ILocationEditor& editor, int location, CW8LevelSTS& read);
// The editor's PVL (WPT) for its own location; for another, its file read into read. Null when it cannot
// be read.
const CW8LevelPVL* OtherLocationPvl(ILocationEditor& editor, int location, CW8LevelPVL& read);
const CW8LevelWPT* OtherLocationWpt(ILocationEditor& editor, int location, CW8LevelWPT& read);
