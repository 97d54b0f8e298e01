// The main window: builds its controls, owns the Form context, runs start-up and close.
#pragma once

#include <QWidget>
#include <filesystem>
#include <memory>

#include "window/Form.h"

namespace lumivex {

class HttpClient;

class TForm1 : public QWidget {
    Q_OBJECT

  public:
    // `port`, `clock`, `dialogs` and `http` (the update check's network access) outlive the window.
    // Files are read and written in `workDir`.
    TForm1(FtdiPort& port, Clock& clock, Dialogs& dialogs, HttpClient& http, std::filesystem::path workDir,
           QWidget* parent = nullptr);
    ~TForm1() override;

    Form& form() { return *form_; }

    void FormCreate();
    void StartUpTimerTimer();
    // One quiet look for an interface (InterfaceSearchTimer's tick); nothing while the window is
    // busy with an exchange.
    void InterfaceSearchTimerTimer();
    // Closes the FTDI device; the window may always close.
    bool FormCloseQuery();

  protected:
    void closeEvent(QCloseEvent* event) override;

  private:
    void closeIfAsked();
    // The interface was unplugged: DmxTimer stops, the search for an interface starts.
    void interfaceLost();
    void startInterfaceSearch();
    // Shows the link in use in `LinkStatus`, elided to its width, the whole text as its hint.
    void showLinkStatus();
    std::unique_ptr<Form> form_;
    bool closeAsked_ = false;
};

} // namespace lumivex
