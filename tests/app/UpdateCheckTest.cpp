// The update check against a small HTTP server on the loopback interface.
#include <QHostAddress>
#include <QPlainTextEdit>
#include <QTcpServer>
#include <QTcpSocket>
#include <fstream>
#include <map>

#include "app/HttpClient.h"
#include "app/UpdateCheck.h"
#include "support/FormFixture.h"

namespace lumivex::test {
namespace {

// What the server does with a request for one path.
struct Page {
    // Answer: with Content-Length; NoLength: the body ends when the connection closes.
    enum Mode { Answer, Silent, Broken, NoLength };
    int status = 200;
    QByteArray body;
    Mode mode = Answer;
    QByteArray contentType = "text/plain";
    // With a 3xx status: where the page has moved.
    QByteArray location = {};
};

// Answers GET requests from a table of pages, in the test's own thread (the client's waiting loop
// runs its events). Unknown paths get a 404.
class PageServer : public QObject {
  public:
    PageServer() {
        server_.listen(QHostAddress::LocalHost, 0);
        QObject::connect(&server_, &QTcpServer::newConnection, this, [this] {
            while (QTcpSocket* socket = server_.nextPendingConnection()) {
                socket->setParent(this);
                QObject::connect(socket, &QTcpSocket::readyRead, this, [this, socket] { serve(socket); });
            }
        });
    }
    quint16 port() const { return server_.serverPort(); }
    void stop() { server_.close(); }

    std::map<QByteArray, Page> pages;
    QList<QByteArray> requests; // whole request heads, in order

  private:
    void serve(QTcpSocket* socket) {
        QByteArray& head = pending_[socket];
        head += socket->readAll();
        if (!head.contains("\r\n\r\n")) return;
        requests << head;
        const QByteArray path = head.split(' ').value(1);
        head.clear();
        const auto it = pages.find(path);
        const Page page = it != pages.end() ? it->second : Page{404, "not here"};
        if (page.mode == Page::Silent) return;
        const QByteArray reason = page.status == 200 ? " OK" : page.status == 404 ? " Not Found" : " Moved";
        QByteArray answer =
            "HTTP/1.1 " + QByteArray::number(page.status) + reason + "\r\nContent-Type: " + page.contentType;
        if (page.mode != Page::NoLength)
            answer += "\r\nContent-Length: " +
                      QByteArray::number(page.body.size() + (page.mode == Page::Broken ? 100 : 0));
        if (!page.location.isEmpty()) answer += "\r\nLocation: " + page.location;
        answer += "\r\nConnection: close\r\n\r\n" + page.body;
        socket->write(answer);
        if (page.mode == Page::Broken) {
            socket->flush();
            socket->abort();
        } else {
            socket->disconnectFromHost();
        }
    }
    QTcpServer server_;
    std::map<QTcpSocket*, QByteArray> pending_;
};

// The real network access, with the operating system's connection state under the test's control.
class LoopbackClient : public QtHttpClient {
  public:
    bool isOnline() override { return online; }
    bool online = true;
};

constexpr const char* kDownload = "http://downloads.lumivex.example/get";
constexpr const char* kUpToDate = "Ihr Programm ist aktuell / Your software is up to date";

class UpdateCheckTest : public FormFixture {
  protected:
    void SetUp() override {
        server.pages["/lumivex/actual.ad"] = Page{200, "Neu: Firmware 3.2 für alle Dimmer"};
    }

    // Starts the window with the server's address in config.lvx; `extra` adds lines.
    void startWith(const std::string& extra = {}) {
        writeWorkFile("config.lvx", "UPDATEHOST=127.0.0.1:" + std::to_string(server.port()) +
                                        "\r\nDOWNLOADURL=" + kDownload + "\r\n" + extra);
        http = client.get();
        start();
    }
    void setRelease(const QByteArray& body) { server.pages["/lumivex/release1.htm"] = Page{200, body}; }
    // The server offers these two pages; the dialogs of an earlier check are forgotten.
    void servePages(const Page& release, const Page& news) {
        server.pages["/lumivex/release1.htm"] = release;
        server.pages["/lumivex/actual.ad"] = news;
        dialogs.messages.clear();
        dialogs.errors.clear();
    }
    QString memo() { return w<QPlainTextEdit>("Memo3")->toPlainText(); }

