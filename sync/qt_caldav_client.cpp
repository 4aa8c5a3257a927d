#include "sync/qt_caldav_client.h"

#include <QEventLoop>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QSslError>
#include <QTimer>
#include <QXmlStreamReader>
#include <QXmlStreamWriter>
#include <cctype>
#include <map>
#include <optional>
#include <set>

#include "platform/secret_memory.h"

namespace diary::sync {

namespace {

const QString kDav = QStringLiteral("DAV:");
const QString kCalDav = QStringLiteral("urn:ietf:params:xml:ns:caldav");

// Answers beyond this size are cut off and fail: a listing of a diary of twenty years is
// about 10 MB.
constexpr qint64 kMaxAnswerBytes = 64ll * 1024 * 1024;
// Events fetched per multiget. Beyond kQueryAbove wanted events one calendar-query of the
// whole calendar fetches them instead: a server may look up each href of a multiget by a
// walk of its collection, so that multigets of the first sync of a large calendar cost as
// many walks as events, and one query costs one.
constexpr std::size_t kFetchBatch = 100;
constexpr std::size_t kQueryAbove = 300;
// Every request ends within a total deadline, however the answer trickles in (the
// transfer timeout restarts at every byte): 120 s for a request, plus 50 ms for each
// event it lists or carries (a multiget of 1,000 events: 170 s).
constexpr std::chrono::milliseconds kBaseDeadline{120000};
constexpr int kEventsPerBaseDeadline = 2400;

SyncError protocolError() {
    return SyncError(SyncError::Kind::Server, "サーバーの応答を読み取れません。");
}

SyncError cutListing() {
    return SyncError(SyncError::Kind::Server,
                     "サーバーの予定の一覧が途中で切れていて、続きを受け取れませんでした。");
}

// One <response> of a multistatus, with the properties its 200 propstat gave.
struct DavResponse {
    QString href;
    int status = 0;  // of the response itself (sync-collection: 404 for a removed one)
    QString etag;
    QString calendarData;
    QString displayName;
    QString principal;     // current-user-principal's href
    QString calendarHome;  // calendar-home-set's href
    bool isCalendar = false;
    bool hasComponents = false;  // supported-calendar-component-set given
    bool takesEvents = false;    // ... and naming VEVENT
};

struct Multistatus {
    std::vector<DavResponse> responses;
    QString syncToken;
};

int statusOf(const QString& line) {
    // "HTTP/1.1 404 Not Found"
    const QStringList parts = line.trimmed().split(QLatin1Char(' '), Qt::SkipEmptyParts);
    return parts.size() >= 2 ? parts[1].toInt() : 0;
}

Multistatus parseMultistatus(const QByteArray& body) {
    Multistatus out;
    QXmlStreamReader xml(body);
    DavResponse current;
    DavResponse props;  // the properties of the propstat being read
    int propstatStatus = 0;
    bool inResponse = false, inPropstat = false;
    QStringList path;  // local names of the open elements below <response>
    bool atRoot = true;
    while (!xml.atEnd()) {
        const QXmlStreamReader::TokenType token = xml.readNext();
        if (token == QXmlStreamReader::StartElement) {
            const QString ns = xml.namespaceUri().toString();
            const QString name = xml.name().toString();
            // Only a DAV: multistatus is an answer: an HTML page or another document sent
            // with status 207 lists nothing, and must not be read as an empty calendar.
            if (atRoot) {
                if (ns != kDav || name != QLatin1String("multistatus")) throw protocolError();
                atRoot = false;
                continue;
            }
            if (ns == kDav && name == QLatin1String("response")) {
                inResponse = true;
                current = {};
                path.clear();
                continue;
            }
            if (!inResponse) {
                if (ns == kDav && name == QLatin1String("sync-token"))
                    out.syncToken = xml.readElementText().trimmed();
                continue;
            }
            const QString parent = path.isEmpty() ? QString() : path.last();
            path.append(name);
            if (ns == kDav && name == QLatin1String("propstat")) {
                inPropstat = true;
                props = {};
                propstatStatus = 0;
            } else if (ns == kDav && name == QLatin1String("href") && path.size() == 1) {
                current.href = xml.readElementText().trimmed();
                path.removeLast();
            } else if (ns == kDav && name == QLatin1String("status")) {
                const int status = statusOf(xml.readElementText());
                (inPropstat ? propstatStatus : current.status) = status;
                path.removeLast();
            } else if (!inPropstat) {
                continue;
            } else if (ns == kDav && name == QLatin1String("getetag")) {
                props.etag = xml.readElementText().trimmed();
                path.removeLast();
            } else if (ns == kCalDav && name == QLatin1String("calendar-data")) {
                props.calendarData = xml.readElementText();
                path.removeLast();
            } else if (ns == kDav && name == QLatin1String("displayname")) {
                props.displayName = xml.readElementText().trimmed();
                path.removeLast();
            } else if (ns == kCalDav && name == QLatin1String("calendar") &&
                       parent == QLatin1String("resourcetype")) {
                props.isCalendar = true;
            } else if (ns == kCalDav && name == QLatin1String("supported-calendar-component-set")) {
                props.hasComponents = true;
            } else if (ns == kCalDav && name == QLatin1String("comp") &&
                       parent == QLatin1String("supported-calendar-component-set")) {
                if (xml.attributes().value(QLatin1String("name")) == QLatin1String("VEVENT"))
                    props.takesEvents = true;
            } else if (ns == kDav && name == QLatin1String("href")) {
                const QString href = xml.readElementText().trimmed();
                path.removeLast();
                if (parent == QLatin1String("current-user-principal")) props.principal = href;
                if (parent == QLatin1String("calendar-home-set")) props.calendarHome = href;
            }
        } else if (token == QXmlStreamReader::EndElement) {
            const QString ns = xml.namespaceUri().toString();
            const QString name = xml.name().toString();
            if (!inResponse) continue;
            if (ns == kDav && name == QLatin1String("response")) {
                inResponse = false;
                out.responses.push_back(current);
                continue;
            }
            if (!path.isEmpty()) path.removeLast();
            if (ns == kDav && name == QLatin1String("propstat")) {
                inPropstat = false;
                if (propstatStatus / 100 == 2) {
                    if (!props.etag.isEmpty()) current.etag = props.etag;
                    if (!props.calendarData.isEmpty()) current.calendarData = props.calendarData;
                    if (!props.displayName.isEmpty()) current.displayName = props.displayName;
                    if (!props.principal.isEmpty()) current.principal = props.principal;
                    if (!props.calendarHome.isEmpty()) current.calendarHome = props.calendarHome;
                    current.isCalendar = current.isCalendar || props.isCalendar;
                    current.hasComponents = current.hasComponents || props.hasComponents;
                    current.takesEvents = current.takesEvents || props.takesEvents;
                }
            }
        }
    }
    if (xml.hasError() || atRoot) throw protocolError();
    return out;
}

QByteArray xmlBody(const std::function<void(QXmlStreamWriter&)>& write) {
    QByteArray out;
    QXmlStreamWriter xml(&out);
    xml.writeStartDocument();
    xml.writeNamespace(kDav, QStringLiteral("D"));
    xml.writeNamespace(kCalDav, QStringLiteral("C"));
    write(xml);
    xml.writeEndDocument();
    return out;
}

// Opens a REPORT that asks for each event's etag and text.
void startEventReport(QXmlStreamWriter& xml, const QString& report) {
    xml.writeStartElement(kCalDav, report);
    xml.writeStartElement(kDav, QStringLiteral("prop"));
    xml.writeEmptyElement(kDav, QStringLiteral("getetag"));
    xml.writeEmptyElement(kCalDav, QStringLiteral("calendar-data"));
    xml.writeEndElement();
}

QByteArray propfindBody(const QList<std::pair<QString, QString>>& names) {
    return xmlBody([&](QXmlStreamWriter& xml) {
        xml.writeStartElement(kDav, QStringLiteral("propfind"));
        xml.writeStartElement(kDav, QStringLiteral("prop"));
        for (const auto& [ns, name] : names) xml.writeEmptyElement(ns, name);
        xml.writeEndElement();
        xml.writeEndElement();
    });
}

bool isLocalHost(const QString& host) {
    return host == QLatin1String("localhost") || host == QLatin1String("127.0.0.1") ||
           host == QLatin1String("::1");
}

int portOf(const QUrl& url) {
    return url.port(url.scheme() == QLatin1String("https") ? 443 : 80);
}

// An etag as given, quotes kept: If-Match sends it back as the server wrote it. One with
// a control character (a CR or LF would end the header line and start another one of the
// server's choosing) is no version at all: the resource counts as one without an etag.
bool isSafeEtag(const QByteArray& etag) {
    return std::none_of(etag.begin(), etag.end(),
                        [](char c) { return static_cast<unsigned char>(c) < 0x20 || c == 0x7f; });
}
std::string etagOf(const QString& etag) {
    const QByteArray bytes = etag.toUtf8();
    return isSafeEtag(bytes) ? bytes.toStdString() : std::string();
}

}  // namespace

std::string canonicalHref(const QUrl& base, const QString& href) {
    const QUrl url = base.resolved(QUrl(href));
    return QUrl::toPercentEncoding(url.path(QUrl::FullyDecoded), "/").toStdString();
}

bool sameOrigin(const QUrl& a, const QUrl& b) {
    return a.scheme() == b.scheme() && a.host().compare(b.host(), Qt::CaseInsensitive) == 0 &&
           portOf(a) == portOf(b);
}

std::optional<std::string> memberHref(const QUrl& calendar, const QString& href) {
    const QUrl url = calendar.resolved(QUrl(href));
    if (!url.isValid() || !sameOrigin(url, calendar)) return std::nullopt;
    const QString path = url.path(QUrl::FullyDecoded);
    const QString base = calendar.path(QUrl::FullyDecoded);
    // Below the calendar and not the calendar itself (nor its spelling without the slash);
    // an empty segment ("//") would make the path read as another host's address.
    if (!path.startsWith(base) || path.size() <= base.size() || path.contains(QLatin1String("//")))
        return std::nullopt;
    for (const QString& segment : path.mid(base.size()).split(QLatin1Char('/'))) {
        if (segment == QLatin1String(".") || segment == QLatin1String("..")) return std::nullopt;
    }
    return QUrl::toPercentEncoding(path, "/").toStdString();
}

CalDavClient::CalDavClient(QUrl calendar, Credentials credentials)
    : calendar_(calendar.adjusted(QUrl::RemoveUserInfo | QUrl::RemoveQuery | QUrl::RemoveFragment)),
      credentials_(std::move(credentials)),
      network_(std::make_unique<QNetworkAccessManager>()),
      deadline_(kBaseDeadline) {
    keepSecretsOutOfCoreDumps();  // the password, and the header of every request
    // A calendar is a collection: its members are resolved below it.
    if (!calendar_.path().endsWith(QLatin1Char('/')))
        calendar_.setPath(calendar_.path() + QLatin1Char('/'));
}

CalDavClient::~CalDavClient() = default;

QString CalDavClient::refusalOfAddress() {
    return QStringLiteral(
        "サーバーのアドレスは https で始まる必要があります（暗号化されていない http "
        "は、このパソコンのサーバーにだけ使えます）。");
}

bool CalDavClient::isAllowedUrl(const QUrl& url) {
    if (!url.isValid() || url.host().isEmpty()) return false;
    if (url.scheme() == QLatin1String("https")) return true;
    return url.scheme() == QLatin1String("http") && isLocalHost(url.host());
}

QUrl CalDavClient::urlOf(const std::string& href) const {
    const QString given = QString::fromStdString(href);
    const std::optional<std::string> member = memberHref(calendar_, given);
    if (!member || *member != href) {
        throw SyncError(SyncError::Kind::Refused,
                        "カレンダーの外を指すアドレスには書き込みません（" + href + "）。");
    }
    // Set as the path of the calendar's own address, never resolved against it, so that
    // no spelling of it can name another host.
    QUrl url = calendar_;
    url.setPath(given, QUrl::TolerantMode);
    return url;
}

std::optional<std::string> CalDavClient::member(const QString& href) {
    std::optional<std::string> out = memberHref(calendar_, href);
    const auto bare = [](std::string path) {
        while (!path.empty() && path.back() == '/') path.pop_back();
        return path;
    };
    // The calendar's own response is no member, and not one left out either.
    if (!out &&
        bare(canonicalHref(calendar_, href)) != bare(canonicalHref(calendar_, calendar_.path())))
        ++leftOut_;
    return out;
}

std::chrono::milliseconds CalDavClient::deadlineFor(std::size_t events) const {
    return deadline_ + deadline_ * static_cast<std::int64_t>(events) / kEventsPerBaseDeadline;
}

CalDavClient::Reply CalDavClient::send(const QByteArray& verb, const QUrl& url,
                                       const QByteArray& body,
                                       const QList<std::pair<QByteArray, QByteArray>>& headers,
                                       const RequestOptions& options) {
    if (!isAllowedUrl(url)) {
        throw SyncError(SyncError::Kind::Refused, refusalOfAddress().toStdString());
    }
    // The password goes to the server the user set up and to no other: not to a host that
    // an answer names (a principal, a calendar home, an href), nor to one it redirects to.
    if (!sameOrigin(url, calendar_)) throw otherHost(url);
    if (cancel_ && *cancel_) throw SyncError(SyncError::Kind::Network, "同期を中止しました。");
    QNetworkRequest request(url);
    request.setTransferTimeout(static_cast<int>(timeout_.count()));
    // Each redirect is checked below: followed only within the same origin.
    request.setAttribute(QNetworkRequest::RedirectPolicyAttribute,
                         QNetworkRequest::UserVerifiedRedirectPolicy);
    request.setRawHeader(
        "Authorization",
        "Basic " +
            (credentials_.user + QLatin1Char(':') + credentials_.password).toUtf8().toBase64());
    request.setRawHeader("User-Agent", "RukaNote");
    for (const auto& [name, value] : headers) request.setRawHeader(name, value);
    if (!body.isEmpty() && !request.hasRawHeader("Content-Type"))
        request.setHeader(QNetworkRequest::ContentTypeHeader,
                          QByteArray("application/xml; charset=utf-8"));

    QNetworkReply* reply = network_->sendCustomRequest(request, verb, body);
    const std::unique_ptr<QNetworkReply> owner(reply);
    QEventLoop loop;
    QByteArray answer;
    bool tooLarge = false;
    bool pastDeadline = false;
    std::optional<QUrl> refusedRedirect;
    QObject::connect(reply, &QNetworkReply::redirected, &loop, [&](const QUrl& target) {
        const QUrl to = reply->url().resolved(target);
        if (sameOrigin(to, calendar_)) {
            emit reply->redirectAllowed();
        } else {
            refusedRedirect = to;
            reply->abort();
        }
    });
    QObject::connect(reply, &QNetworkReply::readyRead, &loop, [&] {
        answer += reply->readAll();
        if (answer.size() > kMaxAnswerBytes) {
            tooLarge = true;
            reply->abort();
        }
    });
    QObject::connect(reply, &QNetworkReply::finished, &loop, &QEventLoop::quit);
    QTimer deadline;
    deadline.setSingleShot(true);
    QObject::connect(&deadline, &QTimer::timeout, &loop, [&] {
        pastDeadline = true;
        reply->abort();
    });
    deadline.start(deadlineFor(options.events));
    QTimer cancelCheck;
    if (cancel_) {
        QObject::connect(&cancelCheck, &QTimer::timeout, &loop, [&] {
            if (*cancel_) reply->abort();
        });
        cancelCheck.start(100);
    }
    // Certificate errors are never ignored: the reply then ends with an SSL error.
    if (!reply->isFinished()) loop.exec();
    if (refusedRedirect) throw otherHost(*refusedRedirect);
    if (pastDeadline)
        throw SyncError(SyncError::Kind::Network,
                        "サーバーの応答が遅すぎるため、同期を打ち切りました。");
    answer += reply->readAll();
    if (tooLarge || answer.size() > kMaxAnswerBytes)
        throw SyncError(SyncError::Kind::Server, "サーバーの応答が大きすぎます。");

    Reply out;
    out.status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
    const QNetworkReply::NetworkError error = reply->error();
    if (out.status == 0) {
        switch (error) {
            case QNetworkReply::SslHandshakeFailedError:
                throw SyncError(SyncError::Kind::Refused,
                                "サーバーの証明書を確認できないため、接続しませんでした（" +
                                    reply->errorString().toStdString() + "）。");
            case QNetworkReply::OperationCanceledError:
            case QNetworkReply::TimeoutError:
                throw SyncError(SyncError::Kind::Network, "サーバーが応答しません。");
            default:
                throw SyncError(
                    SyncError::Kind::Network,
                    "サーバーに接続できません（" + reply->errorString().toStdString() + "）。");
        }
    }
    if (error == QNetworkReply::RemoteHostClosedError || error == QNetworkReply::TimeoutError ||
        error == QNetworkReply::OperationCanceledError)
        throw SyncError(SyncError::Kind::Network, "サーバーとの接続が途中で切れました。");
    if (out.status == 401)
        throw SyncError(SyncError::Kind::Unauthorized,
                        "サーバーにログインできません。ユーザー名とパスワードを確かめてください。");
    if (out.status >= 500 && !options.serverErrorsReturned)
        throw SyncError(SyncError::Kind::Server,
                        "サーバーでエラーが起きました（" + std::to_string(out.status) + "）。");
    out.body = std::move(answer);
    out.etag = reply->rawHeader("ETag");
    if (!isSafeEtag(out.etag)) out.etag.clear();
    return out;
}

SyncError CalDavClient::otherHost(const QUrl& url) const {
    return SyncError(SyncError::Kind::Refused,
                     "サーバーが別のホスト（" +
                         url.adjusted(QUrl::RemoveUserInfo).authority().toStdString() +
                         "）へ案内したため、接続しませんでした。パスワードは設定したサーバー（" +
                         calendar_.authority().toStdString() + "）にしか送りません。");
}

CalDavClient::Reply CalDavClient::propfind(const QUrl& url, int depth, const QByteArray& body) {
    return send("PROPFIND", url, body, {{"Depth", QByteArray::number(depth)}});
}

void CalDavClient::expectMultistatus(const Reply& reply) const {
    if (reply.status == 403)
        throw SyncError(SyncError::Kind::Unauthorized, "このカレンダーを使う権限がありません。");
    if (reply.status == 404)
        throw SyncError(SyncError::Kind::Refused,
                        "カレンダーが見つかりません。アドレスを確かめてください。");
    if (reply.status != 207) throw protocolError();
}

std::vector<CalendarInfo> CalDavClient::discover(const QUrl& start) {
    const QByteArray body =
        propfindBody({{kDav, QStringLiteral("resourcetype")},
                      {kDav, QStringLiteral("displayname")},
                      {kDav, QStringLiteral("current-user-principal")},
                      {kCalDav, QStringLiteral("calendar-home-set")},
                      {kCalDav, QStringLiteral("supported-calendar-component-set")}});
    auto calendarsIn = [&](const Multistatus& m, const QUrl& base) {
        std::vector<CalendarInfo> out;
        for (const DavResponse& r : m.responses) {
            if (!r.isCalendar || (r.hasComponents && !r.takesEvents)) continue;
            const QUrl url = base.resolved(QUrl(r.href));
            // A calendar of another host would be given the password: not offered.
            if (!sameOrigin(url, calendar_)) continue;
            out.push_back({url, r.displayName});
        }
        return out;
    };
    // The server's own place to begin, for an address that names no path of its own.
    std::optional<QUrl> wellKnown;
    if (start.path().isEmpty() || start.path() == QLatin1String("/")) {
        wellKnown = start;
        wellKnown->setPath(QStringLiteral("/.well-known/caldav"));
    }
    Reply reply = propfind(start, 0, body);
    if (reply.status == 404 && wellKnown) reply = propfind(*wellKnown, 0, body);
    expectMultistatus(reply);
    Multistatus m = parseMultistatus(reply.body);
    if (auto direct = calendarsIn(m, start); !direct.empty()) return direct;
    QString home;
    QString principal;
    for (const DavResponse& r : m.responses) {
        if (!r.calendarHome.isEmpty()) home = r.calendarHome;
        if (!r.principal.isEmpty()) principal = r.principal;
    }
    if (home.isEmpty() && principal.isEmpty() && wellKnown) {
        const Reply known = propfind(*wellKnown, 0, body);
        if (known.status == 207) {
            for (const DavResponse& r : parseMultistatus(known.body).responses) {
                if (!r.principal.isEmpty()) principal = r.principal;
            }
        }
    }
    if (home.isEmpty() && !principal.isEmpty()) {
        const Reply p = propfind(start.resolved(QUrl(principal)), 0, body);
        expectMultistatus(p);
        for (const DavResponse& r : parseMultistatus(p.body).responses) {
            if (!r.calendarHome.isEmpty()) home = r.calendarHome;
        }
    }
    if (home.isEmpty()) return {};
    const QUrl homeUrl = start.resolved(QUrl(home));
    const Reply h = propfind(homeUrl, 1, body);
    expectMultistatus(h);
    return calendarsIn(parseMultistatus(h.body), homeUrl);
}

RemoteChanges CalDavClient::listByPropfind() {
    const Reply reply = propfind(calendar_, 1, propfindBody({{kDav, QStringLiteral("getetag")}}));
    expectMultistatus(reply);
    RemoteChanges out;
    out.complete = true;
    for (const DavResponse& r : parseMultistatus(reply.body).responses) {
        const std::optional<std::string> href = member(r.href);
        if (!href) {
            if (r.status == 507) throw cutListing();
            continue;
        }
        const std::string etag = etagOf(r.etag);
        if (etag.empty()) continue;
        out.changed.push_back({*href, etag});
    }
    return out;
}

std::optional<RemoteChanges> CalDavClient::changesSince(const std::string& token) {
    RemoteChanges out;
    out.complete = token.empty();
    std::string from = token;
    // A server may answer in parts: a 507 for the calendar itself says there is more, to
    // be asked for with the token of the part. A part without a new token cannot be
    // continued, and a listing cut short is never taken for the whole.
    for (int part = 0;; ++part) {
        if (part == 1000) throw cutListing();
        const QByteArray body = xmlBody([&](QXmlStreamWriter& xml) {
            xml.writeStartElement(kDav, QStringLiteral("sync-collection"));
            xml.writeTextElement(kDav, QStringLiteral("sync-token"), QString::fromStdString(from));
            xml.writeTextElement(kDav, QStringLiteral("sync-level"), QStringLiteral("1"));
            xml.writeStartElement(kDav, QStringLiteral("prop"));
            xml.writeEmptyElement(kDav, QStringLiteral("getetag"));
            xml.writeEndElement();
            xml.writeEndElement();
        });
        const Reply reply =
            send("REPORT", calendar_, body, {{"Depth", "0"}}, {.serverErrorsReturned = true});
        if (reply.status != 207) {
            // An invalid or expired token: 403 or 409 with valid-sync-token, 400, or the
            // 500 of a server that fails on a token it does not know.
            if (!token.empty() && (reply.status == 403 || reply.status == 409 ||
                                   reply.status == 400 || reply.status == 500))
                return std::nullopt;
            // A server without sync-collection: a listing of every event, no token.
            if (token.empty() && (reply.status == 403 || reply.status == 405 ||
                                  reply.status == 501 || reply.status == 400))
                return listByPropfind();
            if (!token.empty() && (reply.status == 405 || reply.status == 501)) return std::nullopt;
            if (reply.status >= 500)
                throw SyncError(SyncError::Kind::Server, "サーバーでエラーが起きました（" +
                                                             std::to_string(reply.status) + "）。");
            expectMultistatus(reply);
        }
        const Multistatus m = parseMultistatus(reply.body);
        bool more = false;
        for (const DavResponse& r : m.responses) {
            const std::optional<std::string> href = member(r.href);
            if (!href) {
                more = more || r.status == 507;
                continue;
            }
            const std::string etag = etagOf(r.etag);
            if (r.status == 404 || (etag.empty() && r.status != 0)) {
                out.removed.push_back(*href);
            } else if (!etag.empty()) {
                out.changed.push_back({*href, etag});
            }
        }
        out.token = m.syncToken.toStdString();
        if (!more) break;
        if (out.token.empty() || out.token == from) throw cutListing();
        from = out.token;
    }
    return out;
}

std::vector<FetchedEvent> CalDavClient::fetch(const std::vector<std::string>& hrefs) {
    std::vector<FetchedEvent> out;
    const std::set<std::string> wanted(hrefs.begin(), hrefs.end());
    std::set<std::string> answered;
    const auto take = [&](const Reply& reply) {
        expectMultistatus(reply);
        for (const DavResponse& r : parseMultistatus(reply.body).responses) {
            const std::optional<std::string> href = member(r.href);
            if (!href || !wanted.count(*href) || !answered.insert(*href).second) continue;
            if (r.calendarData.isEmpty()) continue;  // gone (404), or no event
            out.push_back({*href, etagOf(r.etag), r.calendarData.toStdString()});
        }
    };
    if (wanted.size() > kQueryAbove) {
        const QByteArray body = xmlBody([&](QXmlStreamWriter& xml) {
            startEventReport(xml, QStringLiteral("calendar-query"));
            xml.writeStartElement(kCalDav, QStringLiteral("filter"));
            xml.writeStartElement(kCalDav, QStringLiteral("comp-filter"));
            xml.writeAttribute(QStringLiteral("name"), QStringLiteral("VCALENDAR"));
            xml.writeEndElement();
            xml.writeEndElement();
            xml.writeEndElement();
        });
        take(send("REPORT", calendar_, body, {{"Depth", "1"}}, {.events = wanted.size()}));
    }
    // By name what the query did not give (all of them when there was none): a server
    // answers a multiget with a response for each href, a 404 for one that is gone.
    std::vector<std::string> rest;
    for (const std::string& href : wanted) {
        if (!answered.count(href)) rest.push_back(href);
    }
    for (std::size_t at = 0; at < rest.size(); at += kFetchBatch) {
        const std::size_t end = std::min(rest.size(), at + kFetchBatch);
        const QByteArray body = xmlBody([&](QXmlStreamWriter& xml) {
            startEventReport(xml, QStringLiteral("calendar-multiget"));
            for (std::size_t i = at; i < end; ++i)
                xml.writeTextElement(kDav, QStringLiteral("href"), QString::fromStdString(rest[i]));
            xml.writeEndElement();
        });
        take(send("REPORT", calendar_, body, {{"Depth", "1"}}, {.events = end - at}));
        // An answer that leaves out an href asked for is not the answer to this question:
        // the event would be taken for deleted.
        for (std::size_t i = at; i < end; ++i) {
            if (!answered.count(rest[i])) throw protocolError();
        }
    }
    return out;
}

WriteResult CalDavClient::put(const std::string& href, const std::string& ics,
                              const std::string& ifMatch) {
    QList<std::pair<QByteArray, QByteArray>> headers{
        {"Content-Type", "text/calendar; charset=utf-8"}};
    if (ifMatch.empty()) {
        headers.append(std::pair<QByteArray, QByteArray>("If-None-Match", "*"));
    } else if (isSafeEtag(QByteArray::fromStdString(ifMatch))) {
        headers.append(
            std::pair<QByteArray, QByteArray>("If-Match", QByteArray::fromStdString(ifMatch)));
    }
    const Reply reply =
        send("PUT", urlOf(href), QByteArray::fromStdString(ics), headers, {.events = 1});
    if (reply.status == 412) return {WriteOutcome::Conflict, {}};
    if (reply.status == 404 || reply.status == 410) return {WriteOutcome::Gone, {}};
    if (reply.status == 403)
        throw SyncError(SyncError::Kind::Unauthorized,
                        "このカレンダーに書き込む権限がありません。");
    if (reply.status / 100 != 2)
        throw SyncError(SyncError::Kind::Server, "サーバーが予定を受け付けませんでした（" +
                                                     std::to_string(reply.status) + "）。");
    return {WriteOutcome::Done, reply.etag.toStdString()};
}

WriteResult CalDavClient::remove(const std::string& href, const std::string& ifMatch) {
    QList<std::pair<QByteArray, QByteArray>> headers;
    // urlOf refuses the calendar itself (it is no member): a DELETE of it would delete
    // every event of the calendar.
    const QUrl url = urlOf(href);
    if (!ifMatch.empty() && isSafeEtag(QByteArray::fromStdString(ifMatch)))
        headers.append(
            std::pair<QByteArray, QByteArray>("If-Match", QByteArray::fromStdString(ifMatch)));
    const Reply reply = send("DELETE", url, {}, headers);
    if (reply.status == 412) return {WriteOutcome::Conflict, {}};
    if (reply.status == 404 || reply.status == 410) return {WriteOutcome::Gone, {}};
    if (reply.status / 100 != 2)
        throw SyncError(SyncError::Kind::Server, "サーバーが予定を削除できませんでした（" +
                                                     std::to_string(reply.status) + "）。");
    return {WriteOutcome::Done, {}};
}

std::string CalDavClient::hrefFor(const std::string& uid) {
    std::string name;
    for (unsigned char c : uid) {
        // Only letters, digits and "-" in the name, whatever the UID holds.
        name += std::isalnum(c) || c == '-' ? static_cast<char>(c) : '-';
    }
    return canonicalHref(calendar_, QString::fromStdString(name + ".ics"));
}

}  // namespace diary::sync
