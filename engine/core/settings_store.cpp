#include "engine/core/settings_store.hpp"
#include "engine/core/log.hpp"
#include "engine/core/posix_file_storage.hpp"
#include <charconv>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <pwd.h>
#include <sstream>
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

} // namespace

void SettingsStore::open(const std::string& path) {
    open(std::make_unique<PosixFileStorage>(path));
}

void SettingsStore::open(std::unique_ptr<StoreStorage> storage) {
    // The old storage lets go of its lock first, or reopening the same save would find it held.
    m_storage.reset();
    m_storage = std::move(storage);
    m_path = m_storage ? m_storage->name() : std::string();
    m_values.clear();
    m_readOnly = false;
    m_flushFailureSaid = false;
    m_error.clear();
    if (!m_storage)
        return;
    std::string lockWhy;
    const bool locked = m_storage->lock(lockWhy);
    std::string text, why;
    const StoreStorage::ReadStatus status = m_storage->read(text, why);
    if (status == StoreStorage::ReadStatus::Ok)
        m_values = parse(text);
    if (status == StoreStorage::ReadStatus::Unreadable) {
        // Writing defaults over a save we could not read would lose it; it stays as it is.
        m_readOnly = true;
        report("cannot read the save file " + m_path + " (" + why +
               "); playing with defaults and leaving the file as it is: nothing is saved this run");
    } else if (!locked) {
        m_readOnly = true;
        report("the save file " + m_path + " is " + lockWhy + "; this copy plays but saves nothing");
    }
}

void SettingsStore::report(const std::string& message) {
    m_error = message;
    logWarning(message);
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

std::map<std::string, int> SettingsStore::parse(const std::string& text) {
    std::map<std::string, int> values;
    std::istringstream in(text);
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

std::string SettingsStore::format(const std::map<std::string, int>& values) {
    std::string text;
    for (const auto& [k, v] : values)
        text += k + "=" + std::to_string(v) + "\n";
    return text;
}

std::map<std::string, int> SettingsStore::readFile(const std::string& path) {
    PosixFileStorage file(path);
    std::string text, why;
    if (file.read(text, why) != StoreStorage::ReadStatus::Ok)
        return {};
    return parse(text);
}

std::map<std::string, int> SettingsStore::readBack() const {
    std::string text, why;
    if (!m_storage || m_storage->read(text, why) != StoreStorage::ReadStatus::Ok)
        return {};
    return parse(text);
}

bool SettingsStore::flush() {
    if (!m_storage || m_readOnly)
        return false;
    std::string why;
    if (m_storage->write(format(m_values), why)) {
        if (!m_error.empty()) {
            m_error.clear();
            logWarning("saving to " + m_path + " works again");
        }
        return true;
    }
    const std::string message = "cannot save to " + m_path + " (" + why +
                                "); progress is kept in memory and saving is tried again at each change";
    if (m_flushFailureSaid) {
        m_error = message;
    } else {
        m_flushFailureSaid = true;
        report(message);
    }
    return false;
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
