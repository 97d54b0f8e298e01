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
    // True when a complete response with a 2xx status arrived within the time-out.
    bool ok = false;
    // The HTTP status code; 0 when no response arrived.
    int status = 0;
    // The body, at most kMaxBodyBytes; `truncated` tells that more was sent and dropped.
    QByteArray body;
    bool truncated = false;
    // The charset parameter of the Content-Type header, lower case; empty when none was given.
    QByteArray charset;
    // What went wrong, for the error box; empty when ok.
    QString errorText;
};

class HttpClient {
  public:
    // Bodies beyond this size are cut: the pages asked for are a number and a line of news.
    static constexpr qsizetype kMaxBodyBytes = 1 << 20;

    virtual ~HttpClient() = default;
    // The operating system's view of the internet connection. True when the system cannot tell,
    // so that the reachability check decides.
    virtual bool isOnline() = 0;
    // True when a TCP connection to host:port opens within `timeoutMs`.
    virtual bool canConnect(const QString& host, std::uint16_t port, int timeoutMs) = 0;
    // GETs `url` and waits for the whole answer, at most `timeoutMs` in all. While it waits the
    // window is painted but takes no user input.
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
