// The database's grouped writes: queued writes share one transaction, each in its own savepoint, and
// hear their outcome only once the group has committed; a failing write undoes only itself, even
// one whose failure ends the whole transaction; the writes' finishes run after the group's work, and
// a failing one undoes its own write; a write waited for from inside a write is refused;
// a log a killed process left is folded in at the next start; a drain returns once the writes let go.
#include "db/Database.h"

#include <gtest/gtest.h>
#include <sqlite3.h>

#include <condition_variable>
#include <filesystem>
#include <future>
#include <memory>
#include <mutex>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

#include <unistd.h>

namespace qarn::test {
namespace {

using server::db::Database;
using server::db::DbError;
using server::db::Transaction;

class GroupCommitTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        std::string pattern = (std::filesystem::temp_directory_path() / "qarn-groups-XXXXXX").string();
        ASSERT_NE(::mkdtemp(pattern.data()), nullptr);
        dir = pattern;
        db.emplace(dir + "/g.db");
        db->write([](Transaction& tx) { tx.script("CREATE TABLE t (n INTEGER PRIMARY KEY)"); });
    }
    void TearDown() override
    {
        db.reset();
        std::error_code ec;
        std::filesystem::remove_all(dir, ec);
    }

    int64_t committedRows()
    {
        return db->read([](Transaction& tx) { return tx.integer("SELECT COUNT(*) FROM t").value_or(-1); });
    }

    // Holds the writer inside a write until released, so what is submitted meanwhile queues into
    // the next group.
    void holdWriter()
    {
        db->submitWrite(
            [this](Transaction&) {
                std::unique_lock<std::mutex> lock(mutex);
                held = true;
                changed.notify_all();
                changed.wait(lock, [this] { return released; });
            },
            [](std::exception_ptr) {});
        std::unique_lock<std::mutex> lock(mutex);
        changed.wait(lock, [this] { return held; });
    }
    void releaseWriter()
    {
        std::lock_guard<std::mutex> lock(mutex);
        released = true;
        changed.notify_all();
    }

    std::string dir;
    std::optional<Database> db;
    std::mutex mutex;
    std::condition_variable changed;
    bool held = false;
    bool released = false;
};

struct Seen {
    int64_t inGroup = -1; // rows the write's own transaction saw after its insert
    int64_t committedDuringWork = -1; // rows a reader saw meanwhile
    int64_t committedWhenAnswered = -1; // rows a reader saw when the write heard its outcome
    bool failed = false;
};

TEST_F(GroupCommitTest, QueuedWritesShareOneCommitAndEachHearsOnlyAfterIt)
{
    // Row 5 throws after its insert; row 9 ends the whole transaction (INSERT OR ROLLBACK on a row
    // already there), which also undoes the rows before it: they run again and commit.
    constexpr int kWrites = 12;
    db->write([](Transaction& tx) { tx.exec("INSERT INTO t (n) VALUES (1000)"); });
    holdWriter();
    std::vector<Seen> seen(kWrites);
    std::vector<std::promise<void>> answered(kWrites);
    for (int i = 0; i < kWrites; ++i) {
        db->submitWrite(
            [this, i, &seen](Transaction& tx) {
                tx.exec("INSERT INTO t (n) VALUES (?1)", i);
                if (i == 9)
                    tx.exec("INSERT OR ROLLBACK INTO t (n) VALUES (1000)");
                seen[i].inGroup = *tx.integer("SELECT COUNT(*) FROM t");
                seen[i].committedDuringWork = committedRows();
                if (i == 5)
                    throw std::runtime_error("refused");
            },
            [this, i, &seen, &answered](std::exception_ptr error) {
                seen[i].failed = error != nullptr;
                seen[i].committedWhenAnswered = committedRows();
                answered[i].set_value();
            });
    }
    releaseWriter();
    for (auto& a : answered)
        a.get_future().wait();

    for (int i = 0; i < kWrites; ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(seen[i].failed, i == 5 || i == 9);
        if (i != 9) { // its work ends at the failing insert
            EXPECT_EQ(seen[i].committedDuringWork, 1) << "nothing of the group is committed while it runs";
        }
        // Every answer comes after the one commit of the ten writes that stand.
        EXPECT_EQ(seen[i].committedWhenAnswered, 1 + kWrites - 2);
    }
    // The rows before the refused one are in the group's transaction: each sees those before it.
    EXPECT_EQ(seen[3].inGroup, 1 + 4);
    EXPECT_EQ(seen[11].inGroup, 1 + kWrites - 2);
    EXPECT_EQ(db->read([](Transaction& tx) { return *tx.integer("SELECT COUNT(*) FROM t WHERE n IN (5, 9)"); }), 0);
}

