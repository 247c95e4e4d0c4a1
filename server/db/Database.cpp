#include "db/Database.h"

#include <sqlite3.h>

#include <atomic>
#include <chrono>
#include <sstream>

namespace qarn::server::db {
namespace {

constexpr int kBusyTimeoutMs = 10000;

int64_t nowMs()
{
    return std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::system_clock::now().time_since_epoch())
        .count();
}

} // namespace

// --- Statement -------------------------------------------------------------------------------

Statement::Statement(Connection& connection, Slot& slot)
    : _connection(&connection)
    , _slot(&slot)
    , _statement(slot.statement)
{
    slot.inUse = true;
}

Statement::Statement(Statement&& other) noexcept
    : _connection(other._connection)
    , _slot(other._slot)
    , _statement(other._statement)
{
    other._slot = nullptr;
    other._statement = nullptr;
}

Statement::~Statement()
{
    if (_slot)
        _connection->release(*_slot);
}

bool Statement::next()
{
    const int rc = sqlite3_step(_statement);
    if (rc == SQLITE_ROW)
        return true;
    if (rc == SQLITE_DONE)
        return false;
    _connection->fail(rc, sqlite3_sql(_statement));
}

void Statement::run()
{
    while (next()) {
    }
}

int64_t Statement::integer(int column) const { return sqlite3_column_int64(_statement, column); }

double Statement::real(int column) const { return sqlite3_column_double(_statement, column); }

std::string Statement::text(int column) const
{
    const auto* bytes = reinterpret_cast<const char*>(sqlite3_column_text(_statement, column));
    if (!bytes)
        return {};
    return std::string(bytes, static_cast<size_t>(sqlite3_column_bytes(_statement, column)));
}

std::string Statement::blob(int column) const
{
    const auto* bytes = static_cast<const char*>(sqlite3_column_blob(_statement, column));
    if (!bytes)
        return {};
    return std::string(bytes, static_cast<size_t>(sqlite3_column_bytes(_statement, column)));
}

bool Statement::isNull(int column) const { return sqlite3_column_type(_statement, column) == SQLITE_NULL; }

bool Statement::isBlob(int column) const { return sqlite3_column_type(_statement, column) == SQLITE_BLOB; }

int Statement::columnCount() const { return sqlite3_column_count(_statement); }

void Statement::bind(int index, int64_t value)
{
    const int rc = sqlite3_bind_int64(_statement, index, value);
    if (rc != SQLITE_OK)
        _connection->fail(rc, "bind");
}

void Statement::bind(int index, double value)
{
    const int rc = sqlite3_bind_double(_statement, index, value);
    if (rc != SQLITE_OK)
        _connection->fail(rc, "bind");
}

void Statement::bind(int index, const std::string& value)
{
    const int rc = sqlite3_bind_text64(_statement, index, value.data(), value.size(), SQLITE_TRANSIENT, SQLITE_UTF8);
    if (rc != SQLITE_OK)
        _connection->fail(rc, "bind");
}

void Statement::bind(int index, const char* value) { bind(index, std::string(value ? value : "")); }

void Statement::bind(int index, Blob value)
{
    // Never null, even when empty: an empty blob is a value, as an empty text is.
    static const char kNone = 0;
    const int rc = sqlite3_bind_blob64(_statement, index, value.bytes.empty() ? &kNone : value.bytes.data(),
                                       value.bytes.size(), SQLITE_TRANSIENT);
    if (rc != SQLITE_OK)
        _connection->fail(rc, "bind");
}

void Statement::bind(int index, Null)
{
    const int rc = sqlite3_bind_null(_statement, index);
    if (rc != SQLITE_OK)
        _connection->fail(rc, "bind");
}

// --- Connection ------------------------------------------------------------------------------

