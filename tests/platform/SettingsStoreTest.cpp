#include "platform/SettingsStore.h"

#include "tests/support/ReadOnlyMount.h"

#include <gtest/gtest.h>
#include <sqlite3.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <limits>
#include <memory>
#include <random>
#include <sstream>
#include <string>
#include <thread>
#include <utility>
#include <vector>

namespace tw {
namespace {

namespace fs = std::filesystem;

constexpr std::int32_t kMin = std::numeric_limits<std::int32_t>::min();
constexpr std::int32_t kMax = std::numeric_limits<std::int32_t>::max();

struct DbCloser {
    void operator()(sqlite3* db) const { sqlite3_close_v2(db); }
};
using DbPtr = std::unique_ptr<sqlite3, DbCloser>;

// A connection of the test's own, for preparing files as another program (or a person with
// a database tool) would leave them, and for looking at what the store wrote.
class RawDb {
public:
    explicit RawDb(const fs::path& file) {
        sqlite3* raw = nullptr;
        const int code = sqlite3_open_v2(file.c_str(), &raw,
                                         SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr);
        db_.reset(raw);
        EXPECT_EQ(code, SQLITE_OK) << file;
    }

    void exec(const std::string& sql) {
        char* error = nullptr;
        const int code = sqlite3_exec(db_.get(), sql.c_str(), nullptr, nullptr, &error);
        EXPECT_EQ(code, SQLITE_OK) << sql << ": " << (error != nullptr ? error : "");
        sqlite3_free(error);
    }

    // Every row of a one-column query, as text.
    std::vector<std::string> column(const std::string& sql) {
        std::vector<std::string> rows;
        sqlite3_stmt* raw = nullptr;
        EXPECT_EQ(sqlite3_prepare_v2(db_.get(), sql.c_str(), -1, &raw, nullptr), SQLITE_OK) << sql;
        const std::unique_ptr<sqlite3_stmt, decltype(&sqlite3_finalize)> stmt(raw,
                                                                              &sqlite3_finalize);
        while (sqlite3_step(stmt.get()) == SQLITE_ROW) {
            const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(stmt.get(), 0));
            const int size = sqlite3_column_bytes(stmt.get(), 0);
            rows.emplace_back(text != nullptr ? std::string(text, size) : std::string());
        }
        return rows;
    }