// The finishes run in order once every work of the group has run, inside its transaction; one that
// throws fails its own write, whose work is then undone too, and the rest run again and commit.
TEST_F(GroupCommitTest, FinishesRunAfterTheGroupsWorkAndAFailingOneUndoesOnlyItsWrite)
{
    constexpr int kWrites = 4;
    constexpr int kFailing = 2;
    holdWriter();
    std::vector<std::string> steps; // the writer thread's alone
    std::vector<int64_t> rowsAtFinish(kWrites, -1);
    std::vector<std::promise<bool>> failed(kWrites);
    for (int i = 0; i < kWrites; ++i) {
        db->submitWrite(
            [i, &steps](Transaction& tx) {
                steps.push_back("work " + std::to_string(i));
                tx.exec("INSERT INTO t (n) VALUES (?1)", i);
            },
            [i, &steps, &rowsAtFinish](Transaction& tx) {
                steps.push_back("finish " + std::to_string(i));
                rowsAtFinish[i] = *tx.integer("SELECT COUNT(*) FROM t WHERE n < 100");
                tx.exec("INSERT INTO t (n) VALUES (?1)", 100 + i);
                if (i == kFailing)
                    throw std::runtime_error("no answer");
            },
            [i, &failed](std::exception_ptr error) { failed[i].set_value(error != nullptr); });
    }
    releaseWriter();
    for (int i = 0; i < kWrites; ++i)
        EXPECT_EQ(failed[i].get_future().get(), i == kFailing) << i;

    const std::vector<std::string> expected = {"work 0",   "work 1",   "work 2",   "work 3",  "finish 0",
                                               "finish 1", "finish 2", "work 0",   "work 1",  "work 3",
                                               "finish 0", "finish 1", "finish 3"};
    EXPECT_EQ(steps, expected);
    EXPECT_EQ(rowsAtFinish[0], kWrites - 1) << "a finish sees the work of the whole group";
    const std::string rows = db->read([](Transaction& tx) {
        std::string out;
        auto all = tx.query("SELECT n FROM t ORDER BY n");
        while (all.next())
            out += std::to_string(all.integer(0)) + " ";
        return out;
    });
    EXPECT_EQ(rows, "0 1 3 100 101 103 ");
}

TEST_F(GroupCommitTest, AWaitedWriteReturnsItsResultOrRethrowsAndNestingIsRefused)
{
    EXPECT_EQ(db->write([](Transaction& tx) {
        tx.exec("INSERT INTO t (n) VALUES (1), (2)");
        return tx.changes();
    }),
              2);
    EXPECT_THROW(db->write([](Transaction& tx) {
        tx.exec("INSERT INTO t (n) VALUES (3)");
        throw std::logic_error("undo");
    }),
                 std::logic_error);
    EXPECT_THROW(db->write([](Transaction& tx) { tx.exec("INSERT INTO t (n) VALUES (1)"); }), DbError);
    // Waiting inside a write for another write would wait for itself.
    EXPECT_THROW(db->write([this](Transaction&) { db->write([](Transaction&) {}); }), DbError);
    EXPECT_EQ(committedRows(), 2);
}

