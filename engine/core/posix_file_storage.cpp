#include "engine/core/posix_file_storage.hpp"
#include "engine/core/file_storage.hpp"
#include <cerrno>
#include <charconv>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <dirent.h>
#include <fcntl.h>
#include <pwd.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

namespace df {

namespace {

// "saves/a.txt" gives "saves", "a.txt" gives "." and "/a.txt" gives "/", so the result can be
// opened as a folder in all three cases.
std::string folderOf(const std::string& path) {
    const auto slash = path.find_last_of('/');
    if (slash == std::string::npos)
        return ".";
    if (slash == 0)
        return "/";
    return path.substr(0, slash);
}

// Makes the missing parents first by calling itself on the folder above; the recursion ends at
// ".", "/" or a folder that exists. A path that exists but is not a folder fails.
bool makeFolders(const std::string& folder) {
    if (folder.empty() || folder == "." || folder == "/")
        return true;
    struct stat st {};
    if (stat(folder.c_str(), &st) == 0)
        return S_ISDIR(st.st_mode);
    if (!makeFolders(folderOf(folder)))
        return false;
    // EEXIST counts as success because another process may make the folder between the stat above
    // and this call.
    return mkdir(folder.c_str(), 0755) == 0 || errno == EEXIST;
}

// write() may take fewer bytes than asked, so the loop moves on by what was taken and repeats
// until nothing is left. An interrupted call is simply tried again.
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
        // The rest of the name must be one positive number to its last character, so
        // "a.txt.tmp-12x" is left alone. This process's own temporary file is skipped as well.
        if (ec != std::errc() || ptr != last || pid <= 0 || pid == long(getpid()))
            continue;
        // Signal 0 sends nothing and just tests whether the process exists. A refusal with EPERM
        // means it is alive under another user, so ESRCH alone permits the removal.
        if (kill(pid_t(pid), 0) == -1 && errno == ESRCH)
            ::unlink((folder + "/" + name).c_str());
    }
    closedir(dir);
}

// Follows a chain of symbolic links to the file it names (which need not exist yet). A loop
// stops after a bound and is left for open() to report.
std::string followLinks(const std::string& path) {
    std::string p = path;
    for (int hop = 0; hop < 40; ++hop) {
        struct stat st {};
        if (lstat(p.c_str(), &st) != 0 || !S_ISLNK(st.st_mode))
            return p;
        char buf[4096];
        const ssize_t n = readlink(p.c_str(), buf, sizeof buf);
        // readlink() cuts a long target without an error, so a completely filled buffer is treated
        // as unusable and the path so far is kept.
        if (n <= 0 || std::size_t(n) >= sizeof buf)
            return p;
        const std::string link(buf, std::size_t(n));
        // A relative link counts from the folder that holds the link: "/home/save" pointing to
        // "data/s" becomes "/home/data/s".
        p = link[0] == '/' ? link : folderOf(p) + "/" + link;
    }
    return p;
}

const char* kindOf(mode_t mode) {
    if (S_ISDIR(mode))
        return "a folder";
    if (S_ISFIFO(mode))
        return "a FIFO";
    if (S_ISCHR(mode) || S_ISBLK(mode))
        return "a device";
    if (S_ISSOCK(mode))
        return "a socket";
    return "not a regular file";
}

bool isFolder(const std::string& path) {
    struct stat st {};
    return stat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

std::string modeText(mode_t mode) {
    char buf[8];
    std::snprintf(buf, sizeof buf, "%04o", unsigned(mode & 07777));
    return buf;
}

// Writes all of `text` to a new file at `path` (never over one) and syncs it.
bool writeNewFile(const std::string& path, const std::string& text, mode_t mode) {
    const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC | O_NOCTTY, mode);
    if (fd < 0)
        return false;
    const bool written = writeAll(fd, text.data(), text.size()) && ::fsync(fd) == 0;
    int saved = errno;
    const bool closed = ::close(fd) == 0;
    if (written && !closed)
        saved = errno;
    if (written && closed)
        return true;
    ::unlink(path.c_str());
    errno = saved;
    return false;
}

