#pragma once
// Mailing a file as the chart dialogs do: through the desktop's mailer
// (xdg-email), each file from a folder of its own that lives until the program
// ends, because the mailer returns before the mail program has read the file.
#include <functional>
#include <string>

namespace tarv::chart {

// Whether xdg-email is found on PATH; looked up once and remembered.
bool MapiAvailable();
// Tests change PATH: the next call looks again.
void ForgetMapiAvailable();

// A new empty folder of its own under the system's temporary folder, removed when
// the program ends. Raises "Can not find Temp folder" when none can be made.
std::string NewMailFolder();

// Opens a new message with the subject and the file attached, through a mailer in a
// process of its own that is never waited for: the mail program it starts may stay
// open as long as the user writes, and the window goes on meanwhile; it outlives the
// program. A mailer that cannot be started raises "Can not email Halvero. Mapi
// Error: -1"; one that ends with a non-zero code, or is killed, later gives
// `failed` that text with its code (-1 when killed), on this thread.
void SendFileByMail(const std::string& path, const std::string& subject,
                    std::function<void(const std::string&)> failed);

}  // namespace tarv::chart
