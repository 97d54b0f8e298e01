// Qt Network side of the update check: connection state, TCP reachability and a blocking GET, each
// waiting in a local event loop that paints the window but holds back user input.
#include "app/HttpClient.h"

#include <QEventLoop>
#include <QNetworkAccessManager>
#include <QNetworkInformation>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QTcpSocket>
#include <QTimer>

namespace lumivex {
namespace {

// The Accept header a browser-like client sends by default.
constexpr const char* kAcceptHeader = "text/html,application/xhtml+xml,application/xml;q=0.9,*/*;q=0.8";

// Runs `loop` until it is quit, unless `done` is already set.
void waitFor(QEventLoop& loop, const bool& done) {
    if (!done) loop.exec(QEventLoop::ExcludeUserInputEvents);
}

QByteArray charsetOf(const QByteArray& contentType) {
    for (const QByteArray& part : contentType.split(';')) {
        const QByteArray p = part.trimmed();
        if (p.toLower().startsWith("charset=")) {
            QByteArray value = p.mid(8).trimmed();
            if (value.size() >= 2 && value.startsWith('"') && value.endsWith('"'))
                value = value.mid(1, value.size() - 2);
            return value.toLower();
        }
    }
    return {};
}

// True when `to` is on the server `from` names: the same scheme, host and port.
bool sameServer(const QUrl& from, const QUrl& to) {
    const int defaultPort = from.scheme() == QLatin1String("https") ? 443 : 80;
    return to.scheme() == from.scheme() && to.host().compare(from.host(), Qt::CaseInsensitive) == 0 &&
           to.port(defaultPort) == from.port(defaultPort);
}

} // namespace

QtHttpClient::QtHttpClient() : manager_(new QNetworkAccessManager) {}

QtHttpClient::~QtHttpClient() {
    delete manager_;
}

bool QtHttpClient::isOnline() {
    static const bool loaded =
        QNetworkInformation::loadBackendByFeatures(QNetworkInformation::Feature::Reachability);
    const QNetworkInformation* info = QNetworkInformation::instance();
    if (!loaded || !info) return true;
    return info->reachability() != QNetworkInformation::Reachability::Disconnected;
}

bool QtHttpClient::canConnect(const QString& host, std::uint16_t port, int timeoutMs) {
    QTcpSocket socket;
    QEventLoop loop;
    QTimer timer;
    timer.setSingleShot(true);
    bool done = false;
    bool connected = false;
    auto finish = [&](bool ok) {
        connected = ok;
        done = true;
        loop.quit();
    };
    QObject::connect(&socket, &QTcpSocket::connected, &loop, [&] { finish(true); });
    QObject::connect(&socket, &QTcpSocket::errorOccurred, &loop, [&] { finish(false); });
    QObject::connect(&timer, &QTimer::timeout, &loop, [&] { finish(false); });
    timer.start(timeoutMs);
    socket.connectToHost(host, port);
    waitFor(loop, done);
    socket.abort();
    return connected;
}

HttpReply QtHttpClient::get(const QUrl& url, int timeoutMs) {
    HttpReply result;
    QNetworkRequest request(url);
    request.setRawHeader("Accept", kAcceptHeader);
    // Every redirect is looked at below before it is followed.
    request.setAttribute(QNetworkRequest::RedirectPolicyAttribute,
                         QNetworkRequest::UserVerifiedRedirectPolicy);
    // Counted here; Qt's own bound only as a stop behind it.
    request.setMaximumRedirectsAllowed(kMaxRedirects + 1);
    QNetworkReply* reply = manager_->get(request);
    // Qt keeps no more than this much of the answer waiting to be read.
    reply->setReadBufferSize(kMaxBodyBytes + 1);

    QEventLoop loop;
    QTimer timer;
    timer.setSingleShot(true);
    bool done = false;
    bool timedOut = false;
    bool tooLarge = false;
    QUrl refusedRedirect;
    int redirects = 0;
    bool tooManyRedirects = false;
    auto refuseLarger = [&] {
        tooLarge = true;
        reply->abort();
    };
    auto take = [&] {
        if (tooLarge || !reply->isOpen()) return;
        const QByteArray chunk = reply->read(kMaxBodyBytes + 1 - result.body.size());
        result.body.append(chunk);
        if (result.body.size() > kMaxBodyBytes) refuseLarger();
    };
    QObject::connect(reply, &QNetworkReply::metaDataChanged, &loop, [&] {
        // An announced length above the bound ends the transfer before the body comes.
        const int status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
        const QVariant length = reply->header(QNetworkRequest::ContentLengthHeader);
        if (status >= 200 && status <= 299 && length.isValid() && length.toLongLong() > kMaxBodyBytes)
            refuseLarger();
    });
    QObject::connect(reply, &QNetworkReply::redirected, &loop, [&](const QUrl& to) {
        if (!sameServer(url, to)) {
            refusedRedirect = to;
            reply->abort();
        } else if (++redirects > kMaxRedirects) {
            tooManyRedirects = true;
            reply->abort();
        } else {
            emit reply->redirectAllowed();
        }
    });
    QObject::connect(reply, &QNetworkReply::readyRead, &loop, take);
    QObject::connect(reply, &QNetworkReply::finished, &loop, [&] {
        done = true;
        loop.quit();
    });
    QObject::connect(&timer, &QTimer::timeout, &loop, [&] {
        timedOut = true;
        reply->abort();
    });
    timer.start(timeoutMs);
    waitFor(loop, done);
    timer.stop();
    take();

    result.status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
    result.charset = charsetOf(reply->header(QNetworkRequest::ContentTypeHeader).toByteArray());
    const QString where = url.toDisplayString();
    const bool statusOk = result.status >= 200 && result.status <= 299;
    if (timedOut) {
        result.errorText = QString("No complete answer from %1 within %2 ms").arg(where).arg(timeoutMs);
    } else if (!refusedRedirect.isEmpty()) {
        result.errorText = QString("%1 redirects to another server (%2): not followed")
                               .arg(where, refusedRedirect.toDisplayString());
    } else if (tooLarge) {
        result.errorText =
            QString("The answer from %1 is larger than %2 KiB: refused").arg(where).arg(kMaxBodyBytes / 1024);
    } else if (tooManyRedirects || reply->error() == QNetworkReply::TooManyRedirectsError) {
        result.errorText =
            QString("%1 redirects more than %2 times: not followed").arg(where).arg(kMaxRedirects);
    } else if (result.status != 0 && !statusOk) {
        const QString reason = reply->attribute(QNetworkRequest::HttpReasonPhraseAttribute).toString();
        result.errorText =
            QString("HTTP error %1 %2 from %3").arg(result.status).arg(reason, where).simplified();
    } else if (reply->error() != QNetworkReply::NoError) {
        result.errorText = QString("Error fetching %1: %2").arg(where, reply->errorString());
    } else if (!statusOk) {
        result.errorText = QString("No HTTP answer from %1").arg(where);
    } else {
        result.ok = true;
    }
    if (!result.ok) result.body.clear();
    delete reply;
    return result;
}

} // namespace lumivex