bool syncFolder(const std::string& folder) {
    const int dfd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (dfd < 0)
        return false;
    const bool synced = ::fsync(dfd) == 0;
    const int saved = errno;
    ::close(dfd);
    errno = saved;
    return synced;
}

} // namespace

PosixFileStorage::PosixFileStorage(std::string path, bool makeFolder)
    : FileStorageRules(std::move(path), makeFolder), m_target(m_path.empty() ? m_path : followLinks(m_path)) {
}

bool PosixFileStorage::mayMakeFilesBeside() {
    if (m_target.empty())
        return false;
    struct stat st {};
    if (stat(m_target.c_str(), &st) == 0)
        return S_ISREG(st.st_mode); // a device, a folder, "/": read() refuses it, nothing goes beside
    const std::string folder = folderOf(m_target);
    if (isFolder(folder))
        return true;
    return m_makeFolder && makeFolders(folder);
}

PosixFileStorage::~PosixFileStorage() {
    // Closing the descriptor gives up the flock, so the lock lasts as long as this object.
    if (m_lockFd >= 0)
        ::close(m_lockFd);
}

bool PosixFileStorage::lock(std::string& why) {
    if (m_lockFd >= 0 || !mayMakeFilesBeside())
        return true; // read() says why nothing can be saved there
    const std::string lockPath = m_target + ".lock";
    int fd = ::open(lockPath.c_str(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOCTTY, 0644);
    if (fd < 0)
        fd = ::open(lockPath.c_str(), O_RDONLY | O_CLOEXEC | O_NOCTTY);
    // No lock file can be made where no save can be written either; the first write says so.
    if (fd < 0)
        return true;
    if (::flock(fd, LOCK_EX | LOCK_NB) != 0) {
        if (errno != EWOULDBLOCK) {
            ::close(fd); // a filesystem without locks: run as before
            return true;
        }
        char buf[32] = {};
        const ssize_t n = ::pread(fd, buf, sizeof buf - 1, 0);
        long pid = 0;
        if (n > 0)
            std::from_chars(buf, buf + n, pid);
        if (pid == long(getpid()))
            why = "already open in this process";
        else
            why = "in use by another copy of the game" +
                  (pid > 0 ? " (process " + std::to_string(pid) + ")" : "");
        ::close(fd);
        return false;
    }
    // The holder's process id, for the other copy's message.
    const std::string pid = std::to_string(getpid()) + "\n";
    if (::ftruncate(fd, 0) == 0 && ::pwrite(fd, pid.data(), pid.size(), 0) < 0) {
        // Only the message loses its process id.
    }
    m_lockFd = fd;
    return true;
}

StoreStorage::ReadStatus PosixFileStorage::read(std::string& text, std::string& why) {
    text.clear();
    if (m_target.empty())
        return ReadStatus::Missing;
    removeStaleTemporaries(m_target);
    // O_NONBLOCK: opening a FIFO must not wait for a writer.
    const int fd = ::open(m_target.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY);
    if (fd < 0) {
        if (errno == ENOENT) {
            const std::string folder = folderOf(m_target);
            if (m_makeFolder || isFolder(folder))
                return ReadStatus::Missing;
            // The user named a place that is not there: making it would scatter folders over a
            // typing mistake, and saving nowhere else is the only honest answer.
            why = "its folder " + folder + " does not exist";
            return ReadStatus::ReadOnly;
        }
        why = std::strerror(errno);
        return ReadStatus::Unreadable;
    }
    auto refuse = [&](std::string what) {
        ::close(fd);
        why = std::move(what);
        return ReadStatus::Unreadable;
    };
    struct stat st {};
    if (::fstat(fd, &st) != 0)
        return refuse(std::strerror(errno));
    if (!S_ISREG(st.st_mode))
        return refuse(std::string("it is ") + kindOf(st.st_mode) + ", not a file");
    const std::string tooBig = "larger than " + std::to_string(kMaxBytes >> 20) + " MiB";
    if (std::size_t(st.st_size) > kMaxBytes)
        return refuse(tooBig);
    // The size may change while reading; never take more than the cap.
    char buf[16384];
    for (;;) {
        const ssize_t n = ::read(fd, buf, sizeof buf);
        if (n < 0) {
            if (errno == EINTR)
                continue;
            text.clear();
            return refuse(std::strerror(errno));
        }
        if (n == 0)
            break;
        text.append(buf, std::size_t(n));
        if (text.size() > kMaxBytes) {
            text.clear();
            return refuse(tooBig);
        }
    }
    ::close(fd);
    if (!(st.st_mode & S_IWUSR)) {
        why = "it is write-protected (mode " + modeText(st.st_mode) + ")";
        return ReadStatus::ReadOnly;
    }
    return ReadStatus::Ok;
}

bool PosixFileStorage::write(const std::string& text, std::string& why) {
    if (m_target.empty()) {
        why = "no file";
        return false;
    }
    auto step = [this](const char* name) { return stepAllowed(name); };
    auto fail = [&why](const char* what) {
        why = std::string(what) + ": " + std::strerror(errno);
        return false;
    };

    const std::string folder = folderOf(m_target);
    struct stat old {};
    const bool replacing = stat(m_target.c_str(), &old) == 0;
    if (replacing && !S_ISREG(old.st_mode)) {
        why = std::string("it is ") + kindOf(old.st_mode) + ", not a file";
        return false;
    }
    if (!mayMakeFilesBeside()) {
        errno = ENOENT;
        return fail(m_makeFolder ? "cannot make the folder" : "the folder does not exist");
    }
    const std::string tmp = m_target + ".tmp-" + std::to_string(getpid());
    const int fd = ::open(tmp.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    if (fd < 0)
        return fail("cannot create a temporary file");
    if (replacing) {
        // The new file is the old one's successor: the same permissions, and the same owner where
        // this process may give it (root saving a user's file); chown first, as it clears set-id bits.
        if ((old.st_uid != geteuid() || old.st_gid != getegid()) &&
            ::fchown(fd, old.st_uid, old.st_gid) != 0) {
            // Not allowed to: the file stays this user's, as any file it writes.
        }
        if (::fchmod(fd, old.st_mode & 07777) != 0) {
            ::close(fd);
            ::unlink(tmp.c_str());
            return fail("cannot keep the file's permissions");
        }
    }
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
    const bool renamed = step("rename") ? ::rename(tmp.c_str(), m_target.c_str()) == 0 : (errno = EIO, false);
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
    return syncFolder(folder) || fail("fsync of the folder");
}

bool PosixFileStorage::keepCopy(const std::string& text, std::string& where, std::string& why) {
    struct stat st {};
    if (m_target.empty() || stat(m_target.c_str(), &st) != 0 || !S_ISREG(st.st_mode)) {
        why = "there is no file to copy";
        return false;
    }
    auto writeNew = [&](const std::string& path, std::string& failure) {
        if (writeNewFile(path, text, st.st_mode & 0666)) {
            if (syncFolder(folderOf(m_target)))
                return NewFile::Written;
            failure = std::string("fsync of the folder: ") + std::strerror(errno);
            return NewFile::Failed;
        }
        if (errno == EEXIST)
            return NewFile::NameTaken;
        failure = "cannot write " + path + ": " + std::strerror(errno);
        return NewFile::Failed;
    };
    return writeUnderFreeName(damagedCopyName(m_target, std::time(nullptr)), writeNew, where, why);
}

std::unique_ptr<StoreStorage> makeFileStorage(const std::string& path, bool makeFolder) {
    return std::make_unique<PosixFileStorage>(path, makeFolder);
}

std::string platformDataFolder() {
    if (const char* x = std::getenv("XDG_DATA_HOME"); x && *x == '/')
        return std::string(x) + "/deepfeast";
    const char* home = std::getenv("HOME");
    if (!home || !*home) {
        if (const passwd* pw = getpwuid(getuid()); pw && pw->pw_dir)
            home = pw->pw_dir;
    }
    if (home && *home)
        return std::string(home) + "/.local/share/deepfeast";
    return {};
}

} // namespace df
