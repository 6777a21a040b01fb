#include "engine/platform/storage.h"

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <fstream>
#include <sstream>
#include <sys/stat.h>
#include <unistd.h>

#include "engine/platform/log.h"

namespace fs = std::filesystem;

namespace engine {

namespace {
fs::path& Override() {
    static fs::path p;
    return p;
}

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

void SyncDir(const fs::path& dir) {
    int fd = ::open(dir.empty() ? "." : dir.c_str(), O_RDONLY | O_DIRECTORY);
    if (fd >= 0) {
        ::fsync(fd);
        ::close(fd);
    }
}
} // namespace

fs::path Storage::DataDir() {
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

bool Storage::WriteFileAtomic(const fs::path& file, std::string_view contents, bool keepBackup) {
    fs::path dir = file.parent_path();
    std::error_code ec;
    if (!dir.empty()) fs::create_directories(dir, ec);
    std::string tmpl = (file.string() + ".tmp-XXXXXX");
    int fd = ::mkstemp(tmpl.data());
    if (fd < 0) {
        Log::Errorf("cannot write {}: {}", file.string(), std::strerror(errno));
        return false;
    }
    bool ok = WriteAll(fd, contents) && ::fsync(fd) == 0;
    int err = errno;
    ::fchmod(fd, 0644);
    if (::close(fd) != 0 && ok) {
        ok = false;
        err = errno;
    }
    if (!ok) {
        ::unlink(tmpl.c_str());
        Log::Errorf("cannot write {}: {}", file.string(), std::strerror(err));
        return false;
    }
    if (keepBackup && fs::exists(file, ec)) {
        // A hard link keeps the old file as the backup without a window where neither exists.
        fs::path bak = BackupPath(file);
        std::string bakTmp = bak.string() + ".tmp";
        ::unlink(bakTmp.c_str());
        if (::link(file.c_str(), bakTmp.c_str()) == 0) {
            if (::rename(bakTmp.c_str(), bak.c_str()) != 0) ::unlink(bakTmp.c_str());
        } else {
            Log::Warningf("cannot keep a backup of {}: {}", file.string(), std::strerror(errno));
        }
    }
    if (::rename(tmpl.c_str(), file.c_str()) != 0) {
        err = errno;
        ::unlink(tmpl.c_str());
        Log::Errorf("cannot replace {}: {}", file.string(), std::strerror(err));
        return false;
    }
    SyncDir(dir);
    return true;
}

fs::path Storage::BackupPath(const fs::path& file) { return file.string() + ".bak"; }

std::optional<std::string> Storage::ReadFile(const fs::path& file) {
    std::ifstream in(file, std::ios::binary);
    if (!in) return std::nullopt;
    std::stringstream ss;
    ss << in.rdbuf();
    if (in.bad()) return std::nullopt;
    return ss.str();
}

fs::path Storage::CacheDir(std::string_view kind) { return DataDir() / "cache" / std::string(kind); }

bool Storage::IsSafeCacheName(std::string_view name) {
    if (name.size() < 5 || name.size() > kMaxCacheName || name.front() == '.') return false;
    if (name.find("..") != std::string_view::npos) return false;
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