Connection::Connection(const std::string& path, bool readOnly)
{
    const int flags = (readOnly ? SQLITE_OPEN_READONLY : SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE) |
        SQLITE_OPEN_NOMUTEX | SQLITE_OPEN_PRIVATECACHE;
    const int rc = sqlite3_open_v2(path.c_str(), &_db, flags, nullptr);
    if (rc != SQLITE_OK) {
        const std::string message = _db ? sqlite3_errmsg(_db) : sqlite3_errstr(rc);
        sqlite3_close(_db);
        _db = nullptr;
        throw DbError(rc, "cannot open " + path + ": " + message);
    }
    sqlite3_extended_result_codes(_db, 1);
    sqlite3_busy_timeout(_db, kBusyTimeoutMs);
    if (readOnly) {
        execScript("PRAGMA query_only = ON;");
    } else {
        // WAL with NORMAL sync: a commit is in the log before COMMIT returns, so a killed process
        // loses nothing it acknowledged; only a power cut may drop the last commits. A new store
        // takes 16 KiB pages (an existing one keeps its own): each recorded answer holds a whole
        // character, about 40 KB, which 4 KiB pages split into a chain of ten, each its own log
        // frame at the commit and again at the checkpoint.
        execScript("PRAGMA page_size = 16384; PRAGMA journal_mode = WAL; PRAGMA synchronous = NORMAL;");
    }
    execScript("PRAGMA foreign_keys = ON;");
}

Connection::~Connection()
{
    for (auto& [text, slots] : _statements)
        for (auto& slot : slots)
            sqlite3_finalize(slot->statement);
    sqlite3_close(_db);
}

Statement Connection::prepare(Sql sql)
{
    auto& slots = _statements[sql.text()];
    for (auto& slot : slots) {
        if (!slot->inUse)
            return Statement(*this, *slot);
    }
    sqlite3_stmt* statement = nullptr;
    const int rc = sqlite3_prepare_v3(_db, sql.text(), -1, SQLITE_PREPARE_PERSISTENT, &statement, nullptr);
    if (rc != SQLITE_OK)
        fail(rc, sql.text());
    slots.push_back(std::make_unique<Statement::Slot>());
    slots.back()->statement = statement;
    return Statement(*this, *slots.back());
}

void Connection::release(Statement::Slot& slot)
{
    sqlite3_reset(slot.statement);
    sqlite3_clear_bindings(slot.statement);
    slot.inUse = false;
}

void Connection::execScript(const char* sql)
{
    char* message = nullptr;
    const int rc = sqlite3_exec(_db, sql, nullptr, nullptr, &message);
    if (rc != SQLITE_OK) {
        const std::string text = message ? message : sqlite3_errstr(rc);
        sqlite3_free(message);
        throw DbError(rc, text + " (" + sql + ")");
    }
}

void Connection::fail(int code, const std::string& context) const
{
    throw DbError(code, std::string(sqlite3_errmsg(_db)) + " (" + context + ")");
}

// --- Transaction -----------------------------------------------------------------------------

Transaction::Transaction(Connection& connection, Mode mode)
    : _connection(connection)
    , _mode(mode)
{
    static std::atomic<uint64_t> serials{0};
    _serial = ++serials;
    // IMMEDIATE takes the write lock up front, so a write never fails half-way on a lock upgrade.
    _connection.execScript(mode == Mode::Write ? "BEGIN IMMEDIATE" : "BEGIN");
    _open = true;
}

Transaction::~Transaction()
{
    if (_open) {
        try {
            _connection.execScript("ROLLBACK");
        } catch (const DbError&) {
            // The connection rolls back on its own when a statement failed that way.
        }
    }
}

void Transaction::script(Sql sql) { _connection.execScript(sql.text()); }

int64_t Transaction::lastInsertId() const { return sqlite3_last_insert_rowid(_connection.handle()); }

int Transaction::changes() const { return sqlite3_changes(_connection.handle()); }

void Transaction::savepoint() { _connection.run("SAVEPOINT request"); }

void Transaction::releaseSavepoint() { _connection.run("RELEASE request"); }

void Transaction::rollbackToSavepoint()
{
    _connection.run("ROLLBACK TO request");
    _connection.run("RELEASE request");
}

void Transaction::commit()
{
    _connection.execScript("COMMIT");
    _open = false;
}

// --- Database --------------------------------------------------------------------------------

Database::Lease::Lease(Database& owner)
    : database(owner)
{
    std::unique_lock<std::mutex> lock(owner._readersMutex);
    if (owner._idleReaders.empty() && owner._readers.size() < owner._maxReaders) {
        owner._readers.push_back(std::make_unique<Connection>(owner._path, true));
        owner._idleReaders.push_back(owner._readers.back().get());
    }
    owner._readerFree.wait(lock, [&] { return !owner._idleReaders.empty(); });
    connection = owner._idleReaders.back();
    owner._idleReaders.pop_back();
}