    PageServer server;
    std::shared_ptr<LoopbackClient> client = std::make_shared<LoopbackClient>();
};

TEST_F(UpdateCheckTest, ReleaseNumberDecidesBetweenTheTwoBoxes) {
    struct Case {
        const char* name;
        QByteArray body;
        bool newer;
    };
    const Case cases[] = {
        {"same release", "251118", false},
        {"older release", "250101", false},
        {"newer release", "251119", true},
        {"negative counts as huge", "-5", true},
        {"line end after the number", "260101\r\n", true},
        {"largest 32-bit number", "4294967295", true},
        {"beyond 32 bits", "4294967296", false},
        {"not a number", "version 2", false},
        {"empty", "", false},
    };
    startWith();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        setRelease(c.body);
        dialogs.messages.clear();
        const qsizetype mark = log().size();
        click("Button50");
        ASSERT_EQ(dialogs.messages.size(), 1);
        EXPECT_TRUE(dialogs.errors.isEmpty());
        if (c.newer) {
            EXPECT_EQ(dialogs.messages[0],
                      QString("Es ist eine neue Programm-Version verfügbar \n Laden unter ") + kDownload);
            EXPECT_EQ(logSince(mark), QStringList{QString::fromLatin1(c.body.trimmed()) +
                                                  ": Neue Programmversion auf " + kDownload});
        } else {
            EXPECT_EQ(dialogs.messages[0], kUpToDate);
            EXPECT_TRUE(logSince(mark).isEmpty());
        }
    }
    // Every press added the news as one more line.
    EXPECT_EQ(memo().split('\n').size(), std::size(cases));
    EXPECT_TRUE(memo().startsWith("Neu: Firmware 3.2 für alle Dimmer\n"));
}

TEST_F(UpdateCheckTest, PagesAreAskedForInOrderWithTheBrowserAcceptHeader) {
    setRelease("251118");
    startWith();
    click("Button50");
    ASSERT_EQ(server.requests.size(), 2);
    EXPECT_TRUE(server.requests[0].startsWith("GET /lumivex/release1.htm HTTP/1.1\r\n"));
    EXPECT_TRUE(server.requests[1].startsWith("GET /lumivex/actual.ad HTTP/1.1\r\n"));
    EXPECT_TRUE(server.requests[0].contains(
        "\r\nAccept: text/html,application/xhtml+xml,application/xml;q=0.9,*/*;q=0.8\r\n"));
    EXPECT_TRUE(
        server.requests[0].contains("\r\nHost: 127.0.0.1:" + QByteArray::number(server.port()) + "\r\n"));
}

TEST_F(UpdateCheckTest, NewsIsShownAsPlainText) {
    setRelease("251118");
    server.pages["/lumivex/actual.ad"] = Page{
        200, "<b>bold</b> <img src=x onerror=alert(1)> &amp;\r\nsecond line\r\n", Page::Answer, "text/html"};
    startWith();
    click("Button50");
    EXPECT_EQ(memo(), "<b>bold</b> <img src=x onerror=alert(1)> &amp;\nsecond line");
    // A page in the single-byte code page is read as such.
    server.pages["/lumivex/actual.ad"] = Page{200, "Gr\xFC\xDF"};
    click("Button50");
    EXPECT_TRUE(memo().endsWith("\nGrüß"));
}

TEST_F(UpdateCheckTest, FailuresEndTheCheckWithTheErrorBox) {
    struct Case {
        const char* name;
        Page release;
        Page news;
        int messages;        // boxes before the error
        const char* inError; // part of the error text
    };
    const Case cases[] = {
        {"release page missing", Page{404, "gone"}, Page{200, "news"}, 0, "404"},
        {"release transfer broken", Page{200, "2511", Page::Broken}, Page{200, "news"}, 0, "release1.htm"},
        {"news page missing", Page{200, "251118"}, Page{404, "gone"}, 1, "404"},
        {"news transfer broken", Page{200, "251118"}, Page{200, "ne", Page::Broken}, 1, "actual.ad"},
    };
    startWith();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        servePages(c.release, c.news);
        const qsizetype mark = log().size();
        click("Button50");
        EXPECT_EQ(dialogs.messages.size(), c.messages);
        ASSERT_EQ(dialogs.errors.size(), 1);
        EXPECT_TRUE(dialogs.errors[0].contains(c.inError)) << dialogs.errors[0].toStdString();
        EXPECT_TRUE(logSince(mark).isEmpty());
        EXPECT_TRUE(memo().isEmpty());
    }
}

