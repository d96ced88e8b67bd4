/*
 * Counts the holds of this process on each lock file and keeps one kernel lock behind them.
 * acquire opens the file, finds or adds its entry in the registry and raises a count; release
 * lowers it, weakens the kernel lock when only shared holds remain, and closes the descriptor with
 * the last one. Registry and kernel lock change together under one mutex, so the counts and the
 * lock agree across threads.
 */
#include "core/db/FileLock.h"

#include <QFile>
#include <QFileInfo>

#include <cerrno>
#include <map>
#include <mutex>

#include <fcntl.h>
#include <sys/statfs.h>
#include <unistd.h>

namespace vf::db {

namespace {

// One open file description per lock file and process; its kernel lock is shared while only
// shared holds exist, exclusive while one exclusive hold does.
struct Entry {
    int fd = -1;
    // An entry in the registry has at least one hold: release erases it when both counts reach
    // zero.
    int shared = 0;
    int exclusive = 0;
};

std::mutex& registryMutex()
{
    static std::mutex m;
    return m;
}

std::map<QString, Entry>& registry()
{
    static std::map<QString, Entry> r;
    return r;
}

// 0, or the errno of a refused or impossible lock.
int setLock(int fd, short type)
{
    // Zeroed because F_OFD_SETLK refuses a request whose l_pid is not 0.
    struct flock l { };
    l.l_type = type;
    l.l_whence = SEEK_SET;
    l.l_start = 0;
    // A length of 0 reaches to the end of the file however long it grows, so even an empty lock
    // file can be locked.
    l.l_len = 0;
    return ::fcntl(fd, F_OFD_SETLK, &l) == 0 ? 0 : errno;
}

FileLock::Status statusOf(int error)
{
    return error == EAGAIN || error == EACCES ? FileLock::Status::InUse : FileLock::Status::Unsupported;
}

} // namespace

FileLock FileLock::acquire(const QString& lockFile, Mode mode)
{
    FileLock lock;
    lock.m_mode = mode;
    const QByteArray name = QFile::encodeName(lockFile);
    // Opened for reading and writing since a write lock needs a writable descriptor, and opened
    // before the key is made, because canonicalFilePath is empty for a file that does not exist
    // yet.
    const int fd = ::open(name.constData(), O_RDWR | O_CREAT | O_CLOEXEC, 0600);
    if (fd < 0) {
        lock.m_status = Status::NoLockFile;
        return lock;
    }
    // Every spelling of the file is one lock of this process.
    QString key = QFileInfo(lockFile).canonicalFilePath();
    if (key.isEmpty())
        key = QFileInfo(lockFile).absoluteFilePath();

    const std::lock_guard<std::mutex> guard(registryMutex());
    auto it = registry().find(key);
    if (it != registry().end()) {
        ::close(fd);
        // Closing the second descriptor costs nothing: the lock belongs to the open file
        // description in the entry, where a classic POSIX record lock would go with any close of
        // the file.
        Entry& e = it->second;
        // The kernel is asked only for the first exclusive hold. A shared hold beside an exclusive
        // one just counts, as F_RDLCK here would weaken the lock; a refused upgrade leaves the
        // shared lock and both counts as they were.
        if (mode == Mode::Exclusive && e.exclusive == 0) {
            if (const int error = setLock(e.fd, F_WRLCK)) {
                lock.m_status = statusOf(error);
                return lock;
            }
        }
        ++(mode == Mode::Shared ? e.shared : e.exclusive);
    } else {
        if (const int error = setLock(fd, mode == Mode::Shared ? F_RDLCK : F_WRLCK)) {
            ::close(fd);
            lock.m_status = statusOf(error);
            return lock;
        }
        Entry e;
        e.fd = fd;
        ++(mode == Mode::Shared ? e.shared : e.exclusive);
        registry().emplace(key, e);
    }
    lock.m_key = key;
    lock.m_status = Status::Held;
    return lock;
}

bool FileLock::heldHere(const QString& lockFile)
{
    QString key = QFileInfo(lockFile).canonicalFilePath();
    if (key.isEmpty())
        return false;
    const std::lock_guard<std::mutex> guard(registryMutex());
    return registry().count(key) > 0;
}

FileLock::FileLock(FileLock&& other) noexcept
    : m_key(std::move(other.m_key))
    , m_mode(other.m_mode)
    , m_status(other.m_status)
{
    // Only one object may answer for a hold, or the count would drop twice.
    other.m_status = Status::NoLockFile;
}

FileLock& FileLock::operator=(FileLock&& other) noexcept
{
    if (this != &other) {
        release();
        m_key = std::move(other.m_key);
        m_mode = other.m_mode;
        m_status = other.m_status;
        other.m_status = Status::NoLockFile;
    }
    return *this;
}

FileLock::~FileLock()
{
    release();
}

void FileLock::release()
{
    if (m_status != Status::Held)
        return;
    m_status = Status::NoLockFile;
    const std::lock_guard<std::mutex> guard(registryMutex());
    auto it = registry().find(m_key);
    if (it == registry().end())
        return;
    Entry& e = it->second;
    if (m_mode == Mode::Shared) {
        --e.shared;
    } else if (--e.exclusive == 0 && e.shared > 0) {
        // With 2 shared holds and the last exclusive one gone, the kernel lock turns shared, so
        // other processes can join again.
        setLock(e.fd, F_RDLCK); // going down to shared is always granted
    }
    if (e.shared == 0 && e.exclusive == 0) {
        ::close(e.fd);
        registry().erase(it);
    }
}

QString lockFileOf(const QString& databasePath)
{
    return databasePath + QStringLiteral(".lock");
}

void removeLockFile(const QString& databasePath)
{
    const QString lockFile = lockFileOf(databasePath);
    // The process's own holds are tested first, because acquire would grant an exclusive lock
    // beside them and the file would go while in use here.
    if (!QFileInfo::exists(lockFile) || FileLock::heldHere(lockFile))
        return;
    const FileLock lock = FileLock::acquire(lockFile, FileLock::Mode::Exclusive);
    if (lock.held())
        QFile::remove(lockFile);
}

bool onNetworkShare(const QString& path)
{
    struct statfs fs { };
    // Asks about the folder, so the file itself need not exist; when the call fails the path
    // counts as local.
    if (::statfs(QFile::encodeName(QFileInfo(path).absolutePath()).constData(), &fs) != 0)
        return false;
    // Network and user-space file systems (<linux/magic.h> and the kernel's file systems).
    constexpr unsigned long kRemote[] = {
        0x6969, // NFS
        0x517B, // SMB
        0xFF534D42, // CIFS
        0xFE534D42, // SMB2
        0x65735546, // FUSE (sshfs, rclone, ...)
        0x73757245, // Coda
        0x5346414F, // AFS
        0x6B414653, // kAFS
        0x01021997, // 9p
        0x00C36400, // Ceph
        0x564C, // NCP
        0x01161970, // GFS2
        0x7461636F, // OCFS2
        0x0BD00BD0, // Lustre
    };
    // The field can be signed, so a value with its top bit set, such as 0xFF534D42, may arrive
    // sign-extended; the mask lets it match the table.
    const auto type = static_cast<unsigned long>(fs.f_type) & 0xFFFFFFFFUL;
    for (const unsigned long t : kRemote)
        if (type == t)
            return true;
    return false;
}

} // namespace vf::db
