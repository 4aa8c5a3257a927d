#include <gtest/gtest.h>

#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>

#include "platform/secret_memory.h"
#include "support/fakes.h"
#include "support_qt/qt_app.h"
#include "sync/caldav_server_fixture.h"
#include "sync/qt_caldav_client.h"

// The CalDAV client against servers that answer wrongly or with malice: a scripted server
// (tests/sync/hostile_server.py) started by the test, with a second one as "another host"
// that logs whatever reaches it.
namespace diary::testing {
namespace {

using sync::CalDavClient;
using sync::SyncError;

const char* const kMultistatusHead =
    R"(<?xml version="1.0"?><d:multistatus xmlns:d="DAV:" xmlns:c="urn:ietf:params:xml:ns:caldav">)";

// One <response> of a multistatus with an etag (or a status of its own when `status`).
std::string response(const std::string& href, const std::string& etag,
                     const std::string& status = {}) {
    if (!status.empty())
        return "<d:response><d:href>" + href + "</d:href><d:status>HTTP/1.1 " + status +
               "</d:status></d:response>";
    return "<d:response><d:href>" + href + "</d:href><d:propstat><d:prop><d:getetag>" + etag +
           "</d:getetag></d:prop><d:status>HTTP/1.1 200 OK</d:status></d:propstat></d:response>";
}

std::string multistatus(const std::string& responses, const std::string& token = "t2") {
    std::string out = kMultistatusHead + responses;
    if (!token.empty()) out += "<d:sync-token>" + token + "</d:sync-token>";
    return out + "</d:multistatus>";
}

// How the server answers a method at a path ("*": any).
struct Rule {
    Rule(QString verb, QString at, int answer, std::string text,
         QList<std::pair<QString, QString>> lines = {}, double pause = 0, int count = -1)
        : method(std::move(verb)),
          path(std::move(at)),
          status(answer),
          body(std::move(text)),
          headers(std::move(lines)),
          trickle(pause),
          times(count) {}
    QString method;
    QString path;
    int status;
    std::string body;
    QList<std::pair<QString, QString>> headers;
    double trickle;  // seconds between two bytes of the body
    int times;       // the requests it answers, then the next rule matching does; -1: all
};

// One scripted server on 127.0.0.1: its rules are read again at each request.
class ScriptedServer {
  public:
    explicit ScriptedServer(const fs::path& folder) : folder_(folder) {
        fs::create_directories(folder);
        port_ = freePort();
        setRules({});
        process_.start(kPython, {script("hostile_server.py"), QString::number(port_),
                                 QString::fromStdString((folder / "rules.json").string()),
                                 QString::fromStdString((folder / "log").string())});
        process_.waitForStarted();
        started_ = waitForPort(port_);
    }
    ~ScriptedServer() {
        process_.kill();
        process_.waitForFinished();
    }
    bool started() const { return started_; }
    int port() const { return port_; }
    QString url(const QString& path) const {
        return QStringLiteral("http://127.0.0.1:%1%2").arg(port_).arg(path);
    }

    void setRules(const std::vector<Rule>& rules) {
        QJsonArray list;
        for (const Rule& r : rules) {
            QJsonObject headers;
            for (const auto& [name, value] : r.headers) headers[name] = value;
            QJsonObject rule{{"method", r.method.isEmpty() ? "*" : r.method},
                             {"path", r.path.isEmpty() ? "*" : r.path},
                             {"status", r.status},
                             {"body", QString::fromStdString(r.body)},
                             {"headers", headers},
                             {"trickle", r.trickle}};
            if (r.times >= 0) rule["times"] = r.times;
            list.append(rule);
        }
        writeFileBytes(folder_ / "rules.json", QJsonDocument(list).toJson().toStdString());
    }

    // The requests that reached the server: method, path, headers and body.
    std::vector<QJsonObject> requests() const {
        std::vector<QJsonObject> out;
        QFile log(QString::fromStdString((folder_ / "log").string()));
        if (!log.open(QIODevice::ReadOnly)) return out;
        for (const QByteArray& line : log.readAll().split('\n')) {
            if (!line.isEmpty()) out.push_back(QJsonDocument::fromJson(line).object());
        }
        return out;
    }

  private:
    fs::path folder_;
    int port_ = 0;
    QProcess process_;
    bool started_ = false;
};

class HostileServer : public ::testing::Test {
  protected:
    void SetUp() override {
        qtApp();
        ASSERT_TRUE(server_.started() && elsewhere_.started());
    }

    QUrl calendar() const { return QUrl(server_.url(QStringLiteral("/cal/"))); }
    CalDavClient client() const { return CalDavClient(calendar(), {kUser, kPassword}); }

