// The store's read and flush: any file opens; one that is not a store (or is over the size cap)
// is left byte for byte; a flush writes what memory holds, keeps a copy of a save whose damaged
// lines it drops, and reading the flushed file gives exactly that back.
#include "engine/core/posix_file_storage.hpp"
#include "engine/core/settings_store.hpp"
#include "fuzz/fuzz_support.hpp"
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <string>

namespace {
std::string g_folder, g_path;
} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    g_folder = dffuzz::scratchFolder("store");
    g_path = g_folder + "/store.txt";
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string input(reinterpret_cast<const char*>(data), size);
    dffuzz::writeAll(g_path, input);
    const auto reading = df::SettingsStore::inspect(input);
    const bool refusable =
        size > df::PosixFileStorage::kMaxBytes || !df::SettingsStore::notAStore(reading).empty();
    df::SettingsStore store;
    store.open(g_path);
    if (store.isReadOnly()) {
        // Only a file over the size cap or one that is not a store is refused; it is left as it was.
        if (!refusable)
            std::abort();
        store.setInt("fuzz_probe", 1);
        if (store.flush() || dffuzz::readAll(g_path) != input)
            std::abort();
        return 0;
    }
    if (refusable)
        std::abort(); // text that is not a store would have been replaced
    const auto loaded = store.values();
    for (const auto& [key, value] : loaded)
        if (!df::SettingsStore::isValidKey(key))
            std::abort();
    if (loaded != reading.values)
        std::abort();
    store.setInt("fuzz_probe", int(size));
    if (!store.flush())
        std::abort();
    auto expected = loaded;
    expected["fuzz_probe"] = int(size);
    if (df::SettingsStore::readFile(g_path) != expected || store.readBack() != expected)
        std::abort(); // the flushed file does not hold what memory held
    // A save with damaged lines was copied, whole, before they were dropped; nothing else was.
    int copies = 0;
    for (const auto& e : std::filesystem::directory_iterator(g_folder)) {
        if (e.path().filename().string().rfind("store.txt.damaged-", 0) != 0)
            continue;
        ++copies;
        if (dffuzz::readAll(e.path().string()) != input)
            std::abort();
        std::filesystem::remove(e.path());
    }
    if (copies != (reading.damaged > 0 ? 1 : 0))
        std::abort();
    return 0;
}
