#pragma once
// The stand-in's state in SQLite (WAL mode): one writer connection on a thread of its own, and a
// pool of read-only connections that run beside it. Writes queue in order and commit in groups:
// the writer takes what is queued, runs each in a savepoint of its own inside one transaction (a
// write that throws undoes only its own changes) and commits them together; each hears its outcome
// only after that commit, so nothing is acknowledged that a killed process could lose. A thread of
// its own folds the log back into the file. SQL reaches SQLite only as string literals (`Sql`), with every
// value bound as a parameter, so nothing a request sends can change what a statement does.
#include <condition_variable>
#include <cstdint>
#include <deque>
#include <exception>
#include <future>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <thread>
#include <type_traits>
#include <unordered_map>
#include <vector>

struct sqlite3;
struct sqlite3_stmt;

namespace qarn::server::db {

// SQL text that can only come from a string literal in the code.
class Sql {
public:
    template <size_t N>
    constexpr Sql(const char (&text)[N])
        : _text(text)
    {
    }
    const char* text() const { return _text; }

private:
    const char* _text;
};

class DbError : public std::runtime_error {
public:
    DbError(int code, const std::string& what)
        : std::runtime_error(what)
        , _code(code)
    {
    }
    int code() const { return _code; }

private:
    int _code;
};

struct Null { };
// Bytes bound as a blob, not as text.
struct Blob {
    std::string_view bytes;
};

// A prepared statement in use. Parameters are ?1, ?2, ... bound in order by Transaction::query;
// the statement is reset and its bindings cleared when this goes out of scope.
class Connection;

class Statement {
public:
    // A cached statement of the connection; in use until this goes out of scope.
    struct Slot {
        sqlite3_stmt* statement = nullptr;
        bool inUse = false;
    };
    Statement(Connection& connection, Slot& slot);
    Statement(Statement&& other) noexcept;
    Statement& operator=(Statement&&) = delete;
    Statement(const Statement&) = delete;
    ~Statement();

    // Moves to the next row; false when there is none. Throws DbError on failure.
    bool next();
    // Runs to completion, ignoring rows.
    void run();

    int64_t integer(int column) const;
    double real(int column) const;
    std::string text(int column) const;
    std::string blob(int column) const;
    bool isNull(int column) const;
    bool isBlob(int column) const;
    int columnCount() const;

    void bind(int index, int64_t value);
    void bind(int index, int value) { bind(index, static_cast<int64_t>(value)); }
    void bind(int index, unsigned value) { bind(index, static_cast<int64_t>(value)); }
    void bind(int index, bool value) { bind(index, static_cast<int64_t>(value ? 1 : 0)); }
    void bind(int index, double value);
    void bind(int index, const std::string& value);
    void bind(int index, const char* value);
    void bind(int index, Blob value);
    void bind(int index, Null);
    template <typename T>
    void bind(int index, const std::optional<T>& value)
    {
        if (value)
            bind(index, *value);
        else
            bind(index, Null{});
    }

private:
    Connection* _connection;
    Slot* _slot;
    sqlite3_stmt* _statement;
};

class Connection {
public:
    Connection(const std::string& path, bool readOnly);
    ~Connection();
    Connection(const Connection&) = delete;
    Connection& operator=(const Connection&) = delete;

    // A cached prepared statement of a literal (keyed by its address); one more is prepared and kept
    // when those of the text are all in use by outer queries of the same text.
    Statement prepare(Sql sql);
    void release(Statement::Slot& slot);
    // One statement without parameters, through the cache (the savepoints of every request).
    void run(Sql sql) { prepare(sql).run(); }
    void execScript(const char* sql);
    sqlite3* handle() const { return _db; }
    [[noreturn]] void fail(int code, const std::string& context) const;

private:
    sqlite3* _db = nullptr;
    // Slots never move, so a statement in use keeps its own.
    std::unordered_map<const char*, std::vector<std::unique_ptr<Statement::Slot>>> _statements;
};

class Transaction {
public:
    enum class Mode { Read, Write };
    Transaction(Connection& connection, Mode mode);
    ~Transaction(); // rolls back unless committed
    Transaction(const Transaction&) = delete;
    Transaction& operator=(const Transaction&) = delete;

    template <typename... Args>
    Statement query(Sql sql, const Args&... args)
    {
        Statement statement = _connection.prepare(sql);
        int index = 0;
        (statement.bind(++index, args), ...);
        return statement;
    }
    // Runs a statement; the number of rows it changed.
    template <typename... Args>
    int exec(Sql sql, const Args&... args)
    {
        query(sql, args...).run();
        return changes();
    }
    // The first column of the first row, when there is a row and it is not NULL.
    template <typename... Args>
    std::optional<int64_t> integer(Sql sql, const Args&... args)
    {
        Statement statement = query(sql, args...);
        if (!statement.next() || statement.isNull(0))
            return std::nullopt;
        return statement.integer(0);
    }
    template <typename... Args>
    std::optional<std::string> text(Sql sql, const Args&... args)
    {
        Statement statement = query(sql, args...);
        if (!statement.next() || statement.isNull(0))
            return std::nullopt;
        return statement.text(0);
    }

    // Several statements without parameters (the schema steps of migrations).
    void script(Sql sql);

    int64_t lastInsertId() const;
    int changes() const;
    Mode mode() const { return _mode; }

