#include "engine/core/file_storage_rules.hpp"

namespace df {

bool FileStorageRules::writeUnderFreeName(const std::string& base, const WriteNew& writeNew,
                                          std::string& where, std::string& why) {
    for (int n = 1; n < 100; ++n) {
        const std::string path = n == 1 ? base : base + "-" + std::to_string(n);
        switch (writeNew(path, why)) {
        case NewFile::Written:
            where = path;
            return true;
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
