#pragma once
// The save in a browser: the store's file lives in a folder that the page mounts on IndexedDB
// (IDBFS) and loads before the game starts (pre.js). The file is replaced atomically as on the
// desktop; after each replacement the folder is written back to IndexedDB. One tab holds the save
// (pre.js takes a Web Lock, or asks over a BroadcastChannel where there are none); another tab
// plays read-only, as a second copy of the game does on the desktop.
#include "engine/core/posix_file_storage.hpp"
#include <string>

class IndexedDbStorage : public df::StoreStorage {
  public:
    static constexpr const char* kFolder = "/save"; // mounted by the page's pre-js
    IndexedDbStorage() : m_file(std::string(kFolder) + "/store.txt") {}
    std::string name() const override { return m_file.name(); }
    bool lock(std::string& why) override;
    ReadStatus read(std::string& text, std::string& why) override { return m_file.read(text, why); }
    bool write(const std::string& text, std::string& why) override;
    bool keepCopy(const std::string& text, std::string& where, std::string& why) override;

  private:
    df::PosixFileStorage m_file;
};
