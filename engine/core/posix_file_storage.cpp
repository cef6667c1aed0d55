/*
 * Stores text in one file so that a reader sees either the old contents or the new, and keeps a
 * second copy of the program off that file. The constructor settles the real path behind symbolic
 * links, and locking, reading and writing then all work from that path. Writing goes through a
 * temporary file named after the process id, and reading clears away such files when their process
 * is gone. Failures come back as a status plus a reason text. An empty path turns storage off:
 * locking succeeds, reading reports a missing file and writing fails.
 */
#include "engine/core/posix_file_storage.hpp"
#include <cerrno>
#include <charconv>
#include <csignal>
#include <cstring>
#include <dirent.h>
#include <fcntl.h>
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

} // namespace

// m_path is declared before m_target, so it already holds the moved string when the links are
// followed.
PosixFileStorage::PosixFileStorage(std::string path)
    : m_path(std::move(path)), m_target(m_path.empty() ? m_path : followLinks(m_path)) {}

PosixFileStorage::~PosixFileStorage() {
    // Closing the descriptor gives up the flock, so the lock lasts as long as this object.
    if (m_lockFd >= 0)
        ::close(m_lockFd);
}

bool PosixFileStorage::lock(std::string& why) {
    if (m_target.empty() || m_lockFd >= 0)
        return true;
    const std::string lockPath = m_target + ".lock";
    makeFolders(folderOf(m_target));
    int fd = ::open(lockPath.c_str(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOCTTY, 0644);
    if (fd < 0)
        fd = ::open(lockPath.c_str(), O_RDONLY | O_CLOEXEC | O_NOCTTY);
    // No lock file can be made where no save can be written either; the first write says so.
    if (fd < 0)
        return true;
    // LOCK_NB makes a held lock fail at once with EWOULDBLOCK instead of waiting for the holder.
    // An flock belongs to the opened file, not to the process, so a second storage object in this
    // process is turned away too; the process id check below tells that case apart.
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
    // Truncating first keeps digits of a longer, older process id from trailing the new one.
    if (::ftruncate(fd, 0) == 0 && ::pwrite(fd, pid.data(), pid.size(), 0) < 0) {
        // Only the message loses its process id.
    }
    // The descriptor stays open from here on, since closing it would drop the lock.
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
        // A file that does not exist yet is a normal first start, so it is kept apart from one
        // that exists but cannot be opened.
        if (errno == ENOENT)
            return ReadStatus::Missing;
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
    // The check is made on the open descriptor, so it describes the very file that is read below,
    // even if the path is replaced meanwhile.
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
    return ReadStatus::Ok;
}

bool PosixFileStorage::write(const std::string& text, std::string& why) {
    if (m_target.empty()) {
        why = "no file";
        return false;
    }
    auto step = [this](const char* name) { return !m_faultHook || m_faultHook(name); };
    auto fail = [&why](const char* what) {
        why = std::string(what) + ": " + std::strerror(errno);
        return false;
    };

    const std::string folder = folderOf(m_target);
    if (!makeFolders(folder))
        return fail("cannot make the folder");
    const std::string tmp = m_target + ".tmp-" + std::to_string(getpid());
    const int fd = ::open(tmp.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    if (fd < 0)
        return fail("cannot create a temporary file");
    // close() and unlink() may overwrite errno, so the cause of the failure is saved around them
    // for the message.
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
    // The data must reach the disk before the rename; otherwise a power cut could leave the real
    // name on an empty or partial file.
    if (::fsync(fd) != 0)
        return abandon("fsync");
    if (::close(fd) != 0) {
        const int saved = errno;
        ::unlink(tmp.c_str());
        errno = saved;
        return fail("close");
    }
    // For a step refused by the hook, the comma expression sets errno to EIO and yields false, so
    // both kinds of failure share the clean-up below.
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
    const int dfd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (dfd < 0)
        return fail("cannot open the folder");
    const bool synced = ::fsync(dfd) == 0;
    const int saved = errno;
    ::close(dfd);
    errno = saved;
    // From the rename onwards a false result no longer means that the old contents remain: the new
    // text is in place, but its survival of a power cut is not confirmed.
    return synced || fail("fsync of the folder");
}

} // namespace df