Database::Lease::~Lease()
{
    {
        std::lock_guard<std::mutex> lock(database._readersMutex);
        database._idleReaders.push_back(connection);
    }
    database._readerFree.notify_one();
}

Database::Database(const std::string& path, unsigned readers)
    : _path(path)
    , _writer(std::make_unique<Connection>(path, false))
    , _maxReaders(readers < 1 ? 1 : readers)
{
    _writer->execScript("CREATE TABLE IF NOT EXISTS schema_migrations ("
                        " name TEXT PRIMARY KEY,"
                        " applied_at INTEGER NOT NULL)");
    // What a killed process left in the log is folded in before serving, and the log emptied.
    sqlite3_wal_checkpoint_v2(_writer->handle(), nullptr, SQLITE_CHECKPOINT_TRUNCATE, nullptr, nullptr);
    _checkpointer = std::make_unique<Connection>(path, false);
    _writer->execScript("PRAGMA wal_autocheckpoint = 0");
    // Room for a whole group's pages (each recorded answer holds a character): a smaller cache
    // spills pages into the log while the group runs and writes them again at its commit.
    _writer->execScript("PRAGMA cache_size = -65536");
    // Each request's savepoint keeps the pages it overwrites; in memory, a group no longer makes,
    // writes and deletes a temporary file for them (the record is emptied as each savepoint ends).
    _writer->execScript("PRAGMA temp_store = MEMORY");
    sqlite3_wal_hook(_writer->handle(), &Database::onCommitted, this);
    _checkpointThread = std::thread([this] { checkpointLoop(); });
    _writerThread = std::thread([this] { writerLoop(); });
}

Database::~Database()
{
    {
        std::lock_guard<std::mutex> lock(_queueMutex);
        _stopping = true;
    }
    _queued.notify_all();
    _writerThread.join();
    _checkpointWanted.notify_all();
    _checkpointThread.join();
}

int Database::onCommitted(void* database, sqlite3* db, const char* name, int logPages)
{
    auto* self = static_cast<Database*>(database);
    // A log the thread beside cannot keep up with (or one a killed process left, folded back only
    // part way) is folded in by the writer itself, so it never grows without bound.
    if (logPages >= kWriterCheckpointPages)
        sqlite3_wal_checkpoint_v2(db, name, SQLITE_CHECKPOINT_PASSIVE, nullptr, nullptr);
    if (logPages >= kCheckpointPages) {
        {
            std::lock_guard<std::mutex> lock(self->_queueMutex);
            self->_checkpointDue = true;
        }
        self->_checkpointWanted.notify_one();
    }
    return SQLITE_OK;
}

void Database::checkpointLoop()
{
    for (;;) {
        {
            std::unique_lock<std::mutex> lock(_queueMutex);
            _checkpointWanted.wait(lock, [&] { return _checkpointDue || (_stopping && _queue.empty()); });
            if (!_checkpointDue)
                return;
            _checkpointDue = false;
        }
        // Passive: it copies what no reader still needs and never holds the writer up; a failure
        // leaves the log as it was, for the next one.
        sqlite3_wal_checkpoint_v2(_checkpointer->handle(), nullptr, SQLITE_CHECKPOINT_PASSIVE, nullptr, nullptr);
    }
}

void Database::settle(std::promise<void>& promise, std::exception_ptr error)
{
    if (error)
        promise.set_exception(error);
    else
        promise.set_value();
}

void Database::submitWrite(WriteWork work, WriteFinish finish, WriteDone done)
{
    if (std::this_thread::get_id() == _writerThread.get_id())
        throw DbError(SQLITE_MISUSE, "a write waited for from inside a write");
    {
        std::lock_guard<std::mutex> lock(_queueMutex);
        _queue.push_back({std::move(work), std::move(finish), std::move(done)});
        ++_submitted;
    }
    _queued.notify_one();
}

size_t Database::queuedWrites()
{
    std::lock_guard<std::mutex> lock(_queueMutex);
    return _queue.size();
}

void Database::drain()
{
    std::unique_lock<std::mutex> lock(_queueMutex);
    const uint64_t target = _submitted;
    _answered.wait(lock, [&] { return _finished >= target; });
}

