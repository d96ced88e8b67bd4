#pragma once

#include <QString>
#include <QStringList>

#include <optional>

// "Seteos_Alimentos.ini": the captions of the feed grid's hidden columns, one a line (CR LF).
namespace vf::feeds {

inline const QString kSeteosAlimentos = QStringLiteral("Seteos_Alimentos.ini");

// The hidden captions; the file is created empty when missing. Nothing when it cannot be read.
std::optional<QStringList> Leer_Seteos_Alimentos(const QString& path);
// Replaces the file with the captions (atomically). False when it cannot be written.
bool Guardar_Seteos_Alimentos(const QString& path, const QStringList& ocultas);

} // namespace vf::feeds
