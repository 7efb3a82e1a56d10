/*
 * Tests how the setup document writes, reads and refuses setup files. Most tests start from the
 * bytes of a freshly saved new document (NewFileBytes). They locate fields by searching for class
 * names, patch them, and feed the result to LoadFromBytes, which throws CArchiveException on bad
 * input, or to OnOpenDocument and OnSaveDocument, which report problems through env.ui instead.
 * Each test builds its own ModelTestEnv, whose recorded UI messages, string table and profile
 * stand in for the application. TempDir gives file tests a private folder that is removed
 * afterwards.
 */
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>

#include <gtest/gtest.h>

#include "HexFixture.h"
#include "ModelTestEnv.h"
#include "model/CArchive.h"
#include "model/CKonfigParamData.h"
#include "model/CKundLinData.h"
#include "model/CKundLinMani.h"
#include "model/CObjContainer.h"
#include "model/CTagNrKopf.h"
#include "model/OrSetup_482_Doc.h"

namespace fs = std::filesystem;

// Reads the whole file into memory; a path that cannot be opened yields an empty vector rather
// than an error.
std::vector<uint8_t> ReadBytes(const std::string& path)
{
    std::ifstream f(path, std::ios::binary);
    return std::vector<uint8_t>(std::istreambuf_iterator<char>(f), {});
}

void WriteBytes(const std::string& path, const std::vector<uint8_t>& data)
{
    // Truncates any existing file, so the result holds exactly data.
    std::ofstream f(path, std::ios::binary | std::ios::trunc);
    f.write(reinterpret_cast<const char*>(data.data()), static_cast<std::streamsize>(data.size()));
}

namespace {

// Offset in a saved file where the object map begins: two bytes, then the 16-bit entry count that
// the tests find at Find("CTagNrData") - 3, then the entries.
constexpr std::size_t kContainerAt = 12 + 267 + 2510;

std::vector<uint8_t> NewFileBytes(ModelTestEnv& env)
{
    OrSetup_482_Doc doc(env.services);
    doc.OnNewDocument();
    return doc.SaveToBytes();
}

// Each int is narrowed to one byte, so the list must hold values from 0 to 255.
std::vector<uint8_t> Bytes(std::initializer_list<int> list)
{
    std::vector<uint8_t> v;
    for (int b : list)
        v.push_back(static_cast<uint8_t>(b));
    return v;
}

void Append(std::vector<uint8_t>& v, std::string_view s)
{
    v.insert(v.end(), s.begin(), s.end());
}

// The object record of a new class: tag, schema 1, name.
std::vector<uint8_t> NewClass(std::string_view name)
{
    // The name length is a little-endian 16-bit word whose high byte is fixed at 0, so names must
    // be shorter than 256 bytes.
    std::vector<uint8_t> v = Bytes({ 0xFF, 0xFF, 0x01, 0x00, static_cast<int>(name.size()), 0x00 });
    Append(v, name);
    return v;
}

std::size_t Find(const std::vector<uint8_t>& data, std::string_view what, std::size_t from = 0)
{
    // Byte-wise search that returns npos when absent; from must not exceed data.size(). Callers
    // subtract 1 from a map-entry hit to reach that entry's one-byte name length.
    auto it = std::search(data.begin() + static_cast<long>(from), data.end(), what.begin(), what.end(),
        [](uint8_t a, char b) { return a == static_cast<uint8_t>(b); });
    return it == data.end() ? std::string::npos : static_cast<std::size_t>(it - data.begin());
}

struct TempDir {
    fs::path path;
    TempDir()
    {
        char tmpl[] = "/tmp/k11model-XXXXXX";
        // mkdtemp rewrites the XXXXXX in place, so each TempDir gets a fresh, empty folder; the
        // destructor deletes it with everything in it.
        path = mkdtemp(tmpl);
    }
    ~TempDir() { fs::remove_all(path); }
    std::string File(const std::string& name) const { return (path / name).string(); }
};

} // namespace