TEST_F(GroupCommitTest, ClosingAnswersEveryQueuedWrite)
{
    holdWriter();
    int answers = 0;
    for (int i = 0; i < 5; ++i)
        db->submitWrite([i](Transaction& tx) { tx.exec("INSERT INTO t (n) VALUES (?1)", i); },
                        [&answers](std::exception_ptr error) { answers += error ? 0 : 1; });
    releaseWriter();
    db.reset();
    EXPECT_EQ(answers, 5);
    Database reopened(dir + "/g.db");
    EXPECT_EQ(reopened.read([](Transaction& tx) { return *tx.integer("SELECT COUNT(*) FROM t"); }), 5);
}

// The server destroys its network once a drain returns, so what a write holds is gone by then.
TEST_F(GroupCommitTest, ADrainReturnsOnlyOnceTheWritesLetGoOfWhatTheyHeld)
{
    int kept = 0;
    for (int i = 0; i < 200; ++i) {
        auto held = std::make_shared<int>(i);
        std::weak_ptr<int> watch = held;
        db->submitWrite([held](Transaction& tx) { tx.exec("INSERT INTO t (n) VALUES (?1)", *held); },
                        [held](std::exception_ptr) {});
        held.reset();
        db->drain();
        kept += watch.expired() ? 0 : 1;
    }
    EXPECT_EQ(kept, 0) << "writes still held their captures after a drain returned";
}

// A query of one text run inside another of the same text gets a statement of its own, with its
// own bindings and place; once they end, the text runs again from its first row.
TEST_F(GroupCommitTest, QueriesOfOneTextNestInsideEachOther)
{
    db->write([](Transaction& tx) { tx.exec("INSERT INTO t (n) VALUES (1), (2), (3), (10), (20), (30)"); });
    const std::string seen = db->write([](Transaction& tx) {
        std::string out;
        for (int pass = 0; pass < 2; ++pass) {
            auto small = tx.query("SELECT n FROM t WHERE n < ?1 ORDER BY n", 5);
            while (small.next()) {
                auto large = tx.query("SELECT n FROM t WHERE n < ?1 ORDER BY n", 100);
                for (int skip = 0; skip < 3 + small.integer(0) && large.next(); ++skip) {
                }
                out += std::to_string(small.integer(0)) + ":" + std::to_string(large.integer(0)) + " ";
            }
            out += "| ";
        }
        return out;
    });
    EXPECT_EQ(seen, "1:10 2:20 3:30 | 1:10 2:20 3:30 | ");
}

TEST_F(GroupCommitTest, AStartFoldsTheLogAKilledProcessLeftIntoTheFile)
{
    db.reset();
    const std::string path = dir + "/g.db";
    // Committed pages left in the log only, as a process killed before any checkpoint leaves them.
    sqlite3* raw = nullptr;
    ASSERT_EQ(sqlite3_open(path.c_str(), &raw), SQLITE_OK);
    sqlite3_db_config(raw, SQLITE_DBCONFIG_NO_CKPT_ON_CLOSE, 1, nullptr);
    ASSERT_EQ(sqlite3_exec(raw,
                           "PRAGMA wal_autocheckpoint = 0; CREATE TABLE blobs (b BLOB);"
                           "WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 300)"
                           " INSERT INTO blobs SELECT zeroblob(8000) FROM n;",
                           nullptr, nullptr, nullptr),
              SQLITE_OK);
    sqlite3_close(raw);
    const std::string log = path + "-wal";
    ASSERT_GT(std::filesystem::file_size(log), 300u * 8000u);

    db.emplace(path);
    EXPECT_EQ(std::filesystem::file_size(log), 0u);
    EXPECT_EQ(db->read([](Transaction& tx) { return *tx.integer("SELECT COUNT(*) FROM blobs"); }), 300);
    EXPECT_EQ(db->integrityCheck(), "ok");
}

} // namespace
} // namespace qarn::test
