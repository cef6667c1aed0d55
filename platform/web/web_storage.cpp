#include "platform/web/web_storage.hpp"
#include <emscripten.h>

bool IndexedDbStorage::write(const std::string& text, std::string& why) {
    if (!m_file.write(text, why))
        return false;
    // Asynchronous: the browser finishes it after this frame; pre.js queues one behind another.
    EM_ASM(if (Module.dfSyncSave) Module.dfSyncSave());
    return true;
}

bool IndexedDbStorage::keepCopy(const std::string& text, std::string& where, std::string& why) {
    if (!m_file.keepCopy(text, where, why))
        return false;
    EM_ASM(if (Module.dfSyncSave) Module.dfSyncSave());
    return true;
}
