/*
 * Tests the document's undo and redo history. Every edit passes through
 * OrSetup_482_Doc::EditObject with a class descriptor and a lambda that changes the configuration
 * and returns whether it succeeded. OnEditUndo and OnEditRedo then move snapshots between the two
 * stacks that GetObjects() counts. Each test builds a fresh ModelTestEnv and calls OnNewDocument
 * before editing, so all of them start from the default block. The checks cover the depth limit
 * from the profile, redo cleared by a new edit, a descriptor that restores only its own fields,
 * byte-exact restoration after derived values change, history cleared on receive, and the closing
 * prompts and proposed file names.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>

#include "HexFixture.h"
#include "ModelTestEnv.h"
#include "model/CAusgangData.h"
#include "model/CEingangData.h"
#include "model/CGeraeteKonfig.h"
#include "model/CKonfigParamData.h"
#include "model/CTagNrData.h"
#include "model/OrSetup_482_Doc.h"
#include "model/SetupDocHost.h"

namespace {

// Records every proposed name and answers with an empty string, which SaveModified treats as a
// cancelled Save As in the closing test below.
struct Host : SetupDocHost {
    std::string PromptSaveAs(const std::string& proposed) override
    {
        proposals.push_back(proposed);
        return {};
    }
    std::vector<std::string> proposals;
};

// Edits the tag number through the document as the tag dialog does.
void EditTag(OrSetup_482_Doc& doc, const std::string& tag)
{
    // The lambda hands SetTagNumber's bool back to EditObject as the outcome of the edit.
    doc.EditObject(CTagNrData::kClass, [&] { return doc.GetKonfig()->SetTagNumber(tag); });
}

} // namespace

TEST(Undo, DepthTenDropsTheOldest)
{
    ModelTestEnv env;
    OrSetup_482_Doc doc(env.services);
    doc.OnNewDocument();
    // Eleven edits against a depth of ten: the T1 edit saved the default state, and the T11 edit
    // pushes that oldest entry out. The snapshots left are T1 to T10, so ten undos end at "T1" and
    // not at the default.
    for (int i = 1; i <= 11; ++i)
        EditTag(doc, "T" + std::to_string(i));
    EXPECT_EQ(doc.GetObjects().GetUndoCount(), 10);
    for (int i = 0; i < 10; ++i)
        doc.OnEditUndo();
    // The state before the first edit is gone; undo stops at the first edit.
    EXPECT_EQ(doc.GetKonfig()->GetTagNumber(), "T1");
    EXPECT_EQ(doc.GetObjects().GetUndoCount(), 0);
    // The pair's second member is the enabled state of the menu item; it is false once nothing is
    // left to undo.
    EXPECT_FALSE(doc.GetUndoMenuText().second);
}

TEST(Undo, DepthZeroKeepsThePendingSnapshot)
{
    ModelTestEnv env;
    // The depth is written into the profile before the document is constructed; zero keeps no undo
    // entries.
    env.profile.WriteInt("Settings", "UNDO", 0);
    OrSetup_482_Doc doc(env.services);
    doc.OnNewDocument();
    EditTag(doc, "A");
    // With depth zero the edit still leaves a pending snapshot, but the count stays 0, the undo
    // item is disabled and OnEditUndo leaves "A" in place.
    EXPECT_TRUE(doc.GetObjects().HasPendingChange());
    EXPECT_EQ(doc.GetObjects().GetUndoCount(), 0);
    EXPECT_EQ(doc.GetUndoMenuText(), std::make_pair(std::string("<21626><21628>"), false));
    doc.OnEditUndo();
    EXPECT_EQ(doc.GetKonfig()->GetTagNumber(), "A");
}

TEST(Undo, UndoThenRedoRestoresTheEdit)
{
    ModelTestEnv env;
    OrSetup_482_Doc doc(env.services);
    doc.OnNewDocument();
    EditTag(doc, "A");
    EditTag(doc, "B");
    // After two edits the undo item is enabled and has a longer text, while redo has nothing yet
    // and is disabled.
    EXPECT_EQ(doc.GetUndoMenuText(), std::make_pair(std::string("<21626>: <22064><21627>"), true));
    EXPECT_EQ(doc.GetRedoMenuText(), std::make_pair(std::string("<21629><21631>"), false));
    doc.OnEditUndo();
    EXPECT_EQ(doc.GetKonfig()->GetTagNumber(), "A");
    EXPECT_EQ(doc.GetObjects().GetRedoCount(), 1);
    EXPECT_EQ(doc.GetRedoMenuText(), std::make_pair(std::string("<21629>: <22064><21630>"), true));
    doc.OnEditRedo();
    EXPECT_EQ(doc.GetKonfig()->GetTagNumber(), "B");
    // Redo moves the entry back, giving two undo entries and none to redo, as before the undo.
    EXPECT_EQ(doc.GetObjects().GetUndoCount(), 2);
    EXPECT_EQ(doc.GetObjects().GetRedoCount(), 0);
    // A new edit clears what could be redone.
    doc.OnEditUndo();
    // The undo left one redo entry; the edit to "C" empties the redo stack.
    EditTag(doc, "C");
    EXPECT_EQ(doc.GetObjects().GetRedoCount(), 0);
}

TEST(Undo, InputViewRestoresOnlyTheInputFields)
{
    ModelTestEnv env;
    OrSetup_482_Doc doc(env.services);
    doc.OnNewDocument();
    CKonfigParamData& k = *doc.GetKonfig();
    // A thermocouple with external cold junction before the edit.
    k.SetInputClass(0);
    k.SetCheckFlag(1);
    k.SetSensorIndex(4);
    k.SetExternalColdJunction(1);
    k.SetColdJunctionVoltage(1.234);
    k.SetCheckFlag(0);
    // The baseline is captured only after UpdateFrontEnd, so it includes whatever that call
    // derives from the settings above.
    k.UpdateFrontEnd();
    const auto before = k.GetBlock();

    doc.EditObject(CEingangData::kClass, [&] {
        k.SetInputClass(1);
        k.SetConnection(2);
        return k.SetRangeStart(-50) && k.SetRangeEnd(250) && k.SetLeadResistance(3.5);
    });
    // This output edit is recorded and undone at once, leaving the input edit on top; the second
    // output edit then sits above it.
    doc.EditObject(CAusgangData::kClass, [&] { return k.SetFallingOutput(1); });
    doc.OnEditUndo(); // output
    EXPECT_FALSE(k.IsFallingOutput());
    doc.EditObject(CAusgangData::kClass, [&] { return k.SetFallingOutput(1); });
    // Set directly, outside EditObject, so no undo entry covers the tag change.
    k.SetTagNumber("KEEP");

    // Undo the output edit, then the input edit: the tag number and the
    // falling output bit are no input fields.
    doc.OnEditUndo();
    doc.OnEditUndo();
    EXPECT_EQ(k.GetTagNumber(), "KEEP");
    EXPECT_FALSE(k.IsFallingOutput());
    auto after = k.GetBlock();
    // Bytes 118 to 127 are excluded from the comparison; every other byte of the block must equal
    // the state before the input edit.
    for (std::size_t i = 118; i < 128; ++i)
        after[i] = before[i];
    EXPECT_EQ(after, before);
    // Sensor index and cold-junction voltage are input fields, so they come back from the
    // snapshot.
    EXPECT_EQ(k.GetSensorIndex(), 4);
    EXPECT_DOUBLE_EQ(k.GetColdJunctionVoltage(), 1.234);
}

// An edit as a dialog makes it: the settings, then what the setup computation
// derives from them (input range, front end, cold-junction word, table).
TEST(Undo, UndoAndRedoRestoreTheBlockByteForByte)
{
    // Reversing the table changes its contents, so the edit covers the table data as well as the
    // settings.
    auto reverseTable = [](CKonfigParamData& k) {
        CKonfigParamData::Table t = k.GetTable();
        std::reverse(t.begin(), t.end());
        k.SetTable(t);
    };
    // Each case has a trace name, the descriptor that selects the undo view, a setup step done
    // before the snapshot and outside the history, and the edit whose result EditObject receives.
    const struct {
        const char* name;
        const CClassDescriptor& undoClass;
        std::function<void(CKonfigParamData&)> before;
        std::function<bool(CKonfigParamData&)> edit;
    } cases[] = {
        { "Pt100 range and connection", CEingangData::kClass, [](CKonfigParamData&) {},
            [&](CKonfigParamData& k) {
                k.SetConnection(2);
                k.SetLeadResistance(3.5);
                k.SetRangeStart(-50);
                k.SetRangeEnd(400);
                k.SetInputRange(98.044, 251.390);
                k.SetLowRange(0);
                k.UpdateFrontEnd();
                reverseTable(k);
                return true;
            } },
        { "Pt100 to thermocouple K, external cold junction", CEingangData::kClass,
            [](CKonfigParamData& k) { k.SetRangeEnd(849.9); },
            [&](CKonfigParamData& k) {
                k.SetInputClass(0);
                k.SetCheckFlag(1);
                k.SetSensorIndex(4);
                k.SetCheckFlag(0);
                k.SetExternalColdJunction(1);
                k.SetColdJunctionVoltage(1.234);
                k.SetFahrenheit(1);
                k.SetOffset(-2.5);
                k.SetFilterIndex(20);
                k.SetInputRange(-1.5, 41.2);
                k.UpdateFrontEnd();
                return true;
            } },
        { "thermocouple J internal to Pt1000", CEingangData::kClass,
            [](CKonfigParamData& k) {
                k.SetInputClass(0);
                k.SetSensorIndex(1);
                k.SetColdJunctionVoltage(0);
                k.UpdateFrontEnd();
            },
            [&](CKonfigParamData& k) {
                k.SetInputClass(1);
                k.SetCheckFlag(1);
                k.SetSensorIndex(3);
                k.SetCheckFlag(0);
                k.UpdateFrontEnd();
                return true;
            } },
        { "falling output with its table", CAusgangData::kClass, [](CKonfigParamData&) {},
            [&](CKonfigParamData& k) {
                k.SetOutputOption(1);
                k.SetFallingOutput(1);
                reverseTable(k);
                return true;
            } },
    };
    // Each case gets a new document, so no state carries over from one case to the next.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        ModelTestEnv env;
        OrSetup_482_Doc doc(env.services);
        doc.OnNewDocument();
        CKonfigParamData& k = *doc.GetKonfig();
        // The setup runs between SetCheckFlag(1) and SetCheckFlag(0), and the tag is set directly,
        // so none of it is in the undo history.
        k.SetCheckFlag(1);
        c.before(k);
        k.SetCheckFlag(0);
        ASSERT_TRUE(k.SetTagNumber("TAG"));
        const auto before = k.GetBlock();
        ASSERT_TRUE(doc.EditObject(c.undoClass, [&] { return c.edit(k); }));
        const auto after = k.GetBlock();
        // The edit must change the block; otherwise the "identical" comparisons after undo and
        // redo would pass without proving anything.
        ASSERT_NE(after, before);
        doc.OnEditUndo();
        // Undo has to bring back every byte of the old block, derived values included, and redo
        // every byte of the edited one.
        EXPECT_EQ(FirstDifference(k.GetBlock(), before), "identical");
        doc.OnEditRedo();
        EXPECT_EQ(FirstDifference(k.GetBlock(), after), "identical");
    }
}

TEST(Document, ReceiveClearsUndoAndRedo)
{
    ModelTestEnv env;
    OrSetup_482_Doc doc(env.services);
    doc.OnNewDocument();
    EditTag(doc, "A");
    EditTag(doc, "B");
    doc.OnEditUndo();
    // Set directly, outside the history, while one undo entry and one redo entry exist; OnReceived
    // clears both.
    ASSERT_TRUE(doc.GetKonfig()->SetTagNumber("FROMDEV"));
    doc.OnReceived();
    EXPECT_EQ(doc.GetObjects().GetUndoCount(), 0);
    EXPECT_EQ(doc.GetObjects().GetRedoCount(), 0);
    // Both the document and its CGeraeteKonfig object are marked as coming from the device, and
    // the title shows the received tag.
    EXPECT_TRUE(doc.IsFromDevice());
    EXPECT_TRUE(
        dynamic_cast<CGeraeteKonfig*>(doc.GetObjects().FindObject(CGeraeteKonfig::kClass))->IsFromDevice());
    EXPECT_EQ(doc.GetTitleText(), "qSENTO K11 Petite: FROMDEV <21619>");
}

TEST(Document, NewDocumentIsModifiedAndAsksBeforeClosing)
{
    ModelTestEnv env;
    Host host;
    OrSetup_482_Doc doc(env.services, &host);
    doc.OnNewDocument();
    // A new document starts modified, so closing asks first.
    EXPECT_TRUE(doc.IsModified());
    EXPECT_EQ(doc.GetTitleText(), "qSENTO K11 Petite: ?? <21618>");
    // IDCANCEL shows the prompt and stops the close (false), IDNO closes without saving (true),
    // and IDYES leads to Save As, which the Host refuses.
    env.ui.Answer(IDCANCEL);
    EXPECT_FALSE(doc.SaveModified());
    EXPECT_EQ(env.ui.LastText(), "<21617>");
    env.ui.Answer(IDNO);
    EXPECT_TRUE(doc.SaveModified());
    env.ui.Answer(IDYES); // Save As is cancelled in the host
    EXPECT_FALSE(doc.SaveModified());

    // The proposed name is the title cut at the first space or '#' and shortened when long, with
    // ".736" appended. For example, "Setup12345" becomes "Setup123.736" and "Set up" becomes
    // "Set.736".
    for (auto [title, proposed] : { std::pair { "Setup12345", "Setup123.736" }, { "Set up", "Set.736" },
             { "Ab#cd", "Ab.736" }, { "Übersicht", "Übersich.736" } }) {
        doc.SetTitle(title);
        EXPECT_EQ(doc.GetProposedSaveName(), proposed);
    }
}

TEST(Document, TagHeaderFollowsTheTitle)
{
    ModelTestEnv env;
    OrSetup_482_Doc doc(env.services);
    doc.OnNewDocument();
    EditTag(doc, "AB");
    // The header is read after GetTitleText has run; the two-letter tag shows padded with '?' to
    // ten characters.
    doc.GetTitleText();
    EXPECT_EQ(doc.GetTagKopf().GetTag(), "AB????????");
    EXPECT_EQ(doc.GetDateiInfo().Get(CDateiInfo::ChangeDate), "12.12.2026");
}
