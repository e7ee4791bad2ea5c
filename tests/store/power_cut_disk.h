// A disk that can lose its power, for the store tests: an SQLite VFS that passes every call to
// the default one and remembers, for each file, what it held when it was last synced. A power
// cut keeps exactly that: `image()` writes every file as the disk would hold it after one, into
// another folder, where the store can be opened. Writes that were never synced are gone there;
// a file never synced at all is there but empty.
#pragma once

#include <sqlite3.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <map>
#include <string>

namespace sk::test {

class PowerCutDisk {
public:
    // Becomes the default VFS while it lives, so that the store's own open goes through it.
    PowerCutDisk() {
        real_ = sqlite3_vfs_find(nullptr);
        vfs_ = *real_;
        vfs_.szOsFile = int(sizeof(File)) + real_->szOsFile;
        vfs_.zName = "power-cut-disk";
        vfs_.pAppData = this;
        vfs_.xOpen = &PowerCutDisk::open;
        vfs_.xDelete = &PowerCutDisk::remove;
        sqlite3_vfs_register(&vfs_, 1);
    }
    ~PowerCutDisk() {
        sqlite3_vfs_unregister(&vfs_);
        sqlite3_vfs_register(real_, 1);
    }
    PowerCutDisk(const PowerCutDisk&) = delete;
    PowerCutDisk& operator=(const PowerCutDisk&) = delete;

    // Every file of folder `from` this disk has seen, as a power cut now would leave it,
    // written under folder `to` by its own name.
    void image(const std::filesystem::path& from, const std::filesystem::path& to) const {
        std::filesystem::create_directories(to);
        for (const auto& [path, bytes] : synced_) {
            if (std::filesystem::path(path).parent_path() != from) continue;
            std::ofstream out(to / std::filesystem::path(path).filename(), std::ios::binary | std::ios::trunc);
            out.write(bytes.data(), std::streamsize(bytes.size()));
        }
    }

    // How often a file whose name ends with `suffix` was synced.
    int syncs_of(const std::string& suffix) const {
        int n = 0;
        for (const auto& [path, count] : syncs_)
            if (path.size() >= suffix.size() && path.compare(path.size() - suffix.size(), suffix.size(), suffix) == 0)
                n += count;
        return n;
    }

private:
    struct File {
        sqlite3_file base;
        sqlite3_file* real;
        PowerCutDisk* disk;
        char path[1024];
    };
    static sqlite3_file* real(sqlite3_file* f) { return reinterpret_cast<File*>(f)->real; }

    static int open(sqlite3_vfs* vfs, const char* name, sqlite3_file* file, int flags, int* out_flags) {
        auto* disk = static_cast<PowerCutDisk*>(vfs->pAppData);
        auto* f = reinterpret_cast<File*>(file);
        f->base.pMethods = nullptr;
        f->real = reinterpret_cast<sqlite3_file*>(f + 1);
        f->disk = disk;
        f->path[0] = '\0';
        if (name) std::strncat(f->path, name, sizeof f->path - 1);
        const int rc = disk->real_->xOpen(disk->real_, name, f->real, flags, out_flags);
        if (rc != SQLITE_OK) return rc;
        // A file first seen here was on the disk before: as good as synced.
        if (name) disk->synced_.emplace(f->path, read_all(f->real));
        disk->methods_ = *f->real->pMethods;
        disk->methods_.xClose = [](sqlite3_file* x) {
            const int r = real(x)->pMethods->xClose(real(x));
            x->pMethods = nullptr;
            return r;
        };
        disk->methods_.xRead = [](sqlite3_file* x, void* b, int n, sqlite3_int64 o) {
            return real(x)->pMethods->xRead(real(x), b, n, o);
        };
        disk->methods_.xWrite = [](sqlite3_file* x, const void* b, int n, sqlite3_int64 o) {
            return real(x)->pMethods->xWrite(real(x), b, n, o);
        };
        disk->methods_.xTruncate = [](sqlite3_file* x, sqlite3_int64 n) {
            return real(x)->pMethods->xTruncate(real(x), n);
        };
        disk->methods_.xSync = [](sqlite3_file* x, int how) {
            const int r = real(x)->pMethods->xSync(real(x), how);
            auto* self = reinterpret_cast<File*>(x);
            if (r == SQLITE_OK && self->path[0]) {
                self->disk->synced_[self->path] = read_all(self->real);
                ++self->disk->syncs_[self->path];
            }
            return r;
        };
        disk->methods_.xFileSize = [](sqlite3_file* x, sqlite3_int64* n) {
            return real(x)->pMethods->xFileSize(real(x), n);
        };
        disk->methods_.xLock = [](sqlite3_file* x, int l) { return real(x)->pMethods->xLock(real(x), l); };
        disk->methods_.xUnlock = [](sqlite3_file* x, int l) { return real(x)->pMethods->xUnlock(real(x), l); };
        disk->methods_.xCheckReservedLock = [](sqlite3_file* x, int* o) {
            return real(x)->pMethods->xCheckReservedLock(real(x), o);
        };
        disk->methods_.xFileControl = [](sqlite3_file* x, int op, void* a) {
            return real(x)->pMethods->xFileControl(real(x), op, a);
        };
        disk->methods_.xSectorSize = [](sqlite3_file* x) { return real(x)->pMethods->xSectorSize(real(x)); };
        disk->methods_.xDeviceCharacteristics = [](sqlite3_file* x) {
            return real(x)->pMethods->xDeviceCharacteristics(real(x));
        };
        if (disk->methods_.iVersion >= 2) {
            disk->methods_.xShmMap = [](sqlite3_file* x, int i, int s, int e, void volatile** p) {
                return real(x)->pMethods->xShmMap(real(x), i, s, e, p);
            };
            disk->methods_.xShmLock = [](sqlite3_file* x, int o, int n, int fl) {
                return real(x)->pMethods->xShmLock(real(x), o, n, fl);
            };
            disk->methods_.xShmBarrier = [](sqlite3_file* x) { real(x)->pMethods->xShmBarrier(real(x)); };
            disk->methods_.xShmUnmap = [](sqlite3_file* x, int d) { return real(x)->pMethods->xShmUnmap(real(x), d); };
        }
        if (disk->methods_.iVersion >= 3) {
            disk->methods_.xFetch = [](sqlite3_file* x, sqlite3_int64 o, int n, void** p) {
                return real(x)->pMethods->xFetch(real(x), o, n, p);
            };
            disk->methods_.xUnfetch = [](sqlite3_file* x, sqlite3_int64 o, void* p) {
                return real(x)->pMethods->xUnfetch(real(x), o, p);
            };
        }
        f->base.pMethods = &disk->methods_;
        return SQLITE_OK;
    }

    static int remove(sqlite3_vfs* vfs, const char* name, int sync_dir) {
        auto* disk = static_cast<PowerCutDisk*>(vfs->pAppData);
        disk->synced_.erase(name);
        return disk->real_->xDelete(disk->real_, name, sync_dir);
    }

    static std::string read_all(sqlite3_file* f) {
        sqlite3_int64 size = 0;
        if (f->pMethods->xFileSize(f, &size) != SQLITE_OK || size <= 0) return {};
        std::string bytes(std::size_t(size), '\0');
        if (f->pMethods->xRead(f, bytes.data(), int(size), 0) != SQLITE_OK) return {};
        return bytes;
    }

    sqlite3_vfs* real_ = nullptr;
    sqlite3_vfs vfs_{};
    sqlite3_io_methods methods_{};
    std::map<std::string, std::string> synced_;  // file -> what it held at its last sync
    std::map<std::string, int> syncs_;
};

}  // namespace sk::test