// The expected bytes are written by hand from the file layout (new-setup.hex);
// new-setup.736 is the same file as the fuzzing corpus seed.
TEST(SetupFile, NewDocumentWritesTheReferenceLayout)
{
    ModelTestEnv env;
    std::vector<uint8_t> expected;
    std::string error;
    ASSERT_TRUE(ReadHexFixture(FixturePath("new-setup.hex"), expected, &error)) << error;
    ASSERT_EQ(expected.size(), 3591u);
    // Both the document's own output and the stored .736 file must match the hand-written hex byte
    // for byte; FirstDifference returns "identical" for equal bytes.
    EXPECT_EQ(FirstDifference(NewFileBytes(env), expected), "identical");
    EXPECT_EQ(FirstDifference(ReadBytes(FixturePath("new-setup.736")), expected), "identical");
}

TEST(SetupFile, MapEntriesComeInBucketOrder)
{
    ModelTestEnv env;
    OrSetup_482_Doc doc(env.services);
    doc.OnNewDocument();
    std::vector<std::string> names;
    std::vector<std::size_t> buckets;
    // Entries are visited in ascending bucket of their name, and the file stores them in this
    // order, so CTagNrData is always the first entry written.
    for (auto& [name, obj] : doc.GetObjects().Entries()) {
        names.push_back(name);
        buckets.push_back(CObjContainer::Bucket(name));
    }
    EXPECT_EQ(names,
        (std::vector<std::string> { "CTagNrData", "CProgrammVersion", "CKundLinData", "CGeraeteKonfig",
            "CKundLinMani", "CKonfigParamData", "CAusgangData", "CEingangData" }));
    EXPECT_EQ(buckets, (std::vector<std::size_t> { 3, 4, 5, 7, 10, 11, 12, 16 }));
}

TEST(SetupFile, LoadingAndSavingUnchangedGivesIdenticalBytes)
{
    ModelTestEnv env;
    // The reference file, and an edited setup with every block in use.
    OrSetup_482_Doc edited(env.services);
    edited.OnNewDocument();
    ASSERT_TRUE(edited.GetKonfig()->SetTagNumber("TI-4711 Ä"));
    ASSERT_TRUE(edited.GetDateiInfo().SetTextLine(4, std::string(40, 'x')));
    ASSERT_TRUE(edited.GetDateiInfoText().SetText("Kommentar\r\nzweite Zeile €"));
    auto mani = edited.GetObjects().FindObject(CKundLinMani::kClass);
    ASSERT_TRUE(static_cast<CKundLinMani*>(mani)->SetValue(18.5, 0));
    // Each file must save back to exactly the bytes it was loaded from, including the non-ASCII
    // tag and comment, the full 40-character line and the edited customer value.
    for (const auto& file : { ReadBytes(FixturePath("new-setup.736")), edited.SaveToBytes() }) {
        OrSetup_482_Doc doc(env.services);
        ASSERT_NO_THROW(doc.LoadFromBytes(file));
        EXPECT_EQ(doc.SaveToBytes(), file);
    }
    EXPECT_TRUE(env.ui.Messages().empty());
}

TEST(SetupFile, EntriesSharingABucketSaveInTheOrderRead)
{
    // "CModbusParam" falls into the bucket of "CKonfigParamData"; either order
    // of the two entries loads and saves unchanged.
    ModelTestEnv env;
    const std::vector<uint8_t> good = NewFileBytes(env);
    // A whole map entry: name length 12, the name, a new-class record, then two bytes and eight
    // payload bytes.
    std::vector<uint8_t> modbus = Bytes({ 12 });
    Append(modbus, "CModbusParam");
    for (uint8_t b : NewClass("CModbusParam"))
        modbus.push_back(b);
    for (uint8_t b : Bytes({ 0x02, 0x00, 1, 2, 3, 4, 5, 6, 7, 8 }))
        modbus.push_back(b);
    ASSERT_EQ(CObjContainer::Bucket("CModbusParam"), CObjContainer::Bucket("CKonfigParamData"));
    // Inserting at a name's length byte puts the new entry in front of that entry; CAusgangData
    // directly follows CKonfigParamData in bucket order, so the second position lands just after
    // it.
    std::size_t konfig = Find(good, "CKonfigParamData") - 1;
    std::size_t after = Find(good, "CAusgangData") - 1;
    for (std::size_t at : { konfig, after }) {
        SCOPED_TRACE(at == konfig ? "before" : "after");
        std::vector<uint8_t> data = good;
        data.insert(data.begin() + static_cast<long>(at), modbus.begin(), modbus.end());
        // Raises the entry count from 8 to 9. The count lies before the first entry, so the insert
        // further on does not move it.
        data[Find(data, "CTagNrData") - 3] = 9;
        OrSetup_482_Doc doc(env.services);
        ASSERT_NO_THROW(doc.LoadFromBytes(data));
        EXPECT_EQ(doc.SaveToBytes(), data);
    }
}

