#pragma once
// Reorders the W6/W7 message texts so that fewer of them cross a 1024-byte block boundary of the string
// file; every crossing costs the database one index entry. One text is looked at per Step, so the Text
// Editor can drive it from a timer, show progress and stop between two texts with every change so far kept.
// References follow every moved text through the store.

#include <cstdint>

class CW7TextStore;

class CTextOptimizer {
public:
    explicit CTextOptimizer(CW7TextStore& store) : m_store(store) {}

    // Sets every reference that names no text to the invalid code, then starts at the second text. A store
    // holding no texts (its files could not be loaded) changes nothing.
    void Start();
    // Looks at the next text, moving a later one in front of it when that saves a crossing; false when
    // every text has been looked at.
    bool Step();
    bool Done() const;
    // Texts looked at so far, and how many there are to look at.
    int Position() const { return m_position; }
    int Total() const;

private:
    void ImproveText(std::size_t at);

    CW7TextStore& m_store;
    int m_position = 0;
};
