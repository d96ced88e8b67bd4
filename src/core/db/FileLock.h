#pragma once

#include <QString>

namespace vf::db {

// Advisory locks on a lock file: every connection to a database holds its lock file shared, and
// an operation that replaces the database file (compaction, restore, archiving) holds it
// exclusive, so it knows that no other program has the file open. Open-file-description locks:
// the kernel drops them with the process, so a killed program leaves nothing locked. Within one
// process the holds of a file share one lock (its connections are one program): a shared hold
// beside the process's own exclusive one is granted, and the process's exclusive hold is refused
// only by another process.
class FileLock {
public:
    enum class Mode { Shared, Exclusive };
    enum class Status {
        Held,
        InUse, // another process holds it in the other mode
        NoLockFile, // the lock file cannot be created (a read-only folder): nothing is held
        Unsupported, // the file system takes no locks: nothing is held
    };

    // Takes the lock on `lockFile` (created owner-only when missing) without waiting.
    static FileLock acquire(const QString& lockFile, Mode mode);

    FileLock() = default;
    FileLock(FileLock&& other) noexcept;
    FileLock& operator=(FileLock&& other) noexcept;
    FileLock(const FileLock&) = delete;
    FileLock& operator=(const FileLock&) = delete;
    ~FileLock();

    // Whether this process holds the lock file in either mode.
    static bool heldHere(const QString& lockFile);

    Status status() const { return m_status; }
    bool held() const { return m_status == Status::Held; }
    void release();

private:
    QString m_key;
    Mode m_mode = Mode::Shared;
    Status m_status = Status::NoLockFile;
};

// The lock file of a database: its path + ".lock".
QString lockFileOf(const QString& databasePath);

// Deletes the lock file of a database file that is gone (an archived copy left) when no program
// holds it.
void removeLockFile(const QString& databasePath);

// Whether the folder of `path` lies on a network or user-space file system (NFS, SMB, sshfs,
// ...), where a lock taken here may not be seen by another computer.
bool onNetworkShare(const QString& path);

} // namespace vf::db
