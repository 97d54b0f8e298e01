// devnames.lst against any contents, with one name kept for a responder (any bytes, line breaks
// too) and the list written and read again: the responder's name reads back (line breaks as
// blanks) and every other entry of the file stays as it was.
#include <algorithm>
#include <cstdlib>
#include <string>

#include "FuzzInput.h"
#include "params/DeviceNameFile.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using namespace lumivex;
    fuzz::FuzzInput in(data, size);
    const Uid uid = in.u48();
    const std::string name = in.text();
    KeyValueList names;
    names.parse(in.rest());
    const KeyValueList before = names;
    (void)KeptDeviceName(names, uid);

    KeepDeviceName(names, uid, name);
    KeyValueList again;
    again.parse(names.serialize());
    std::string expected = name;
    std::replace(expected.begin(), expected.end(), '\r', ' ');
    std::replace(expected.begin(), expected.end(), '\n', ' ');
    if (KeptDeviceName(again, uid) != expected) std::abort();
    for (const KeyValueList::Line& line : before.lines()) {
        if (!line.hasEquals || sameKey(line.key, uidText(uid))) continue;
        if (again.value(line.key) != before.value(line.key)) std::abort();
    }
    if (again.size() > before.size() + 1) std::abort();
    return 0;
}
