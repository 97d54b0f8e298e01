// The Info tab's update check: shows the local version history, asks the maker's web server for the
// latest release number and shows its news line.
#pragma once

#include <QByteArray>
#include <cstdint>

namespace lumivex {

struct Form;
class HttpClient;

// This release's date as YYMMDD.
inline constexpr std::uint32_t ProgramVersionNumber = 251118;

// Paths of the release page (its body is the latest release number) and the news page on the
// maker's web server.
inline constexpr const char* kReleasePagePath = "/lumivex/release1.htm";
inline constexpr const char* kNewsPagePath = "/lumivex/actual.ad";
inline constexpr const char* kVersionLogFileName = "Version LOG.txt";

// Wires Button50 to the check through `http`; called once when the window is built.
void ConnectUpdateCheck(Form& f, HttpClient& http);

// The whole check (Button50, "INFO"): loads "Version LOG.txt" into the message log if it exists,
// gives up with a log line when the system is offline and silently when the server cannot be
// reached, then compares the release page with ProgramVersionNumber, shows the answer in a message
// box and appends the news page to Memo3. An HTTP error, a broken transfer, a time-out, a redirect
// to another server or an answer larger than a news text (HttpClient) shows the error box and ends
// the check.
void Button50Click(Form& f, HttpClient& http);

// The release page's body as a release number: a decimal integer, blanks and line ends around it
// allowed, taken as unsigned 32-bit (so -5 is 4294967291). Anything else, or a number that does not
// fit in 32 bits, is 0.
std::uint32_t ParseReleaseNumber(const QByteArray& body);

} // namespace lumivex
