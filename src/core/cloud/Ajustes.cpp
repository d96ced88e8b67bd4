/*
 * Holds the cloud settings in one process-wide object, loads and saves the client's own part as an
 * INI file, and builds the set an exchange works with. Loading and saving walk the same table of
 * text fields, while the numbers are handled one by one with range checks. An exchange takes a
 * copy with the settings-row fields laid over it, so later changes to the shared object reach it
 * only at the next opening.
 */
#include "core/cloud/Ajustes.h"

#include "core/startup/InstallSettings.h"
#include "core/startup/SharedSettings.h"

#include <QDir>

#include <QFile>
#include <QSettings>

#include <cstdio>

namespace vf::cloud {

Ajustes_Nube& ajustesNube()
{
    // Built on the first call and shared by reference, so a change made through one caller is seen
    // by the others.
    static Ajustes_Nube a;
    return a;
}

Ajustes_Nube ajustesEnVigor()
{
    Ajustes_Nube a = ajustesNube();
    const SharedSettings& s = sharedSettings();
    a.Modo_Nube = s.Modo_Nube;
    a.Servidor_Nube = s.Servidor_Nube;
    a.Cliente_Nube = s.Cliente_Nube;
    a.Clave_Nube = s.Clave_Nube;
    return a;
}

// "host/a/b.php" gives "host"; a text without a slash comes back whole, and an empty one stays
// empty.
QString Parte_Host(const QString& servidor)
{
    const qsizetype slash = servidor.indexOf(QLatin1Char('/'));
    return slash < 0 ? servidor : servidor.left(slash);
}

namespace {

struct Campo {
    const char* nombre;
    QString Ajustes_Nube::*texto;
};

// Serves both loading and saving, so a new text setting needs one entry here. The name is the key
// in the file: changing it makes values already stored under the old one go unread.
const Campo kCampos[] = {
    { "Base_Nube_Principal", &Ajustes_Nube::Base_Nube_Principal },
    { "Base_Nube_Compartida", &Ajustes_Nube::Base_Nube_Compartida },
    { "Base_Lecturas", &Ajustes_Nube::Base_Lecturas },
    { "Usuario_Base_Nube", &Ajustes_Nube::Usuario_Base_Nube },
    { "Clave_Base_Nube", &Ajustes_Nube::Clave_Base_Nube },
    { "Driver_Odbc_Nube", &Ajustes_Nube::Driver_Odbc_Nube },
    { "Usuario_Http_Nube", &Ajustes_Nube::Usuario_Http_Nube },
    { "Clave_Http_Nube", &Ajustes_Nube::Clave_Http_Nube },
    { "Servidor_Lecturas", &Ajustes_Nube::Servidor_Lecturas },
};

} // namespace

void cargarAjustesNube(Ajustes_Nube& a, const QString& archivo)
{
    if (!QFile::exists(archivo))
        return;
    QSettings s(archivo, QSettings::IniFormat);
    s.beginGroup(QStringLiteral("Nube"));
    for (const Campo& c : kCampos) {
        const QString key = QString::fromLatin1(c.nombre);
        // A missing key leaves the field as it was, which keeps the default driver name; a key
        // present with empty text does overwrite it.
        if (s.contains(key))
            a.*c.texto = s.value(key).toString();
    }
    // A missing or non-numeric entry leaves ok false, so it is ignored just like one out of range.
    auto entero = [&s](const char* key, int& value, int minimo, int maximo) {
        bool ok = false;
        const int v = s.value(QString::fromLatin1(key)).toInt(&ok);
        if (ok && v >= minimo && v <= maximo)
            value = v;
    };
    entero("Puerto_Nube", a.Puerto_Nube, kPuertoMinimo, kPuertoMaximo);
    entero("Segundos_Conexion_Nube", a.Segundos_Conexion_Nube, 1, kSegundosConexionMaximo);
    entero("Segundos_Respuesta_Nube", a.Segundos_Respuesta_Nube, 1, kSegundosRespuestaMaximo);
    // Starts from the default and not from the value in a, so a missing or rejected entry sets the
    // limit to 32 MB, whatever a held before.
    int megas = kLimiteRespuestaMBPorDefecto;
    entero("Limite_Respuesta_MB", megas, 1, kLimiteRespuestaMBMaximo);
    a.Limite_Respuesta_Bytes = qint64(megas) * 1024 * 1024;
}

// Rounds up, so a limit that is not a whole number of MB never shrinks on saving: 33554432 bytes
// give 32, and one byte more gives 33.
int Limite_Respuesta_MB(const Ajustes_Nube& a)
{
    return int((a.Limite_Respuesta_Bytes + 1024 * 1024 - 1) / (1024 * 1024));
}

QString archivoAjustesNube(const QString& carpeta)
{
    const QString dir = carpeta.isEmpty() ? startup::InstallSettings::defaultFolder() : carpeta;
    return QDir(dir).filePath(QStringLiteral("nube.ini"));
}

bool guardarAjustesNube(const Ajustes_Nube& a, const QString& archivo)
{
    // Written to a temporary file first (QSettings itself writes in place).
    const QString tmp = archivo + QStringLiteral(".tmp");
    QFile::remove(tmp);
    {
        QFile f(tmp);
        if (!f.open(QIODevice::WriteOnly))
            return false;
        // Permissions are narrowed while the file is still empty, before QSettings puts the
        // passwords in it.
        f.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner);
    }
    {
        QSettings s(tmp, QSettings::IniFormat);
        s.beginGroup(QStringLiteral("Nube"));
        for (const Campo& c : kCampos)
            s.setValue(QString::fromLatin1(c.nombre), a.*c.texto);
        s.setValue(QStringLiteral("Puerto_Nube"), a.Puerto_Nube);
        s.setValue(QStringLiteral("Segundos_Conexion_Nube"), a.Segundos_Conexion_Nube);
        s.setValue(QStringLiteral("Segundos_Respuesta_Nube"), a.Segundos_Respuesta_Nube);
        s.setValue(QStringLiteral("Limite_Respuesta_MB"), Limite_Respuesta_MB(a));
        s.endGroup();
        // Forces the write now, so that status() reports a disk failure before the real file is
        // touched.
        s.sync();
        if (s.status() != QSettings::NoError)
            return false;
    }
    // Set again in case the write by QSettings left the file with other permissions.
    QFile::setPermissions(tmp, QFileDevice::ReadOwner | QFileDevice::WriteOwner);
    return std::rename(QFile::encodeName(tmp).constData(), QFile::encodeName(archivo).constData()) == 0;
}

} // namespace vf::cloud