TEST(SetupFile, LoadedFileGetsProgramIdentityAndTagHeader)
{
    ModelTestEnv env;
    std::vector<uint8_t> data = NewFileBytes(env);
    // Another version text in the file information is replaced on load.
    std::memcpy(&data[12 + 22], "1.05", 4);
    OrSetup_482_Doc doc(env.services);
    doc.LoadFromBytes(data);
    EXPECT_EQ(doc.GetDateiInfo().Get(CDateiInfo::VersionText), "1.09");
    // The header tag is padded with spaces to ten characters, as "AB" becomes "AB        " in the
    // tag header test.
    EXPECT_EQ(doc.GetTagKopf().GetTag(), "??        ");
}

TEST(SetupFile, FileLackingAnEntryGetsTheDefaultObject)
{
    ModelTestEnv env;
    std::vector<uint8_t> data = NewFileBytes(env);
    std::vector<uint8_t> entry = Bytes({ 12 });
    Append(entry, "CKundLinMani");
    for (uint8_t b : NewClass("CKundLinMani"))
        entry.push_back(b);
    entry.push_back(2);
    entry.push_back(0);
    // Matches the full byte run of name, class record and the two following bytes, so the removal
    // takes out exactly that entry header and nothing that only shares the name.
    std::size_t at = Find(data, std::string_view(reinterpret_cast<const char*>(entry.data()), entry.size()));
    ASSERT_NE(at, std::string::npos);
    data.erase(data.begin() + static_cast<long>(at), data.begin() + static_cast<long>(at + entry.size()));
    std::size_t count = Find(data, "CTagNrData") - 3;
    ASSERT_EQ(data[count], 8);
    // The count must match the seven remaining entries, or the loader would look for an eighth.
    data[count] = 7;

    OrSetup_482_Doc doc(env.services);
    ASSERT_NO_THROW(doc.LoadFromBytes(data));
    auto loaded = dynamic_cast<CKundLinMani*>(doc.GetObjects().FindObject(CKundLinMani::kClass));
    ASSERT_NE(loaded, nullptr);
    // The missing entry is replaced by a default object holding 111111.0 and linked to the
    // document's configuration, which brings the count back to 8.
    EXPECT_EQ(loaded->GetValue(0), 111111.0);
    EXPECT_EQ(loaded->GetKonfigParam(), doc.GetKonfig());
    EXPECT_EQ(doc.GetObjects().GetCount(), 8u);
}

TEST(SetupFile, IncompatibleVersionsAreRefusedWithTheirOwnMessage)
{
    struct Case {
        const char* what;
        std::function<void(std::vector<uint8_t>&, std::size_t)> patch; // at = format number
        std::string firstMessage;
    };
    std::vector<Case> cases = {
        { "format 6", [](auto& d, std::size_t at) { d[at] = 6; }, "<21328>" },
        { "release 0", [](auto& d, std::size_t at) { d[at + 2] = 0; }, "<21332>" },
        { "other brand", [](auto& d, std::size_t at) { std::memcpy(&d[at + 10], "RA-X K11pt", 10); },
            "<21333>" },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ModelTestEnv env;
        // Only this id gets a text. Ids without one come out as the id in angle brackets, so the
        // first seven characters identify which message was shown.
        env.strings.Set(21333, "Gerät %1 wird nicht unterstützt");
        std::vector<uint8_t> data = NewFileBytes(env);
        // Searches from the first occurrence of the version class name; the format number sits two
        // bytes past the name's end, the release two bytes further on, and a 10-character brand
        // text at offset 10.
        std::size_t at = Find(data, "CProgrammVersion") + 16 + 2;
        c.patch(data, at);
        TempDir dir;
        WriteBytes(dir.File("v.736"), data);
        OrSetup_482_Doc doc(env.services);
        // Goes through OnOpenDocument on a real file because only the open path turns a refusal
        // into a message box.
        EXPECT_FALSE(doc.OnOpenDocument(dir.File("v.736")));
        ASSERT_FALSE(env.ui.Messages().empty());
        if (std::string(c.what) == "other brand")
            EXPECT_EQ(env.ui.Messages().front().text, "Gerät RA-X K11pt wird nicht unterstützt");
        else
            EXPECT_EQ(env.ui.Messages().front().text.substr(0, 7), c.firstMessage);
        EXPECT_EQ(env.ui.Messages().front().type, MB_OK | MB_ICONSTOP);
        // A version refusal must not also be reported as a damaged file ("Unerwartetes
        // Dateiformat.").
        for (const auto& m : env.ui.Messages())
            EXPECT_EQ(m.text.find("Unerwartetes"), std::string::npos);
    }
}