// A page moved on the same server is followed, a few times at most; another server is never
// asked (the configured address is the only one the check talks to).
TEST_F(UpdateCheckTest, RedirectsAreFollowedOnlyOnTheSameServerAndOnlyAFewTimes) {
    PageServer other;
    other.pages["/lumivex/release1.htm"] = Page{200, "251119"};
    other.pages["/lumivex/actual.ad"] = Page{200, "other news"};
    const QByteArray otherBase = "http://127.0.0.1:" + QByteArray::number(other.port());
    const QByteArray sameByName = "http://localhost:" + QByteArray::number(server.port());
    auto moved = [](const QByteArray& to) { return Page{302, "moved", Page::Answer, "text/html", to}; };
    struct Case {
        const char* name;
        std::map<QByteArray, Page> pages;
        QStringList messages;
        const char* inError;     // nullptr: no error box
        QList<QByteArray> asked; // paths the configured server was asked for, in order
    };
    const Case cases[] = {
        {"moved on the same server",
         {{"/lumivex/release1.htm", moved("/lumivex/moved.htm")},
          {"/lumivex/moved.htm", Page{200, "251118"}}},
         {kUpToDate},
         nullptr,
         {"/lumivex/release1.htm", "/lumivex/moved.htm", "/lumivex/actual.ad"}},
        {"release moved to another port",
         {{"/lumivex/release1.htm", moved(otherBase + "/lumivex/release1.htm")}},
         {},
         "another server",
         {"/lumivex/release1.htm"}},
        {"release moved to another host name",
         {{"/lumivex/release1.htm", moved(sameByName + "/lumivex/release1.htm")}},
         {},
         "another server",
         {"/lumivex/release1.htm"}},
        {"news moved to another server",
         {{"/lumivex/release1.htm", Page{200, "251118"}},
          {"/lumivex/actual.ad", moved(otherBase + "/lumivex/actual.ad")}},
         {kUpToDate},
         "another server",
         {"/lumivex/release1.htm", "/lumivex/actual.ad"}},
    };
    startWith();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        server.pages = c.pages;
        if (!server.pages.count("/lumivex/actual.ad")) server.pages["/lumivex/actual.ad"] = Page{200, "news"};
        server.requests.clear();
        dialogs.messages.clear();
        dialogs.errors.clear();
        w<QPlainTextEdit>("Memo3")->clear();
        const qsizetype mark = log().size();
        click("Button50");
        EXPECT_EQ(dialogs.messages, c.messages);
        if (c.inError) {
            ASSERT_EQ(dialogs.errors.size(), 1);
            EXPECT_TRUE(dialogs.errors[0].contains(c.inError)) << dialogs.errors[0].toStdString();
            EXPECT_TRUE(memo().isEmpty());
        } else {
            EXPECT_TRUE(dialogs.errors.isEmpty()) << dialogs.errors.join('\n').toStdString();
            EXPECT_EQ(memo(), "news");
        }
        QList<QByteArray> asked;
        for (const QByteArray& head : server.requests)
            asked << head.split(' ').value(1);
        EXPECT_EQ(asked, c.asked);
        EXPECT_TRUE(logSince(mark).isEmpty());
    }
    EXPECT_TRUE(other.requests.isEmpty());
}

