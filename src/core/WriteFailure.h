#pragma once
// Why a write to the disk failed, in a few Vietnamese words that end a
// sentence ("Không ghi được tệp: ổ đĩa đã đầy"). The errno values a person
// can act on (a full disk, a folder without permission or gone, a read-only
// disk) have words of their own; any other is said as the system says it.
// Any thread.
#include <QString>

#include <filesystem>
#include <system_error>

namespace qf {

// `error`: the errno of the failed call.
QString writeFailureText(int error);
// The same for an error code from std::filesystem or the system.
QString writeFailureText(const std::error_code& error);

// The whole sentence for a file that could not be written, naming it once
// (controls dropped, a long path shortened in its middle) and ending with
// those words: "Không ghi được
// “/ảnh/p.qfproj”: không có quyền ghi vào thư mục." Where the system's own
// English words (a FileError's what()) would otherwise follow the
// Vietnamese ones, this says it in the interface language alone.
QString writeFailureSentence(const std::filesystem::path& path, int error);

}  // namespace qf
