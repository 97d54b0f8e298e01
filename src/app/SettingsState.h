// Program settings kept for the whole run (the settings file's lines and the interface language),
// and the network access of the update check.
#pragma once

#include <QHash>
#include <QString>
#include <cstdint>
#include <memory>

#include "base/KeyValueList.h"

namespace lumivex {

class HttpClient;

struct SettingsState {
    // The lines of config.lvx, in file order.
    KeyValueList list;
    // 0 German, 1 English, 2 and above: no language texts.
    std::uint16_t ProgramLanguage = 0;
    // Set when config.lvx exists but could not be read: the file is then never rewritten, so a
    // passing read failure cannot replace the user's settings with defaults.
    bool fileUnreadable = false;
    // Captions and hints of the language tables' controls as the window was designed, taken before
    // the first language texts go on; a language without texts of its own puts them back.
    QHash<QString, QString> designCaptions;
    QHash<QString, QString> designHints;
    // The update check's network access; made on first use with the Qt network when empty.
    // Tests put their own here.
    std::shared_ptr<HttpClient> http;
};

} // namespace lumivex