TEST(SetupFile, DamagedDataIsRefusedWithoutCrashing)
{
    ModelTestEnv env;
    const std::vector<uint8_t> good = NewFileBytes(env);
    std::size_t version = Find(good, "CProgrammVersion");
    // The first match after the version object is the CKundLinData map key, and the next is the
    // class name inside its new-class record. In that record the schema sits at -4, the name
    // length at -2 and the object data at +12, because the name is 12 bytes long.
    std::size_t table = Find(good, "CKundLinData", version);
    std::size_t tableRecord = Find(good, "CKundLinData", table + 1); // class name after the new-class tag
    // Position of the entry count; CTagNrData is the first map entry.
    std::size_t count = Find(good, "CTagNrData") - 3;

    struct Case {
        const char* what;
        std::function<void(std::vector<uint8_t>&)> patch;
        CArchiveException::Cause cause;
    };
    std::vector<Case> cases = {
        { "empty", [](auto& d) { d.clear(); }, CArchiveException::endOfFile },
        { "unknown class", [&](auto& d) { d[tableRecord + 11] = 'X'; }, CArchiveException::badClass },
        { "wrong schema", [&](auto& d) { d[tableRecord - 4] = 2; }, CArchiveException::badSchema },
        // The table's version reference names object 9, not read yet.
        { "reference to nothing", [&](auto& d) { d[tableRecord + 12] = 9; }, CArchiveException::badIndex },
        // The table's version reference names the tag view (object 4).
        { "object of the wrong class", [&](auto& d) { d[tableRecord + 12] = 4; },
            CArchiveException::badClass },
        // An entry named after another class than its object's.
        { "entry name of another class", [&](auto& d) { d[table + 11] = 'X'; }, CArchiveException::badClass },
        { "class reference to an object",
            [&](auto& d) {
                // CProgrammVersion entry: a class reference to object 2.
                std::size_t at = Find(d, "CProgrammVersion", version + 1) + 16;
                // Written little-endian as 0x8002: a class-tag form whose index 2 belongs to an
                // object, not a class.
                d[at] = 0x02;
                d[at + 1] = 0x80;
            },
            CArchiveException::badIndex },
        { "count beyond the data",
            [&](auto& d) {
                // A 16-bit count of 0xFFFF makes the reader take the inserted four bytes as a
                // longer count, far more entries than the file holds.
                d[count] = 0xFF;
                d[count + 1] = 0xFF;
                d.insert(d.begin() + static_cast<long>(count) + 2, { 0xFF, 0xFF, 0x00, 0x10 });
            },
            CArchiveException::badFormat },
        { "string length beyond the data",
            [&](auto& d) {
                std::size_t at = Find(d, "CTagNrData") - 1;
                d[at] = 0xFF;
                // A length byte of 0xFF makes the following bytes carry a length far beyond the
                // remaining data.
                d.insert(d.begin() + static_cast<long>(at) + 1, { 0xFE, 0xFF });
            },
            CArchiveException::endOfFile },
        { "class name length beyond the data",
            [&](auto& d) {
                // Asks for a 64-byte class name but leaves only 20 bytes after the name start.
                d[tableRecord - 2] = 0x40;
                d.resize(tableRecord + 20);
            },
            CArchiveException::endOfFile },
        { "no version object",
            [&](auto& d) {
                // Replaces the two bytes before the entry count with zeros. The cause is not
                // compared for this case.
                d.erase(d.begin() + static_cast<long>(kContainerAt), d.begin() + static_cast<long>(count));
                d.insert(d.begin() + static_cast<long>(kContainerAt), { 0, 0 });
            },
            CArchiveException::badClass },
        { "well-formed entries without a version object",
            [&](auto& d) {
                // Keeps everything before the map and writes a single well-formed CTagNrData
                // entry, so the only thing missing is the version object.
                d.resize(kContainerAt);
                for (uint8_t b : Bytes({ 0, 0, 1, 0, 10 }))
                    d.push_back(b);
                Append(d, "CTagNrData");
                for (uint8_t b : NewClass("CTagNrData"))
                    d.push_back(b);
                d.push_back(0);
                d.push_back(0);
            },
            CArchiveException::badFormat },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        std::vector<uint8_t> data = good;
        c.patch(data);
        OrSetup_482_Doc doc(env.services);
        try {
            doc.LoadFromBytes(data);
            ADD_FAILURE() << "loaded";
        } catch (const CArchiveException& e) {
            if (std::string(c.what) != "no version object") {
                EXPECT_EQ(e.GetCause(), c.cause);
            }
        }
        // A refused load leaves a fresh document with no objects.
        EXPECT_EQ(doc.GetObjects().GetCount(), 0u);

        // A setup already open stays as it was.
        OrSetup_482_Doc open(env.services);
        open.OnNewDocument();
        ASSERT_TRUE(open.GetKonfig()->SetTagNumber("KEEP"));
        EXPECT_THROW(open.LoadFromBytes(data), CArchiveException);
        EXPECT_EQ(open.GetObjects().GetCount(), 8u);
        ASSERT_NE(open.GetKonfig(), nullptr);
        EXPECT_EQ(open.GetKonfig()->GetTagNumber(), "KEEP");
        EXPECT_NE(open.GetObjects().GetVersion(), nullptr);
    }

    // Every truncation of a good file is refused.
    for (std::size_t n = 0; n < good.size(); ++n) {
        OrSetup_482_Doc doc(env.services);
        EXPECT_THROW(
            doc.LoadFromBytes(std::vector<uint8_t>(good.begin(), good.begin() + static_cast<long>(n))),
            CArchiveException)
            << n;
    }
}

