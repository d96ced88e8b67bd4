/*
 * Runs an exchange with the remote database, sending SQL text either through ODBC or through a web
 * service that answers with JSON. Opening takes the settings, picks one transport, and normally
 * checks the account before statements are let through. The open exchange lives in a single state
 * object, whose absence means closed; a transport failure or an unreadable query reply drops it,
 * so the caller must open again. Web replies are turned into the same row type that ODBC gives,
 * which lets the statement helpers build on one query and one execute method.
 */
#include "core/cloud/ConsultaNube.h"

#include "core/cloud/Transporte.h"
#include "core/json/Json.h"
#include "core/services/Services.h"

#include <QHash>

namespace vf::cloud {

using detail::TransporteOdbc;
using detail::TransporteWeb;

QString Mensaje_Cuenta_Rechazada()
{
    return QStringLiteral("Los datos de usuario o password remotos, no son correctos");
}

QString Mensaje_Sin_Cuenta()
{
    return QStringLiteral("No hay una cuenta de la nube configurada.\r\n\r\nIngrese el servidor, el número de "
                          "cliente y la contraseña en \"Tablero de Control\", solapa \"Datos Remotos\".");
}

CloudError Error_Respuesta_Grande(qint64 limiteBytes)
{
    // Rounds up to whole MB, as Limite_Respuesta_MB does: 1572864 bytes are shown as 2.
    const qint64 megas = (limiteBytes + 1024 * 1024 - 1) / (1024 * 1024);
    return CloudError(ErrorRespuestaGrande,
        QStringLiteral("La respuesta del servidor supera el límite de %1 MB y no se tomó. Si necesita recibir más "
                       "datos de una vez, aumente \"Respuesta máxima (MB)\" en \"Tablero de Control\", \"Datos "
                       "Remotos\", \"Cuenta remota...\"")
            .arg(megas));
}

// Besides a blank reply, a well-formed list of rows counts as confirmation, even the empty "[]".
// Other text, such as an HTML page, makes the parser throw and the write counts as not confirmed.
bool Escritura_Confirmada(long estado, const QString& respuesta)
{
    if (estado != 200)
        return false;
    // The service answers a write that ran with no text; an error page (PHP's usual failure)
    // comes with status 200 all the same.
    if (respuesta.trimmed().isEmpty())
        return true;
    try {
        Filas_Respuesta_Web(respuesta);
        return true;
    } catch (const CloudError&) {
        return false;
    }
}

// What lives as long as one exchange. Once abrir stores it, exactly one of web and odbc is set,
// and the code tells the modes apart by testing odbc. cliente is never empty here, because abrir
// refuses such an account first, and it goes into statements without quotes.
struct Consulta_Nube::Estado {
    Destino_Nube destino = Destino_Nube::Principal;
    bool descarga = false;
    QString cliente;
    std::unique_ptr<TransporteWeb> web;
    std::unique_ptr<TransporteOdbc> odbc;
    QHash<QString, QStringList> columnas;
};

Consulta_Nube::Consulta_Nube() = default;

// With fixed settings, each opening uses this copy and the shared settings are not consulted.
Consulta_Nube::Consulta_Nube(Ajustes_Nube ajustes)
    : m_fijos(std::move(ajustes))
{ }

// Defined after Estado, whose complete type is needed to delete it.
Consulta_Nube::~Consulta_Nube() = default;

QString Consulta_Nube::Direccion_Web(const Ajustes_Nube& a, Destino_Nube destino)
{
    switch (destino) {
    case Destino_Nube::Compartido:
        return QStringLiteral("http://") + Parte_Host(a.Servidor_Nube) + QStringLiteral("/vremoto.php?");
    case Destino_Nube::Lecturas:
        if (!a.Servidor_Lecturas.isEmpty()) {
            if (a.Servidor_Lecturas.startsWith(QStringLiteral("http://"), Qt::CaseInsensitive)
                || a.Servidor_Lecturas.startsWith(QStringLiteral("https://"), Qt::CaseInsensitive))
                return a.Servidor_Lecturas;
            return QStringLiteral("http://") + a.Servidor_Lecturas;
        }
        break;
    case Destino_Nube::Principal:
        break;
    }
    return QStringLiteral("http://") + a.Servidor_Nube + QLatin1Char('?');
}

// A readings database left empty falls back to the main one, as the web address does.
QString Consulta_Nube::Base_Odbc(const Ajustes_Nube& a, Destino_Nube destino)
{
    switch (destino) {
    case Destino_Nube::Compartido:
        return a.Base_Nube_Compartida;
    case Destino_Nube::Lecturas:
        if (!a.Base_Lecturas.isEmpty())
            return a.Base_Lecturas;
        break;
    case Destino_Nube::Principal:
        break;
    }
    return a.Base_Nube_Principal;
}

bool Consulta_Nube::Abrir_Intercambio(Destino_Nube destino, bool descarga, bool silencioso)
{
    return abrir(destino, descarga, true, silencioso);
}

// Shows no message even when the account is missing, so a caller that gets false has to report
// Rechazo() or Mensaje_Rechazo() itself. True says only that the settings are filled in, not that
// the server accepted them.
bool Consulta_Nube::Abrir_Sin_Verificar(Destino_Nube destino, bool descarga)
{
    return abrir(destino, descarga, false, true);
}

bool Consulta_Nube::abrir(Destino_Nube destino, bool descarga, bool verificar, bool silencioso)
{
    // Closing comes first, so a refused opening never leaves the previous exchange in use.
    Cerrar_Intercambio();
    m_ajustes = m_fijos ? *m_fijos : ajustesEnVigor();
    m_ultimoEstado = 0;
    m_causaRechazo.clear();
    m_rechazo = Rechazo_Nube::Ninguno;
    const QString cliente = Numero_Cliente(m_ajustes.Cliente_Nube);
    // A blank number or server means nothing was configured; a number that is filled in but that
    // Numero_Cliente reduces to nothing counts as a rejected account. The two cases lead to
    // different messages.
    if (m_ajustes.Cliente_Nube.trimmed().isEmpty() || m_ajustes.Servidor_Nube.trimmed().isEmpty())
        m_rechazo = Rechazo_Nube::Sin_Cuenta;
    else if (cliente.isEmpty())
        m_rechazo = Rechazo_Nube::Cuenta_Rechazada;
    if (m_rechazo != Rechazo_Nube::Ninguno) {
        if (!silencioso)
            msgBox(Mensaje_Rechazo(), MsgIcon::Exclamation);
        return false;
    }

    auto e = std::make_unique<Estado>();
    e->destino = destino;
    e->descarga = descarga;
    e->cliente = cliente;
    // The comparison is case-sensitive: "odbc" selects web mode.
    if (m_ajustes.Modo_Nube == QLatin1String("ODBC")) {
        TransporteOdbc::Opciones o;
        o.driver = m_ajustes.Driver_Odbc_Nube;
        o.servidor = Parte_Host(m_ajustes.Servidor_Nube);
        o.base = Base_Odbc(m_ajustes, destino);
        o.usuario = m_ajustes.Usuario_Base_Nube;
        o.clave = m_ajustes.Clave_Base_Nube;
        o.puerto = m_ajustes.Puerto_Nube;
        o.segundosConexion = m_ajustes.Segundos_Conexion_Nube;
        o.segundosRespuesta = m_ajustes.Segundos_Respuesta_Nube;
        o.limiteBytes = m_ajustes.Limite_Respuesta_Bytes;
        e->odbc = std::make_unique<TransporteOdbc>(o);
    } else {
        TransporteWeb::Opciones o;
        o.direccion = Direccion_Web(m_ajustes, destino);
        // Only download exchanges carry the HTTP account and the direct flag; the others keep the
        // defaults of the options.
        if (descarga) {
            o.directo = true;
            o.usuario = m_ajustes.Usuario_Http_Nube;
            o.clave = m_ajustes.Clave_Http_Nube;
        }
        o.segundosConexion = m_ajustes.Segundos_Conexion_Nube;
        o.segundosRespuesta = m_ajustes.Segundos_Respuesta_Nube;
        o.limiteBytes = m_ajustes.Limite_Respuesta_Bytes;
        e->web = std::make_unique<TransporteWeb>(o);
    }
    // Stored before the check, because verificarCuenta sends its query through m_estado.
    m_estado = std::move(e);
    if (!verificar)
        return true;

    bool aceptada = false;
    try {
        aceptada = verificarCuenta();
    } catch (...) {
        // A failed check must not leave an unverified exchange open, since Abierto() would then
        // report it as usable.
        Cerrar_Intercambio();
        throw;
    }
    if (!aceptada) {
        // Closed before the message box, so the exchange is not held while the user reads it.
        Cerrar_Intercambio();
        m_rechazo = Rechazo_Nube::Cuenta_Rechazada;
        if (!silencioso)
            msgBox(Mensaje_Rechazo(), MsgIcon::Exclamation);
    }
    return aceptada;
}

// Any state other than Sin_Cuenta gives the rejected-account text, so it has meaning only after an
// opening returned false.
QString Consulta_Nube::Mensaje_Rechazo() const
{
    return m_rechazo == Rechazo_Nube::Sin_Cuenta ? Mensaje_Sin_Cuenta() : Mensaje_Cuenta_Rechazada();
}

Outcome Consulta_Nube::Rechazo() const
{
    return Outcome::refused(Mensaje_Rechazo(), MsgIcon::Exclamation);
}

// Asks the server for the client's row by number and password, and accepts only if that row comes
// back. In ODBC mode a failure of the query is thrown to abrir; in web mode a bad status or an
// unreadable reply is simply a refusal, though a failure to send still throws.
bool Consulta_Nube::verificarCuenta()
{
    const QString& cliente = m_estado->cliente;
    const QString sql = QStringLiteral("select * from clientes where id = ") + cliente
        + QStringLiteral(" and password = ") + Texto_Nube(m_ajustes.Clave_Nube);
    std::vector<Fila_Nube> filas;
    if (m_estado->odbc) {
        filas = m_estado->odbc->consultar(sql);
    } else {
        const TransporteWeb::Respuesta r = m_estado->web->enviar(sql);
        m_ultimoEstado = r.estado;
        // Only a well-formed reply with status 200 can accept the account: an
        // error page or an unreadable reply refuses it.
        if (r.estado != 200)
            return false;
        try {
            filas = Filas_Respuesta_Web(r.texto);
        } catch (const CloudError&) {
            return false;
        }
    }
    // The reply must hold the account's own row.
    for (const Fila_Nube& f : filas) {
        for (qsizetype i = 0; i < f.size(); ++i) {
            // The column is found by name and not by position, in upper or lower case.
            if (f.nombre(i).compare(QLatin1String("id"), Qt::CaseInsensitive) != 0)
                continue;
            bool ok = false;
            const qlonglong id = f.texto(i).trimmed().toLongLong(&ok);
            // Compared as numbers, so spaces and leading zeros do not matter: "012" matches client
            // 12. A reply with no rows falls through to the refusal.
            if (ok && id == cliente.toLongLong())
                return true;
        }
    }
    return false;
}

// Also discards the cached column lists, and does nothing when no exchange is open.
void Consulta_Nube::Cerrar_Intercambio()
{
    m_estado.reset();
}

bool Consulta_Nube::Abierto() const
{
    return m_estado != nullptr;
}

// While open, tells the mode in use; when closed, the mode the next opening would take from the
// settings.
bool Consulta_Nube::Es_Odbc() const
{
    if (m_estado)
        return m_estado->odbc != nullptr;
    return (m_fijos ? *m_fijos : ajustesEnVigor()).Modo_Nube == QLatin1String("ODBC");
}

QString Consulta_Nube::Cliente() const
{
    // An open exchange keeps the number it was opened with, even if the settings have changed
    // since.
    return m_estado ? m_estado->cliente : Numero_Cliente((m_fijos ? *m_fijos : ajustesEnVigor()).Cliente_Nube);
}

void Consulta_Nube::exigirAbierto() const
{
    if (!m_estado)
        throw CloudError(ErrorIntercambioCerrado, QStringLiteral("No hay un intercambio abierto con el servidor"));
}

std::vector<Fila_Nube> Consulta_Nube::Consultar(const QString& sql, const QVariantList& valores)
{
    exigirAbierto();
    // Done outside the try block: placeholders that do not match their values throw without
    // closing the exchange, as nothing has been sent yet.
    const QString text = Sustituir_Parametros(sql, valores);
    try {
        if (m_estado->odbc)
            return m_estado->odbc->consultar(text);
        const TransporteWeb::Respuesta r = m_estado->web->enviar(text);
        m_ultimoEstado = r.estado;
        // Thrown inside the try block, so a bad status closes the exchange just as a lost
        // connection does.
        if (r.estado != 200)
            throw CloudError(ErrorEstadoHttp, QStringLiteral("El servidor respondió con el estado %1").arg(r.estado));
        return Filas_Respuesta_Web(r.texto);
    } catch (...) {
        Cerrar_Intercambio();
        throw;
    }
}

// Has two kinds of failure. A web write that is not confirmed returns false, leaves the exchange
// open and puts the reason in m_causaRechazo; an exception from either transport closes the
// exchange and is passed on. In ODBC mode a refused statement therefore never shows up as false.
bool Consulta_Nube::Ejecutar(const QString& sql, const QVariantList& valores)
{
    exigirAbierto();
    const QString text = Sustituir_Parametros(sql, valores);
    try {
        if (m_estado->odbc) {
            m_estado->odbc->ejecutar(text);
            return true;
        }
        const TransporteWeb::Respuesta r = m_estado->web->enviar(text);
        m_ultimoEstado = r.estado;
        if (Escritura_Confirmada(r.estado, r.texto)) {
            m_causaRechazo.clear();
            return true;
        }
        m_causaRechazo = r.estado == 200 ? QStringLiteral("el servidor no confirmó la escritura")
                                         : QStringLiteral("el servidor respondió con el estado %1").arg(r.estado);
        return false;
    } catch (...) {
        Cerrar_Intercambio();
        throw;
    }
}

// The table and column names enter the statement as given, without quoting, so they must be valid
// identifiers.
bool Consulta_Nube::Borrar_Filas_Cliente(const QString& tabla, const QString& columnaCliente)
{
    // Checked here as well as in Ejecutar, because m_estado->cliente is read while the statement
    // is being built.
    exigirAbierto();
    return Ejecutar(QStringLiteral("DELETE FROM ") + tabla + QStringLiteral(" WHERE ") + columnaCliente
        + QStringLiteral(" = ") + m_estado->cliente);
}

// Sends the rows as one statement. Each text must already be an SQL literal, in the order of
// columnas: for "a,b", the rows {1,'x'} and {2,'y'} give "(a,b) values (1,'x'),(2,'y')". With no
// rows it returns true without needing an open exchange.
bool Consulta_Nube::Insertar_Filas(const QString& tabla, const QString& columnas, const std::vector<QStringList>& filas)
{
    if (filas.empty())
        return true;
    QString sql
        = QStringLiteral("INSERT INTO ") + tabla + QStringLiteral(" (") + columnas + QStringLiteral(") values ");
    bool first = true;
    for (const QStringList& f : filas) {
        if (!first)
            sql += QLatin1Char(',');
        first = false;
        sql += QLatin1Char('(') + f.join(QLatin1Char(',')) + QLatin1Char(')');
    }
    return Ejecutar(sql);
}

namespace {

// Quotes a name the MySQL way, doubling inner backticks: a`b becomes `a``b`.
QString identificador(const QString& name)
{
    QString q = name;
    q.replace(QLatin1Char('`'), QStringLiteral("``"));
    return QLatin1Char('`') + q + QLatin1Char('`');
}

} // namespace

QStringList Consulta_Nube::Columnas_Tabla(const QString& tabla)
{
    exigirAbierto();
    // Lower case lets different spellings of a table name share one cached list, which lasts until
    // the exchange closes.
    const QString key = tabla.toLower();
    auto it = m_estado->columnas.constFind(key);
    if (it != m_estado->columnas.constEnd())
        return *it;
    QStringList cols;
    // The first field of each SHOW COLUMNS row is the column name. If the query fails, its
    // exception leaves before the insert below, which needs the state that Consultar has just
    // discarded.
    for (const Fila_Nube& f : Consultar(QStringLiteral("SHOW COLUMNS FROM ") + identificador(tabla)))
        cols << f.texto(0);
    m_estado->columnas.insert(key, cols);
    return cols;
}

// Values are matched to columns by position, in the table's own order, and may be fewer than the
// columns. An invalid QVariant leaves its column out, so the server applies the default: with
// columns id, nombre, fecha and values {invalid, "x"}, only nombre is named in the statement.
bool Consulta_Nube::Insertar_Fila(const QString& tabla, const QVariantList& valores)
{
    const QStringList cols = Columnas_Tabla(tabla);
    if (valores.size() > cols.size())
        throw CloudError(
            ErrorParametros, QStringLiteral("La tabla remota %1 tiene %2 columnas").arg(tabla).arg(cols.size()));
    QStringList names, literals;
    for (qsizetype i = 0; i < valores.size(); ++i) {
        if (!valores[i].isValid())
            continue;
        names << identificador(cols[i]);
        literals << Literal_Nube(valores[i]);
    }
    // With nothing to name, this MySQL form inserts a row made of defaults only.
    if (names.isEmpty())
        return Ejecutar(QStringLiteral("INSERT INTO ") + identificador(tabla) + QStringLiteral(" () VALUES ()"));
    return Ejecutar(QStringLiteral("INSERT INTO ") + identificador(tabla) + QStringLiteral(" (")
        + names.join(QLatin1Char(',')) + QStringLiteral(") VALUES (") + literals.join(QLatin1Char(','))
        + QLatin1Char(')'));
}

// False means web mode, where no transaction is started and the caller's statements run without
// one.
bool Consulta_Nube::Iniciar_Transaccion()
{
    exigirAbierto();
    if (!m_estado->odbc)
        return false;
    m_estado->odbc->iniciar();
    return true;
}

void Consulta_Nube::Confirmar_Transaccion()
{
    if (m_estado && m_estado->odbc) {
        try {
            m_estado->odbc->confirmar();
        } catch (...) {
            // After a failed commit the exchange is dropped, so the caller cannot go on with it.
            Cerrar_Intercambio();
            throw;
        }
    }
}

// Does nothing in web mode or once the exchange is closed, so an error handler can call it after a
// failed statement has already closed everything.
void Consulta_Nube::Deshacer_Transaccion()
{
    if (m_estado && m_estado->odbc)
        m_estado->odbc->deshacer();
}

bool Consulta_Nube::En_Transaccion() const
{
    return m_estado && m_estado->odbc && m_estado->odbc->enTransaccion();
}

// Converts a whole JSON reply or throws: one bad row refuses the rest too. "[]" is valid and gives
// no rows.
std::vector<Fila_Nube> Filas_Respuesta_Web(const QString& respuesta)
{
    const auto invalida = [](const QString& porque) {
        return CloudError(ErrorRespuestaInvalida,
            QStringLiteral("La respuesta del servidor no es válida (") + porque + QLatin1Char(')'));
    };
    qsizetype fin = 0;
    const json::Value v = json::Leer_Json(respuesta, &fin);
    // Read right after the parse it belongs to; only its first line goes into the message.
    const QString errors = json::Errores_Json();
    if (!errors.isEmpty())
        throw invalida(errors.section(QStringLiteral("\r\n"), 0, 0));
    // Only a list of rows is an answer: an error page or a lone object is not "no rows".
    if (!v.isArray())
        throw invalida(QStringLiteral("no es una lista de filas"));
    // fin is where the parser stopped. Trailing blanks are accepted, but a warning printed after
    // the list refuses the reply.
    if (!respuesta.mid(fin).trimmed().isEmpty())
        throw invalida(QStringLiteral("hay texto después de la lista de filas"));
    std::vector<Fila_Nube> filas;
    filas.reserve(size_t(v.array().size()));
    for (const json::Value& item : v.array()) {
        if (!item.isObject())
            throw invalida(QStringLiteral("una fila no es un objeto"));
        Fila_Nube fila;
        // Each member is kept both as a typed value and as text; verificarCuenta reads the text
        // form.
        for (const json::Object::Member& m : item.object())
            fila.agregar(m.key, m.value.toVariant(), m.value.toString());
        filas.push_back(std::move(fila));
    }
    return filas;
}

} // namespace vf::cloud
