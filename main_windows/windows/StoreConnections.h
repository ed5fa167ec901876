#pragma once
// Connects the parts above the data store to it once a game has loaded: the record names the games do not
// store, the vocabulary, the text font and text reference updates, the game programs, and the editors the
// openers run. The program does this at start-up; window tests do the same to walk the real roads.

#include <memory>

class CGameData;
class CGameDataScenarioRecords;
class CW7TextReferenceUpdater;

class CStoreConnections {
public:
    CStoreConnections();
    ~CStoreConnections();
    CStoreConnections(const CStoreConnections&) = delete;
    CStoreConnections& operator=(const CStoreConnections&) = delete;

    void Connect(CGameData& data);
    // Undoes what the store keeps pointers to; call before the store goes.
    void Disconnect(CGameData* data);

private:
    std::unique_ptr<CGameDataScenarioRecords> m_records;
    std::unique_ptr<CW7TextReferenceUpdater> m_references;
};
