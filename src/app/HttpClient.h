// The network seam of the update check: the connection-state query, the reachability check and a
// blocking HTTP GET. QtHttpClient does them with Qt Network; tests serve pages from a loopback
// server and may replace the connection-state query.
#pragma once

#include <QByteArray>
#include <QString>
#include <QUrl>
#include <cstdint>

class QNetworkAccessManager;

namespace lumivex {

struct HttpReply {
    // True when a complete response with a 2xx status and a body of at most kMaxBodyBytes arrived
    // within the time-out from the server asked (redirects to the same server followed).
    bool ok = false;
    // The HTTP status code; 0 when no response arrived.
    int status = 0;
    // The body when ok; empty otherwise.
    QByteArray body;
    // The charset parameter of the Content-Type header, lower case; empty when none was given.
    QByteArray charset;
    // What went wrong, for the error box; empty when ok.
    QString errorText;
};

class HttpClient {
  public:
    // The largest body taken. The pages asked for are a release number and a news text of a few
    // lines; 64 KiB is a hundred times the longest news ever needed, and a larger answer is not
    // one of these pages (a wrong server, an error page, a hostile one): it is refused, its
    // transfer stopped, so that it never fills the memory or the window.
    static constexpr qsizetype kMaxBodyBytes = 64 * 1024;
    // Redirects followed within one GET, each to the same server (scheme, host and port) only:
    // a page moved on its own server is still found; another server is never asked.
    static constexpr int kMaxRedirects = 2;

    virtual ~HttpClient() = default;
    // The operating system's view of the internet connection. True when the system cannot tell,
    // so that the reachability check decides.
    virtual bool isOnline() = 0;
    // True when a TCP connection to host:port opens within `timeoutMs`.
    virtual bool canConnect(const QString& host, std::uint16_t port, int timeoutMs) = 0;
    // GETs `url` and waits for the whole answer, at most `timeoutMs` in all. While it waits the
    // window is painted but takes no user input. A redirect to another server, more than
    // kMaxRedirects redirects or a body above kMaxBodyBytes end it with an error text.
    virtual HttpReply get(const QUrl& url, int timeoutMs) = 0;
};

class QtHttpClient : public HttpClient {
  public:
    QtHttpClient();
    ~QtHttpClient() override;
    bool isOnline() override;
    bool canConnect(const QString& host, std::uint16_t port, int timeoutMs) override;
    HttpReply get(const QUrl& url, int timeoutMs) override;

  private:
    QNetworkAccessManager* manager_;
};

} // namespace lumivex