    // Writes the connection's changed pages to the file before its transaction ends, as a
    // crash in the middle of a commit would leave them.
    void flush() { EXPECT_EQ(sqlite3_db_cacheflush(db_.get()), SQLITE_OK); }

private:
    DbPtr db_;
};

std::string readBytes(const fs::path& file) {
    std::ifstream in(file, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

void writeBytes(const fs::path& file, const std::string& bytes, std::streamoff at = 0) {
    std::fstream out(file, std::ios::binary | std::ios::in | std::ios::out);
    if (!out) {
        out.open(file, std::ios::binary | std::ios::out);
    }
    out.seekp(at);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    ASSERT_TRUE(out.good()) << file;
}

std::string randomBytes(std::size_t count, unsigned seed) {
    std::mt19937 gen(seed);
    std::uniform_int_distribution<int> byte(0, 255);
    std::string bytes(count, '\0');
    std::generate(bytes.begin(), bytes.end(), [&] { return static_cast<char>(byte(gen)); });
    return bytes;
}

int lineCount(const std::string& text) {
    return static_cast<int>(std::count(text.begin(), text.end(), '\n'));
}

class SettingsStoreTest : public ::testing::Test {
protected:
    void SetUp() override {
        const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
        std::string name = std::string("tw-settings-") + info->test_suite_name() + "-" +
                           info->name() + "-" + std::to_string(::getpid()) + "-" +
                           std::to_string(std::random_device{}());
        std::replace(name.begin(), name.end(), '/', '_');
        dir_ = fs::temp_directory_path() / name;
        ASSERT_TRUE(fs::create_directories(dir_));
        file_ = dir_ / "settings.db";
    }

    void TearDown() override {
        std::error_code ec;
        fs::remove_all(dir_, ec);
    }

    std::vector<fs::path> damagedFiles() const {
        std::vector<fs::path> found;
        for (const auto& entry : fs::directory_iterator(dir_)) {
            if (entry.path().filename().string().starts_with("settings.db.damaged-")) {
                found.push_back(entry.path());
            }
        }
        std::sort(found.begin(), found.end());
        return found;
    }

    fs::path dir_;
    fs::path file_;
    std::ostringstream diag_;
};

TEST_F(SettingsStoreTest, NeverWrittenKeyReadsZero) {
    SettingsStore store(file_, diag_);
    EXPECT_EQ(store.read("sound"), 0);
    store.write("music", 5);
    EXPECT_EQ(store.read("sound"), 0);
    EXPECT_EQ(store.read("musi"), 0);
    EXPECT_EQ(store.read("music "), 0);
    EXPECT_EQ(diag_.str(), "");
}

TEST_F(SettingsStoreTest, RoundTripsEveryValueAndLatestWriteWins) {
    const std::vector<std::int32_t> values = {0, 1, -1, 42, -123456, 1 << 30, kMax, kMin};
    SettingsStore store(file_, diag_);
    EXPECT_EQ(store.file(), file_);
    for (std::size_t i = 0; i < values.size(); ++i) {
        store.write("k" + std::to_string(i), values[i]);
    }
    for (std::size_t i = 0; i < values.size(); ++i) {
        EXPECT_EQ(store.read("k" + std::to_string(i)), values[i]) << "key k" << i;
    }
    // One key overwritten through all of them: each read sees the write just before it.
    for (const std::int32_t value : values) {
        store.write("best", value);
        EXPECT_EQ(store.read("best"), value);
    }
    EXPECT_EQ(RawDb(file_).column("SELECT count(*) FROM settings WHERE key = 'best'"),
              std::vector<std::string>{"1"});
    EXPECT_EQ(diag_.str(), "");
}

TEST_F(SettingsStoreTest, WritesAreCommittedAndSurviveReopening) {
    {
        SettingsStore first(file_, diag_);
        first.write("level", 12);
        first.write("coins", -7);
        // Already on disk while the first store is still open: nothing waits for a close.
        SettingsStore second(file_, diag_);
        EXPECT_EQ(second.read("level"), 12);
        EXPECT_EQ(second.read("coins"), -7);
        second.write("level", 13);
        first.refresh();  // another store's writes show from the next scene load on
        EXPECT_EQ(first.read("level"), 13);
    }
    SettingsStore reopened(file_, diag_);
    EXPECT_EQ(reopened.read("level"), 13);
    EXPECT_EQ(reopened.read("coins"), -7);
    EXPECT_EQ(diag_.str(), "");
    EXPECT_TRUE(damagedFiles().empty());
}

TEST_F(SettingsStoreTest, CreatesMissingParentFolders) {
    const fs::path nested = dir_ / "a" / "b" / "settings.db";
    {
        SettingsStore store(nested, diag_);
        EXPECT_EQ(store.file(), nested);
        store.write("volume", 80);
    }
    EXPECT_TRUE(fs::is_regular_file(nested));
    SettingsStore reopened(nested, diag_);
    EXPECT_EQ(reopened.read("volume"), 80);
    EXPECT_EQ(diag_.str(), "");
}

TEST_F(SettingsStoreTest, KeysWithSqlCharactersAreStoredLiterally) {
    const std::vector<std::string> keys = {
        "it's",
        "say \"hi\"",
        "x'); DROP TABLE settings; --",
        "' OR '1'='1",
        "%",
        "a_c",
        "abc",
        "?1",
        "back\\slash",
        "",
        "\xd0\xba\xd0\xbb\xd1\x8e\xd1\x87",  // UTF-8
    };
    {
        SettingsStore store(file_, diag_);
        for (std::size_t i = 0; i < keys.size(); ++i) {
            store.write(keys[i], static_cast<std::int32_t>(100 + i));
        }
        for (std::size_t i = 0; i < keys.size(); ++i) {
            EXPECT_EQ(store.read(keys[i]), static_cast<std::int32_t>(100 + i)) << keys[i];
        }
        // Patterns and quotes must not match anything but themselves.
        EXPECT_EQ(store.read("a%"), 0);
        EXPECT_EQ(store.read("' OR 1=1 --"), 0);
    }
    std::vector<std::string> expected = keys;
    std::sort(expected.begin(), expected.end());
    EXPECT_EQ(RawDb(file_).column("SELECT key FROM settings ORDER BY key"), expected);
    EXPECT_EQ(diag_.str(), "");
}

TEST_F(SettingsStoreTest, HandEditedValuesOutsideInt32ReadClamped) {
    {
        SettingsStore store(file_, diag_);  // lays down the table
    }
    RawDb raw(file_);
    raw.exec(
        "INSERT INTO settings(key, value) VALUES"
        " ('big', 3000000000), ('small', -3000000000),"
        " ('top', 9223372036854775807), ('bottom', -9223372036854775808),"
        " ('huge', 1e300), ('tiny', -1e300), ('edge', 2147483648), ('plain', -5)");

    const std::vector<std::pair<std::string, std::int32_t>> cases = {
        {"big", kMax},  {"small", kMin}, {"top", kMax},  {"bottom", kMin},
        {"huge", kMax}, {"tiny", kMin},  {"edge", kMax}, {"plain", -5},
    };
    SettingsStore store(file_, diag_);
    for (const auto& [key, expected] : cases) {
        EXPECT_EQ(store.read(key), expected) << key;
    }
    EXPECT_EQ(diag_.str(), "");
}

// Each case leaves something at the settings path that is not a usable store.
struct DamagedCase {
    const char* name;
    void (*make)(const fs::path& file);
};

void PrintTo(const DamagedCase& c, std::ostream* out) {
    *out << c.name;
}

void makeGarbage(const fs::path& file) {
    writeBytes(file, randomBytes(5000, 7));
}

void makeWrongColumns(const fs::path& file) {
    RawDb raw(file);
    raw.exec("CREATE TABLE settings(key TEXT PRIMARY KEY, value TEXT)");
    raw.exec("INSERT INTO settings VALUES('volume', 'loud')");
}

void makeOtherProgramsDatabase(const fs::path& file) {
    RawDb raw(file);
    raw.exec("CREATE TABLE scores(player TEXT, points INTEGER)");
    raw.exec("INSERT INTO scores VALUES('volume', 9)");
}

void makeSettingsView(const fs::path& file) {
    RawDb raw(file);
    raw.exec("CREATE VIEW settings AS SELECT 'volume' AS key, 9 AS value");
}

// A real store whose table page was overwritten: the header and schema still look right.
void makeDamagedTablePage(const fs::path& file) {
    std::ostringstream quiet;
    {
        SettingsStore store(file, quiet);
        for (int i = 0; i < 50; ++i) {
            store.write("key" + std::to_string(i), i);
        }
    }
    std::string root;
    std::string pageSize;
    {
        RawDb raw(file);
        root = raw.column("SELECT rootpage FROM sqlite_master WHERE name = 'settings'").at(0);
        pageSize = raw.column("PRAGMA page_size").at(0);
    }
    const std::streamoff size = std::stoll(pageSize);
    writeBytes(file, randomBytes(static_cast<std::size_t>(size), 11),
               (std::stoll(root) - 1) * size);
}

// A real store whose table row was edited by hand while its key index was not: the pages
// are sound, only the index still names the old key.
void makeStaleKeyIndex(const fs::path& file) {
    std::ostringstream quiet;
    {
        SettingsStore store(file, quiet);
        store.write("volume", 9);
    }
    std::string root;
    std::string pageSize;
    {
        RawDb raw(file);
        root = raw.column("SELECT rootpage FROM sqlite_master WHERE name = 'settings'").at(0);
        pageSize = raw.column("PRAGMA page_size").at(0);
    }
    const std::size_t size = std::stoul(pageSize);
    const std::size_t page = (std::stoul(root) - 1) * size;
    const std::size_t key = readBytes(file).substr(page, size).find("volume");
    ASSERT_NE(key, std::string::npos);
    writeBytes(file, "volumf", static_cast<std::streamoff>(page + key));
}

// A schema entry whose name holds a control byte, which SQLite quotes in its message.
void makeOrphanIndexWithControlByte(const fs::path& file) {
    RawDb raw(file);
    raw.exec("CREATE TABLE settings(key TEXT PRIMARY KEY, value INTEGER NOT NULL)");
    raw.exec("PRAGMA writable_schema=ON");
    raw.exec(
        "INSERT INTO sqlite_master VALUES('index', 'i' || char(127, 10) || 'x', 'gone', 9, "
        "'CREATE INDEX x ON gone(a)')");
}

class DamagedFileTest : public SettingsStoreTest,
                        public ::testing::WithParamInterface<DamagedCase> {};

TEST_P(DamagedFileTest, IsMovedAsideIntactAndAFreshStoreStarts) {
    GetParam().make(file_);
    const std::string original = readBytes(file_);
    ASSERT_FALSE(original.empty());

    {
        SettingsStore store(file_, diag_);
        EXPECT_EQ(store.file(), file_);
        EXPECT_EQ(store.read("volume"), 0);  // nothing from the old file leaks in
        store.write("volume", 3);
        EXPECT_EQ(store.read("volume"), 3);
    }

    const std::vector<fs::path> damaged = damagedFiles();
    ASSERT_EQ(damaged.size(), 1u);
    EXPECT_EQ(readBytes(damaged[0]), original);
    // One line, naming where the old file went.
    const std::string message = diag_.str();
    EXPECT_EQ(lineCount(message), 1) << message;
    EXPECT_TRUE(std::none_of(message.begin(), message.end() - 1, [](char c) {
        return static_cast<unsigned char>(c) < 0x20 || c == 0x7f;
    })) << message;
    EXPECT_NE(message.find(damaged[0].string()), std::string::npos) << message;

    // The fresh file is a proper store now: it reopens quietly with the value kept.
    std::ostringstream again;
    SettingsStore reopened(file_, again);
    EXPECT_EQ(reopened.read("volume"), 3);
    EXPECT_EQ(again.str(), "");
    EXPECT_EQ(damagedFiles().size(), 1u);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, DamagedFileTest,
    ::testing::Values(DamagedCase{"RandomBytes", makeGarbage},
                      DamagedCase{"WrongColumns", makeWrongColumns},
                      DamagedCase{"OtherProgramsDatabase", makeOtherProgramsDatabase},
                      DamagedCase{"SettingsIsAView", makeSettingsView},
                      DamagedCase{"DamagedTablePage", makeDamagedTablePage},
                      DamagedCase{"StaleKeyIndex", makeStaleKeyIndex},
                      DamagedCase{"OrphanIndexWithControlByte", makeOrphanIndexWithControlByte}),
    [](const ::testing::TestParamInfo<DamagedCase>& param_info) { return param_info.param.name; });

TEST_F(SettingsStoreTest, SecondDamagedFileDoesNotOverwriteTheFirstOneMovedAside) {
    const std::string firstBytes = randomBytes(3000, 1);
    const std::string secondBytes = randomBytes(3000, 2);
    writeBytes(file_, firstBytes);
    { SettingsStore store(file_, diag_); }
    fs::remove(file_);
    writeBytes(file_, secondBytes);
    { SettingsStore store(file_, diag_); }

    const std::vector<fs::path> damaged = damagedFiles();
    ASSERT_EQ(damaged.size(), 2u);
    std::vector<std::string> contents = {readBytes(damaged[0]), readBytes(damaged[1])};
    std::sort(contents.begin(), contents.end());
    std::vector<std::string> expected = {firstBytes, secondBytes};
    std::sort(expected.begin(), expected.end());
    EXPECT_EQ(contents, expected);
}

TEST_F(SettingsStoreTest, EmptyPathIsAPrivateMemoryStoreThatLeavesNoFile) {
    // Run from inside the empty temp folder: anything the store put on disk would show here.
    const fs::path previous = fs::current_path();
    fs::current_path(dir_);
    {
        SettingsStore store({}, diag_);
        SettingsStore other({}, diag_);
        EXPECT_TRUE(store.file().empty());
        store.write("volume", kMin);
        EXPECT_EQ(store.read("volume"), kMin);
        EXPECT_EQ(other.read("volume"), 0);  // each memory store is its own
        EXPECT_TRUE(fs::is_empty(dir_));
    }
    EXPECT_TRUE(fs::is_empty(dir_));
    fs::current_path(previous);
    EXPECT_EQ(diag_.str(), "");
}

// Places the store cannot be put: they fall back to memory and are left untouched.
TEST_F(SettingsStoreTest, UnusableLocationFallsBackToMemory) {
    const fs::path blocker = dir_ / "blocker";
    writeBytes(blocker, "not a folder");
    const fs::path folder = dir_ / "folder";
    fs::create_directory(folder);
    writeBytes(folder / "inside", "keep");

    const std::vector<std::pair<const char*, fs::path>> cases = {
        {"under a regular file", blocker / "settings.db"},
        {"deep under a regular file", blocker / "x" / "settings.db"},
        {"is a folder", folder},
    };
    for (const auto& [what, path] : cases) {
        SCOPED_TRACE(what);
        std::ostringstream diag;
        SettingsStore store(path, diag);
        EXPECT_TRUE(store.file().empty());
        store.write("volume", 9);
        EXPECT_EQ(store.read("volume"), 9);
        EXPECT_EQ(lineCount(diag.str()), 1) << diag.str();
        EXPECT_NE(diag.str().find(path.string()), std::string::npos) << diag.str();
    }
    EXPECT_EQ(readBytes(blocker), "not a folder");
    EXPECT_EQ(readBytes(folder / "inside"), "keep");
    EXPECT_EQ(std::distance(fs::directory_iterator(dir_), fs::directory_iterator()), 2);
}

// The file vanishing under a running game: the player's changes still hold for the session,
// and the failure is reported once rather than on every call.
TEST_F(SettingsStoreTest, FileRemovedWhileRunningKeepsSessionValuesAndReportsOnce) {
    SettingsStore store(file_, diag_);
    store.write("volume", 4);
    store.write("music", 6);
    ASSERT_TRUE(fs::remove(file_));

    store.write("volume", 5);
    store.write("volume", 7);
    EXPECT_EQ(store.read("volume"), 7);
    EXPECT_EQ(store.read("music"), 6);
    EXPECT_EQ(store.read("never"), 0);
    EXPECT_EQ(lineCount(diag_.str()), 1) << diag_.str();
}

// The file overwritten under a running game: reads keep the last values they saw, also at
// the scene loads that look for other processes' writes.
TEST_F(SettingsStoreTest, FileDamagedWhileRunningReadsLastKnownValues) {
    SettingsStore store(file_, diag_);
    store.write("volume", 4);
    EXPECT_EQ(store.read("volume"), 4);
    // The log holds the recent commits, the main file the older ones: both go bad.
    for (const fs::path& part : {file_, fs::path(file_.string() + "-wal")}) {
        writeBytes(part, randomBytes(std::max<std::size_t>(fs::file_size(part), 4096), 3));
    }

    for (int load = 0; load < 3; ++load) {
        store.refresh();
        EXPECT_EQ(store.read("volume"), 4);
        EXPECT_EQ(store.read("never"), 0);
    }
    // Reads come from the session's copy, so the damage may well go unseen until the next
    // start; if it is seen it is said once, not once per read.
    EXPECT_LE(lineCount(diag_.str()), 1) << diag_.str();
}

// ---- Failures that are not the file's fault: the file stays, play goes on, writes wait ----

// A second program holding the write lock: a write neither waits nor is lost; it lands once
// the lock is gone, and the trouble is said once, then once more when saving works again.
TEST_F(SettingsStoreTest, WriteMeetingALockIsQueuedAndLandsAfterRelease) {
    SettingsStore store(file_, diag_);
    store.setQuietLockTime(std::chrono::milliseconds(0));  // say so at the first meeting
    store.write("level", 1);
    RawDb other(file_);
    other.exec("BEGIN EXCLUSIVE");
    other.exec("UPDATE settings SET value = 2 WHERE key = 'level'");

    for (int frame = 0; frame < 50; ++frame) {
        store.write("volume", frame);
        EXPECT_EQ(store.read("volume"), frame);
        store.retryPending();
    }
    store.write("level", 7);
    store.write("volume", 1);  // supersedes the queued one
    EXPECT_EQ(store.pendingCount(), 2);
    EXPECT_EQ(lineCount(diag_.str()), 1) << diag_.str();
    EXPECT_NE(diag_.str().find("will not be saved"), std::string::npos) << diag_.str();

    other.exec("COMMIT");
    for (int frame = 0; frame < 100 && store.pendingCount() > 0; ++frame) {
        store.retryPending();
    }
    EXPECT_EQ(store.pendingCount(), 0);
    EXPECT_EQ(other.column("SELECT key || '=' || value FROM settings ORDER BY key"),
              (std::vector<std::string>{"level=7", "volume=1"}));
    EXPECT_EQ(lineCount(diag_.str()), 2) << diag_.str();
    EXPECT_NE(diag_.str().find("works again"), std::string::npos) << diag_.str();
    EXPECT_TRUE(damagedFiles().empty());
}

// Two games on one folder: the best score only rises, whichever game saw which value, and a
// plain write (the reset control) still sets it outright.
TEST_F(SettingsStoreTest, RaiseKeepsTheBestOfTwoStoresAndWriteStillResets) {
    SettingsStore a(file_, diag_);
    SettingsStore b(file_, diag_);
    a.raise("best", 50);
    b.raise("best", 20);  // b never saw 50: its copy learns it from the file
    EXPECT_EQ(b.read("best"), 50);
    b.raise("best", 70);
    EXPECT_EQ(a.read("best"), 50);  // a sees other processes' writes at the next load
    a.refresh();
    EXPECT_EQ(a.read("best"), 70);
    a.raise("best", 60);
    EXPECT_EQ(a.read("best"), 70);
    EXPECT_EQ(RawDb(file_).column("SELECT value FROM settings WHERE key = 'best'"),
              std::vector<std::string>{"70"});

    a.write("best", 0);
    b.refresh();
    EXPECT_EQ(b.read("best"), 0);
    EXPECT_EQ(diag_.str(), "");
}

// Two games on one folder, the second loaded long before the first won its levels: a win or
// a retry counts on from what the file holds, never from the copy a game loaded.
TEST_F(SettingsStoreTest, IncrementCountsOnFromTheFileNotFromTheCopy) {
    SettingsStore ahead(file_, diag_);
    SettingsStore behind(file_, diag_);
    for (int win = 0; win < 42; ++win) {
        ahead.increment("Current_Level", 100);
    }
    EXPECT_EQ(behind.read("Current_Level"), 0);  // its copy is still the one it loaded
    behind.increment("Current_Level", 100);
    EXPECT_EQ(behind.read("Current_Level"), 43);  // and is refreshed from what was stored
    ahead.increment("Forced_Ad_Counter");
    behind.increment("Forced_Ad_Counter");
    EXPECT_EQ(behind.read("Forced_Ad_Counter"), 2);
    EXPECT_EQ(RawDb(file_).column("SELECT key || '=' || value FROM settings ORDER BY key"),
              (std::vector<std::string>{"Current_Level=43", "Forced_Ad_Counter=2"}));

    // Every mission won stays every mission won; a level set past it on purpose stays too.
    for (const auto& [stored, after] :
         std::vector<std::pair<std::string, std::string>>{{"99", "100"},
                                                          {"100", "100"},
                                                          {"150", "150"},
                                                          {"-5", "-4"},
                                                          {"'abc'", "1"},
                                                          {"2147483647", "2147483647"}}) {
        RawDb(file_).exec("UPDATE settings SET value = " + stored + " WHERE key = 'Current_Level'");
        behind.increment("Current_Level", 100);
        EXPECT_EQ(RawDb(file_).column("SELECT value FROM settings WHERE key = 'Current_Level'"),
                  std::vector<std::string>{after})
            << stored;
        EXPECT_EQ(std::to_string(behind.read("Current_Level")), after) << stored;
    }
    ahead.write("Forced_Ad_Counter", kMax);
    behind.increment("Forced_Ad_Counter");
    EXPECT_EQ(behind.read("Forced_Ad_Counter"), kMax);
    EXPECT_EQ(diag_.str(), "");
}

// Increments made while another game holds the lock wait in the queue and still count on
// from the file's value when they land, whatever the other game stored meanwhile.
TEST_F(SettingsStoreTest, QueuedIncrementsAddToWhatTheFileHoldsWhenTheyLand) {
    SettingsStore store(file_, diag_);
    store.write("Current_Level", 3);
    RawDb other(file_);
    other.exec("BEGIN IMMEDIATE");
    other.exec("UPDATE settings SET value = 20 WHERE key = 'Current_Level'");
    for (int frame = 0; frame < 40; ++frame) {  // other keys written in between
        store.increment("Current_Level", 100);
        store.write("Volume", frame % 2);
        store.raise("HighScore", frame);
        store.retryPending();
    }
    EXPECT_EQ(store.read("Current_Level"), 43);  // the best guess while the file is busy
    EXPECT_EQ(store.pendingCount(), 3);          // one change per key, however long it waits
    other.exec("COMMIT");
    store.refresh();  // a scene load: the other game's value with ours on top
    EXPECT_EQ(store.pendingCount(), 0);
    EXPECT_EQ(store.read("Current_Level"), 60);
    EXPECT_EQ(other.column("SELECT key || '=' || value FROM settings ORDER BY key"),
              (std::vector<std::string>{"Current_Level=60", "HighScore=39", "Volume=1"}));
}

// A best score held as text or a blob (a hand edit, another tool) reads 0, and SQL's max()
// would rank it above every number: the next best replaces it, stored as an integer.
TEST_F(SettingsStoreTest, ABestHeldAsTextOrBlobIsReplacedByTheNextBestAsAnInteger) {
    struct Case {
        const char* stored;
        std::int32_t reads;
    };
    for (const Case& c : {Case{"''", 0}, Case{"'abc'", 0}, Case{"'1,000'", 1}, Case{"X''", 0},
                          Case{"X'3130'", 10}, Case{"2.5", 2}}) {
        fs::remove(file_);
        {
            RawDb raw(file_);
            raw.exec("CREATE TABLE settings(key TEXT PRIMARY KEY, value INTEGER NOT NULL)");
            raw.exec(std::string("INSERT INTO settings VALUES('HighScore', ") + c.stored + ")");
        }
        SettingsStore store(file_, diag_);
        EXPECT_EQ(store.read("HighScore"), c.reads) << c.stored;
        store.raise("HighScore", 42);
        EXPECT_EQ(store.read("HighScore"), 42) << c.stored;
        EXPECT_EQ(RawDb(file_).column("SELECT typeof(value) || ' ' || value FROM settings"),
                  std::vector<std::string>{"integer 42"})
            << c.stored;
        store.raise("HighScore", 41);  // from here on it is a best like any other
        EXPECT_EQ(RawDb(file_).column("SELECT value FROM settings"),
                  std::vector<std::string>{"42"});
    }
    EXPECT_EQ(diag_.str(), "");
}

// Queued while locked: a raise after a reset keeps the larger of the two, order is kept, and
// a refresh at a scene load neither undoes the queued writes nor hides the other's.
TEST_F(SettingsStoreTest, QueuedWritesWinOverTheDiskAtRefreshAndMergeInOrder) {
    SettingsStore store(file_, diag_);
    store.write("best", 90);
    RawDb other(file_);
    other.exec("BEGIN IMMEDIATE");
    other.exec("INSERT INTO settings VALUES('level', 4), ('volume', 1)");
    other.exec("UPDATE settings SET value = 95 WHERE key = 'best'");
    store.write("best", 0);
    store.raise("best", 30);
    store.write("volume", 0);
    other.exec("COMMIT");
    other.exec("BEGIN IMMEDIATE");  // still locked while the scene loads

    store.refresh();
    EXPECT_EQ(store.read("level"), 4);   // theirs
    EXPECT_EQ(store.read("volume"), 0);  // ours, queued
    EXPECT_EQ(store.read("best"), 30);
    other.exec("COMMIT");
    store.refresh();
    EXPECT_EQ(store.pendingCount(), 0);
    EXPECT_EQ(other.column("SELECT key || '=' || value FROM settings ORDER BY key"),
              (std::vector<std::string>{"best=30", "level=4", "volume=0"}));
}

// Games started together on a fresh folder race to lay down the table; every one of them
// must find a healthy store, and every write must land.
TEST_F(SettingsStoreTest, StoresOpenedTogetherOnAFreshFolderAllWork) {
    constexpr int kRounds = 15;
    constexpr int kStores = 6;
    for (int round = 0; round < kRounds; ++round) {
        const fs::path file = dir_ / ("race" + std::to_string(round)) / "settings.db";
        std::vector<std::ostringstream> diags(kStores);
        std::vector<std::thread> starts;
        for (int i = 0; i < kStores; ++i) {
            starts.emplace_back([&, i] {
                SettingsStore store(file, diags[i]);
                store.raise("best", 10 * round + i);
                store.write("k" + std::to_string(i), i);
            });
        }
        for (auto& t : starts) {
            t.join();
        }
        for (int i = 0; i < kStores; ++i) {
            EXPECT_EQ(diags[i].str(), "") << "round " << round << " store " << i;
        }
        RawDb raw(file);
        EXPECT_EQ(raw.column("SELECT value FROM settings WHERE key = 'best'"),
                  std::vector<std::string>{std::to_string(10 * round + kStores - 1)});
        EXPECT_EQ(raw.column("SELECT count(*) FROM settings"),
                  std::vector<std::string>{std::to_string(kStores + 1)});
    }
    EXPECT_TRUE(damagedFiles().empty());
}

// A place where no file can be opened (works as root, unlike permissions): the failure is
// said once, writes wait, and when the way is clear they land, said once more.
TEST_F(SettingsStoreTest, UnopenableFileIsRetriedAndRecoversWithTwoLines) {
    fs::create_directory(file_);  // a folder where the file should be
    {
        SettingsStore store(file_, diag_);
        for (int frame = 0; frame < 200; ++frame) {
            store.write("volume", frame);
            store.retryPending();
        }
        EXPECT_EQ(store.read("volume"), 199);
        EXPECT_EQ(lineCount(diag_.str()), 1) << diag_.str();
        fs::remove(file_);
        for (int frame = 0; frame < 100 && store.pendingCount() > 0; ++frame) {
            store.retryPending();
        }
        EXPECT_EQ(store.pendingCount(), 0);
        EXPECT_EQ(store.file(), file_);
    }
    EXPECT_EQ(lineCount(diag_.str()), 2) << diag_.str();
    EXPECT_NE(diag_.str().find("works again"), std::string::npos) << diag_.str();
    EXPECT_EQ(RawDb(file_).column("SELECT value FROM settings WHERE key = 'volume'"),
              std::vector<std::string>{"199"});
}

TEST_F(SettingsStoreTest, WritesStillUnsavedAtShutdownAreNamed) {
    fs::create_directory(file_);
    {
        SettingsStore store(file_, diag_);
        store.write("HighScore", 57);
        store.write("Volume", 1);
    }
    EXPECT_NE(diag_.str().find("could not save HighScore=57 Volume=1"), std::string::npos)
        << diag_.str();
}

// Runs `body` in a child process as an unprivileged user (as root, permissions do not bite)
// and gives back what it printed.
std::string runAsOtherUser(const std::function<std::string()>& body) {
    int fds[2];
    if (::pipe(fds) != 0) {
        return "no pipe";
    }
    const pid_t child = ::fork();
    if (child == 0) {
        ::close(fds[0]);
        std::string out;
        if (::geteuid() == 0 && (::setgid(65534) != 0 || ::setuid(65534) != 0)) {
            out = "cannot drop privileges";
        } else {
            out = body();
        }
        const ssize_t written = ::write(fds[1], out.data(), out.size());
        ::_exit(written == static_cast<ssize_t>(out.size()) ? 0 : 1);
    }
    ::close(fds[1]);
    std::string out;
    char buffer[512];
    for (ssize_t n; (n = ::read(fds[0], buffer, sizeof buffer)) > 0;) {
        out.append(buffer, static_cast<std::size_t>(n));
    }
    ::close(fds[0]);
    int status = 0;
    ::waitpid(child, &status, 0);
    return out;
}

// What a store opened as another user makes of the file: its high score, whether it saves,
// and whether it said so.
std::string openAsOtherUser(const fs::path& file) {
    return runAsOtherUser([&] {
        std::ostringstream diag;
        SettingsStore store(file, diag);
        store.raise("HighScore", 127);
        const bool said = diag.str().find("will not be saved") != std::string::npos;
        return "best " + std::to_string(store.read("HighScore")) +
               (store.file().empty() ? " unsaved" : " saved") + (said ? " said" : " silent");
    });
}

TEST_F(SettingsStoreTest, FileOfAnotherUserIsLeftWhereItIs) {
    {
        SettingsStore store(file_, diag_);
        store.write("HighScore", 4321);
    }
    fs::permissions(dir_, fs::perms::all);
    fs::permissions(file_, fs::perms::none);
    const std::string before = readBytes(file_);

    const std::string seen = openAsOtherUser(file_);
    if (seen == "cannot drop privileges") {
        GTEST_SKIP() << seen;
    }
    EXPECT_EQ(seen, "best 127 unsaved said");
    EXPECT_TRUE(damagedFiles().empty());
    EXPECT_EQ(readBytes(file_), before);
    EXPECT_EQ(SettingsStore(file_, diag_).read("HighScore"), 4321);
}

// A file left read-only with the journal of a write cut short: it cannot be rolled back by
// this user, so nothing is read, and the file and its journal stay together for a later
// start, which rolls the unfinished write back.
TEST_F(SettingsStoreTest, ReadOnlyFileWithACrashJournalStaysWithItsJournal) {
    const fs::path live = dir_ / "live.db";
    {
        RawDb raw(live);
        raw.exec("PRAGMA journal_mode=DELETE");
        raw.exec("CREATE TABLE settings(key TEXT PRIMARY KEY, value INTEGER NOT NULL)");
        raw.exec("INSERT INTO settings VALUES('HighScore', 100)");
        raw.exec("BEGIN");
        raw.exec("UPDATE settings SET value = 200 WHERE key = 'HighScore'");
        raw.flush();  // the unfinished value reaches the file, the old one sits in the journal
        fs::copy_file(live, file_);
        fs::copy_file(live.string() + "-journal", file_.string() + "-journal");
        raw.exec("ROLLBACK");
    }
    fs::remove(live);
    fs::permissions(dir_, fs::perms::all);
    fs::permissions(file_, fs::perms::owner_read | fs::perms::group_read | fs::perms::others_read);

    const std::string seen = openAsOtherUser(file_);
    if (seen == "cannot drop privileges") {
        GTEST_SKIP() << seen;
    }
    EXPECT_EQ(seen, "best 127 unsaved said");
    EXPECT_TRUE(damagedFiles().empty());
    EXPECT_TRUE(fs::exists(file_.string() + "-journal"));

    fs::permissions(file_, fs::perms::owner_read | fs::perms::owner_write);
    EXPECT_EQ(SettingsStore(file_, diag_).read("HighScore"), 100);
}

// A good data folder on a read-only disk (a read-only mount; as root, as CI runs, file modes
// would not bite): the game plays with the progress the file holds and says once that it
// will not be saved. SQLite cannot open a WAL file there the usual way, having nowhere to
// put its shared-memory file.
TEST_F(SettingsStoreTest, ReadOnlyDiskGivesTheStoredProgressAndSaysOnceItIsNotSaved) {
    struct Case {
        const char* name;
        std::function<void(const fs::path& folder)> make;
    };
    const auto rows = [](RawDb& raw) {
        raw.exec("CREATE TABLE settings(key TEXT PRIMARY KEY, value INTEGER NOT NULL)");
        raw.exec("INSERT INTO settings VALUES('Current_Level', 42), ('HighScore', 4321)");
    };
    const std::vector<Case> cases = {
        {"closed by the game",
         [](const fs::path& folder) {
             std::ostringstream quiet;
             SettingsStore store(folder / "settings.db", quiet);
             store.write("Current_Level", 42);
             store.write("HighScore", 4321);
         }},
        {"left by a killed game, the values still in its -wal",
         [&](const fs::path& folder) {
             const fs::path live = dir_ / "live";
             fs::create_directories(live);
             RawDb raw(live / "settings.db");
             raw.exec("PRAGMA journal_mode=WAL");
             raw.exec("PRAGMA wal_autocheckpoint=0");
             rows(raw);
             for (const char* suffix : {"", "-wal", "-shm"}) {
                 fs::copy_file(live / ("settings.db" + std::string(suffix)),
                               folder / ("settings.db" + std::string(suffix)));
             }
         }},
        {"in a rollback journal",
         [&](const fs::path& folder) {
             RawDb raw(folder / "settings.db");
             raw.exec("PRAGMA journal_mode=DELETE");
             rows(raw);
         }},
    };
    for (const Case& c : cases) {
        const fs::path disk = dir_ / "disk";
        const fs::path view = dir_ / "view";
        fs::remove_all(disk);
        fs::remove_all(dir_ / "live");
        fs::create_directories(disk);
        c.make(disk);
        std::vector<std::pair<fs::path, std::string>> before;
        for (const auto& entry : fs::directory_iterator(disk)) {
            before.emplace_back(entry.path().filename(), readBytes(entry.path()));
        }
        std::sort(before.begin(), before.end());
        std::ostringstream diag;
        {
            const test::ReadOnlyMount readOnly(disk, view);
            if (!readOnly.failure().empty()) {
                GTEST_SKIP() << readOnly.failure();
            }
            SettingsStore store(view / "settings.db", diag);
            EXPECT_EQ(store.read("Current_Level"), 42) << c.name;
            EXPECT_EQ(store.read("HighScore"), 4321) << c.name;
            EXPECT_TRUE(store.notSaving().starts_with("read-only"))
                << c.name << ": " << store.notSaving();
            store.increment("Current_Level", 100);
            store.raise("HighScore", 5000);
            for (int frame = 0; frame < 300; ++frame) {
                store.retryPending();
            }
            EXPECT_EQ(store.read("Current_Level"), 43) << c.name;  // play goes on with them
            EXPECT_EQ(store.read("HighScore"), 5000) << c.name;
        }
        const std::string said = diag.str();
        EXPECT_NE(said.find("is read-only"), std::string::npos) << c.name << ": " << said;
        EXPECT_NE(said.find("will not be saved"), std::string::npos) << c.name << ": " << said;
        // Once at the start, and once at the end naming what was not saved.
        EXPECT_EQ(lineCount(said), 2) << c.name << ": " << said;
        std::vector<std::pair<fs::path, std::string>> after;
        for (const auto& entry : fs::directory_iterator(disk)) {
            after.emplace_back(entry.path().filename(), readBytes(entry.path()));
        }
        std::sort(after.begin(), after.end());
        EXPECT_EQ(after, before) << c.name;
    }
}

// A file that is not a database goes aside together with whatever journal files lie beside
// it, so nothing of it is split up.
TEST_F(SettingsStoreTest, NotADatabaseIsMovedAsideWithItsCompanions) {
    const std::vector<std::string> suffixes = {"", "-wal", "-journal"};
    for (std::size_t i = 0; i < suffixes.size(); ++i) {
        writeBytes(file_.string() + suffixes[i], randomBytes(4096, static_cast<unsigned>(20 + i)));
    }
    {
        SettingsStore store(file_, diag_);
        store.write("volume", 1);
    }
    const std::vector<fs::path> damaged = damagedFiles();
    ASSERT_FALSE(damaged.empty());
    const std::string aside = damaged[0].string();
    for (std::size_t i = 0; i < suffixes.size(); ++i) {
        EXPECT_EQ(readBytes(aside + suffixes[i]), randomBytes(4096, static_cast<unsigned>(20 + i)))
            << suffixes[i];
    }
    EXPECT_EQ(SettingsStore(file_, diag_).read("volume"), 1);
}

}  // namespace
}  // namespace tw
