#pragma once
// The gateway endpoint: POST {"address","payload"}. The body is refused before any parsing when it
// nests too deep; each request then runs on the gateway's worker threads in one transaction, which
// also records the answer under the request id, so a retry is answered from the record and a
// request is applied once or not at all. Writes commit in the database's groups and are answered
// after their group's commit. Logins and registrations hash their password on a pool
// of their own. Faults armed through the admin endpoint apply around the handler.
#include "FaultTable.h"
#include "HttpTypes.h"
#include "handlers/Handler.h"

#include <chrono>
#include <cstdint>
#include <cstdio>
#include <exception>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace qarn::server {

class AccountStore;
class WorkerPool;

class Gateway {
public:
    using Respond = std::function<void(HttpReply)>;
    // Nesting deeper than this in a body or payload is refused with INVALID_PAYLOAD.
    static constexpr size_t kMaxJsonDepth = 64;
    // Request ids older than this (real time) are forgotten, at start and while serving.
    static constexpr int64_t kRequestRecordDays = 7;
    // A longer request id, or one that is not a string, is refused with INVALID_CLIENT_REQUEST_ID
    // (the client's ids are a UUID text or an operation key and a time: 113 bytes at the most).
    static constexpr size_t kMaxRequestIdLength = 256;
    // Per account, the newest records keep their whole answer, so a retry is answered with its
    // bytes; older ones keep the id alone (a retry is refused 410
    // REQUEST_OUTSIDE_RETENTION_WINDOW, never applied again), and beyond these the oldest go.
    static constexpr int64_t kAnsweredRecordsPerAccount = 16;
    static constexpr int64_t kRecordsPerAccount = 512;

    Gateway(db::Database& database, World& world, AccountStore& store, FaultMap<GatewayFault>& faults,
            HeldReplies& held, WorkerPool& workers, WorkerPool& hashing, const Registry& registry);
    ~Gateway();

    // Answers through `respond`, from another thread (or at once for refusals before any work).
    void submit(const HttpRequestData& request, Respond respond);
    // Sends the answers still on their way and takes no more beside the writer (an answer after
    // this is sent from the writer itself); before the network stops.
    void stopAnswering();
    // Adds or replaces one address while serving (tests).
    void addAddress(AddressSpec spec);
    // Where each request's line goes once it is answered (nullptr: nowhere); set before serving.
    void setRequestLog(std::FILE* log) { _requestLog = log; }
    // The line of one answered request: address, status, the code of a refusal, the account (0:
    // none known), and the milliseconds from its arrival to its answer.
    static std::string requestLine(const std::string& address, const HttpReply& reply, int64_t accountId,
                                   double milliseconds);

    // Whether the JSON text nests deeper than the limit (strings are skipped); no recursion.
    static bool nestsDeeperThan(const std::string& text, size_t limit);

private:
    struct Pending;
    struct Deferred;
    // What a request's log line says besides its answer, filled in as the request runs.
    struct Trace {
        std::chrono::steady_clock::time_point received = std::chrono::steady_clock::now();
        std::string address;
        int64_t accountId = 0;
    };

    using Notices = std::vector<std::pair<int64_t, std::string>>;
    // The request's id and, for a recorded write, its fingerprint: read from the payload alone, so
    // off the writer thread, before the request takes its turn.
    struct RequestKey {
        std::string requestId;
        std::string fingerprint; // empty: not recorded
        std::optional<HttpReply> refused; // an id that is not a short string
    };
    static RequestKey keyOf(const Pending& pending, const AddressSpec& spec);

    void execute(const std::shared_ptr<Pending>& pending);
    void registerAccount(const std::shared_ptr<Pending>& pending);
    void login(const std::shared_ptr<Pending>& pending);
    // The request's work in its transaction; the realtime notices it made go to `notices`. Given
    // `deferred` (a grouped write), an answer the handler made is written to text off the writer
    // thread, and so is a repeat's or a deflated record's: the reply then has no body yet,
    // `finishDeferred` records it and `answerDeferred` sends it.
    HttpReply apply(db::Transaction& tx, Pending& pending, const AddressSpec& spec, const RequestKey& key,
                    Notices& notices, std::shared_ptr<Deferred>* deferred = nullptr);
    // A retry answered from a deflated record: unpacked beside the writer when `deferred` is given.
    HttpReply replayPacked(db::Transaction& tx, const Pending& pending, int status, std::string packed,
                           std::shared_ptr<Deferred>* deferred);
    // The deferred answer's record under its request id, before the group commits.
    void finishDeferred(db::Transaction& tx, const Deferred& deferred);
    // Sends the deferred answer once its group has committed (beside the writer).
    void answerDeferred(const std::shared_ptr<Pending>& pending, const Deferred& deferred);
    // Lets go of the deferred answer's entry once its group has ended.
    void forget(const std::shared_ptr<Deferred>& deferred);
    static HttpReply failureReply(const std::string& address, std::exception_ptr error);
    void finish(const std::shared_ptr<Pending>& pending, HttpReply reply);
    void registerCore();
    std::optional<AddressSpec> find(const std::string& address);

    db::Database& _database;
    World& _world;
    AccountStore& _store;
    FaultMap<GatewayFault>& _faults;
    HeldReplies& _held;
    WorkerPool& _workers;
    WorkerPool& _hashing;
    std::mutex _addressesMutex;
    std::map<std::string, AddressSpec> _addresses;
    // The deferred answers of recorded writes whose records are not in the store yet, by account
    // and request id, so that a repeat in the same group is answered from them. Writer thread only.
    std::map<std::pair<int64_t, std::string>, std::shared_ptr<Deferred>> _deferred;
    // Writes the answers' text and sends grouped writes' answers; last, so that it stops (finishing
    // what it holds) first.
    std::unique_ptr<WorkerPool> _answerWriting;
    std::FILE* _requestLog = nullptr;
};

// The server catalogue handed out at login.
std::string serverCatalogJson(bool withFeatures);
int64_t serverCatalogVersion();
std::string serverCatalogHash();

} // namespace qarn::server
