/*
 * These tests drive a script edit model through edits, saves and renames, and check its modified
 * flag, its name, its path and the name it hands back for the record. An in-memory map takes the
 * place of the disk, so a test can make a write fail or be refused and then compare the model with
 * what was stored. The steps inside a test build on each other, since later expectations rest on
 * the name and state left by earlier saves.
 */
#include "w8/texttools/TextScriptEditModel.h"
#include "w8/geometry/W8EntityKind.h"

#include <gtest/gtest.h>

#include <map>

namespace {

struct FakeDisk {
    std::map<std::wstring, std::wstring> files;
    bool fail = false;
    bool refuseReplace = false;
    // The returned function captures this object by pointer, so the FakeDisk must outlive it.
    // Flags set later still take effect in a writer handed out earlier.
    TextScriptEditModel::Writer Writer() {
        return [this](const std::wstring& path, const wchar_t*, const std::wstring& text, bool ask) {
            // A refusal needs all three: the caller asks for consent, refuseReplace is set and the
            // path already exists. A new path is written even with refuseReplace on.
            if (fail || (ask && refuseReplace && files.count(path)))
                return false;
            files[path] = text;
            return true;
        };
    }
};

} // namespace

TEST(TextScriptEditModel, SavingAndTheNameTheRecordKeeps) {
    FakeDisk disk;
    TextScriptEditModel model(L"FireBall", kW8KindSpellScript);
    EXPECT_EQ(model.Name(), L"fireball");
    EXPECT_EQ(model.RelativePath(), L"spells\\fireball.mls");
    // Closing an unchanged editor leaves the record alone.
    EXPECT_EQ(model.ScriptNameForRecord({}), L"");

    model.OnTextChanged();
    EXPECT_TRUE(model.IsModified());
    EXPECT_NE(model.Title(L"p").find(L"p *"), std::wstring::npos);
    disk.fail = true;
    EXPECT_FALSE(model.Save(L"text", disk.Writer()));
    EXPECT_TRUE(model.IsModified()) << "a failed write stays modified";
    disk.fail = false;
    ASSERT_TRUE(model.Save(L"text", disk.Writer()));
    EXPECT_FALSE(model.IsModified());
    EXPECT_EQ(disk.files[L"spells\\fireball.mls"], L"text");
    // Edited and saved under its own name: the record stores the (same) name and counts as changed.
    EXPECT_EQ(model.ScriptNameForRecord({}), L"fireball");
}

TEST(TextScriptEditModel, SaveAsNeedsANewSafeNameAndTheUsersConsent) {
    FakeDisk disk;
    TextScriptEditModel model(L"fireball", kW8KindSpellScript);
    // The first name differs from the current one only in case; the rest are empty, a parent
    // folder, or contain a separator or a drive colon.
    for (const wchar_t* refused : {L"FIREBALL", L"", L"..", L"a\\b", L"../x", L"c:x"})
        EXPECT_FALSE(model.SaveAs(refused, L"t", disk.Writer())) << refused;
    EXPECT_TRUE(disk.files.empty());

    ASSERT_TRUE(model.SaveAs(L"Firestorm", L"t", disk.Writer()));
    EXPECT_EQ(model.Name(), L"firestorm");
    EXPECT_EQ(disk.files.count(L"spells\\firestorm.mls"), 1u);
    // The callback gives the user's answer. Asking twice shows that the first answer does not use
    // up the pending rename.
    EXPECT_EQ(model.ScriptNameForRecord([] { return true; }), L"firestorm");
    EXPECT_EQ(model.ScriptNameForRecord([] { return false; }), L"") << "No keeps the record's script";

    // A replace the user refuses saves nothing and keeps the name.
    disk.refuseReplace = true;
    // The file must exist before the call, because the fake refuses only paths it already holds.
    disk.files[L"spells\\blaze.mls"] = L"old";
    EXPECT_FALSE(model.SaveAs(L"blaze", L"new", disk.Writer()));
    EXPECT_EQ(model.Name(), L"firestorm");
    EXPECT_EQ(disk.files[L"spells\\blaze.mls"], L"old");
}
