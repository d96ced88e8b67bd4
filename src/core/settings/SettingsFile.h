#pragma once

#include <QString>
#include <QStringList>

#include <optional>

// Small plain-text settings files beside the program data ("Seteos.ini", "Colores.txt",
// "Seteos_Alimentos.ini" ...): read line by line, written whole, created with defaults
// when missing. Old installations wrote them in the ANSI code page, so they are kept
// in Latin-1, which has the same bytes for the Spanish letters.
namespace vf::settings {

// Full path of a settings file in the data folder (Session::dataFile).
QString settingsPath(const QString& name);

bool fileExists(const QString& path);

// The file's text, or nothing when it is missing or cannot be read.
std::optional<QString> readText(const QString& path);

// The file's lines, split at CR LF, CR or LF; a line end after the last line adds no
// empty line. Nothing when the file is missing or cannot be read.
std::optional<QStringList> readLines(const QString& path);

// Replaces the file whole (written aside, then renamed). False when it cannot be written.
bool writeText(const QString& path, const QString& text);

// Lines joined by CR LF; finalLineEnd adds one after the last line too.
bool writeLines(const QString& path, const QStringList& lines, bool finalLineEnd);

// Creates the file with the default text when it does not exist; an existing file is
// never touched. False when the file is missing afterwards.
bool ensureFile(const QString& path, const QString& defaultText);

// "Clave:valor" lines: the text after the first colon (empty when there is none).
QString afterColon(const QString& line);

} // namespace vf::settings
