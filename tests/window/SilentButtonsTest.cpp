// Every button the user can press answers: with nothing selected, and with a responder selected
// that lacks what a button asks for, a press that sends nothing says in the log why.
#include <QPushButton>
#include <QTabWidget>
#include <optional>

#include "sim/Fixtures.h"
#include "support/ParamsTestFixture.h"
#include "window/TabTable.h"

namespace lumivex::test {
namespace {

class SilentButtons : public ParamsFixture {
  protected:
    // The buttons of the page in front and of the frame that the user can reach.
    QStringList reachableButtons() {
        QStringList out;
        for (auto* b : window->findChildren<QPushButton*>())
            if (!b->objectName().isEmpty() && b->objectName() != "Button1" && b->objectName() != "Button37" &&
                b->isVisibleTo(window.get()) && b->isEnabled())
                out << b->objectName();
        out.sort();
        return out;
    }
    // Presses each reachable button of every page; the names of those that did nothing one can see.
    QStringList silentPresses() {
        QStringList silent;
        for (int page = 0; page < 10; ++page) {
            ShowTab(f(), Tab(page));
            for (const QString& name : reachableButtons()) {
                auto* button = w<QPushButton>(qPrintable(name));
                if (!button->isVisibleTo(window.get()) || !button->isEnabled()) continue;
                const qsizetype lines = log().size();
                const std::size_t packets = packetMark();
                const qsizetype shown = dialogs.messages.size() + dialogs.questions.size() +
                                        dialogs.errors.size() + dialogs.fileFilters.size();
                const QString caption = button->text();
                button->click();
                const qsizetype after = dialogs.messages.size() + dialogs.questions.size() +
                                        dialogs.errors.size() + dialogs.fileFilters.size();
                if (log().size() == lines && packetMark() == packets && after == shown &&
                    button->text() == caption)
                    silent << QStringLiteral("%1 on page %2").arg(name).arg(page);
            }
        }
        return silent;
    }
};

// With nothing selected, and with responders read that lack parameters the pages offer (the
// moving head reads the maker's longer sequence, the fog machine the standard one only), every
// button within reach sends something, shows something or says in the log why it did not.
TEST_F(SilentButtons, EveryPressAnswers) {
    makeDevice();
    sim::addDemoRig(device->line);
    start();
    click("Button1");
    struct Case {
        const char* what;
        std::optional<Uid> read;
    };
    const Case cases[] = {
        {"nothing selected", std::nullopt},
        {"moving head read", makeUid(0x7FF1, 0x30000003)},
        {"fog machine read", makeUid(0x7FFE, 0x00C0FFEE)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        if (c.read) {
            select(*c.read);
            ShowTab(f(), Tab::Config);
            click("Button2");
        } else {
            selectNone();
        }
        EXPECT_EQ(silentPresses(), QStringList{});
    }
}

// The lines of presses that send nothing: no device, no such parameter, an address that is no
// number.
TEST_F(SilentButtons, PressesThatSendNothingSayWhy) {
    makeDevice();
    sim::addDemoRig(device->line);
    start();
    click("Button1");
    selectNone();
    struct Case {
        const char* button;
        const char* line;
    };
    const Case none[] = {
        {"Button15", "   Factory Defaults SET: no device selected, nothing sent."},
        {"Button16", "   Warm Reset SET: no device selected, nothing sent."},
        {"Button17", "   Cold reset SET: no device selected, nothing sent."},
        {"Button30", "   Relays GET: no device selected, nothing read."},
        {"Button29", "   Set Permanent: no device selected, nothing sent."},
    };
    for (const Case& c : none) {
        const qsizetype mark = log().size();
        const std::size_t packets = packetMark();
        click(c.button);
        EXPECT_EQ(logSince(mark), QStringList{c.line}) << c.button;
        EXPECT_EQ(packetMark(), packets) << c.button;
    }

    select(makeUid(0x7FFE, 0x00C0FFEE));
    click("Button2");
    ShowTab(f(), Tab::Lock);
    qsizetype mark = log().size();
    std::size_t packets = packetMark();
    press("Button29");
    EXPECT_EQ(logSince(mark),
              QStringList{"   Set Permanent: 7FFE00C0FFEE has no config access (0xFF08), nothing sent."});
    EXPECT_EQ(packetMark(), packets);

    ShowTab(f(), Tab::Config);
    w<QLineEdit>("Edit3")->setText("abc");
    emit w<QLineEdit>("Edit3")->textEdited("abc");
    mark = log().size();
    packets = packetMark();
    press("Button4");
    EXPECT_TRUE(
        logSince(mark).contains("   DMX address \"abc\" is not a number from 1 to 512: nothing sent."))
        << logSince(mark).join('|').toStdString();
    EXPECT_TRUE(requests(0x00F0, kSetCommand, packets).empty());
}

} // namespace
} // namespace lumivex::test
