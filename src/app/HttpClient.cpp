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
    QNetworkReply* reply = manager_->get(request);

    QEventLoop loop;
    QTimer timer;
    timer.setSingleShot(true);
    bool done = false;
    bool timedOut = false;
    auto take = [&] {
        const QByteArray chunk = reply->readAll();
        const qsizetype room = kMaxBodyBytes - result.body.size();
        result.body.append(chunk.left(room));
        if (chunk.size() > room && !result.truncated) {
            result.truncated = true;
            reply->abort();
        }
    };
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
    if (!result.truncated && reply->isOpen()) take();

    result.status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
    result.charset = charsetOf(reply->header(QNetworkRequest::ContentTypeHeader).toByteArray());
    const QString where = url.toDisplayString();
    const bool statusOk = result.status >= 200 && result.status <= 299;
    if (timedOut) {
        result.errorText = QString("No complete answer from %1 within %2 ms").arg(where).arg(timeoutMs);
    } else if (result.status != 0 && !statusOk) {
        const QString reason = reply->attribute(QNetworkRequest::HttpReasonPhraseAttribute).toString();
        result.errorText =
            QString("HTTP error %1 %2 from %3").arg(result.status).arg(reason, where).simplified();
    } else if (reply->error() != QNetworkReply::NoError && !result.truncated) {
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
