#pragma once

#include "core/db/FileLock.h"

#include <QString>
#include <QTemporaryDir>

// Working folders of the operations on the database file (the files of a restore before they
// take their places, a backup's copy of the file while another window has it open).
namespace vf::admin {

inline const QString kApartadoRecuperar = QStringLiteral("recuperar");
inline const QString kApartadoRespaldo = QStringLiteral("respaldo");

// A hidden folder "<carpeta>/.<prefijo>-XXXXXX", removed with what it holds when the operation
// ends. While it is in use its mark is locked, so that a later start removes only the folders
// of a program that was killed (limpiarApartados).
class CarpetaAparte {
public:
    CarpetaAparte(const QString& carpeta, const QString& prefijo);
    bool isValid() const { return m_dir.isValid() && m_marca.held(); }
    QString path() const { return m_dir.path(); }
    QString filePath(const QString& name) const { return m_dir.filePath(name); }

private:
    QTemporaryDir m_dir;
    db::FileLock m_marca; // released before the folder goes
};

// Removes from `carpeta` the working folders that no program is using; gives how many.
int limpiarApartados(const QString& carpeta);

} // namespace vf::admin
