// The mailbox listing 100 mails, the most it keeps: one load answered by the bench (the request sent, the reply parsed,
// each mail read into its row data, the list's 100 rows of plate, icon, ribbon and texts built in
// place of the last list) next to the same request sent through the same transport, its reply
// parsed plainly and its mails copied into plain records, and the same nodes built bare in place of
// the last bare ones. No server: the gateway
// transport answers the mailbox's request itself, on both sides.
#include <algorithm>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include <benchmark/benchmark.h>
#include <rapidjson/document.h>

#include "ListBench.h"
#include "PairTiming.h"
#include "Smoke.h"

#include "ContentStore.h"
#include "KeyFile.h"
#include "TestPaths.h"
#include "base/CCAutoreleasePool.h"
#include "base/CCDirector.h"
#include "base/CCScheduler.h"
#include "features/social/MailDialog.h"
#include "network/GameApiClient.h"
#include "network/GatewayTransport.h"
#include "testing/PostedWork.h"
#include "ui/UIScrollView.h"

namespace {

namespace fs = std::filesystem;

constexpr int kMails = 100;

// A reply of 100 mails: a third unread, half with attachments, some of those claimed.
std::string mailboxBody()
{
    const char* senders[] = {"Hệ thống", "Gia tộc", "Gió Bắc", "Sự kiện"};
    const char* subjects[] = {"Quà tân thủ", "Thư mời gia nhập", "Phần thưởng đấu trường", "Quà đăng nhập"};
    std::string body = R"({"characterId":1,"maxMail":100,"totalCount":100,"unreadCount":34,"mails":[)";
    for (int i = 0; i < kMails; ++i) {
        const bool attachments = i % 2 == 0;
        body += std::string(i ? "," : "") + R"({"id":)" + std::to_string(9000 + i) + R"(,"sender":")" + senders[i % 4] +
            R"(","subject":")" + subjects[i % 4] + " " + std::to_string(i + 1) +
            R"(","content":"Nội dung thư.","expiresAt":"2027-01-)" + std::to_string(10 + i % 18) +
            R"(T00:00:00Z","isRead":)" + (i % 3 == 0 ? "false" : "true") + R"(,"hasAttachments":)" +
            (attachments ? "true" : "false") + R"(,"isClaimed":)" + (attachments && i % 4 == 2 ? "true" : "false") +
            R"(,"rewards":[)" + (attachments ? R"({"rewardType":"Coin","quantity":1000})" : "") + "]}";
    }
    return body + "]}";
}

// Answers the mailbox's state loads with the bench's reply, later, as the engine's client would;
// anything else is refused and counted.
class MailboxTransport : public qarn::network::GatewayTransport {
public:
    void setSSLVerification(const std::string&) override { }
    void setTimeouts(int, int) override { }
    void post(const qarn::network::GatewayHttpRequest& request, ResponseHandler handler) override
    {
        const bool mailbox = request.body.find("\"mail.state\"") != std::string::npos;
        if (!mailbox)
            ++others;
        else
            lastLoad = request;
        _pending.push_back({mailbox, std::move(handler)});
    }
    bool waiting() const { return !_pending.empty(); }
    void answer(const std::string& body)
    {
        std::vector<Pending> pending = std::move(_pending);
        _pending.clear();
        for (Pending& p : pending) {
            qarn::network::GatewayHttpResponse response;
            response.present = true;
            response.succeeded = p.mailbox;
            response.status = p.mailbox ? 200 : 404;
            response.body = p.mailbox ? body : std::string();
            p.handler(response);
        }
    }
    int others = 0;
    // The mailbox's last load as the client sent it.
    qarn::network::GatewayHttpRequest lastLoad;

private:
    struct Pending {
        bool mailbox;
        ResponseHandler handler;
    };
    std::vector<Pending> _pending;
};

// What the gateway client starts from, added to a benchmark's package: its shipped store made again
// with a network config (the transport never calls its address), and the CA file it looks for.
// Empty, or what failed.
std::string addGatewayConfig(const std::string& root)
{
    std::error_code ignored;
    fs::create_directories(root + "security", ignored);
    // Only looked for: the transport makes no TLS connection.
    std::ofstream(root + "security/cacert-20260925.pem") << "# no certificate\n";
    std::ofstream(root + "network_config.json") << R"({"serverBaseUrl": "https://127.0.0.1:9/"})";
    qarn::tools::KeyFile keys;
    qarn::tools::BootstrapStoreOptions options;
    options.extraEntries = {{"network_config.json", root + "network_config.json"}};
    std::string error;
    if (!qarn::tools::KeyFile::load(qarn::test::keyFilePath(), &keys, &error) ||
        !qarn::tools::buildBootstrapStore(qarn::test::binaryDir() + "/content", root + "core.dat", keys, options,
                                          nullptr, &error))
        return error.empty() ? "cannot build the shipped store" : error;
    return {};
}

// The bare side's reading of the reply: rapidjson's in-place parse of a copy, then each mail's
// fields copied into a plain record, with none of the client's checks. The count of mails read.
struct PlainMail {
    int64_t id = 0;
    std::string sender, subject, content, expiresAt;
    bool isRead = false, hasAttachments = false, isClaimed = false;
    std::vector<std::pair<std::string, int64_t>> rewards;
};

