// What the program makes of config.lvx, against any file contents: the problem report (a few
// short lines naming the file, never the lock PIN itself), the lock PIN (four digits, else the
// default), the olad keys (a host and a port, or the defaults with a line saying so), the update
// check's time-out and the exchange timing, each within its range.
#include <cstdlib>
#include <string>

#include "app/EngineChoice.h"
#include "app/SettingsProblems.h"
#include "app/UpdateReply.h"
#include "rdm/Rdm.h"
#include "window/SettingsKeys.h"

namespace {

bool startsWith(const std::string& text, std::string_view prefix) {
    return text.rfind(prefix, 0) == 0;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using namespace lumivex;
    std::string_view text(reinterpret_cast<const char*>(data), size);
    // As the program reads the file: a UTF-8 byte-order mark is dropped.
    if (text.starts_with("\xEF\xBB\xBF")) text.remove_prefix(3);
    KeyValueList list;
    list.parse(text);

    const std::vector<std::string> problems = SettingsFileProblems(list);
    if (problems.size() > 6) std::abort();
    for (const std::string& line : problems)
        if (!startsWith(line, kSettingsFileName) || line.size() > 400) std::abort();

    const std::string pin = LockPinOf(list);
    const auto given = list.value(kDefaultLockPinKey);
    if (pin.size() != 4 || pin.find_first_not_of("0123456789") != std::string::npos) std::abort();
    if (LockPinInvalid(list) != (given && *given != pin)) std::abort();
    // A mistyped PIN with a byte no fixed text has, found nowhere else in the file, is never shown.
    if (given && given->size() >= 4 && text.find(*given) == text.rfind(*given) &&
        given->find_first_of("\x80\x9F\xA0\xFF") != std::string::npos) {
        for (const std::string& line : problems)
            if (line.find(*given) != std::string::npos) std::abort();
    }

    const EngineChoice engine = ChooseEngine(CommandLine{}, list);
    if (engine.target.host.empty() || engine.target.port == 0) std::abort();
    if (engine.use != (list.value(kKeyOlad) && !list.value(kKeyOlad)->empty())) std::abort();
    for (const std::string& line : engine.problems)
        if (!startsWith(line, "config.lvx: ")) std::abort();

    const int timeout = UpdateTimeoutMs(list);
    if (timeout < 1 || timeout > kMaxUpdateTimeoutMs) std::abort();
    const ExchangeTiming timing = ExchangeTimingFromSettings(list);
    if (timing.directNoReplyMs < 1 || timing.directNoReplyMs > kDirectNoReplyMaxMs) std::abort();
    return 0;
}