TEST(SetupFile, OpeningDamagedOrMissingFilesShowsTheFileMessage)
{
    TempDir dir;
    struct Case {
        const char* file;
        std::vector<uint8_t> content;
        bool create;
        std::string message;
    };
    ModelTestEnv base;
    std::vector<uint8_t> good = NewFileBytes(base);
    // Damaged, truncated and oversized files share the generic message, while a missing file gets
    // its own message naming the file. Each case produces exactly one message.
    std::vector<Case> cases = {
        { "empty.736", {}, true, "Unerwartetes Dateiformat." },
        { "short.736", std::vector<uint8_t>(good.begin(), good.begin() + 500), true,
            "Unerwartetes Dateiformat." },
        { "huge.736", std::vector<uint8_t>(OrSetup_482_Doc::kMaxFileSize + 1, 0), true,
            "Unerwartetes Dateiformat." },
        { "missing.736", {}, false, "missing.736 wurde nicht gefunden." },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.file);
        ModelTestEnv env;
        if (c.create)
            WriteBytes(dir.File(c.file), c.content);
        OrSetup_482_Doc doc(env.services);
        EXPECT_FALSE(doc.OnOpenDocument(dir.File(c.file)));
        ASSERT_EQ(env.ui.Messages().size(), 1u);
        EXPECT_EQ(env.ui.LastText(), c.message);
    }
}

