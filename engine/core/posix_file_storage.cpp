#include "engine/core/posix_file_storage.hpp"
#include <cerrno>
#include <charconv>
#include <csignal>
#include <cstring>
#include <dirent.h>
#include <fcntl.h>
#include <fstream>
#include <sstream>
#include <sys/stat.h>
#include <unistd.h>

namespace df {

namespace {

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

// A process killed mid-write leaves its "<file>.tmp-<pid>" behind; remove those of dead processes.
void removeStaleTemporaries(const std::string& path) {
    const auto slash = path.find_last_of('/');
    const std::string folder = folderOf(path);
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

PosixFileStorage::PosixFileStorage(std::string path) : m_path(std::move(path)) {}

StoreStorage::ReadStatus PosixFileStorage::read(std::string& text, std::string& why) {
    text.clear();
    if (m_path.empty())
        return ReadStatus::Missing;
    removeStaleTemporaries(m_path);
    std::ifstream in(m_path, std::ios::binary);
    if (!in) {
        if (errno == ENOENT)
            return ReadStatus::Missing;
        why = std::strerror(errno);
        return ReadStatus::Unreadable;
    }
    std::stringstream ss;
    ss << in.rdbuf();
    text = ss.str();
    return ReadStatus::Ok;
}

bool PosixFileStorage::write(const std::string& text, std::string& why) {
    if (m_path.empty()) {
        why = "no file";
        return false;
    }
    auto step = [this](const char* name) { return !m_faultHook || m_faultHook(name); };
    auto fail = [&why](const char* what) {
        why = std::string(what) + ": " + std::strerror(errno);
        return false;
    };

    const std::string folder = folderOf(m_path);
    if (!makeFolders(folder))
        return fail("cannot make the folder");
    const std::string tmp = m_path + ".tmp-" + std::to_string(getpid());
    const int fd = ::open(tmp.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    if (fd < 0)
        return fail("cannot create a temporary file");
    auto abandon = [&](const char* what) {
        const int saved = errno;
        ::close(fd);
        ::unlink(tmp.c_str());
        errno = saved;
        return fail(what);
    };
    if (!step("write")) {
        // As a crash mid-write would: half the bytes in the temporary file, the real file untouched.
        writeAll(fd, text.data(), text.size() / 2);
        errno = EIO;
        return abandon("write");
    }
    if (!writeAll(fd, text.data(), text.size()))
        return abandon("write");
    if (!step("fsync")) {
        errno = EIO;
        return abandon("fsync");
    }
    if (::fsync(fd) != 0)
        return abandon("fsync");
    if (::close(fd) != 0) {
        const int saved = errno;
        ::unlink(tmp.c_str());
        errno = saved;
        return fail("close");
    }
    const bool renamed = step("rename") ? ::rename(tmp.c_str(), m_path.c_str()) == 0 : (errno = EIO, false);
    if (!renamed) {
        const int saved = errno;
        ::unlink(tmp.c_str());
        errno = saved;
        return fail("rename");
    }
    // The new file is in place; syncing the folder makes the rename itself durable.
    if (!step("dirsync")) {
        errno = EIO;
        return fail("fsync of the folder");
    }
    const int dfd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (dfd < 0)
        return fail("cannot open the folder");
    const bool synced = ::fsync(dfd) == 0;
    const int saved = errno;
    ::close(dfd);
    errno = saved;
    return synced || fail("fsync of the folder");
}

} // namespace df
