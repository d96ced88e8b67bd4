/*
 * Turns the stored cloud settings into the texts of the dialog's boxes and back. Loading writes
 * the numbers as text and reduces a stored password to a flag saying that there is one. Reading
 * works on a copy of the current settings, checks the driver name and then the numbers in table
 * order, and stops at the first box that fails. The caller therefore gets either a complete set of
 * settings or a refusal, and the settings it passed in stay unchanged.
 */
#include "admin/CuentaRemota.h"

#include "core/format/TypedNumber.h"

namespace vf::admin {

namespace {

const QString kTitulo = QStringLiteral("Cuenta remota");

// The user is tested trimmed, so a name of blanks counts as none and drops the password typed
// beside it. The password itself is not trimmed: a single space in the box replaces the stored
// one.
QString clave(const QString& usuario, const QString& tecleada, const QString& guardada)
{
    if (usuario.trimmed().isEmpty())
        return {};
    return tecleada.isEmpty() ? guardada : tecleada;
}

} // namespace

CuentaRemota cargarCuentaRemota(const cloud::Ajustes_Nube& a)
{
    CuentaRemota c;
    c.Base_Nube_Principal = a.Base_Nube_Principal;
    c.Base_Nube_Compartida = a.Base_Nube_Compartida;
    c.Base_Lecturas = a.Base_Lecturas;
    c.Usuario_Base_Nube = a.Usuario_Base_Nube;
    c.claveBaseGuardada = !a.Clave_Base_Nube.isEmpty();
    c.Driver_Odbc_Nube = a.Driver_Odbc_Nube;
    c.Puerto_Nube = QString::number(a.Puerto_Nube);
    c.Usuario_Http_Nube = a.Usuario_Http_Nube;
    c.claveHttpGuardada = !a.Clave_Http_Nube.isEmpty();
    c.Servidor_Lecturas = a.Servidor_Lecturas;
    c.Segundos_Conexion_Nube = QString::number(a.Segundos_Conexion_Nube);
    c.Segundos_Respuesta_Nube = QString::number(a.Segundos_Respuesta_Nube);
    c.Limite_Respuesta_MB = QString::number(cloud::Limite_Respuesta_MB(a));
    return c;
}

Result<cloud::Ajustes_Nube> leerCuentaRemota(const CuentaRemota& c, const cloud::Ajustes_Nube& actual, QString* campo)
{
    // `typed` refers into the caller's boxes and `destino` points at locals of this call, so a row
    // must not outlive it.
    struct Entero {
        const char* box;
        const char* caption;
        const QString& typed;
        int minimo;
        int maximo;
        int* destino;
    };
    cloud::Ajustes_Nube a = actual;
    // The limit is typed in MB but stored in bytes, so it passes through this local and is
    // converted after the loop.
    int megas = cloud::Limite_Respuesta_MB(actual);
    const Entero enteros[] = {
        { "Puerto_Nube", "Puerto", c.Puerto_Nube, cloud::kPuertoMinimo, cloud::kPuertoMaximo, &a.Puerto_Nube },
        { "Segundos_Conexion_Nube", "Espera de conexión (segundos)", c.Segundos_Conexion_Nube, 1,
            cloud::kSegundosConexionMaximo, &a.Segundos_Conexion_Nube },
        { "Segundos_Respuesta_Nube", "Espera de respuesta (segundos)", c.Segundos_Respuesta_Nube, 1,
            cloud::kSegundosRespuestaMaximo, &a.Segundos_Respuesta_Nube },
        { "Limite_Respuesta_MB", "Respuesta máxima (MB)", c.Limite_Respuesta_MB, 1, cloud::kLimiteRespuestaMBMaximo,
            &megas },
    };
    // The ODBC mode connects by this name.
    if (c.Driver_Odbc_Nube.trimmed().isEmpty()) {
        if (campo)
            *campo = QStringLiteral("Driver_Odbc_Nube");
        return Outcome::refused(
            QStringLiteral("Ingrese el nombre del driver ODBC de MySQL."), MsgIcon::Exclamation, kTitulo);
    }
    for (const Entero& e : enteros) {
        const std::optional<double> v = fmt::readTypedNumber(e.typed, fmt::NumberKind::Whole);
        // The range is compared while the value is still a double, so a number too big for int is
        // refused before the conversion below. With a minimum of 1, "0" seconds is refused too.
        if (!v || *v < e.minimo || *v > e.maximo) {
            if (campo)
                *campo = QString::fromLatin1(e.box);
            return Outcome::refused(QStringLiteral("\"%1\" debe ser un número entero de %2 a %3.")
                                        .arg(QString::fromUtf8(e.caption))
                                        .arg(e.minimo)
                                        .arg(e.maximo),
                MsgIcon::Exclamation, kTitulo);
        }
        *e.destino = int(*v);
    }
    // Multiplied in 64 bits: 2048 MB would be 2147483648 bytes, one more than a 32-bit int holds.
    a.Limite_Respuesta_Bytes = qint64(megas) * 1024 * 1024;
    a.Base_Nube_Principal = c.Base_Nube_Principal.trimmed();
    a.Base_Nube_Compartida = c.Base_Nube_Compartida.trimmed();
    a.Base_Lecturas = c.Base_Lecturas.trimmed();
    a.Usuario_Base_Nube = c.Usuario_Base_Nube.trimmed();
    a.Clave_Base_Nube = clave(a.Usuario_Base_Nube, c.Clave_Base_Nube, actual.Clave_Base_Nube);
    a.Driver_Odbc_Nube = c.Driver_Odbc_Nube.trimmed();
    a.Usuario_Http_Nube = c.Usuario_Http_Nube.trimmed();
    a.Clave_Http_Nube = clave(a.Usuario_Http_Nube, c.Clave_Http_Nube, actual.Clave_Http_Nube);
    a.Servidor_Lecturas = c.Servidor_Lecturas.trimmed();
    return a;
}

} // namespace vf::admin