    // Runs `call`, which must fail with a SyncError; returns its message.
    template <class Call>
    std::string failure(Call call) {
        try {
            call();
        } catch (const SyncError& e) {
            return e.what();
        }
        ADD_FAILURE() << "no SyncError";
        return {};
    }

    TempHome root_;
    ScriptedServer server_{root_.path() / "server"};
    ScriptedServer elsewhere_{root_.path() / "elsewhere"};
};

// An answer that cannot be read as the listing asked for fails the sync: taken as an empty
// calendar, it would delete every record of the diary that came from the server.
TEST_F(HostileServer, AnAnswerThatIsNotAWholeListingFailsAndIsNeverAnEmptyCalendar) {
    struct Case {
        const char* name;
        int status;
        std::string body;
    };
    const std::vector<Case> cases = {
        {"an HTML page with status 207", 207,
         "<html><head><title>Maintenance</title></head><body><p>Back soon</p></body></html>"},
        {"XML of another root", 207, R"(<?xml version="1.0"?><d:error xmlns:d="DAV:"/>)"},
        {"a multistatus of another namespace", 207,
         R"(<?xml version="1.0"?><multistatus xmlns="urn:example:not-dav"/>)"},
        {"no XML at all", 207, "OK"},
        {"a 507 cut without a token", 207,
         multistatus(
             response("/cal/a.ics", "\"1\"") + response("/cal/", "", "507 Insufficient Storage"),
             "")},
        {"a 507 cut whose token does not move", 207,
         multistatus(
             response("/cal/a.ics", "\"1\"") + response("/cal/", "", "507 Insufficient Storage"),
             "t1")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        server_.setRules(
            {{"REPORT", "/cal/", c.status, c.body}, {"PROPFIND", "/cal/", c.status, c.body}});
        for (const std::string token : {"", "t1"}) {
            CalDavClient cal = client();
            EXPECT_FALSE(failure([&] { cal.changesSince(token); }).empty()) << "token " << token;
        }
    }
    // A 507 with a new token is continued from it, and the parts make one listing.
    server_.setRules(
        {{"REPORT",
          "/cal/",
          207,
          multistatus(
              response("/cal/a.ics", "\"1\"") + response("/cal/", "", "507 Insufficient Storage"),
              "t2"),
          {},
          0,
          1},
         {"REPORT", "/cal/", 207, multistatus(response("/cal/b.ics", "\"2\""), "t3")}});
    CalDavClient cal = client();
    const std::optional<sync::RemoteChanges> listing = cal.changesSince({});
    ASSERT_TRUE(listing);
    ASSERT_EQ(listing->changed.size(), 2u);
    EXPECT_EQ(listing->changed[0].href, "/cal/a.ics");
    EXPECT_EQ(listing->changed[1].href, "/cal/b.ics");
    EXPECT_EQ(listing->token, "t3");
    const auto requests = server_.requests();
    ASSERT_FALSE(requests.empty());
    EXPECT_TRUE(requests.back()["body"].toString().contains(QStringLiteral(">t2<")));
}

// The password goes to the origin the user set up (scheme, host and port) and to no other:
// a redirect elsewhere, or a principal of another host, is refused with its host named,
// and the other host hears nothing.
TEST_F(HostileServer, CredentialsGoOnlyToTheOriginSetUp) {
    const QString other = QString::number(elsewhere_.port());
    elsewhere_.setRules({{"*", "*", 207, multistatus(response("/elsewhere/x.ics", "\"1\""))}});
    struct Case {
        const char* name;
        Rule rule;
        QString host;  // named in the message
    };
    const std::vector<Case> cases = {
        {"a redirect to another port of the same address",
         {"*", "/cal/", 307, "", {{"Location", elsewhere_.url("/elsewhere/")}}},
         "127.0.0.1:" + other},
        {"a redirect to another host name",
         {"*", "/cal/", 307, "", {{"Location", "http://localhost:" + other + "/elsewhere/"}}},
         "localhost:" + other},
        {"a principal on another host",
         {"PROPFIND", "/cal/", 207,
          std::string(kMultistatusHead) +
              "<d:response><d:href>/cal/</d:href><d:propstat><d:prop><d:current-user-principal>"
              "<d:href>http://localhost:" +
              other.toStdString() +
              "/p/</d:href></d:current-user-principal></d:prop><d:status>HTTP/1.1 200 "
              "OK</d:status></d:propstat></d:response></d:multistatus>"},
         "localhost:" + other},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        server_.setRules({c.rule});
        CalDavClient cal = client();
        const std::string discovery = failure([&] { cal.discover(calendar()); });
        EXPECT_NE(discovery.find(c.host.toStdString()), std::string::npos) << discovery;
        if (c.rule.status == 307) {
            const std::string listing = failure([&] { cal.changesSince({}); });
            EXPECT_NE(listing.find(c.host.toStdString()), std::string::npos) << listing;
        }
    }
    EXPECT_TRUE(elsewhere_.requests().empty());

    // A redirect within the origin is followed, with the password.
    server_.setRules({{"REPORT", "/old/", 308, "", {{"Location", "/cal/"}}},
                      {"REPORT", "/cal/", 207, multistatus(response("/cal/a.ics", "\"1\""))}});
    CalDavClient moved(QUrl(server_.url(QStringLiteral("/old/"))), {kUser, kPassword});
    const std::optional<sync::RemoteChanges> listing = moved.changesSince({});
    ASSERT_TRUE(listing);
    EXPECT_EQ(server_.requests().back()["path"].toString(), QStringLiteral("/cal/"));
    EXPECT_TRUE(
        server_.requests().back()["headers"].toObject().contains(QStringLiteral("Authorization")));
}

// Every href of an answer is resolved and must stay below the calendar on its origin; the
// others are left out and counted, and nothing is ever written to or deleted at them, nor
// at the calendar itself.
TEST_F(HostileServer, HrefsOutsideTheCalendarAreLeftOutAndNeverWrittenTo) {
    const std::string other = "localhost:" + std::to_string(elsewhere_.port());
    const std::vector<std::string> outside = {
        "/.//" + other + "/x.ics",
        "/cal/..//" + other + "/x.ics",
        "http://" + other + "/cal/x.ics",
        "//" + other + "/cal/x.ics",
        "/other/x.ics",
        "/cal/../other/x.ics",
        "/cal//" + other + "/x.ics",
        "/cal",  // the calendar itself, spelled without its slash
    };
    std::string responses = response("/cal/", "\"c\"") + response("/cal/a%20b.ics", "\"1\"");
    for (const std::string& href : outside) responses += response(href, "\"2\"");
    server_.setRules({{"REPORT", "/cal/", 207, multistatus(responses)},
                      {"PROPFIND", "/cal/", 207, multistatus(responses)}});
    CalDavClient cal = client();
    const std::optional<sync::RemoteChanges> listing = cal.changesSince({});
    ASSERT_TRUE(listing);
    ASSERT_EQ(listing->changed.size(), 1u);
    EXPECT_EQ(listing->changed[0].href, "/cal/a%20b.ics");
    EXPECT_EQ(cal.hrefsLeftOut(), static_cast<int>(outside.size()) - 1);

    server_.setRules({{"*", "*", 204, ""}});
    for (const std::string& href : std::vector<std::string>{
             "/cal/", "/cal", "//" + other + "/x.ics", "/cal/..//" + other + "/x.ics",
             "/cal/../other/x.ics", "/other/x.ics"}) {
        SCOPED_TRACE(href);
        EXPECT_FALSE(failure([&] { cal.remove(href, "\"1\""); }).empty());
        EXPECT_FALSE(failure([&] { cal.put(href, "BEGIN:VCALENDAR", "\"1\""); }).empty());
    }
    EXPECT_TRUE(server_.requests().size() == 1u);  // the listing only
    EXPECT_TRUE(elsewhere_.requests().empty());
    // A member is written to as itself.
    EXPECT_EQ(cal.remove("/cal/a%20b.ics", "\"1\"").outcome, sync::WriteOutcome::Done);
    EXPECT_EQ(server_.requests().back()["path"].toString(), QStringLiteral("/cal/a%20b.ics"));
}

// An etag holding CR or LF would be sent back as header lines of the server's choosing:
// it counts as no etag, and none is ever sent.
TEST_F(HostileServer, AnEtagWithALineBreakIsNeverSentBack) {
    const std::string injected = "\"1\"&#13;&#10;X-Injected: yes";
    server_.setRules(
        {{"REPORT", "/cal/", 207,
          multistatus(response("/cal/a.ics", injected) + response("/cal/b.ics", "\"2\""))},
         {"PUT", "*", 201, "", {{"ETag", "\"3\""}}}});
    CalDavClient cal = client();
    const std::optional<sync::RemoteChanges> listing = cal.changesSince({});
    ASSERT_TRUE(listing);
    ASSERT_EQ(listing->changed.size(), 1u);
    EXPECT_EQ(listing->changed[0].href, "/cal/b.ics");

    // A state written before holds one: the write goes without a condition.
    EXPECT_EQ(cal.put("/cal/a.ics", "BEGIN:VCALENDAR", "\"1\"\r\nX-Injected: yes").outcome,
              sync::WriteOutcome::Done);
    const QJsonObject headers = server_.requests().back()["headers"].toObject();
    EXPECT_FALSE(headers.contains(QStringLiteral("X-Injected")));
    EXPECT_FALSE(headers.contains(QStringLiteral("If-Match")));
}

// The transfer timeout starts again at every byte; the deadline of a request does not.
TEST_F(HostileServer, AnAnswerThatTricklesInFailsAtItsDeadline) {
    server_.setRules({{"REPORT",
                       "/cal/",
                       207,
                       multistatus(response("/cal/a.ics", "\"1\"")),
                       {},
                       0.05}});  // some 200 bytes: ten seconds
    CalDavClient cal = client();
    cal.setDeadline(std::chrono::milliseconds(1000));
    const std::string message = failure([&] { cal.changesSince({}); });
    EXPECT_NE(message.find("遅すぎる"), std::string::npos) << message;
}

// A server without sync-collection (405, 501, 403) is listed in full by PROPFIND; a token
// the server rejects (with 500 too, as a server that fails on a token it does not know)
// asks the caller for a full listing.
TEST_F(HostileServer, AServerThatCannotListChangesIsListedInFull) {
    const std::string listing =
        multistatus(response("/cal/", "") + response("/cal/a.ics", "\"1\""), "");
    for (const int status : {403, 405, 501}) {
        SCOPED_TRACE(status);
        server_.setRules(
            {{"REPORT", "/cal/", status, "<error/>"}, {"PROPFIND", "/cal/", 207, listing}});
        CalDavClient cal = client();
        const std::optional<sync::RemoteChanges> all = cal.changesSince({});
        ASSERT_TRUE(all);
        EXPECT_TRUE(all->complete);
        ASSERT_EQ(all->changed.size(), 1u);
        EXPECT_EQ(all->changed[0].href, "/cal/a.ics");
    }
    for (const int status : {400, 403, 409, 500, 501}) {
        SCOPED_TRACE(status);
        server_.setRules({{"REPORT", "/cal/", status, "<error/>"}});
        CalDavClient cal = client();
        EXPECT_FALSE(cal.changesSince("t1"));
    }
    // Without a token a 500 is the server's failure.
    server_.setRules({{"REPORT", "/cal/", 500, "<error/>"}});
    CalDavClient cal = client();
    EXPECT_NE(failure([&] { cal.changesSince({}); }).find("500"), std::string::npos);
}

// Events are fetched by name in multigets, or many of them in one calendar-query; an
// answer that leaves out an href asked for fails rather than say that event was deleted.
TEST_F(HostileServer, FetchesAreOneQueryForManyAndRefuseAnAnswerMissingAnEvent) {
    const std::string event =
        "<c:calendar-data>BEGIN:VCALENDAR&#13;\nEND:VCALENDAR</c:calendar-data>";
    const auto withData = [&](const std::string& href) {
        return "<d:response><d:href>" + href +
               "</d:href><d:propstat><d:prop><d:getetag>\"1\"</d:getetag>" + event +
               "</d:prop><d:status>HTTP/1.1 200 OK</d:status></d:propstat></d:response>";
    };
    std::vector<std::string> many;
    std::string all;
    for (int i = 0; i < 400; ++i) {
        many.push_back("/cal/e" + std::to_string(i) + ".ics");
        all += withData(many.back());
    }
    server_.setRules({{"REPORT", "/cal/", 207, multistatus(all, "")}});
    CalDavClient cal = client();
    EXPECT_EQ(cal.fetch(many).size(), 400u);
    EXPECT_EQ(server_.requests().size(), 1u);
    EXPECT_TRUE(
        server_.requests().back()["body"].toString().contains(QStringLiteral("calendar-query")));

    // A gone event is answered with a 404 and left out; a missing answer fails.
    server_.setRules(
        {{"REPORT", "/cal/", 207,
          multistatus(withData("/cal/a.ics") + response("/cal/b.ics", "", "404 Not Found"), "")}});
    const std::vector<sync::FetchedEvent> two = cal.fetch({"/cal/a.ics", "/cal/b.ics"});
    ASSERT_EQ(two.size(), 1u);
    EXPECT_EQ(two[0].href, "/cal/a.ics");
    EXPECT_FALSE(failure([&] { cal.fetch({"/cal/a.ics", "/cal/b.ics", "/cal/c.ics"}); }).empty());
}

// The password goes into the header of every request: from the client's making on, the
// process writes no core dump (ctest runs each test in a process of its own).
TEST(SecretMemory, TheClientKeepsThePasswordOutOfCoreDumps) {
    qtApp();
    if (!processDumpable()) GTEST_SKIP() << "an earlier test of this process made it so";
    const CalDavClient client(QUrl(QStringLiteral("https://example.com/cal/")), {kUser, kPassword});
    EXPECT_FALSE(processDumpable());
}

}  // namespace
}  // namespace diary::testing
