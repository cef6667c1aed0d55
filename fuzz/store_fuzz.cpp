// The store's read and flush: any file opens, a flush writes what memory holds, and reading the
// flushed file gives exactly that back.
#include "engine/core/posix_file_storage.hpp"
#include "engine/core/settings_store.hpp"
#include "fuzz/fuzz_support.hpp"
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <fstream>
#include <string>

namespace {
std::string g_path;
}

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    g_path = dffuzz::scratchFolder("store") + "/store.txt";
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    {
        std::ofstream out(g_path, std::ios::binary | std::ios::trunc);
        out.write(reinterpret_cast<const char*>(data), std::streamsize(size));
    }
    df::SettingsStore store;
    store.open(g_path);
    if (store.isReadOnly()) {
        // Only a file over the size cap is refused here; it must be left as it was.
        if (size <= df::PosixFileStorage::kMaxBytes)
            std::abort();
        return 0;
    }
    const auto loaded = store.values();
    for (const auto& [key, value] : loaded)
        if (!df::SettingsStore::isValidKey(key))
            std::abort();
    store.setInt("fuzz_probe", int(size));
    if (!store.flush())
        std::abort();
    auto expected = loaded;
    expected["fuzz_probe"] = int(size);
    if (df::SettingsStore::readFile(g_path) != expected || store.readBack() != expected)
        std::abort(); // the flushed file does not hold what memory held
    return 0;
}