void Database::writerLoop()
{
    std::vector<QueuedWrite> group;
    for (;;) {
        {
            std::unique_lock<std::mutex> lock(_queueMutex);
            _queued.wait(lock, [&] { return _stopping || !_queue.empty(); });
            if (_queue.empty())
                return; // stopping, and every write answered
            while (!_queue.empty() && group.size() < kMaxGroup) {
                group.push_back(std::move(_queue.front()));
                _queue.pop_front();
            }
        }
        runGroup(group);
        const size_t answered = group.size();
        // What the writes hold (a request's session among it) goes before a drain hears they are
        // done: the server tears its network down right after one.
        group.clear();
        {
            std::lock_guard<std::mutex> lock(_queueMutex);
            _finished += answered;
        }
        _answered.notify_all();
    }
}

void Database::runGroup(std::vector<QueuedWrite>& group)
{
    std::vector<std::exception_ptr> errors(group.size());
    std::vector<size_t> members(group.size());
    for (size_t i = 0; i < group.size(); ++i)
        members[i] = i;
    std::exception_ptr commitError;
    const auto keepSound = [&] {
        std::vector<size_t> sound;
        for (size_t m : members)
            if (!errors[m])
                sound.push_back(m);
        members = std::move(sound);
    };
    // A failure SQLite answers by ending the whole transaction (a full disk, an I/O error) undoes the
    // members before it too, as does a failing finish: that one fails and the others run again in a
    // fresh transaction.
    for (bool again = true; again && !members.empty();) {
        again = false;
        try {
            Transaction tx(*_writer, Transaction::Mode::Write);
            for (size_t at = 0; at < members.size(); ++at) {
                const size_t i = members[at];
                _writer->run("SAVEPOINT grouped");
                try {
                    group[i].work(tx);
                    _writer->run("RELEASE grouped");
                } catch (...) {
                    errors[i] = std::current_exception();
                    if (sqlite3_get_autocommit(_writer->handle())) {
                        keepSound();
                        again = true;
                        break;
                    }
                    _writer->run("ROLLBACK TO grouped");
                    _writer->run("RELEASE grouped");
                }
            }
            for (size_t at = 0; !again && at < members.size(); ++at) {
                const size_t i = members[at];
                if (errors[i] || !group[i].finish)
                    continue;
                try {
                    group[i].finish(tx);
                } catch (...) {
                    errors[i] = std::current_exception();
                    keepSound();
                    again = true;
                }
            }
            if (!again)
                tx.commit();
        } catch (...) {
            commitError = std::current_exception();
        }
    }
    for (size_t i = 0; i < group.size(); ++i) {
        try {
            group[i].done(errors[i] ? errors[i] : commitError);
        } catch (...) {
            // An answer that fails to go out is that request's loss alone.
        }
    }
}

std::vector<std::string> Database::appliedMigrations()
{
    return write([](Transaction& tx) {
        std::vector<std::string> names;
        auto rows = tx.query("SELECT name FROM schema_migrations ORDER BY applied_at, rowid");
        while (rows.next())
            names.push_back(rows.text(0));
        return names;
    });
}

void Database::migrate(const std::vector<Migration>& migrations)
{
    for (const Migration& migration : migrations) {
        write([&](Transaction& tx) {
            if (tx.integer("SELECT 1 FROM schema_migrations WHERE name = ?1", migration.name))
                return;
            try {
                migration.apply(tx);
            } catch (const DbError& error) {
                throw DbError(error.code(), "migration " + migration.name + ": " + error.what());
            }
            tx.exec("INSERT INTO schema_migrations (name, applied_at) VALUES (?1, ?2)", migration.name, nowMs());
        });
    }
}

std::string Database::integrityCheck()
{
    return write([](Transaction& tx) {
        std::string out;
        auto rows = tx.query("PRAGMA integrity_check");
        while (rows.next())
            out += (out.empty() ? "" : "\n") + rows.text(0);
        return out;
    });
}

std::vector<int64_t> idsFrom(const std::string& text)
{
    std::vector<int64_t> ids;
    std::stringstream in(text);
    std::string part;
    while (std::getline(in, part, ','))
        if (!part.empty())
            ids.push_back(std::stoll(part));
    return ids;
}

} // namespace qarn::server::db
