#include "platform/web/web_storage.hpp"
#include <emscripten.h>

WebStorageSync::Seen WebStorageSync::look() const {
    Seen s;
    struct stat st {};
    if (stat(m_path.c_str(), &st) != 0)
        return s;
    s.exists = true;
    s.ino = st.st_ino;
    s.size = st.st_size;
    s.mtimeNs = (long long)st.st_mtim.tv_sec * 1000000000LL + st.st_mtim.tv_nsec;
    return s;
}

void WebStorageSync::watch(const std::string& path) {
    m_path = path;
    m_seen = look();
}

void WebStorageSync::afterFrame() {
    Seen now = look();
    if (now == m_seen)
        return;
    m_seen = now;
    EM_ASM(if (Module.dfSyncSave) Module.dfSyncSave());
}
