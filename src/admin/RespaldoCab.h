#pragma once

#include <QDate>
#include <QDateTime>
#include <QString>
#include <QStringList>

// Backup cabinets (.cab): each file is stored under its plain name, without folders.
namespace vf::admin {

// "BackUp_" + d-M-yyyy + ".cab": the automatic backup of a day (a second one the same day
// replaces the first).
QString nombreRespaldoAutomatico(const QDate& day);
// "BD_" + weekday_d_M_yyyy_HH_mm + ".cab": a manual backup (abbreviated weekday of the
// program's language).
QString nombreRespaldoManual(const QDateTime& when);

// Respaldo_Cab: compresses `files` into the cabinet `cabPath`. The cabinet is written next to
// its place and moved there only when complete, so an earlier cabinet of that name is replaced
// whole or kept. False with the reason in *error when it fails.
bool Respaldo_Cab(const QStringList& files, const QString& cabPath, QString* error = nullptr);

// Extracts every file of a cabinet into `folder`; gives the names extracted, or an empty list
// with the reason in *error.
QStringList Extraer_Cab(const QString& cabPath, const QString& folder, QString* error = nullptr);

// The plain names of the files a cabinet holds (empty when it cannot be read).
QStringList Contenido_Cab(const QString& cabPath, QString* error = nullptr);

} // namespace vf::admin