size_t plainMailboxRead(const std::string& body, std::vector<PlainMail>* mails)
{
    std::string copy = body;
    rapidjson::Document document;
    document.ParseInsitu(copy.data());
    mails->clear();
    if (!document.IsObject() || !document.HasMember("mails") || !document["mails"].IsArray())
        return 0;
    const auto text = [](const rapidjson::Value& v, const char* name) {
        const auto it = v.FindMember(name);
        return it != v.MemberEnd() && it->value.IsString() ? std::string(it->value.GetString(), it->value.GetStringLength())
                                                           : std::string();
    };
    const auto flag = [](const rapidjson::Value& v, const char* name) {
        const auto it = v.FindMember(name);
        return it != v.MemberEnd() && it->value.IsBool() && it->value.GetBool();
    };
    for (const rapidjson::Value& m : document["mails"].GetArray()) {
        PlainMail mail;
        mail.id = m["id"].GetInt64();
        mail.sender = text(m, "sender");
        mail.subject = text(m, "subject");
        mail.content = text(m, "content");
        mail.expiresAt = text(m, "expiresAt");
        mail.isRead = flag(m, "isRead");
        mail.hasAttachments = flag(m, "hasAttachments");
        mail.isClaimed = flag(m, "isClaimed");
        for (const rapidjson::Value& r : m["rewards"].GetArray())
            mail.rewards.emplace_back(text(r, "rewardType"), r["quantity"].GetInt64());
        mails->push_back(std::move(mail));
    }
    return mails->size();
}

// "ratio": the mailbox's load over the bare parse and nodes; "rows" the list's rows.
void BM_MailboxList100(benchmark::State& state)
{
    qarn::bench::DialogBenchEngine engine("qarn-mail-bench");
    const std::string problem = engine.store.ok ? addGatewayConfig(engine.store.dir) : "no shipped store";
    if (!problem.empty()) {
        state.SkipWithError(problem.c_str());
        return;
    }
    if (!qarn::bench::readyWithFonts(engine, state))
        return;
    cocos2d::AutoreleasePool pool;
    cocos2d::Scene* scene = engine.scene;
    auto transport = std::make_shared<MailboxTransport>();
    const std::shared_ptr<qarn::network::GatewayTransport> previous =
        qarn::network::GatewayTransport::install(transport);
    const std::string body = mailboxBody();
    const auto until = [](const std::function<bool()>& done) {
        return cocos2d::testing::PostedWork::runUntil(
            done, [] { cocos2d::Director::getInstance()->getScheduler()->update(0.f); }, std::chrono::seconds(20));
    };
    {
        qarn::network::CharacterProfile profile;
        profile.id = 70;
        profile.accountId = 7;
        qarn::mail::MailDialog* dialog = qarn::mail::MailDialog::create(profile, nullptr);
        // One load: the request goes out, the reply is handed over and applied on the game thread.
        const auto load = [&] {
            dialog->loadMailbox();
            return until([&] { return transport->waiting(); }) && (transport->answer(body), true) &&
                until([&] { return !dialog->loading(); });
        };
        if (dialog)
            scene->addChild(dialog);
        if (!dialog || (dialog->present(nullptr), !until([&] { return transport->waiting(); }))) {
            state.SkipWithError("the mailbox sent no load (a package without a network config opened first: "
                                "run it alone)");
        } else if (transport->answer(body),
                   !until([&] { return !dialog->loading(); }) || dialog->mails().size() != kMails ||
                       transport->others != 0) {
            state.SkipWithError("the mailbox did not list its 100 mails");
        } else {
            const qarn::bench::NodeMirror mirror(dialog->contentArea());
            cocos2d::Node* holder = cocos2d::Node::create();
            scene->addChild(holder);
            cocos2d::Node* bare = nullptr;
            std::vector<PlainMail> bareMails;
            bool bareRead = true;
            const qarn::network::GatewayHttpRequest request = transport->lastLoad;
            // The old list goes, the client's request goes out through the transport, and its reply
            // is parsed and listed.
            const auto bareLoad = [&] {
                if (bare)
                    bare->removeFromParent();
                bare = nullptr;
                transport->post(request, [&](const qarn::network::GatewayHttpResponse& response) {
                    bareRead = plainMailboxRead(response.body, &bareMails) == kMails && bareRead;
                    bare = mirror.build();
                    holder->addChild(bare);
                });
                return until([&] { return transport->waiting(); }) && (transport->answer(body), true) &&
                    until([&] { return bare != nullptr; });
            };
            if (qarn::bench::checkMirror(state, mirror, qarn::bench::NodeMirror::count(dialog->contentArea()))) {
                // Warm-up: the first texts of each kind upload their glyphs.
                for (int i = 0; i < 2; ++i) {
                    load();
                    bareLoad();
                }
                pool.clear();
                qarn::bench::PairTiming pair(true);
                bool loaded = true, bareLoaded = true;
                for (auto _ : state) {
                    pair.run([&] { loaded = load() && loaded; }, [&] { bareLoaded = bareLoad() && bareLoaded; });
                    pool.clear();
                }
                if (!loaded || dialog->mails().size() != kMails)
                    state.SkipWithError("a load did not list the 100 mails");
                else if (!bareLoaded || !bareRead || transport->others != 0)
                    state.SkipWithError("a bare load was not answered");
                pair.report(state);
                auto* list = dynamic_cast<cocos2d::ui::ScrollView*>(dialog->contentArea()->getChildren().empty()
                                                                        ? nullptr
                                                                        : dialog->contentArea()->getChildren().front());
                state.counters["rows"] = list ? static_cast<double>(list->getChildrenCount()) : 0;
            }
        }
        scene->removeAllChildren();
        transport->answer(std::string());
        until([] { return !qarn::network::GameApiClient::instance().requestQueue().inFlight(); });
    }
    qarn::network::GatewayTransport::install(previous);
}
BENCHMARK(BM_MailboxList100)->Unit(benchmark::kMillisecond)->MinTime(qarn::bench::minTime(0.5));

} // namespace
