#pragma once
// Mailing a file as the chart dialogs do: through the desktop's mailer
// (xdg-email), each file from a folder of its own that lives until the program
// ends, because the mailer returns before the mail program has read the file.
#include <string>

namespace tarv::chart {

// Whether xdg-email is found on PATH; looked up once and remembered.
bool MapiAvailable();
// Tests change PATH: the next call looks again.
void ForgetMapiAvailable();

// A new empty folder of its own under the system's temporary folder, removed when
// the program ends. Raises "Can not find Temp folder" when none can be made.
std::string NewMailFolder();

// Opens a new message with the subject and the file attached. A mailer that
// cannot run or ends with a non-zero code raises "Can not email Halvero. Mapi
// Error: %d" with that code (-1 when it did not run).
void SendFileByMail(const std::string& path, const std::string& subject);

}  // namespace tarv::chart
