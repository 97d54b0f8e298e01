// lumivex: the program on real hardware (the first FTDI device, through libftdi).
#include <QApplication>
#include <filesystem>

#include "app/HttpClient.h"
#include "app/QtClock.h"
#include "app/TForm1.h"
#include "link/LibFtdiPort.h"

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    QApplication::setApplicationName("LUMIVEX_APP");
    lumivex::QtClock clock;
    lumivex::LibFtdiPort port;
    lumivex::QtDialogs dialogs(nullptr);
    lumivex::QtHttpClient http;
    lumivex::TForm1 window(port, clock, dialogs, http, std::filesystem::current_path());
    window.show();
    return app.exec();
}
