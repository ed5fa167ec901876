#pragma once
// What the game-program code needs to know of the loaded game. The data store fills one of these once the
// game is recognised and hands it to the patcher and the rule tables; tests build their own.

#include "platform/MessageBox.h"

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

enum W7GameKind : int { kGameW6 = 0, kGameW7Dos = 1, kGameW7Gold = 2 };

// One line of the data-file report made by the game-program code.
struct ProgramFileReport {
    enum Action : int { kRead = 0, kWrite = 1, kPending = 2 };
    bool success = false;
    int action = kRead;
    std::wstring file;
    std::wstring subject;
    std::wstring error;
};

// The item and monster records the record-data patches change. The data store implements it over its
// scenario image; the setters mark the records changed like any editor's.
class W7PatchRecords {
public:
    static constexpr std::size_t kItemSize = 72;
    static constexpr std::size_t kMonsterSize = 232;

    virtual ~W7PatchRecords() = default;
    virtual int GetItemCount() const = 0;
    virtual bool GetItemRecord(int index, std::uint8_t* record) const = 0;
    virtual void SetItemRecord(int index, const std::uint8_t* record) = 0;
    virtual int GetMonsterCount() const = 0;
    virtual bool GetMonsterRecord(int index, std::uint8_t* record) const = 0;
    virtual void SetMonsterRecord(int index, const std::uint8_t* record) = 0;
};

struct W7ProgramGame {
    std::wstring gameFolder;
    int kind = kGameW7Dos;
    // The game executable relative to the folder with its leading backslash ("\wroot.exe", "\ds.exe", the
    // found "\wizard*.exe" of the Gold release).
    std::wstring exeName;
    W7PatchRecords* records = nullptr;
    // Where report lines go; may be null.
    std::vector<ProgramFileReport>* report = nullptr;
    // Receives every report line as well (the data store's report); may be empty.
    std::function<void(const ProgramFileReport&)> reportSink;
    // Replaces the single string of a game text (the texts a patch renames); may be empty.
    std::function<bool(int code, const std::wstring& text)> setGameText;
    // Writes the W6 class level hit point table into the character view overlay, bringing its code into
    // the table writer's form first; true when the file was written. May be empty.
    std::function<bool()> writeW6LevelHPs;
    // Who is told when a table does not fit its program or a patch needs another first; may be empty.
    vl::MessageAsk ask;

    bool IsW6() const { return kind == kGameW6; }
    bool IsGold() const { return kind == kGameW7Gold; }
    bool IsDos() const { return kind != kGameW7Gold; }
    int SpellCount() const { return kind == kGameW6 ? 82 : 102; }
    int SkillCount() const { return kind == kGameW6 ? 30 : 34; }
    // Size of one party character record in the DOS games' memory.
    int CharacterRecordSize() const { return kind == kGameW6 ? 432 : 584; }

    void Report(bool success, int action, const std::wstring& file, const std::wstring& subject,
                const std::wstring& error) const {
        ProgramFileReport line{success, action, file, subject, error};
        if (reportSink)
            reportSink(line);
        if (report)
            report->push_back(std::move(line));
    }
};
