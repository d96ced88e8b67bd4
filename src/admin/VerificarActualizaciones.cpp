/*
 * Compares the files of an update server with an installed version and turns the newer ones into
 * notices, popup items and browser downloads. Verificar_Actualizaciones talks to the server and
 * hands its listing to buscarActualizaciones, which works on plain numbers such as 2105 taken from
 * the file names. itemsAviso then writes the popup's items, and the number it puts in the message
 * item decides which click handler acts on it. The handlers build the address with
 * direccionDescarga and open it through abrirWeb.
 */
#include "admin/VerificarActualizaciones.h"

#include "core/services/Services.h"
#include "core/startup/HayConexion.h"

#include <QUrl>
#include <QVersionNumber>

#include <algorithm>

namespace vf::admin {

namespace {

// Blanks around the digits are allowed; an empty text, other characters, an overflow or a negative
// number all give nothing, so callers need to test only the optional.
std::optional<qint64> leerNumero(const QString& texto)
{
    bool ok = false;
    const qint64 n = texto.trimmed().toLongLong(&ok);
    if (!ok || n < 0)
        return std::nullopt;
    return n;
}

// Only web addresses reach the desktop: a setting or a server's name never opens a local file.
bool abrirWeb(const QString& direccion)
{
    const QUrl url(direccion, QUrl::StrictMode);
    // A relative address or a bare path has no host and stops here, before the desktop service is
    // called.
    if (!url.isValid() || url.host().isEmpty()
        || (url.scheme() != QLatin1String("http") && url.scheme() != QLatin1String("https")))
        return false;
    return services().desktop->open(url.toString(QUrl::FullyEncoded));
}

} // namespace

qint64 numeroVersionPrograma(const QString& version)
{
    // Parts missing from the text count as 0, so "2.1" gives "2", "1" and "00", which is 2100. The
    // padding keeps "2.1.5" (2105) below "2.1.10" (2110) when compared as numbers.
    const QVersionNumber v = QVersionNumber::fromString(version);
    const QString text = QString::number(v.majorVersion()) + QString::number(v.minorVersion())
        + QStringLiteral("%1").arg(v.microVersion(), 2, 10, QLatin1Char('0'));
    return text.toLongLong();
}

std::optional<qint64> numeroVersionArchivo(const QString& nombre, const QString& codigo)
{
    QString rest = nombre;
    // The extension goes before the dots, because once its own dot was removed ".ex_" would no
    // longer match. The code also goes before them, so a code that contains a dot is still found.
    // With code "AB", "AB2.1.05.ex_" becomes "2.1.05" and then 2105.
    rest.remove(QLatin1String(".ex_"));
    if (!codigo.isEmpty())
        rest.remove(codigo);
    rest.remove(QLatin1Char('.'));
    return leerNumero(rest);
}

std::optional<QString> textoVersion(qint64 numero)
{
    const QString d = QString::number(numero);
    if (d.size() < 2)
        return std::nullopt;
    return d.left(1) + QLatin1Char('.') + d.mid(1, 1) + QLatin1Char('.') + d.mid(2);
}

// The value 0x00020005 gives "2.5".
QString Texto_Version(quint32 valor)
{
    return QString::number(valor >> 16) + QLatin1Char('.') + QString::number(valor & 0xFFFFu);
}

QString Version_Archivo(const QString&, int)
{
    return QStringLiteral("Falso");
}

std::vector<AvisoActualizacion> buscarActualizaciones(
    const std::vector<EntradaFtp>& lista, const QString& codigo, qint64 actual)
{
    std::vector<AvisoActualizacion> out;
    if (codigo.isEmpty())
        return out; // every name would carry an empty code
    for (const EntradaFtp& e : lista) {
        // Names without the extension or the code are skipped here, so unrelated files in the
        // folder do not reach the number check that ends the walk.
        if (!e.nombre.contains(QLatin1String(".ex_")) || !e.nombre.contains(codigo))
            continue;
        const std::optional<qint64> n = numeroVersionArchivo(e.nombre, codigo);
        // Ending the walk keeps the notices already collected; they are still sorted and returned.
        if (!n)
            break;
        // An equal version is no news: with actual 2105, a file numbered 2105 is passed over and
        // 2110 is announced.
        if (actual >= *n)
            continue;
        const std::optional<QString> texto = textoVersion(*n);
        if (!texto)
            break;
        out.push_back({ e.nombre, *n, *texto });
    }
    // Announced by version, not by name: the notice left and the file a click opens are the newest.
    std::stable_sort(out.begin(), out.end(),
        [](const AvisoActualizacion& a, const AvisoActualizacion& b) { return a.numero < b.numero; });
    return out;
}

VerificacionActualizacion Verificar_Actualizaciones(const QString& producto, const QString& servidor,
    const startup::UpdateSettings& ajustes, const QString& versionPrograma, const ClassFTP::Ocupado& ocupado)
{
    VerificacionActualizacion r;
    r.rama = producto == QLatin1String("Velmor") ? RamaActualizacion::Programa : RamaActualizacion::Dulsar;
    QString codigo = ajustes.Codigo_Actualizacion;
    std::optional<qint64> actual = numeroVersionPrograma(versionPrograma);
    // For this branch producto is itself the installed version, so "2.1.05" becomes 2105. A text
    // that is not a number leaves actual empty, which ends the check further down without a
    // notice.
    if (r.rama == RamaActualizacion::Dulsar) {
        codigo = ajustes.Codigo_Actualizacion_Dulsar;
        actual = leerNumero(QString(producto).remove(QLatin1Char('.')));
    }
    ClassFTP ftp;
    ftp.Inicializar(ocupado);
    ftp.PassWord = ajustes.Clave_Actualizaciones;
    ftp.Usuario = ajustes.Usuario_Actualizaciones;
    ftp.Servidor = servidor;
    ftp.segundosConexion = ajustes.connectSeconds;
    ftp.segundosTransferencia = ajustes.transferSeconds;
    ftp.ftps = ajustes.ftps;
    // Empty settings: no update account, nothing to check (and no message box of the client).
    if (servidor.isEmpty() || ajustes.Usuario_Actualizaciones.isEmpty() || ajustes.Clave_Actualizaciones.isEmpty()) {
        r.problema = startup::Mensaje_Sin_Servidor_Actualizaciones();
        return r;
    }
    bool fallo = false;
    // The client reports through status texts, and one that starts with "Error" marks a failure.
    // The flag stays set even if later texts are normal, so it can be tested after several steps.
    const auto estado = [&r, &fallo](const QString& t) {
        r.estado = t;
        fallo = fallo || t.startsWith(QLatin1String("Error"));
    };
    // Asks the client about cancellation first, because a cancelled check must leave problema
    // empty. The last status text becomes the reason shown to the user.
    const auto problema = [&r, &ftp, &servidor] {
        r.cancelado = ftp.cancelado();
        if (!r.cancelado)
            r.problema = QStringLiteral("No se comprobó si hay actualizaciones en %1: %2").arg(servidor, r.estado);
    };
    if (!ftp.ConectarFtp(estado)) {
        problema();
        return r;
    }
    ftp.CambiarDirectorio(ajustes.Carpeta_Actualizaciones);
    // From here on actual holds a number, which the dereference in the comparison below needs. A
    // missing number alone ends the check with problema empty.
    if (fallo || !actual) {
        if (fallo)
            problema();
        ftp.Desconectar();
        return r;
    }
    r.estado = ftp.GetDirectorioActual();
    // The listing is written straight into the result, so the target must be set before
    // ListarArchivos runs.
    ftp.ListView = &r.lista;
    ftp.ListarArchivos();
    r.cancelado = ftp.cancelado();
    // A cancelled listing may be incomplete, so it is not searched and avisos stays empty.
    if (!r.cancelado)
        r.avisos = buscarActualizaciones(r.lista.filas, codigo, *actual);
    ftp.Desconectar();
    return r;
}

QList<ItemAviso> itemsAviso(RamaActualizacion rama, const QString& version)
{
    const QString crlf = QStringLiteral("\r\n");
    ItemAviso mensaje;
    // Built from two corners that both belong to the rectangle, so it is 351 wide and 111 high.
    // The icon's rectangle takes position and size instead and ends at x 38, left of the text.
    mensaje.area = QRect(QPoint(50, 35), QPoint(400, 145));
    mensaje.enlace = true;
    ItemAviso icono;
    icono.area = QRect(7, 35, 32, 32);
    if (rama == RamaActualizacion::Programa) {
        mensaje.texto = QStringLiteral("La version ") + version + QStringLiteral(" de Velmor FeedLot ya ") + crlf
            + QStringLiteral("esta disponible para descargar ") + crlf + QStringLiteral("presione aqui");
        // Popup2_ItemClick acts on 1 and Popup1_ItemClick on 2, so these numbers must change
        // together with the handlers.
        mensaje.numero = 1;
        icono.icono = 507;
    } else {
        mensaje.texto = QStringLiteral("La version ") + version + QStringLiteral(" de Dulsar ya esta ") + crlf
            + QStringLiteral("disponible para descargar ") + crlf + QStringLiteral("presione aqui");
        mensaje.numero = 2;
        icono.icono = 511;
    }
    return { mensaje, icono };
}

std::optional<QString> direccionDescarga(const QString& direccion, const QString& archivo)
{
    if (archivo.isEmpty())
        return std::nullopt;
    // No separator is added, so direccion must end exactly where the name begins. Encoding turns
    // "/" into "%2F" and a space into "%20", so a name from the server cannot add path levels or a
    // query.
    const QUrl url(direccion + QString::fromLatin1(QUrl::toPercentEncoding(archivo)), QUrl::StrictMode);
    if (!url.isValid() || url.host().isEmpty()
        || (url.scheme() != QLatin1String("http") && url.scheme() != QLatin1String("https")))
        return std::nullopt;
    return url.toString(QUrl::FullyEncoded);
}

// The result tells only what the user answered; it stays true when no download address could be
// built.
bool Popup2_ItemClick(const ItemAviso& item, const QString& archivo, const startup::UpdateSettings& ajustes)
{
    if (item.texto.contains(QLatin1String("BackUp")))
        return false;
    if (item.numero == 0) {
        abrirWeb(ajustes.Sitio_Fabricante);
        return false;
    }
    if (item.numero != 1)
        return false;
    if (msgBox(QStringLiteral("Para instalar la actualizacion deberá cerrar el sistena Velmor FeedLot, ¿desea "
                              "cerrarlo ahora?"),
            MsgIcon::Question, MsgButtons::YesNo)
        != MsgResult::Yes)
        return false;
    abrirWeb(ajustes.Pagina_Descarga);
    if (const std::optional<QString> url = direccionDescarga(ajustes.Direccion_Actualizaciones, archivo))
        abrirWeb(*url);
    return true;
}

void Popup1_ItemClick(const ItemAviso& item, const QString& archivo, const startup::UpdateSettings& ajustes)
{
    if (item.texto.contains(QLatin1String("BackUp")) || item.numero != 2)
        return;
    if (msgBox(
            QStringLiteral("Para instalar la actualizacion deberá cerrar Dulsar"), MsgIcon::Question, MsgButtons::YesNo)
        != MsgResult::Yes)
        return;
    // Unlike Popup2_ItemClick, this opens the file alone, without the download page.
    if (const std::optional<QString> url = direccionDescarga(ajustes.Direccion_Actualizaciones, archivo))
        abrirWeb(*url);
}

} // namespace vf::admin
