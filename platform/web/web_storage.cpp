/*
 * Saves go through a file store in the mounted folder, and the page is then asked to copy that
 * folder to IndexedDB. A true result means the file was replaced, not that IndexedDB has it yet.
 */
#include "platform/web/web_storage.hpp"
#include <emscripten.h>

bool IndexedDbStorage::lock(std::string& why) {
    if (EM_ASM_INT({ return Module.dfSaveHeldElsewhere ? 1 : 0; }) == 0)
        return true;
    // Ends up in the message for the player.
    why = "in use by the game in another tab";
    return false;
}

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
