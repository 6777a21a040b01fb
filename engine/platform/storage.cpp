/*
 * Finds the data folder and reads, replaces and removes files in it so that an interrupted write
 * leaves the old file or the new one, not a mixture. WriteFileAtomic drives the helpers:
 * WriteNewFile makes a flushed temporary file, KeepBackup sets the old one aside, a rename puts
 * the new one in place and SyncFolder makes that last. These steps first ask Injected, so tests
 * can make them fail, and Fail records the reason in a StorageError. The folder override, the
 * fault hook and the lock are process-wide state without a mutex.
 */
#include "engine/platform/storage.h"

#include <algorithm>
#include <atomic>
#include <cctype>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include "engine/platform/log.h"

namespace fs = std::filesystem;

namespace engine {

namespace {
// A static inside a function is built at first use, so the folder can be asked for while other
// files' globals are still being set up. Empty means no override.
fs::path& Override() {
    static fs::path p;
    return p;
}

Storage::FaultHook& Hook() {
    static Storage::FaultHook hook;
    return hook;
}

// -1 while this process holds no lock. Set and cleared together with g_lockDir, which remembers
// the folder the lock belongs to, since SetDataDir may change DataDir() later.
int g_lockFd = -1;
fs::path g_lockDir;

const char* StepText(StorageStep step) {
    switch (step) {
    case StorageStep::Create: return "the temporary file could not be created";
    case StorageStep::Write: return "the file could not be written";
    case StorageStep::Sync: return "the file could not be flushed to disk";
    case StorageStep::Close: return "the file could not be closed";
    case StorageStep::Link:
    case StorageStep::Copy: return "the backup could not be kept";
    case StorageStep::Rename: return "the file could not be replaced";
    case StorageStep::SyncFolder: return "the folder could not be flushed to disk";
    case StorageStep::Remove: return "the file could not be removed";
    case StorageStep::Read: return "the file could not be read";
    }
    return "storage failure";
}

// Runs the fault hook before a step; the injected errno, or 0.
int Injected(StorageStep step, const fs::path& path) {
    return Hook() ? Hook()(step, path) : 0;
}

// Returns false in every case, so a caller can record the reason and leave in one statement. `out`
// may be null; an `err` of 0 means the detail alone explains the failure.
bool Fail(StorageError* out, StorageStep step, int err, std::string detail = {}) {
    if (out) *out = StorageError{step, std::error_code(err, std::generic_category()), std::move(detail)};
    return false;
}

// write() may take only part of the data, so the loop goes on from where it stopped. A signal that
// interrupts it (EINTR) is no failure. On false, errno still holds the cause for the caller.
bool WriteAll(int fd, std::string_view data) {
    const char* p = data.data();
    size_t left = data.size();
    while (left > 0) {
        ssize_t n = ::write(fd, p, left);
        if (n < 0) {
            if (errno == EINTR) continue;
            return false;
        }
        p += n;
        left -= static_cast<size_t>(n);
    }
    return true;
}

// A name no other writer uses at the same time; O_EXCL catches the rare clash.
std::string TemporaryName(const fs::path& file) {
    static std::atomic<unsigned> counter{0};
    static const char digits[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789";
    // The process id separates programs, the counter separates calls within one program, and the
    // time separates runs that get the same id. Six base-62 digits keep only part of the mix, so a
    // clash stays possible.
    unsigned long long v = (static_cast<unsigned long long>(::getpid()) << 20) ^ (counter++ * 2654435761u) ^
                           static_cast<unsigned long long>(::time(nullptr));
    std::string name = file.string() + ".tmp-";
    for (int i = 0; i < 6; ++i) {
        name += digits[v % 62];
        v /= 62;
    }
    return name;
}

// Writes a new file whole and flushes it. The mode is 0666 less the umask.
bool WriteNewFile(const std::string& path, std::string_view contents, StorageError* error,
                  StorageStep writeStep = StorageStep::Write) {
    int err = Injected(StorageStep::Create, path);
    int fd = err ? -1 : ::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
    // Nothing is unlinked here: if O_EXCL found the name taken, that file belongs to another
    // writer.
    if (fd < 0) return Fail(error, StorageStep::Create, err ? err : errno);
    StorageStep failed = writeStep;
    err = Injected(writeStep, path);
    if (!err && !WriteAll(fd, contents)) err = errno;
    if (!err) {
        failed = StorageStep::Sync;
        err = Injected(StorageStep::Sync, path);
        if (!err && ::fsync(fd) != 0) err = errno;
    }
    // The descriptor is closed even after an earlier failure or an injected one, so it never
    // leaks. The close result counts because some file systems report a failed write only then,
    // but the first error wins.
    int closeErr = Injected(StorageStep::Close, path);
    if (::close(fd) != 0 && !closeErr) closeErr = errno;
    if (!err && closeErr) {
        failed = StorageStep::Close;
        err = closeErr;
    }
    // A file that is not whole and flushed must not stay under this name. The cause is already in
    // `err`, so unlink() may change errno.
    if (err) {
        ::unlink(path.c_str());
        return Fail(error, failed, err);
    }
    return true;
}

bool SyncFolder(const fs::path& dir, StorageError* error) {
    // The parent path of a bare file name is empty, which open() would refuse; it means the
    // current folder.
    const fs::path d = dir.empty() ? fs::path(".") : dir;
    int err = Injected(StorageStep::SyncFolder, d);
    if (err) return Fail(error, StorageStep::SyncFolder, err);
    int fd = ::open(d.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) return Fail(error, StorageStep::SyncFolder, errno);
    // Some file systems cannot flush a folder at all; that is their normal state, not a failure.
    int rc = ::fsync(fd);
    // Worked out before close(), which may overwrite errno.
    err = rc != 0 && errno != EINVAL && errno != ENOTSUP ? errno : 0;
    ::close(fd);
    return err ? Fail(error, StorageStep::SyncFolder, err) : true;
}

// Errors of link() that mean "this file system keeps no hard links", not "the disk is in trouble".
bool NoHardLinks(int err) {
    // EXDEV (another file system) and EMLINK (too many links to the file) are here too, because a
    // copy works where a link cannot.
    return err == EPERM || err == EOPNOTSUPP || err == ENOTSUP || err == ENOSYS || err == EXDEV || err == EMLINK;
}

// Keeps `file` as `bak` through a temporary name, so a half-made backup never replaces a good one.
bool KeepBackup(const fs::path& file, const fs::path& bak, StorageError* error) {
    // A fixed name, unlike TemporaryName's, so what a killed run left there is removed first;
    // otherwise link() would fail because the name exists. RemoveOrphanTemporaries knows this
    // ending as well.
    const std::string bakTmp = bak.string() + ".tmp";
    ::unlink(bakTmp.c_str());
    int err = Injected(StorageStep::Link, file);
    // A link costs no space and keeps the old contents: the later rename in WriteFileAtomic points
    // the main name at a new file and leaves this one alone.
    if (!err && ::link(file.c_str(), bakTmp.c_str()) != 0) err = errno;
    if (err && NoHardLinks(err)) {
        std::optional<std::string> old = Storage::ReadFile(file);
        if (!old) return Fail(error, StorageStep::Copy, EIO, "the previous file could not be read");
        if (!WriteNewFile(bakTmp, *old, error, StorageStep::Copy)) {
            // WriteNewFile may report Create, Sync or Close, whose texts speak of the main file.
            // Copy makes the message say that the backup failed.
            if (error) error->step = StorageStep::Copy;
            return false;
        }
        err = 0;
    }
    if (err) return Fail(error, StorageStep::Link, err);
    err = Injected(StorageStep::Rename, bak);
    if (!err && ::rename(bakTmp.c_str(), bak.c_str()) != 0) err = errno;
    if (err) {
        ::unlink(bakTmp.c_str());
        // Reported as Link, not Rename, for the same reason: the Rename text would say that the
        // main file could not be replaced.
        return Fail(error, StorageStep::Link, err);
    }
    return true;
}

bool IsRegularFile(const fs::path& p) {
    // lstat() does not follow symbolic links, so a link counts as not regular: it gets no backup
    // and is not removed as an orphan.
    struct stat st {};
    return ::lstat(p.c_str(), &st) == 0 && S_ISREG(st.st_mode);
}

bool EndsWith(std::string_view s, std::string_view tail) {
    return s.size() >= tail.size() && s.substr(s.size() - tail.size()) == tail;
}

// NAME.tmp-XXXXXX as TemporaryName makes it (mkstemp's form too).
bool IsTemporaryName(std::string_view name) {
    auto pos = name.rfind(".tmp-");
    // ".tmp-" and six characters make 11. In "prefs.json.tmp-Ab3xYz" the mark is at 10 of 21
    // characters, which leaves 11. Position 0 is refused because a real name must come before the
    // mark.
    if (pos == std::string_view::npos || pos == 0 || name.size() - pos != 11) return false;
    for (char c : name.substr(pos + 5))
        if (!std::isalnum(static_cast<unsigned char>(c))) return false;
    return true;
}
} // namespace

std::string StorageError::Message() const {
    std::string text = StepText(step);
    // With all three parts: "the file could not be read (larger than 1048576 bytes): File too
    // large". A code of 0 adds no system text.
    if (!detail.empty()) text += " (" + detail + ")";
    if (code) text += ": " + code.message();
    return text;
}

fs::path Storage::DataDir() {
    // Worked out anew at each call, so SetDataDir takes effect at once. A variable that is set but
    // empty counts as not set.
    if (!Override().empty()) return Override();
    if (const char* x = std::getenv("XDG_DATA_HOME"); x && *x) return fs::path(x) / "stallora";
    if (const char* h = std::getenv("HOME"); h && *h) return fs::path(h) / ".local" / "share" / "stallora";
    return fs::path(".") / "stallora-data";
}

void Storage::SetDataDir(fs::path dir) { Override() = std::move(dir); }

bool Storage::EnsureDataDir() {
    std::error_code ec;
    fs::create_directories(DataDir(), ec);
    if (ec) {
        Log::Errorf("cannot create the data folder {}: {}", DataDir().string(), ec.message());
        return false;
    }
    return true;
}

void Storage::SetFaultHook(FaultHook hook) { Hook() = std::move(hook); }

bool Storage::WriteFileAtomic(const fs::path& file, std::string_view contents, bool keepBackup,
                              StorageError* errorOut) {
    StorageError local;
    StorageError* error = errorOut ? errorOut : &local;
    auto failed = [&]() {
        if (!errorOut) Log::Errorf("cannot write {}: {}", file.string(), error->Message());
        return false;
    };
    const std::string tmp = [&] {
        for (int attempt = 0;; ++attempt) {
            std::string name = TemporaryName(file);
            // Nine names are checked; the tenth is returned unchecked, and O_EXCL in WriteNewFile
            // then decides. That ends the loop even if access() keeps finding files.
            if (attempt > 8 || ::access(name.c_str(), F_OK) != 0) return name;
        }
    }();
    // The new contents reach the disk before the backup or the old file is touched, so a full disk
    // costs neither of them.
    if (!WriteNewFile(tmp, contents, error)) return failed();
    if (keepBackup && IsRegularFile(file) && !KeepBackup(file, BackupPath(file), error)) {
        ::unlink(tmp.c_str());
        return failed();
    }
    int err = Injected(StorageStep::Rename, file);
    if (!err && ::rename(tmp.c_str(), file.c_str()) != 0) err = errno;
    if (err) {
        ::unlink(tmp.c_str());
        Fail(error, StorageStep::Rename, err);
        return failed();
    }
    if (!SyncFolder(file.parent_path(), error)) return failed();
    return true;
}

fs::path Storage::BackupPath(const fs::path& file) { return file.string() + ".bak"; }

bool Storage::RemoveFile(const fs::path& file, StorageError* error) {
    int err = Injected(StorageStep::Remove, file);
    // A file already gone still has its folder flushed, so an earlier removal that was not yet on
    // disk becomes lasting.
    if (!err && ::unlink(file.c_str()) != 0 && errno != ENOENT) err = errno;
    if (err) return Fail(error, StorageStep::Remove, err);
    return SyncFolder(file.parent_path(), error);
}

std::optional<std::string> Storage::ReadFile(const fs::path& file) {
    StorageError error;
    std::optional<std::string> text = ReadRegularFile(file, kMaxReadBytes, &error);
    // A missing file is an answer callers expect; anything else is worth a line.
    if (!text && error.code != std::errc::no_such_file_or_directory && error.code != std::errc::not_a_directory)
        Log::Warningf("{} cannot be read: {}", file.string(), error.Message());
    return text;
}

std::optional<std::string> Storage::ReadRegularFile(const fs::path& file, size_t maxBytes, StorageError* error) {
    int err = Injected(StorageStep::Read, file);
    // Non-blocking, so that opening a pipe with no writer returns at once instead of waiting.
    int fd = err ? -1 : ::open(file.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY);
    if (fd < 0) {
        Fail(error, StorageStep::Read, err ? err : errno);
        return std::nullopt;
    }
    struct stat st {};
    std::optional<std::string> out;
    // The checks use the open descriptor, not the path, so they concern the very file that is read
    // below, even if the name is given to another file meanwhile.
    if (::fstat(fd, &st) != 0) {
        Fail(error, StorageStep::Read, errno);
    } else if (!S_ISREG(st.st_mode)) {
        Fail(error, StorageStep::Read, 0, "it is not a regular file");
    } else if (static_cast<unsigned long long>(st.st_size) > maxBytes) {
        Fail(error, StorageStep::Read, EFBIG, "larger than " + std::to_string(maxBytes) + " bytes");
    } else {
        std::string data(static_cast<size_t>(st.st_size), '\0');
        size_t got = 0;
        // The file may grow while it is read; one byte past the limit is enough to tell.
        for (;;) {
            if (got == data.size()) {
                if (data.size() > maxBytes) break;
                // With the buffer full, grow by up to 4096 bytes but never past maxBytes + 1. A
                // file of exactly maxBytes gets one spare byte, reads 0 into it and is accepted;
                // if that byte fills, the file is too large.
                data.resize(std::min(maxBytes + 1, data.size() + 4096));
            }
            ssize_t n = ::read(fd, data.data() + got, data.size() - got);
            if (n < 0 && errno == EINTR) continue;
            if (n < 0) {
                err = errno;
                break;
            }
            if (n == 0) break;
            got += static_cast<size_t>(n);
        }
        if (err)
            Fail(error, StorageStep::Read, err);
        else if (got > maxBytes)
            Fail(error, StorageStep::Read, EFBIG, "larger than " + std::to_string(maxBytes) + " bytes");
        else {
            data.resize(got);
            out = std::move(data);
        }
    }
    ::close(fd);
    return out;
}

int Storage::RemoveOrphanTemporaries(const fs::path& dir) {
    std::error_code ec;
    int removed = 0;
    // The error_code forms do not throw: a missing folder ends the loop before it starts and gives
    // 0. Subfolders are not searched.
    for (fs::directory_iterator it(dir, ec), end; !ec && it != end; it.increment(ec)) {
        const std::string name = it->path().filename().string();
        if (!(IsTemporaryName(name) || EndsWith(name, ".bak.tmp")) || !IsRegularFile(it->path())) continue;
        if (::unlink(it->path().c_str()) == 0) {
            Log::Infof("removed {}, left behind by an interrupted write", it->path().string());
            ++removed;
        }
    }
    return removed;
}

bool Storage::LockDataDir(std::string* error) {
    // Opening the file again would not do: flock() locks belong to each separate open, so this
    // process would be refused by its own lock.
    if (g_lockFd >= 0 && g_lockDir == DataDir()) return true;
    UnlockDataDir();
    // The folder must exist already, since open() makes only the file; without it the call returns
    // false.
    const fs::path file = DataDir() / "stallora.lock";
    int fd = -1;
    if (int injected = Injected(StorageStep::Create, file))
        errno = injected;
    else
        fd = ::open(file.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0666);
    int err = fd < 0 ? errno : 0;
    // A read-only folder (or disk) still locks through a lock file that is already there.
    if (fd < 0 && (err == EROFS || err == EACCES || err == EPERM)) {
        fd = ::open(file.c_str(), O_RDONLY | O_CLOEXEC);
        // When there is no lock file either, the first error is kept, so the test below still sees
        // a read-only folder and not ENOENT.
        if (fd < 0 && errno != ENOENT) err = errno;
    }
    if (fd < 0) {
        if (err == EROFS || err == EACCES || err == EPERM) {
            // Nothing can be written there anyway: the game plays on, and each failed save says so.
            Log::Warningf("the data folder {} is read-only ({}); playing without the lock, and saves will fail",
                          DataDir().string(), std::strerror(err));
            return true;
        }
        if (error) *error = "the lock file " + file.string() + " cannot be opened: " + std::strerror(err);
        return false;
    }
    if (::flock(fd, LOCK_EX | LOCK_NB) != 0) {
        err = errno;
        ::close(fd);
        // Only EWOULDBLOCK means that somebody else holds the lock. After other errors the call
        // returns true with g_lockFd still -1, so a later call tries again.
        if (err == EWOULDBLOCK) {
            if (error) *error = "another Stallora program is using the data folder " + DataDir().string();
            return false;
        }
        Log::Warningf("the data folder {} cannot be locked ({}); going on without the lock",
                      DataDir().string(), std::strerror(err));
        return true;
    }
    g_lockFd = fd;
    g_lockDir = DataDir();
    return true;
}

void Storage::UnlockDataDir() {
    if (g_lockFd < 0) return;
    ::close(g_lockFd);
    g_lockFd = -1;
    g_lockDir.clear();
}

fs::path Storage::CacheDir(std::string_view kind) { return DataDir() / "cache" / std::string(kind); }

bool Storage::EnsureCacheDir(std::string_view kind) {
    std::error_code ec;
    fs::create_directories(CacheDir(kind), ec);
    if (ec) {
        Log::Errorf("cannot create the cache folder {}: {}", CacheDir(kind).string(), ec.message());
        return false;
    }
    return true;
}

bool Storage::IsSafeCacheName(std::string_view name) {
    // Five characters is the shortest possible name, such as "a.png".
    if (name.size() < 5 || name.size() > kMaxCacheName || name.front() == '.') return false;
    if (name.find("..") != std::string_view::npos) return false;
    // Spelled-out ranges do not depend on the locale. '/' is not among them, so "a/b.png" is
    // refused and the name cannot lead into another folder.
    for (char c : name) {
        bool ok = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_' ||
                  c == '-' || c == '.';
        if (!ok) return false;
    }
    return name.ends_with(".png") || name.ends_with(".jpg");
}

std::optional<fs::path> Storage::CachePath(std::string_view kind, std::string_view name) {
    if (!IsSafeCacheName(name)) {
        // The name is not printed as it came: it may hold control characters.
        Log::Warningf("refusing the cache file name of {} characters from the {} data", name.size(), kind);
        return std::nullopt;
    }
    return CacheDir(kind) / std::string(name);
}

} // namespace engine
