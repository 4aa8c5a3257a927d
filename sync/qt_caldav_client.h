#pragma once

#include <QByteArray>
#include <QNetworkAccessManager>
#include <QString>
#include <QUrl>
#include <atomic>
#include <chrono>
#include <memory>
#include <optional>
#include <vector>

#include "sync/sync_engine.h"

// The CalDAV client (RFC 4791, WebDAV sync RFC 6578) over QtNetwork. Every call waits for
// its answer in a local event loop, so it is made and used on a worker thread, never on
// the window's. Only https is spoken, or plain http to this computer; the certificate is
// always checked (an error fails the request, it is never ignored); every answer is
// bounded in size and every request in time.
namespace diary::sync {

struct Credentials {
    QString user;
    QString password;
};

struct CalendarInfo {
    QUrl url;
    QString name;
};

// How one request of the client is sent.
struct RequestOptions {
    std::size_t events = 0;             // events listed or carried: more time given
    bool serverErrorsReturned = false;  // a 5xx is returned to the caller, not thrown
};

class CalDavClient final : public CalendarServer {
  public:
    CalDavClient(QUrl calendar, Credentials credentials);
    ~CalDavClient() override;

    // Why an address that isAllowedUrl refuses is refused, for the user (Japanese).
    static QString refusalOfAddress();
    // Whether the address may be used: https, or http to localhost/127.0.0.1/::1.
    static bool isAllowedUrl(const QUrl& url);

    // The calendars the account holds: `start` itself when it is a calendar, else those
    // of the user's calendar home (current-user-principal, calendar-home-set; the
    // server's /.well-known/caldav when `start` names no principal).
    std::vector<CalendarInfo> discover(const QUrl& start);

    std::optional<RemoteChanges> changesSince(const std::string& token) override;
    std::vector<FetchedEvent> fetch(const std::vector<std::string>& hrefs) override;
    WriteResult put(const std::string& href, const std::string& ics,
                    const std::string& ifMatch) override;
    WriteResult remove(const std::string& href, const std::string& ifMatch) override;
    std::string hrefFor(const std::string& uid) override;

    // Hrefs of the server's answers left out because they name a place outside the
    // calendar (another host, above or beside its path).
    int hrefsLeftOut() const { return leftOut_; }
    // The total time a request of one event may take, however its answer trickles in; a
    // request of many events is given more in proportion (tests shorten it).
    void setDeadline(std::chrono::milliseconds deadline) { deadline_ = deadline; }
    // When the flag is set, the request under way is aborted and no other is sent.
    void setCancel(const std::atomic<bool>* cancel) { cancel_ = cancel; }

    struct Reply {
        int status = 0;
        QByteArray body;
        QByteArray etag;
    };

  private:
    Reply send(const QByteArray& verb, const QUrl& url, const QByteArray& body,
               const QList<std::pair<QByteArray, QByteArray>>& headers,
               const RequestOptions& options = {});
    SyncError otherHost(const QUrl& url) const;
    std::chrono::milliseconds deadlineFor(std::size_t events) const;
    // The canonical href of a member of the calendar; nullopt (and counted) for one that
    // is not.
    std::optional<std::string> member(const QString& href);
    Reply propfind(const QUrl& url, int depth, const QByteArray& body);
    void expectMultistatus(const Reply& reply) const;
    RemoteChanges listByPropfind();
    QUrl urlOf(const std::string& href) const;

    QUrl calendar_;
    Credentials credentials_;
    std::unique_ptr<QNetworkAccessManager> network_;
    std::chrono::milliseconds timeout_{30000};
    std::chrono::milliseconds deadline_;
    const std::atomic<bool>* cancel_ = nullptr;
    int leftOut_ = 0;
};

// The canonical form of an href: its path with every byte but the unreserved ones and
// "/" percent-encoded, so that two spellings of one path compare equal.
std::string canonicalHref(const QUrl& base, const QString& href);

// Same scheme, host and port (the port by default of the scheme when none is written).
bool sameOrigin(const QUrl& a, const QUrl& b);

// The canonical href of `href` resolved against `calendar` when it names a resource below
// the calendar on its own origin: nullopt for another host, a path above or beside the
// calendar's, the calendar itself, and paths with "." or ".." or empty segments.
std::optional<std::string> memberHref(const QUrl& calendar, const QString& href);

}  // namespace diary::sync
