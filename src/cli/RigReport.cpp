// The rig report's entries and forms.
#include "cli/RigReport.h"

#include <cstdio>
#include <ctime>
#include <functional>

#include "cli/CliLine.h"
#include "cli/CliOptions.h"
#include "cli/TextCodec.h"
#include "rdm/StatusText.h"
#include "rdm/codec/Identity.h"
#include "rdm/codec/Setup.h"
#include "rdm/codec/Status.h"

namespace lumivex::cli {
namespace {

// The names of the parameters the report reads, for its error texts.
std::string readName(std::uint16_t pid) {
    switch (pid) {
    case kPidSupportedParameters:
        return "SUPPORTED_PARAMETERS";
    case kPidDeviceInfo:
        return "DEVICE_INFO";
    case kPidManufacturerLabel:
        return "MANUFACTURER_LABEL";
    case kPidDeviceModelDescription:
        return "DEVICE_MODEL_DESCRIPTION";
    case kPidDeviceLabel:
        return "DEVICE_LABEL";
    case kPidSoftwareVersionLabel:
        return "SOFTWARE_VERSION_LABEL";
    case kPidDmxPersonalityDescription:
        return "DMX_PERSONALITY_DESCRIPTION";
    case kPidStatusMessages:
        return "STATUS_MESSAGES";
    default:
        break;
    }
    char text[8];
    std::snprintf(text, sizeof text, "0x%04X", unsigned(pid));
    return text;
}

const char* statusTypeName(std::uint8_t type) {
    switch (type) {
    case kStatusAdvisory:
        return "advisory";
    case kStatusWarning:
        return "warning";
    case kStatusError:
        return "error";
    case kStatusAdvisoryCleared:
        return "advisory cleared";
    case kStatusWarningCleared:
        return "warning cleared";
    case kStatusErrorCleared:
        return "error cleared";
    default:
        return "status";
    }
}

std::string hex(unsigned value, int digits) {
    char text[16];
    std::snprintf(text, sizeof text, "0x%0*X", digits, value);
    return text;
}

std::string text(const DeviceRecord& record, std::uint16_t pid) {
    auto t = record.value<codec::Text>(pid);
    return t ? Utf8FromCp1252(t->text) : std::string();
}

template <class N>
std::string number(const std::optional<N>& n) {
    return n ? std::to_string(unsigned(*n)) : std::string();
}

// One column of the report: its key (JSON key, CSV header, HTML heading), the value as text (CSV,
// HTML) and as JSON, and whether it sorts as a number.
struct Column {
    const char* key;
    std::function<std::string(const DeviceReport&)> text;
    std::function<std::string(const DeviceReport&)> json;
    bool numeric;
};

template <class N>
std::string jsonNumber(const std::optional<N>& n) {
    return n ? std::to_string(unsigned(*n)) : std::string("null");
}

std::string joined(const std::vector<std::string>& items) {
    std::string out;
    for (const std::string& item : items)
        out += (out.empty() ? "" : "; ") + item;
    return out;
}

std::string jsonStrings(const std::vector<std::string>& items) {
    std::string out = "[";
    for (const std::string& item : items)
        out += (out.size() > 1 ? ", " : "") + JsonString(item);
    return out + "]";
}

std::vector<std::string> statusTexts(const DeviceReport& d) {
    std::vector<std::string> out;
    if (d.statusMessages)
        for (const StatusEntry& s : *d.statusMessages)
            out.push_back(s.text);
    return out;
}

const std::vector<Column>& columns() {
    static const std::vector<Column> kColumns = {
        {"uid", [](const DeviceReport& d) { return UidColonText(d.uid); },
         [](const DeviceReport& d) { return JsonString(UidColonText(d.uid)); }, false},
        {"universe", [](const DeviceReport& d) { return std::to_string(d.universe); },
         [](const DeviceReport& d) { return std::to_string(d.universe); }, true},
        {"node", [](const DeviceReport& d) { return d.node; },
         [](const DeviceReport& d) { return JsonString(d.node); }, false},
        {"manufacturer_id", [](const DeviceReport& d) { return hex(uidManufacturer(d.uid), 4); },
         [](const DeviceReport& d) { return JsonString(hex(uidManufacturer(d.uid), 4)); }, false},
        {"manufacturer", [](const DeviceReport& d) { return d.manufacturer; },
         [](const DeviceReport& d) { return JsonString(d.manufacturer); }, false},
        {"model_id", [](const DeviceReport& d) { return d.modelId ? hex(*d.modelId, 4) : ""; },
         [](const DeviceReport& d) { return d.modelId ? JsonString(hex(*d.modelId, 4)) : "null"; }, false},
        {"model", [](const DeviceReport& d) { return d.model; },
         [](const DeviceReport& d) { return JsonString(d.model); }, false},
        {"label", [](const DeviceReport& d) { return d.label; },
         [](const DeviceReport& d) { return JsonString(d.label); }, false},
        {"software_version", [](const DeviceReport& d) { return d.softwareVersion; },
         [](const DeviceReport& d) { return JsonString(d.softwareVersion); }, false},
        {"start_address", [](const DeviceReport& d) { return number(d.startAddress); },
         [](const DeviceReport& d) { return jsonNumber(d.startAddress); }, true},
        {"footprint", [](const DeviceReport& d) { return number(d.footprint); },
         [](const DeviceReport& d) { return jsonNumber(d.footprint); }, true},
        {"personality", [](const DeviceReport& d) { return number(d.personality); },
         [](const DeviceReport& d) { return jsonNumber(d.personality); }, true},
        {"personality_count", [](const DeviceReport& d) { return number(d.personalityCount); },
         [](const DeviceReport& d) { return jsonNumber(d.personalityCount); }, true},
        {"personality_description", [](const DeviceReport& d) { return d.personalityDescription; },
         [](const DeviceReport& d) { return JsonString(d.personalityDescription); }, false},
        {"sub_device_count", [](const DeviceReport& d) { return number(d.subDeviceCount); },
         [](const DeviceReport& d) { return jsonNumber(d.subDeviceCount); }, true},
        {"sensor_count", [](const DeviceReport& d) { return number(d.sensorCount); },
         [](const DeviceReport& d) { return jsonNumber(d.sensorCount); }, true},
        {"status_messages", [](const DeviceReport& d) { return joined(statusTexts(d)); },
         [](const DeviceReport& d) {
             if (!d.statusMessages) return std::string("null");
             std::string out = "[";
             for (const StatusEntry& s : *d.statusMessages)
                 out += std::string(out.size() > 1 ? ", " : "") +
                        "{\"sub_device\": " + std::to_string(s.subDevice) +
                        ", \"type\": " + JsonString(statusTypeName(s.type)) +
                        ", \"id\": " + JsonString(hex(s.id, 4)) + ", \"data1\": " + std::to_string(s.data1) +
                        ", \"data2\": " + std::to_string(s.data2) + ", \"text\": " + JsonString(s.text) + "}";
             return out + "]";
         },
         false},
        {"errors", [](const DeviceReport& d) { return joined(d.errors); },
         [](const DeviceReport& d) { return jsonStrings(d.errors); }, false},
    };
    return kColumns;
}

std::string csvField(const std::string& value) {
    if (value.find_first_of(",\"\r\n") == std::string::npos) return value;
    std::string out = "\"";
    for (const char c : value) {
        if (c == '"') out += '"';
        out += c;
    }
    return out + "\"";
}

std::string html(const std::string& value) {
    std::string out;
    for (const char c : value) {
        switch (c) {
        case '&':
            out += "&amp;";
            break;
        case '<':
            out += "&lt;";
            break;
        case '>':
            out += "&gt;";
            break;
        case '"':
            out += "&quot;";
            break;
        case '\'':
            out += "&#39;";
            break;
        default:
            out += c;
        }
    }
    return out;
}

// A column's key with a chance to wrap after each underscore.
std::string headingOf(const std::string& key) {
    std::string out;
    for (const char c : key)
        out += c == '_' ? std::string("_<wbr>") : std::string(1, c);
    return out;
}

std::string universeJson(const UniverseReport& u) {
    char time[32];
    std::snprintf(time, sizeof time, "%.1f", u.timeMs);
    return "{\"universe\": " + std::to_string(u.universe) + ", \"node\": " + JsonString(u.node) +
           ", \"line\": " + JsonString(u.line) + ", \"link\": " + JsonString(u.link) +
           ", \"responders\": " + std::to_string(u.responders) + ", \"time_ms\": " + time +
           ", \"error\": " + (u.error.empty() ? "null" : JsonString(u.error)) + "}";
}

} // namespace

std::vector<std::string> RigReport::errors() const {
    std::vector<std::string> out;
    for (const UniverseReport& u : universes)
        if (!u.error.empty()) out.push_back(u.line + ": " + u.error);
    return out;
}

bool RigReport::failed() const {
    for (const UniverseReport& u : universes)
        if (!u.error.empty()) return true;
    for (const DeviceReport& d : devices)
        if (!d.errors.empty()) return true;
    return false;
}

DeviceReport ReportOf(Uid uid, std::uint32_t universe, const DeviceRecord& record) {
    DeviceReport d;
    d.uid = uid;
    d.universe = universe;
    if (auto info = record.value<codec::DeviceInfo>(kPidDeviceInfo)) {
        d.modelId = info->modelId;
        d.softwareVersionId = info->softwareVersionId;
        d.footprint = info->footprint;
        d.personality = info->personality;
        d.personalityCount = info->personalityCount;
        d.subDeviceCount = info->subDeviceCount;
        d.sensorCount = info->sensorCount;
        if (info->startAddress != codec::DeviceInfo::kNoStartAddress && info->footprint > 0)
            d.startAddress = info->startAddress;
    }
    d.manufacturer = text(record, kPidManufacturerLabel);
    d.model = text(record, kPidDeviceModelDescription);
    d.label = text(record, kPidDeviceLabel);
    d.softwareVersion = text(record, kPidSoftwareVersionLabel);
    if (d.personality && *d.personality > 0)
        if (auto p =
                record.value<codec::PersonalityDescription>(kPidDmxPersonalityDescription, {*d.personality}))
            d.personalityDescription = Utf8FromCp1252(p->description);
    if (auto list = record.value<codec::StatusMessages>(kPidStatusMessages, {kStatusAdvisory})) {
        d.statusMessages.emplace();
        for (const codec::StatusMessage& m : list->messages) {
            StatusEntry s{m.subDevice, m.type, m.id, m.data1, m.data2, {}};
            const std::string known = StatusMessageTextOf(m.id, m.data1, m.data2);
            s.text = std::string(statusTypeName(m.type)) + " " + hex(m.id, 4) +
                     (known.empty() ? "" : ": " + known);
            d.statusMessages->push_back(std::move(s));
        }
    }
    if (!record.reads().empty())
        for (const RecordedExchange& x : record.reads().back().exchanges)
            if (!x.ack()) d.errors.push_back(readName(x.pid) + ": " + OutcomeText(x.outcome));
    return d;
}

std::string UtcTimeText(std::int64_t seconds) {
    const std::time_t t = std::time_t(seconds);
    std::tm parts{};
    gmtime_r(&t, &parts);
    char text[32];
    std::strftime(text, sizeof text, "%Y-%m-%dT%H:%M:%SZ", &parts);
    return text;
}

std::string JsonString(const std::string& text) {
    std::string out = "\"";
    for (const char c : text) {
        switch (c) {
        case '"':
            out += "\\\"";
            break;
        case '\\':
            out += "\\\\";
            break;
        case '\n':
            out += "\\n";
            break;
        case '\r':
            out += "\\r";
            break;
        case '\t':
            out += "\\t";
            break;
        default:
            if (std::uint8_t(c) < 0x20 || c == 0x7F) {
                char escaped[8];
                std::snprintf(escaped, sizeof escaped, "\\u%04x", unsigned(std::uint8_t(c)));
                out += escaped;
            } else {
                out += c;
            }
        }
    }
    return out + "\"";
}

namespace {

// The end every JSON form shares: each universe's line, then every error, and the closing brace.
void appendUniversesAndErrors(std::string& out, const RigReport& report) {
    out += "  \"universes\": [";
    bool first = true;
    for (const UniverseReport& u : report.universes) {
        out += std::string(first ? "\n    " : ",\n    ") + universeJson(u);
        first = false;
    }
    out += report.universes.empty() ? "],\n" : "\n  ],\n";
    out += "  \"errors\": " + jsonStrings(report.errors()) + ",\n";
    out += "  \"generated\": " + JsonString(report.generated) + ",\n";
    out += "  \"program_version\": " + JsonString(report.programVersion) + "\n}\n";
}

} // namespace

std::string ReportJson(const RigReport& report) {
    std::string out = "{\n  \"devices\": [";
    bool first = true;
    for (const DeviceReport& d : report.devices) {
        out += first ? "\n    {" : ",\n    {";
        first = false;
        bool firstField = true;
        for (const Column& c : columns()) {
            out += std::string(firstField ? "" : ",") + "\n      " + JsonString(c.key) + ": " + c.json(d);
            firstField = false;
        }
        out += "\n    }";
    }
    out += report.devices.empty() ? "],\n" : "\n  ],\n";
    appendUniversesAndErrors(out, report);
    return out;
}

std::string ReportCsv(const RigReport& report) {
    // A byte-order mark, so that a spreadsheet opens the file as UTF-8; CR LF line ends.
    std::string out = "\xEF\xBB\xBF";
    bool firstField = true;
    for (const Column& c : columns()) {
        out += std::string(firstField ? "" : ",") + c.key;
        firstField = false;
    }
    // When and by which version: two columns of their own, the same in every row, so that the
    // header stays the first line and every reader takes the file as it is.
    out += ",generated,program_version\r\n";
    const std::string made = "," + csvField(report.generated) + "," + csvField(report.programVersion);
    for (const DeviceReport& d : report.devices) {
        firstField = true;
        for (const Column& c : columns()) {
            out += std::string(firstField ? "" : ",") + csvField(c.text(d));
            firstField = false;
        }
        out += made + "\r\n";
    }
    return out;
}

std::string ReportHtml(const RigReport& report) {
    std::string out =
        "<!DOCTYPE html>\n<html lang=\"en\">\n<head>\n<meta charset=\"utf-8\">\n"
        "<title>LUMIVEX rig report</title>\n<style>\n"
        "body { font-family: sans-serif; font-size: 10pt; margin: 1em; }\n"
        "table { border-collapse: collapse; }\n"
        // The headings wrap at their underscores; a table still wider than the window scrolls in
        // its own box, its scroll bars and headings in sight.
        ".scroll { max-width: 100%; max-height: 85vh; overflow: auto; }\n"
        "thead th { position: sticky; top: 0; }\n"
        ".made { color: #444; }\n"
        "th, td { border: 1px solid #999; padding: 2px 5px; text-align: left; vertical-align: top; }\n"
        "th { background: #e4e4e4; cursor: pointer; }\n"
        "th.up::after { content: \" \\25B2\"; } th.down::after { content: \" \\25BC\"; }\n"
        "td.n { text-align: right; } td.id { white-space: nowrap; } td.bad { color: #a00000; }\n"
        "tbody tr:nth-child(even) { background: #f4f4f4; }\n"
        ".errors { color: #a00000; }\n"
        "@media print { body { margin: 0; font-size: 7pt; } th { background: none; } "
        "th::after { content: none !important; } tr { page-break-inside: avoid; } "
        ".scroll { overflow: visible; max-height: none; } }\n"
        "@page { size: landscape; margin: 1cm; }\n"
        "</style>\n</head>\n<body>\n<h1>Rig report</h1>\n";
    out += "<p class=\"made\">Made " + html(report.generated) + " by lumivex-cli " +
           html(report.programVersion) + ".</p>\n<p>";
    out += std::to_string(report.devices.size()) + " responder" + (report.devices.size() == 1 ? "" : "s") +
           " in " + std::to_string(report.universes.size()) + " universe" +
           (report.universes.size() == 1 ? "" : "s") + ".</p>\n";
    const std::vector<std::string> errors = report.errors();
    if (!errors.empty()) {
        out += "<ul class=\"errors\">\n";
        for (const std::string& e : errors)
            out += "<li>" + html(e) + "</li>\n";
        out += "</ul>\n";
    }
    out += "<div class=\"scroll\">\n<table id=\"devices\">\n<thead><tr>";
    for (const Column& c : columns())
        out +=
            std::string("<th") + (c.numeric ? " data-numeric=\"1\"" : "") + ">" + headingOf(c.key) + "</th>";
    out += "</tr></thead>\n<tbody>\n";
    for (const DeviceReport& d : report.devices) {
        out += "<tr>";
        for (const Column& c : columns()) {
            const std::string key = c.key;
            const char* kind = c.numeric ? " class=\"n\"" : "";
            if (key == "errors" && !d.errors.empty()) kind = " class=\"bad\"";
            if (key == "uid" || key == "manufacturer_id" || key == "model_id") kind = " class=\"id\"";
            out += std::string("<td") + kind + ">" + html(c.text(d)) + "</td>";
        }
        out += "</tr>\n";
    }
    out += "</tbody>\n</table>\n</div>\n<script>\n"
           "(function () {\n"
           "  var table = document.getElementById('devices');\n"
           "  var heads = table.tHead.rows[0].cells;\n"
           "  for (var i = 0; i < heads.length; i++) (function (col) {\n"
           "    heads[col].addEventListener('click', function () {\n"
           "      var th = heads[col], up = !th.classList.contains('up');\n"
           "      for (var k = 0; k < heads.length; k++) heads[k].classList.remove('up', 'down');\n"
           "      th.classList.add(up ? 'up' : 'down');\n"
           "      var numeric = th.hasAttribute('data-numeric');\n"
           "      var body = table.tBodies[0];\n"
           "      var rows = Array.prototype.slice.call(body.rows);\n"
           "      rows.sort(function (a, b) {\n"
           "        var x = a.cells[col].textContent, y = b.cells[col].textContent, r;\n"
           "        if (numeric) {\n"
           "          var nx = x === '' ? Infinity : Number(x), ny = y === '' ? Infinity : Number(y);\n"
           "          r = nx === ny ? 0 : nx < ny ? -1 : 1;\n"
           "        } else {\n"
           "          r = x.localeCompare(y);\n"
           "        }\n"
           "        return up ? r : -r;\n"
           "      });\n"
           "      rows.forEach(function (row) { body.appendChild(row); });\n"
           "    });\n"
           "  })(i);\n"
           "})();\n"
           "</script>\n</body>\n</html>\n";
    return out;
}

std::string DiscoveryText(const RigReport& report) {
    std::string out = "# generated " + report.generated + " by lumivex-cli " + report.programVersion + "\n";
    for (const DeviceReport& d : report.devices)
        out += UidColonText(d.uid) + " " + d.where + "\n";
    return out;
}

std::string DiscoveryJson(const RigReport& report) {
    std::string out = "{\n  \"devices\": [";
    bool first = true;
    for (const DeviceReport& d : report.devices) {
        out += std::string(first ? "\n    " : ",\n    ") + "{\"uid\": " + JsonString(UidColonText(d.uid)) +
               ", \"universe\": " + std::to_string(d.universe) + ", \"node\": " + JsonString(d.node) + "}";
        first = false;
    }
    out += report.devices.empty() ? "],\n" : "\n  ],\n";
    appendUniversesAndErrors(out, report);
    return out;
}

} // namespace lumivex::cli
