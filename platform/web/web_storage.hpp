#pragma once
// The save in a browser: the store is an ordinary file in a folder that the page mounts on
// IndexedDB (IDBFS) and loads before the game starts. After a frame in which the store's file
// was replaced (every flush renames a new file over it) the folder is written back to IndexedDB.
#include <string>
#include <sys/stat.h>

class WebStorageSync {
  public:
    static constexpr const char* kFolder = "/save"; // mounted by the page's pre-js
    static std::string storePath() { return std::string(kFolder) + "/store.txt"; }
    void watch(const std::string& path);
    void afterFrame();

  private:
    struct Seen {
        bool exists = false;
        ino_t ino = 0;
        off_t size = 0;
        long long mtimeNs = 0;
        bool operator==(const Seen&) const = default;
    };
    Seen look() const;
    std::string m_path;
    Seen m_seen;
};
