/*
 * Names the copy kept of a damaged file and finds a name for it that is still free, leaving the
 * actual write to the caller's function.
 */
#include "engine/core/file_storage_rules.hpp"

namespace df {

std::string FileStorageRules::damagedCopyName(const std::string& file, std::time_t now) {
    std::tm utc{};
#ifdef _WIN32
    // The Windows call takes its arguments in the opposite order to gmtime_r.
    gmtime_s(&utc, &now);
#else
    gmtime_r(&now, &utc);
#endif
    char stamp[32];
    std::strftime(stamp, sizeof stamp, "%Y%m%d-%H%M%S", &utc);
    return file + ".damaged-" + stamp;
}

bool FileStorageRules::writeUnderFreeName(const std::string& base, const WriteNew& writeNew,
                                          std::string& where, std::string& why) {
    for (int n = 1; n < 100; ++n) {
        const std::string path = n == 1 ? base : base + "-" + std::to_string(n);
        switch (writeNew(path, why)) {
        case NewFile::Written:
            where = path;
            return true;
        // Only a taken name leads to another try; a failed write ends the search at once.
        case NewFile::NameTaken:
            continue;
        case NewFile::Failed:
            return false;
        }
    }
    why = "too many copies named " + base + "-N already";
    return false;
}

} // namespace df