// The pages are a number and a news text: an answer above 64 KiB is refused with the error box,
// whether its length is announced or only shows as it comes.
TEST_F(UpdateCheckTest, AnswerLargerThanANewsTextIsRefused) {
    const QByteArray limit(64 * 1024, 'x');
    struct Case {
        const char* name;
        Page release;
        Page news;
        int messages;
        bool refused;
    };
    const Case cases[] = {
        {"release page of 3 MiB", Page{200, QByteArray(3 << 20, '9')}, Page{200, "news"}, 0, true},
        {"release page one byte above", Page{200, QByteArray(64 * 1024 + 1, '9'), Page::NoLength},
         Page{200, "news"}, 0, true},
        {"news of 3 MiB without a length", Page{200, "251118"},
         Page{200, QByteArray(3 << 20, 'n'), Page::NoLength}, 1, true},
        {"news one byte above", Page{200, "251118"}, Page{200, limit + "x"}, 1, true},
        {"news of exactly 64 KiB", Page{200, "251118"}, Page{200, limit, Page::NoLength}, 1, false},
    };
    startWith();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        servePages(c.release, c.news);
        w<QPlainTextEdit>("Memo3")->clear();
        const qsizetype mark = log().size();
        click("Button50");
        EXPECT_EQ(dialogs.messages.size(), c.messages);
        EXPECT_TRUE(logSince(mark).isEmpty());
        if (c.refused) {
            ASSERT_EQ(dialogs.errors.size(), 1);
            EXPECT_TRUE(dialogs.errors[0].contains("larger than 64 KiB")) << dialogs.errors[0].toStdString();
            EXPECT_TRUE(memo().isEmpty());
        } else {
            EXPECT_TRUE(dialogs.errors.isEmpty()) << dialogs.errors.join('\n').toStdString();
            EXPECT_EQ(memo(), QString::fromLatin1(limit));
        }
    }
}

TEST_F(UpdateCheckTest, ServerThatNeverAnswersTimesOut) {
    server.pages["/lumivex/release1.htm"] = Page{200, "", Page::Silent};
    // The one wait on a real socket in the tests: kept as short as loopback allows.
    startWith("UPDATETIMEOUT=100\r\n");
    click("Button50");
    ASSERT_EQ(dialogs.errors.size(), 1);
    EXPECT_TRUE(dialogs.errors[0].contains("within 100 ms")) << dialogs.errors[0].toStdString();
    EXPECT_TRUE(dialogs.messages.isEmpty());
}

TEST_F(UpdateCheckTest, OfflineOrUnreachableStopsWithoutBoxes) {
    setRelease("251119");
    startWith();
    client->online = false;
    qsizetype mark = log().size();
    click("Button50");
    EXPECT_EQ(logSince(mark), QStringList{"NO INTERNET CONNECTION DETECTED"});
    EXPECT_TRUE(server.requests.isEmpty());

    client->online = true;
    server.stop(); // the port now refuses connections
    mark = log().size();
    click("Button50");
    EXPECT_TRUE(logSince(mark).isEmpty());
    EXPECT_TRUE(dialogs.messages.isEmpty());
    EXPECT_TRUE(dialogs.errors.isEmpty());
}

TEST_F(UpdateCheckTest, VersionHistoryReplacesTheLogWhenPresent) {
    setRelease("251118");
    startWith();
    f().log.addLine(QStringLiteral("earlier line"));
    const QStringList before = log();
    click("Button50");
    EXPECT_EQ(log(), before); // no history file: the log keeps its lines, the check still runs
    EXPECT_EQ(dialogs.messages, QStringList{kUpToDate});

    writeWorkFile("Version LOG.txt", "LUMIVEX version history\r\n2025-11-18 Stra\xDF"
                                     "e\r\n\r\nlast\r\n");
    click("Button50");
    EXPECT_EQ(log(), (QStringList{"LUMIVEX version history", "2025-11-18 Straße", "", "last"}));
    EXPECT_EQ(dialogs.messages.size(), 2);
}

TEST_F(UpdateCheckTest, HostSettingThatIsNoHostIsReported) {
    writeWorkFile("config.lvx", "UPDATEHOST=http://x/y\r\n");
    http = client.get();
    start();
    click("Button50");
    ASSERT_EQ(dialogs.errors.size(), 1);
    EXPECT_EQ(dialogs.errors[0], "The update server setting UPDATEHOST=http://x/y is not a host name");
    EXPECT_TRUE(server.requests.isEmpty());
}

TEST(ReleaseNumber, ParsesAsUnsigned32Bit) {
    EXPECT_EQ(ParseReleaseNumber("251118"), 251118u);
    EXPECT_EQ(ParseReleaseNumber(" 251119 \n"), 251119u);
    EXPECT_EQ(ParseReleaseNumber("-1"), 0xFFFFFFFFu);
    EXPECT_EQ(ParseReleaseNumber("-2147483648"), 0x80000000u);
    EXPECT_EQ(ParseReleaseNumber("-2147483649"), 0u);
    EXPECT_EQ(ParseReleaseNumber("25 11 18"), 0u);
    EXPECT_EQ(ParseReleaseNumber("0x3D6EE"), 0u);
}

} // namespace
} // namespace lumivex::test
