/*
 * Creates working folders marked by a lock, and clears out those left behind. The constructor
 * locks a mark file inside the new folder, and limpiarApartados treats a mark it can lock itself
 * as proof that nobody uses the folder. Both sides must agree on the mark's name and the folder's
 * name pattern.
 */
#include "admin/CarpetaAparte.h"

#include <QDir>

namespace vf::admin {

namespace {

const QString kMarca = QStringLiteral("en-uso");

QString plantilla(const QString& carpeta, const QString& prefijo)
{
    // QTemporaryDir replaces the six X's with random characters; the leading dot and the dash must
    // match the filters in limpiarApartados.
    return QDir(carpeta).filePath(QLatin1Char('.') + prefijo + QStringLiteral("-XXXXXX"));
}

} // namespace

CarpetaAparte::CarpetaAparte(const QString& carpeta, const QString& prefijo)
    : m_dir(plantilla(carpeta, prefijo))
{
    if (m_dir.isValid())
        m_marca = db::FileLock::acquire(m_dir.filePath(kMarca), db::FileLock::Mode::Exclusive);
}

int limpiarApartados(const QString& carpeta)
{
    int removed = 0;
    const QDir dir(carpeta);
    const QStringList names = dir.entryList({ QLatin1Char('.') + kApartadoRecuperar + QStringLiteral("-*"),
                                                QLatin1Char('.') + kApartadoRespaldo + QStringLiteral("-*") },
        QDir::Dirs | QDir::Hidden | QDir::NoDotAndDotDot);
    for (const QString& name : names) {
        const QString folder = dir.filePath(name);
        const QString marca = QDir(folder).filePath(kMarca);
        if (db::FileLock::heldHere(marca))
            continue; // this program's own, in use
        const db::FileLock lock = db::FileLock::acquire(marca, db::FileLock::Mode::Exclusive);
        if (lock.status() != db::FileLock::Status::Held)
            continue; // another program's, in use (or a folder that takes no lock: left alone)
        // The lock is still held during the removal.
        if (QDir(folder).removeRecursively())
            ++removed;
    }
    return removed;
}

} // namespace vf::admin