    // A nested scope that can be undone on its own (the gateway undoes a refused request's changes
    // but keeps the record of its answer).
    void savepoint();
    void releaseSavepoint();
    void rollbackToSavepoint();

    void commit();

    // Unique to this transaction among all of the process: what a step keeps for the transaction it
    // ran in is told from what an earlier attempt of its group left.
    uint64_t serial() const { return _serial; }

private:
    Connection& _connection;
    Mode _mode;
    bool _open = false;
    uint64_t _serial = 0;
};

struct Migration {
    std::string name; // stable for ever: it is what the schema table records as applied
    std::function<void(Transaction&)> apply;
};

class Database {
public:
    // Opens (creating when missing) the database file in WAL mode; throws DbError.
    explicit Database(const std::string& path, unsigned readers = 4);
    ~Database();

    // Applies, in order and each in its own transaction, the migrations whose names the schema
    // table does not hold yet. A failing step leaves the schema as it was before that step.
    void migrate(const std::vector<Migration>& migrations);
    std::vector<std::string> appliedMigrations();

    // A write's work and what hears its outcome: `done` gets null once the group holding the work
    // has committed, or the error (the work's own exception, or the failed commit). Both run on the
    // writer thread; `done` must not wait for another write.
    using WriteWork = std::function<void(Transaction&)>;
    using WriteDone = std::function<void(std::exception_ptr)>;
    void submitWrite(WriteWork work, WriteDone done) { submitWrite(std::move(work), {}, std::move(done)); }
    // The same with a last step, `finish`, run once every write of the group has done its work and
    // before the commit, so that what the work started elsewhere (an answer's text) can end in the
    // transaction. A finish that throws fails its write, and the group runs again without it: its
    // work can no longer be undone alone.
    using WriteFinish = std::function<void(Transaction&)>;
    void submitWrite(WriteWork work, WriteFinish finish, WriteDone done);
    // Writes submitted and not yet taken into a group.
    size_t queuedWrites();
    // Waits until every write submitted so far has been answered.
    void drain();
    // The most writes one group holds. No write is answered before its group commits, so a group
    // of all that queued keeps its first writes waiting on the whole group's work; smaller groups
    // answer in turn, and a commit per 32 writes costs no throughput.
    static constexpr size_t kMaxGroup = 32;

    // Runs `work` as a grouped write and returns its result once its group has committed; throws
    // what the work threw (its changes undone), or the commit's DbError. Read ones use a pooled
    // read-only connection. Not from inside a write's work (it would wait for itself): DbError.
    template <typename Work>
    auto write(Work&& work) -> decltype(work(std::declval<Transaction&>()))
    {
        using Result = decltype(work(std::declval<Transaction&>()));
        std::promise<void> committed;
        std::future<void> outcome = committed.get_future();
        if constexpr (std::is_void_v<Result>) {
            submitWrite([&](Transaction& tx) { work(tx); }, [&](std::exception_ptr error) { settle(committed, error); });
            outcome.get();
        } else {
            std::optional<Result> result;
            submitWrite([&](Transaction& tx) { result.emplace(work(tx)); },
                        [&](std::exception_ptr error) { settle(committed, error); });
            outcome.get();
            return std::move(*result);
        }
    }
    template <typename Work>
    auto read(Work&& work) -> decltype(work(std::declval<Transaction&>()))
    {
        Lease lease(*this);
        Transaction tx(*lease.connection, Transaction::Mode::Read);
        if constexpr (std::is_void_v<decltype(work(tx))>) {
            work(tx);
            tx.commit();
        } else {
            auto result = work(tx);
            tx.commit();
            return result;
        }
    }

    // "ok" when the file is sound.
    std::string integrityCheck();
    const std::string& path() const { return _path; }

private:
    struct Lease {
        explicit Lease(Database& owner);
        ~Lease();
        Database& database;
        Connection* connection;
    };

    struct QueuedWrite {
        WriteWork work;
        WriteFinish finish;
        WriteDone done;
    };
    static void settle(std::promise<void>& promise, std::exception_ptr error);
    void writerLoop();
    void runGroup(std::vector<QueuedWrite>& group);

    std::string _path;
    std::unique_ptr<Connection> _writer;
    std::mutex _queueMutex;
    std::condition_variable _queued;
    std::condition_variable _answered;
    std::deque<QueuedWrite> _queue;
    uint64_t _submitted = 0;
    uint64_t _finished = 0;
    bool _stopping = false;
    std::thread _writerThread;
    // Folding the log back into the file runs beside the writer instead of inside its commits,
    // from 250 pages of log on (4 MiB of a new store's pages); from 5,000 (80 MiB) the writer
    // folds it in itself.
    static constexpr int kCheckpointPages = 250;
    static constexpr int kWriterCheckpointPages = 5000;
    static int onCommitted(void* database, sqlite3* db, const char* name, int logPages);
    void checkpointLoop();
    std::unique_ptr<Connection> _checkpointer;
    std::condition_variable _checkpointWanted;
    bool _checkpointDue = false;
    std::thread _checkpointThread;
    std::mutex _readersMutex;
    std::condition_variable _readerFree;
    std::vector<std::unique_ptr<Connection>> _readers;
    std::vector<Connection*> _idleReaders;
    unsigned _maxReaders;
};

// The ids of a comma list kept in a text column ("3,17,42"); empty parts are skipped.
std::vector<int64_t> idsFrom(const std::string& text);

} // namespace qarn::server::db
