#include "engine/core/settings_store.hpp"
#include <cerrno>
#include <charconv>
#include <csignal>
#include <cstdint>
#include <cstdlib>
#include <dirent.h>
#include <fcntl.h>
#include <fstream>
#include <pwd.h>
#include <sstream>
#include <sys/stat.h>
#include <unistd.h>

namespace df {

namespace {

std::string trim(const std::string& s) {
    std::size_t b = 0, e = s.size();
    while (b < e && (s[b] == ' ' || s[b] == '\t' || s[b] == '\r'))
        ++b;
    while (e > b && (s[e - 1] == ' ' || s[e - 1] == '\t' || s[e - 1] == '\r'))
        --e;
    return s.substr(b, e - b);
}

bool parseValue(const std::string& text, int& out) {
    if (text.empty())
        return false;
    const char* first = text.data();
    const char* last = text.data() + text.size();
    if (*first == '+')
        ++first; // from_chars takes no plus sign
    if (first == last)
        return false;
    long long v = 0;
    auto [ptr, ec] = std::from_chars(first, last, v, 10);
    if (ec != std::errc() || ptr != last)
        return false;
    if (v < INT32_MIN || v > INT32_MAX)
        return false;
    out = int(v);
    return true;
}

std::string folderOf(const std::string& path) {
    const auto slash = path.find_last_of('/');
    if (slash == std::string::npos)
        return ".";
    if (slash == 0)
        return "/";
    return path.substr(0, slash);
}

bool makeFolders(const std::string& folder) {
    if (folder.empty() || folder == "." || folder == "/")
        return true;
    struct stat st {};
    if (stat(folder.c_str(), &st) == 0)
        return S_ISDIR(st.st_mode);
    if (!makeFolders(folderOf(folder)))
        return false;
    return mkdir(folder.c_str(), 0755) == 0 || errno == EEXIST;
}

bool writeAll(int fd, const char* data, std::size_t size) {
    while (size > 0) {
        const ssize_t n = ::write(fd, data, size);
        if (n < 0) {
            if (errno == EINTR)
                continue;
            return false;
        }
        data += n;
        size -= std::size_t(n);
    }
    return true;
}

} // namespace

namespace {

// A process killed mid-flush leaves its "<file>.tmp-<pid>" behind; remove those of dead processes.
void removeStaleTemporaries(const std::string& path) {
    const auto slash = path.find_last_of('/');
    const std::string folder = slash == std::string::npos ? "." : (slash == 0 ? "/" : path.substr(0, slash));
    const std::string prefix = (slash == std::string::npos ? path : path.substr(slash + 1)) + ".tmp-";
    DIR* dir = opendir(folder.c_str());
    if (!dir)
        return;
    while (dirent* e = readdir(dir)) {
        const std::string name = e->d_name;
        if (name.size() <= prefix.size() || name.compare(0, prefix.size(), prefix) != 0)
            continue;
        long pid = 0;
        const char* first = name.data() + prefix.size();
        const char* last = name.data() + name.size();
        auto [ptr, ec] = std::from_chars(first, last, pid);
        if (ec != std::errc() || ptr != last || pid <= 0 || pid == long(getpid()))
            continue;
        if (kill(pid_t(pid), 0) == -1 && errno == ESRCH)
            ::unlink((folder + "/" + name).c_str());
    }
    closedir(dir);
}

} // namespace

void SettingsStore::open(const std::string& path) {
    m_path = path;
    m_values = readFile(path);
    if (!path.empty())
        removeStaleTemporaries(path);
}

int SettingsStore::getInt(const std::string& key, int defaultValue) const {
    auto it = m_values.find(key);
    return it == m_values.end() ? defaultValue : it->second;
}

bool SettingsStore::setInt(const std::string& key, int value) {
    if (!isValidKey(key))
        return false;
    m_values[key] = value;
    return true;
}

bool SettingsStore::isValidKey(const std::string& key) {
    if (key.empty() || key.size() > 256)
        return false;
    auto alpha = [](char c) { return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || c == '_'; };
    if (!alpha(key[0]))
        return false;
    for (char c : key) {
        if (!alpha(c) && !(c >= '0' && c <= '9'))
            return false;
    }
    return true;
}

std::map<std::string, int> SettingsStore::readFile(const std::string& path) {
    std::map<std::string, int> values;
    std::ifstream in(path, std::ios::binary);
    if (!in)
        return values;
    std::string line;
    while (std::getline(in, line)) {
        const std::string t = trim(line);
        if (t.empty() || t[0] == '#')
            continue;
        const auto eq = t.find('=');
        if (eq == std::string::npos)
            continue;
        const std::string key = trim(t.substr(0, eq));
        const std::string value = trim(t.substr(eq + 1));
        int v = 0;
        if (!isValidKey(key) || !parseValue(value, v))
            continue;
        values[key] = v;
    }
    return values;
}

bool SettingsStore::flush() {
    if (m_path.empty())
        return false;
    auto step = [this](const char* name) { return !m_faultHook || m_faultHook(name); };

    std::string text;
    for (const auto& [k, v] : m_values)
        text += k + "=" + std::to_string(v) + "\n";

    const std::string folder = folderOf(m_path);
    if (!makeFolders(folder))
        return false;
    const std::string tmp = m_path + ".tmp-" + std::to_string(getpid());
    const int fd = ::open(tmp.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    if (fd < 0)
        return false;
    auto abandon = [&] {
        ::close(fd);
        ::unlink(tmp.c_str());
        return false;
    };
    if (!step("write")) {
        // As a crash mid-write would: half the bytes in the temporary file, the real file untouched.
        writeAll(fd, text.data(), text.size() / 2);
        return abandon();
    }
    if (!writeAll(fd, text.data(), text.size()))
        return abandon();
    if (!step("fsync") || ::fsync(fd) != 0)
        return abandon();
    if (::close(fd) != 0) {
        ::unlink(tmp.c_str());
        return false;
    }
    if (!step("rename") || ::rename(tmp.c_str(), m_path.c_str()) != 0) {
        ::unlink(tmp.c_str());
        return false;
    }
    // The new file is in place; syncing the folder makes the rename itself durable.
    if (!step("dirsync"))
        return false;
    const int dfd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (dfd < 0)
        return false;
    const bool synced = ::fsync(dfd) == 0;
    ::close(dfd);
    return synced;
}

std::string SettingsStore::defaultPath() {
    if (const char* s = std::getenv("DEEPFEAST_STORE"); s && *s)
        return s;
    if (const char* x = std::getenv("XDG_DATA_HOME"); x && *x == '/')
        return std::string(x) + "/deepfeast/store.txt";
    const char* home = std::getenv("HOME");
    if (!home || !*home) {
        if (const passwd* pw = getpwuid(getuid()); pw && pw->pw_dir)
            home = pw->pw_dir;
    }
    if (home && *home)
        return std::string(home) + "/.local/share/deepfeast/store.txt";
    return "deepfeast-store.txt";
}

} // namespace df
