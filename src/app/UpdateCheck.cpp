// Update check: version history into the log, release number and news from the maker's web server.
#include "app/UpdateCheck.h"

#include <QAbstractButton>
#include <QPlainTextEdit>
#include <QStringDecoder>
#include <QTextCursor>
#include <QTextEdit>
#include <QUrl>
#include <climits>
#include <filesystem>

#include "app/HttpClient.h"
#include "app/Settings.h"
#include "app/UpdateReply.h"
#include "base/KeyValueList.h"
#include "window/Form.h"
#include "window/Text.h"

namespace lumivex {
namespace {

constexpr std::uint16_t kHttpPort = 80;

int timeoutMs(const Form& f) {
    return UpdateTimeoutMs(f.settings.list);
}

// http://<host setting><path>; empty when the setting is not a usable host[:port].
QUrl pageUrl(const QString& host, const char* path) {
    QUrl url;
    url.setScheme("http");
    url.setAuthority(host, QUrl::StrictMode);
    url.setPath(QString::fromLatin1(path));
    if (!url.isValid() || url.host().isEmpty() || url.authority() != host.toLower()) return {};
    return url;
}

// Page text: UTF-8 when the server says so or the bytes are valid UTF-8, else the program's
// single-byte text.
QString pageText(const HttpReply& reply) {
    const bool declaredOther =
        !reply.charset.isEmpty() && reply.charset != "utf-8" && reply.charset != "utf8";
    if (!declaredOther) {
        QStringDecoder utf8(QStringDecoder::Utf8);
        QString text = utf8(reply.body);
        if (!utf8.hasError()) return text;
    }
    return fromCp1252(std::string_view(reply.body.constData(), std::size_t(reply.body.size())));
}

// One or more text lines with "\n" breaks and no line end at the end.
QString asLines(QString text) {
    text.replace(QLatin1String("\r\n"), QLatin1String("\n"));
    text.replace(QLatin1Char('\r'), QLatin1Char('\n'));
    while (text.endsWith(QLatin1Char('\n')))
        text.chop(1);
    return text;
}

// Appends `text` to a memo as plain text; nothing in it is taken as markup.
void appendPlain(QWidget* memo, const QString& text) {
    if (auto* plain = qobject_cast<QPlainTextEdit*>(memo)) {
        plain->appendPlainText(text);
    } else if (auto* rich = qobject_cast<QTextEdit*>(memo)) {
        QTextCursor cursor(rich->document());
        cursor.movePosition(QTextCursor::End);
        if (!rich->document()->isEmpty()) cursor.insertBlock();
        cursor.insertText(text);
    }
}

// Replaces the message log with the lines of the version history, if there is one.
void showVersionLog(Form& f) {
    const auto path = f.file(kVersionLogFileName);
    if (std::string problem; !fileExists(path, problem)) {
        if (!problem.empty())
            f.log.addLine(std::string(">>> ERROR: ") + kVersionLogFileName +
                          " could not be read: " + problem);
        return;
    }
    auto bytes = readFileBytes(path);
    if (!bytes) {
        f.log.addLine(std::string(">>> ERROR: ") + kVersionLogFileName + " could not be read");
        return;
    }
    std::string_view text = *bytes;
    const bool utf8Bom = text.starts_with("\xEF\xBB\xBF");
    if (utf8Bom) text.remove_prefix(3);
    const QString lines = utf8Bom ? QString::fromUtf8(text.data(), qsizetype(text.size())) : fromCp1252(text);
    f.log.clear();
    if (!lines.isEmpty()) f.log.addLine(asLines(lines));
}

} // namespace

std::uint32_t ParseReleaseNumber(const QByteArray& body) {
    return ReleaseNumberOf(std::string_view(body.constData(), std::size_t(body.size())));
}

void Button50Click(Form& f, HttpClient& http) {
    showVersionLog(f);
    if (!http.isOnline()) {
        f.log.addLine(QStringLiteral("NO INTERNET CONNECTION DETECTED"));
        return;
    }

    const QString host = fromCp1252(SettingText(f.settings, kKeyUpdateHost, kDefaultUpdateHost));
    const QUrl releaseUrl = pageUrl(host, kReleasePagePath);
    const QUrl newsUrl = pageUrl(host, kNewsPagePath);
    if (releaseUrl.isEmpty()) {
        f.dialogs.error(
            QString("The update server setting %1=%2 is not a host name")
                .arg(QString::fromLatin1(kKeyUpdateHost.data(), qsizetype(kKeyUpdateHost.size())), host));
        return;
    }
    const int waitMs = timeoutMs(f);
    // The requests run an event loop of their own; no timer may fire in the middle of them.
    auto get = [&f, &http, waitMs](const QUrl& url) {
        TimerHold hold(f.clock);
        return http.get(url, waitMs);
    };
    {
        TimerHold hold(f.clock);
        // Unreachable server: the check ends without a word.
        if (!http.canConnect(releaseUrl.host(), std::uint16_t(releaseUrl.port(kHttpPort)), waitMs)) return;
    }

    const HttpReply release = get(releaseUrl);
    if (!release.ok) {
        f.dialogs.error(release.errorText);
        return;
    }
    const std::uint32_t latest = ParseReleaseNumber(release.body);
    if (latest > ProgramVersionNumber) {
        const QString download = fromCp1252(SettingText(f.settings, kKeyDownloadUrl, kDefaultDownloadUrl));
        f.log.addLine(pageText(release).trimmed() + ": Neue Programmversion auf " + download);
        f.dialogs.message("Es ist eine neue Programm-Version verfügbar \n Laden unter " + download);
    } else {
        f.dialogs.message("Ihr Programm ist aktuell / Your software is up to date");
    }

    const HttpReply news = get(newsUrl);
    if (!news.ok) {
        f.dialogs.error(news.errorText);
        return;
    }
    appendPlain(f.w("Memo3"), asLines(pageText(news)));
}

void ConnectUpdateCheck(Form& f, HttpClient& http) {
    QObject::connect(f.w<QAbstractButton>("Button50"), &QAbstractButton::clicked, f.window,
                     [&f, &http] { Button50Click(f, http); });
}

} // namespace lumivex
