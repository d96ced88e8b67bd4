#pragma once

#include "core/services/Outcome.h"
#include "core/services/Progress.h"

#include <QDate>
#include <QDateTime>
#include <QList>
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

// What one cabinet holds uncompressed at most: 65,535 blocks of 32 KiB.
constexpr qint64 kLimiteCab = 2147450880;

struct CabOpciones {
    qint64 limite = kLimiteCab;
    // Count the bytes read for the percentage; off only to measure what the counting costs.
    bool contarProgreso = true;
};

struct CabEscrito {
    // Refused: the total is above the limit (nothing was written). Failed: a file is missing or
    // the cabinet could not be written (an earlier cabinet of that name is kept).
    Outcome outcome;
    qint64 totalACompactar = 0; // bytes of the files added
    qint64 totalCompactado = 0; // bytes of the written cabinet
};

// Comprimir: the files into cabPath under their plain names, owner-only, written aside and
// renamed in when complete. One MSZIP folder: blocks that deflate can shrink at its fastest
// level are compressed, the others (an encrypted database's pages) stored. Progress: the whole percentage of the bytes
// read, of 100, rising only; the answer is not taken.
CabEscrito Comprimir_Cab(
    const QStringList& files, const QString& cabPath, const Progress& progreso = {}, const CabOpciones& opciones = {});

// The refusal of a total above the limit (the check the cabinet makes before writing).
Outcome limiteCab(qint64 total, qint64 limite = kLimiteCab);

// "Total a compactar: " / "Total compactado: " figures: MBytes above 1,000,000 bytes, KBytes
// above 1000, else Bytes, as whole "###,###" units.
QString textoTamano(qint64 bytes);

// What a restore may write at most, in bytes: an installation setting ("Limite_Recuperacion_MB"),
// 1024 MB unless set. A cabinet of a few megabytes can hold gigabytes of repeated bytes.
qint64 limiteExtraccion();
void setLimiteExtraccionMb(int mb);
// The refusal of marked files that would take more than `limite` once extracted.
Outcome limiteExtraccionCab(qint64 total, qint64 limite);

// One file of a cabinet: its 1-based position, its name as stored and its size.
struct EntradaCab {
    int posicion = 0;
    QString nombre;
    qint64 tamano = 0;
};

// The files of a cabinet in order; failed when it cannot be read.
Result<QList<EntradaCab>> Listar_Cab(const QString& cabPath);

// Extracts the files at the marked 1-based positions into `folder` under their plain names (a
// name with folders or ".." stays inside it), owner-only, replacing files of the same name.
// Gives the plain names written. Refused, before anything is written, when their sizes add up
// to more than `limite`; a file that comes out larger than the cabinet said fails. Progress:
// the whole percentage of the marked bytes done, of 100, with the file's name; the answer is
// not taken.
Result<QStringList> Extraer_Cab(const QString& cabPath, const QList<int>& posiciones, const QString& folder,
    const Progress& progreso = {}, qint64 limite = limiteExtraccion());

// The plain name a stored name is extracted under (empty: none).
QString nombrePlano(const QString& stored);

} // namespace vf::admin