TEST(SetupFile, SaveReplacesTheTargetOnlyWhenComplete)
{
    ModelTestEnv env;
    TempDir dir;
    std::string path = dir.File("anlage.736");
    // Pre-existing content that the save must fully replace.
    WriteBytes(path, { 1, 2, 3 });
    OrSetup_482_Doc doc(env.services);
    doc.OnNewDocument();
    ASSERT_TRUE(doc.OnSaveDocument(path));
    EXPECT_EQ(ReadBytes(path), doc.SaveToBytes());
    EXPECT_FALSE(doc.IsModified());
    // Exactly one entry remains in the folder, so a successful save leaves no temporary file
    // behind.
    EXPECT_EQ(std::distance(fs::directory_iterator(dir.path), fs::directory_iterator()), 1);

    // A folder that cannot be written: the save fails and reports it.
    fs::create_directory(dir.path / "ro");
    std::string locked = dir.File("ro/anlage.736");
    WriteBytes(locked, { 1, 2, 3 });
    // Without write permission on the folder, the file cannot be replaced.
    fs::permissions(dir.path / "ro", fs::perms::owner_read | fs::perms::owner_exec);
    // Root ignores the permission bits, so the refusal is only checked for ordinary users.
    if (geteuid() != 0) {
        EXPECT_FALSE(doc.OnSaveDocument(locked));
        EXPECT_EQ(ReadBytes(locked), Bytes({ 1, 2, 3 }));
        EXPECT_EQ(env.ui.LastText(),
            "Zugriff auf anlage.736 wurde verwehrt.\n<22192>" + std::string(std::strerror(EACCES)));
    }
    // Write permission is restored so TempDir can delete the folder.
    fs::permissions(dir.path / "ro", fs::perms::owner_all);
    EXPECT_FALSE(doc.OnSaveDocument(dir.File("nofolder/x.736")));
}

TEST(SetupFile, HexDumpIsWrittenBesideTheSetupWhenSwitchedOn)
{
    ModelTestEnv env;
    // Profile switch that turns on the extra dump file.
    env.profile.WriteInt("ORVA_INTERN", "HEXDUMP_AKTIV", 1);
    TempDir dir;
    OrSetup_482_Doc doc(env.services);
    doc.OnNewDocument();
    ASSERT_TRUE(doc.OnSaveDocument(dir.File("anlage.v1.736")));
    // Only the last extension is replaced: "anlage.v1.736" gives "anlage.v1.BIN".
    std::vector<uint8_t> dump = ReadBytes(dir.File("anlage.v1.BIN"));
    const auto& block = doc.GetKonfig()->GetBlock();
    // The dump holds exactly the configuration block's bytes.
    EXPECT_EQ(dump, std::vector<uint8_t>(block.begin(), block.end()));
    EXPECT_EQ(env.ui.LastText(), "HexDumpFile  " + dir.File("anlage.v1") + ".BIN  angelegt!");
}

TEST(SetupFile, TagHeaderReadsTheFirstTwelveBytes)
{
    ModelTestEnv env;
    TempDir dir;
    OrSetup_482_Doc doc(env.services);
    doc.OnNewDocument();
    ASSERT_TRUE(doc.GetKonfig()->SetTagNumber("AB"));
    ASSERT_TRUE(doc.OnSaveDocument(dir.File("ab.736")));

    CTagNrKopf head;
    EXPECT_TRUE(head.ReadFromFile(dir.File("ab.736")));
    EXPECT_EQ(head.GetTag(), "AB        ");

    std::vector<uint8_t> data = ReadBytes(dir.File("ab.736"));
    // Eleven bytes is one short of the twelve-byte header, so the read fails and the tag becomes
    // ten question marks.
    WriteBytes(dir.File("short.736"), std::vector<uint8_t>(data.begin(), data.begin() + 11));
    EXPECT_FALSE(head.ReadFromFile(dir.File("short.736")));
    EXPECT_EQ(head.GetTag(), "??????????");
    EXPECT_FALSE(head.ReadFromFile(dir.File("none.736")));
}

TEST(SetupFile, FuzzCrashInputsAreRefusedOrLoaded)
{
    ModelTestEnv env;
    fs::path dir = fs::path(K11_FIXTURES_DIR) / "model" / "fuzz-crashes";
    for (const auto& entry : fs::directory_iterator(dir)) {
        // Every file except README is a recorded input.
        if (!entry.is_regular_file() || entry.path().filename() == "README")
            continue;
        SCOPED_TRACE(entry.path().string());
        OrSetup_482_Doc doc(env.services);
        // Each input must either throw CArchiveException or load; any other exception fails the
        // test. A loaded input must then save, reload and save to identical bytes, though the
        // first save need not equal the input.
        try {
            doc.LoadFromBytes(ReadBytes(entry.path()));
            std::vector<uint8_t> saved = doc.SaveToBytes();
            OrSetup_482_Doc again(env.services);
            again.LoadFromBytes(saved);
            EXPECT_EQ(again.SaveToBytes(), saved);
        } catch (const CArchiveException&) {
        }
    }
}
