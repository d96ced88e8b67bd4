/*
 * Runs an FTP session on one libcurl handle kept between calls, so that login and current folder
 * can carry over from one command to the next. ConectarFtp comes first: it sets the handle up, and
 * the reply to its FEAT decides whether listings use MLSD or LIST. Commands and listings go
 * through pedir, while file transfers set their own options; both end in realizar, which waits
 * through NetworkWait and remembers a stop for the rest of the session. The owner sees results as
 * status texts and as rows of ListView.
 */
#include "admin/ClassFTP.h"

#include "core/format/VbFormat.h"
#include "core/services/NetworkWait.h"
#include "core/services/Services.h"

#include <QFile>
#include <QFileInfo>
#include <QSaveFile>
#include <QUrl>

#include <curl/curl.h>

#include <algorithm>
#include <mutex>

namespace vf::admin {

namespace {

// The member is a void* so that the header does not need curl.h.
CURL* handle(void* p)
{
    return static_cast<CURL*>(p);
}

// Write callback for listings: user is the QByteArray of the Respuesta that pedir is filling.
size_t alDato(char* data, size_t size, size_t count, void* user)
{
    static_cast<QByteArray*>(user)->append(data, qsizetype(size * count));
    return size * count;
}

// Write callback for downloads. Returning fewer bytes than were offered makes libcurl fail the
// transfer, so a full disk ends in an error and the file is not committed.
size_t alArchivo(char* data, size_t size, size_t count, void* user)
{
    auto* f = static_cast<QIODevice*>(user);
    return f->write(data, qint64(size * count)) == qint64(size * count) ? size * count : 0;
}

// Read callback for uploads. Zero tells libcurl that the file has ended, so a read error must
// return the abort code instead, or a cut file would pass for a complete upload.
size_t leerArchivo(char* data, size_t size, size_t count, void* user)
{
    const qint64 n = static_cast<QIODevice*>(user)->read(data, qint64(size * count));
    return n < 0 ? CURL_READFUNC_ABORT : size_t(n);
}

// Header callback: for FTP, libcurl hands over the control connection's reply lines here. user is
// null outside pedir, and those lines are dropped, but the full size is still returned because any
// other count would fail the transfer.
size_t alaLinea(char* data, size_t size, size_t count, void* user)
{
    QByteArray line(data, qsizetype(size * count));
    while (line.endsWith('\n') || line.endsWith('\r'))
        line.chop(1);
    if (user)
        static_cast<QStringList*>(user)->append(QString::fromUtf8(line));
    return size * count;
}

// A name that would end one FTP command and start another is never sent.
bool nombreSeguro(const QString& nombre)
{
    return !nombre.contains(QLatin1Char('\r')) && !nombre.contains(QLatin1Char('\n')) && !nombre.contains(QChar(0));
}

// Gives 0 for a line that does not start with a three-digit code: "226-Start" gives 226, "22"
// gives 0.
int codigo(const QString& line)
{
    bool ok = false;
    const int c = line.left(3).toInt(&ok);
    return ok && line.size() >= 3 ? c : 0;
}

// The code of the last full reply line (multi-line replies end with "nnn ").
int ultimoCodigo(const QStringList& lineas)
{
    // Read from the end, so that the last command's answer decides. "250-First" is passed over
    // because its fourth character is a dash; "250 Done" and a bare "250" count.
    for (auto it = lineas.crbegin(); it != lineas.crend(); ++it) {
        if (it->size() >= 4 && it->at(3) == QLatin1Char(' ') && codigo(*it) > 0)
            return codigo(*it);
        if (it->size() == 3 && codigo(*it) > 0)
            return codigo(*it);
    }
    return 0;
}

QString textoFecha(const QDateTime& d)
{
    return d.isValid() ? fmt::CStr(d) : QString();
}

void iniciarCurl()
{
    // libcurl's global set-up must come before the first handle and is shared by every ClassFTP
    // object, hence one flag for the process.
    static std::once_flag once;
    std::call_once(once, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });
}

// The handle's end, which says QUIT on an open connection and waits for its answer.
void cerrar(void* h)
{
    if (h)
        NetworkWait::run([h] { curl_easy_cleanup(static_cast<CURL*>(h)); }, {});
}

// Progress callback: a non-zero return makes libcurl abort the transfer. The flag is atomic
// because it is set by the wait while the transfer is running.
int alAvanzar(void* user, curl_off_t, curl_off_t, curl_off_t, curl_off_t)
{
    return static_cast<std::atomic<bool>*>(user)->load() ? 1 : 0;
}

} // namespace

std::optional<QString> destinoCarpeta(const QString& actual, const QString& nombre)
{
    if (nombre == kSubirNivel) {
        if (actual == QLatin1String("/"))
            return std::nullopt;
        // The slash is kept: going up from "/home/docs" gives "/home/", and from "/home" gives
        // "/", so the root is never reduced to an empty path.
        return actual.left(actual.lastIndexOf(QLatin1Char('/')) + 1);
    }
    return actual + QLatin1Char('/') + nombre;
}

QString tamanoKb(qint64 bytes)
{
    // bytes / 1024 is exact in a double, so the half-to-even rounding sees the true half.
    return fmt::CStr(fmt::roundHalfEven(double(bytes) / 1024.0, 2)) + QStringLiteral(" Kb");
}

std::vector<EntradaFtp> leerMlsd(const QByteArray& texto)
{
    std::vector<EntradaFtp> out;
    for (const QByteArray& raw : texto.split('\n')) {
        const QString line = QString::fromUtf8(raw).remove(QLatin1Char('\r'));
        // The first "; " ends the facts, so a name that itself contains "; " stays whole:
        // "type=file;size=2560; a; b.txt" gives the name "a; b.txt". Lines without it, such as the
        // empty one after the last line break, are skipped.
        const int space = line.indexOf(QLatin1String("; "));
        if (space < 0)
            continue;
        EntradaFtp e;
        e.nombre = line.mid(space + 2);
        QString type;
        qint64 size = 0;
        QDateTime modified;
        for (const QString& fact : line.left(space).split(QLatin1Char(';'), Qt::SkipEmptyParts)) {
            const int eq = fact.indexOf(QLatin1Char('='));
            // Fact names and the type are compared in lower case, as servers may write "Type=Dir".
            // Unknown facts are ignored.
            const QString key = fact.left(eq).toLower();
            const QString value = fact.mid(eq + 1);
            if (key == QLatin1String("type"))
                type = value.toLower();
            else if (key == QLatin1String("size"))
                size = value.toLongLong();
            else if (key == QLatin1String("modify"))
                modified = QDateTime::fromString(value.left(14), QStringLiteral("yyyyMMddHHmmss"));
        }
        if (type == QLatin1String("cdir") || type == QLatin1String("pdir") || e.nombre.isEmpty())
            continue;
        // Whatever is not "dir", a missing type included, is shown as a file.
        e.carpeta = type == QLatin1String("dir");
        if (!e.carpeta)
            e.tamano = tamanoKb(size);
        e.fecha = textoFecha(modified);
        out.push_back(e);
    }
    return out;
}

std::vector<EntradaFtp> leerListUnix(const QByteArray& texto, const QDate& hoy)
{
    static const char* kMonths[]
        = { "jan", "feb", "mar", "apr", "may", "jun", "jul", "aug", "sep", "oct", "nov", "dec" };
    std::vector<EntradaFtp> out;
    for (const QByteArray& raw : texto.split('\n')) {
        const QString line = QString::fromUtf8(raw).remove(QLatin1Char('\r'));
        // permissions links owner group size month day year-or-time name
        const QStringList parts = line.split(QLatin1Char(' '), Qt::SkipEmptyParts);
        // The nine-part minimum makes the fixed indexes below valid; shorter lines are skipped.
        if (parts.size() < 9 || line.startsWith(QLatin1String("total")))
            continue;
        // The name is cut from the line itself, because joining the parts again would lose
        // repeated spaces. In "-rw-r--r-- 1 u g 2560 Jan 5 10:20 my file.txt" pos stops at the
        // space after "10:20", and the name is what follows it.
        int field = 0;
        int pos = 0;
        // The name starts after the eighth field, spaces and all.
        for (; field < 8 && pos < line.size(); ++field) {
            while (pos < line.size() && line.at(pos) == QLatin1Char(' '))
                ++pos;
            while (pos < line.size() && line.at(pos) != QLatin1Char(' '))
                ++pos;
        }
        EntradaFtp e;
        e.nombre = line.mid(pos + 1);
        if (e.nombre.isEmpty() || e.nombre == QLatin1String(".") || e.nombre == QLatin1String(".."))
            continue;
        const QChar kind = parts.at(0).at(0);
        e.carpeta = kind == QLatin1Char('d');
        if (kind == QLatin1Char('l')) // a link shows its own name
            e.nombre = e.nombre.section(QLatin1String(" -> "), 0, 0);
        if (!e.carpeta)
            e.tamano = tamanoKb(parts.at(4).toLongLong());
        int monthIndex = -1;
        for (int m = 0; m < 12; ++m)
            if (parts.at(5).compare(QLatin1String(kMonths[m]), Qt::CaseInsensitive) == 0)
                monthIndex = m;
        const int day = parts.at(6).toInt();
        QDateTime when;
        // A time in the eighth field means that the server left the year out. This year is tried
        // first, and a date later than tomorrow goes back one year: on 3 January, "Dec 28" belongs
        // to last year and "Jan 4" to this one.
        if (monthIndex >= 0 && parts.at(7).contains(QLatin1Char(':'))) {
            QDate d(hoy.year(), monthIndex + 1, day);
            if (d > hoy.addDays(1))
                d = d.addYears(-1);
            when = QDateTime(d, QTime::fromString(parts.at(7), QStringLiteral("H:mm")));
        } else if (monthIndex >= 0) {
            when = QDateTime(QDate(parts.at(7).toInt(), monthIndex + 1, day), QTime(0, 0));
        }
        // An unknown month leaves the date invalid, which gives an empty text but keeps the row.
        e.fecha = textoFecha(when);
        out.push_back(e);
    }
    return out;
}

ClassFTP::ClassFTP() = default;

ClassFTP::~ClassFTP()
{
    liberar();
}

// Desconectar drops this callback, so it has to be given again before another connection that
// should show the busy state.
void ClassFTP::Inicializar(Ocupado ocupado)
{
    m_ocupado = std::move(ocupado);
}

void ClassFTP::Mostrar_Estado(const QString& texto)
{
    if (m_estado)
        m_estado(texto);
}

void ClassFTP::ocupado(bool on)
{
    if (m_ocupado)
        m_ocupado(on);
}

// The closing slash makes the URL name a folder, as a listing needs; transfers append the encoded
// file name to it.
QByteArray ClassFTP::base() const
{
    return "ftp://" + Servidor.toUtf8() + "/";
}

bool ClassFTP::ConectarFtp(Estado estado)
{
    // Checked before anything changes, so missing credentials leave an earlier session as it was.
    if (Servidor.isEmpty() || Usuario.isEmpty() || PassWord.isEmpty()) {
        msgBox(QStringLiteral("No se puede conectar. Verifique el Nombre de usuario,El nombre del Servidor y la "
                              "contraseña que estén establecidas"),
            MsgIcon::Critical);
        return false;
    }
    m_estado = std::move(estado);
    Mostrar_Estado(QStringLiteral("...Intentando conectar a: ") + Servidor);
    ocupado(true);
    // The earlier handle has to end before the pointer is overwritten, or it would leak.
    cerrar(m_curl);
    iniciarCurl();
    m_curl = curl_easy_init();
    // User and password travel as FTP commands, so they must pass the same test as file names.
    if (!m_curl || !nombreSeguro(Servidor) || !nombreSeguro(Usuario) || !nombreSeguro(PassWord)) {
        Mostrar_Estado(QStringLiteral("Error en la conexión a internet, compruebe la conexión"));
        ocupado(false);
        return false;
    }
    CURL* c = handle(m_curl);
    const QByteArray user = Usuario.toUtf8();
    const QByteArray password = PassWord.toUtf8();
    // Keeps libcurl from using signals for its time-outs, as these do not suit a program with
    // several threads.
    curl_easy_setopt(c, CURLOPT_NOSIGNAL, 1L);
    curl_easy_setopt(c, CURLOPT_USERNAME, user.constData()); // libcurl keeps its own copy
    curl_easy_setopt(c, CURLOPT_PASSWORD, password.constData());
    curl_easy_setopt(c, CURLOPT_FTP_FILEMETHOD, long(CURLFTPMETHOD_NOCWD)); // the client keeps the folder
    curl_easy_setopt(c, CURLOPT_CONNECTTIMEOUT, long(std::max(1, segundosConexion)));
    curl_easy_setopt(c, CURLOPT_TIMEOUT, long(std::max(1, segundosTransferencia)));
    curl_easy_setopt(c, CURLOPT_SERVER_RESPONSE_TIMEOUT, long(std::max(1, segundosTransferencia)));
    curl_easy_setopt(c, CURLOPT_USE_SSL, long(ftps ? CURLUSESSL_TRY : CURLUSESSL_NONE));
    curl_easy_setopt(c, CURLOPT_FTPSSLAUTH, long(CURLFTPAUTH_TLS));
    curl_easy_setopt(c, CURLOPT_HEADERFUNCTION, alaLinea);
    // Only a new connection lifts an earlier stop; until then realizar refuses every call.
    m_cancelar = false;
    m_cancelado = false;
    curl_easy_setopt(c, CURLOPT_XFERINFOFUNCTION, alAvanzar);
    curl_easy_setopt(c, CURLOPT_XFERINFODATA, &m_cancelar);
    // Without this, libcurl never calls the progress function and a stop would not reach a running
    // transfer.
    curl_easy_setopt(c, CURLOPT_NOPROGRESS, 0L);
    // Setting options sends nothing: this first exchange connects and logs in, so a wrong host or
    // password shows up here. A server that merely refuses FEAT still counts as connected, because
    // pedir tolerates refused commands.
    const Respuesta r = pedir({ QStringLiteral("FEAT") });
    if (!r.ok) {
        Mostrar_Estado(QStringLiteral("Error. Compruebe los datos del servidor Ftp sin son correctos"));
        ocupado(false);
        return false;
    }
    // libcurl counts a data connection's connect time from the control connection's start, so
    // once logged in only the exchange's time-out bounds each call.
    curl_easy_setopt(c, CURLOPT_CONNECTTIMEOUT, 86400L);
    // Servers indent the feature lines, hence the trim. Without a line that reads exactly MLSD,
    // listings fall back to LIST.
    m_mlsd = std::any_of(r.lineas.cbegin(), r.lineas.cend(),
        [](const QString& l) { return l.trimmed().compare(QLatin1String("MLSD"), Qt::CaseInsensitive) == 0; });
    Mostrar_Estado(QStringLiteral("Conectado a: ") + Servidor);
    ocupado(false);
    return true;
}

// Each exchange passes through here. The second function given to the wait raises the flag that
// alAvanzar reads, and a stopped wait sets m_cancelado, so later calls fail at once without
// touching the network.
bool ClassFTP::realizar()
{
    CURL* c = handle(m_curl);
    if (!c || m_cancelado)
        return false;
    CURLcode rc = CURLE_OK;
    if (NetworkWait::run([&] { rc = curl_easy_perform(c); }, [this] { m_cancelar = true; }))
        m_cancelado = true;
    return rc == CURLE_OK;
}

// Runs the commands in order on the control connection and, with conDatos, a listing afterwards.
// ok only says that the exchange itself worked; whether the server accepted a command has to be
// read from lineas, as orden does.
ClassFTP::Respuesta ClassFTP::pedir(const QStringList& ordenes, const QString& listado, bool conDatos)
{
    Respuesta r;
    CURL* c = handle(m_curl);
    if (!c)
        return r;
    curl_slist* quote = nullptr;
    // "*": a refused command leaves the control connection open; its code is read below.
    for (const QString& o : ordenes)
        quote = curl_slist_append(quote, ("*" + o).toUtf8().constData());
    const QByteArray url = base();
    const QByteArray custom = listado.toUtf8();
    curl_easy_setopt(c, CURLOPT_URL, url.constData());
    // With NOBODY set, the commands are sent and no data connection is opened.
    curl_easy_setopt(c, CURLOPT_NOBODY, conDatos ? 0L : 1L);
    curl_easy_setopt(c, CURLOPT_UPLOAD, 0L);
    // The custom text replaces libcurl's own listing command; null gives the default back.
    curl_easy_setopt(c, CURLOPT_CUSTOMREQUEST, custom.isEmpty() ? nullptr : custom.constData());
    curl_easy_setopt(c, CURLOPT_QUOTE, quote);
    curl_easy_setopt(c, CURLOPT_WRITEFUNCTION, alDato);
    curl_easy_setopt(c, CURLOPT_WRITEDATA, &r.datos);
    curl_easy_setopt(c, CURLOPT_HEADERDATA, &r.lineas);
    const bool ok = realizar();
    // libcurl keeps the list and the data pointers without copying them. They are cleared before
    // the list is freed and r goes out of reach, or a later use of the handle, its QUIT included,
    // would touch dead memory.
    curl_easy_setopt(c, CURLOPT_QUOTE, nullptr);
    curl_easy_setopt(c, CURLOPT_CUSTOMREQUEST, nullptr);
    curl_easy_setopt(c, CURLOPT_HEADERDATA, nullptr);
    curl_easy_setopt(c, CURLOPT_WRITEDATA, nullptr);
    curl_slist_free_all(quote);
    r.ok = ok;
    return r;
}

// Success needs both a completed exchange and a final code below 400: 250 passes, 550 fails, and
// so does a reply without a readable code.
bool ClassFTP::orden(const QStringList& ordenes)
{
    const Respuesta r = pedir(ordenes);
    const int last = ultimoCodigo(r.lineas);
    return r.ok && last > 0 && last < 400;
}

void ClassFTP::Desconectar()
{
    if (!m_curl) {
        Mostrar_Estado(QStringLiteral("Error al desconectar"));
        return;
    }
    // The farewell text is shown before liberar, which drops the status callback. ListView and the
    // busy callback go too, so the owner must set them again for a new session.
    cerrar(m_curl);
    m_curl = nullptr;
    Mostrar_Estado(QStringLiteral("Desconectado de: ") + Servidor);
    liberar();
}

// Also run by the destructor; a second call finds null pointers and does nothing.
void ClassFTP::liberar()
{
    cerrar(m_curl);
    m_curl = nullptr;
    m_estado = nullptr;
    m_ocupado = nullptr;
    ListView = nullptr;
}

QString ClassFTP::GetDirectorioActual()
{
    // Cleared first, so a failed PWD gives an empty folder and not the earlier one.
    m_carpeta.clear();
    const Respuesta r = pedir({ QStringLiteral("PWD") });
    for (auto it = r.lineas.crbegin(); it != r.lineas.crend(); ++it) {
        if (!it->startsWith(QLatin1String("257 ")))
            continue;
        // The path stands between quotes, and a quote inside it is doubled: 257 "/a""b" gives
        // /a"b. A reply without quotes gives an empty folder.
        const int open = it->indexOf(QLatin1Char('"'));
        QString folder;
        for (int i = open + 1; open >= 0 && i < it->size(); ++i) {
            if (it->at(i) != QLatin1Char('"')) {
                folder += it->at(i);
            } else if (i + 1 < it->size() && it->at(i + 1) == QLatin1Char('"')) {
                folder += QLatin1Char('"');
                ++i;
            } else {
                break;
            }
        }
        m_carpeta = folder;
        break;
    }
    return m_carpeta;
}

// m_carpeta is not changed here, even on success: GetDirectorioActual must be called before the
// next change, or the new path would be built from the old folder.
void ClassFTP::CambiarDirectorio(const QString& nombre)
{
    const std::optional<QString> destino = destinoCarpeta(m_carpeta, nombre);
    if (!destino)
        return;
    ocupado(true);
    if (!nombreSeguro(*destino) || !orden({ QStringLiteral("CWD ") + *destino }))
        Mostrar_Estado(nombre == kSubirNivel ? QStringLiteral("Error al cambiar de directorio.")
                                             : QStringLiteral("Error al cambiar de directorio"));
    ocupado(false);
}

// The new row goes to the end and becomes the selected one. Its size and date stay empty, and its
// sorted place comes only with the next listing.
void ClassFTP::agregarFila(const QString& nombre, bool carpeta)
{
    if (!ListView)
        return;
    EntradaFtp e;
    e.nombre = nombre;
    e.carpeta = carpeta;
    ListView->filas.push_back(e);
    ListView->seleccion = int(ListView->filas.size()) - 1;
}

void ClassFTP::CrearDirectorio(const QString& nombre)
{
    if (!nombreSeguro(nombre) || !orden({ QStringLiteral("MKD ") + nombre })) {
        Mostrar_Estado(QStringLiteral("Error al crear el directorio, compruebe el nombre que sea válido"));
        return;
    }
    agregarFila(nombre, true);
}

// The row stays in ListView after a success, as it does in EliminarArchivo; the next listing drops
// it.
void ClassFTP::EliminarDirectorio(const QString& nombre)
{
    if (!nombreSeguro(nombre) || !orden({ QStringLiteral("RMD ") + nombre }))
        Mostrar_Estado(QStringLiteral("Error. No se pudo eliminar el Directorio: ") + nombre);
}

void ClassFTP::EliminarArchivo(const QString& nombre)
{
    if (!nombreSeguro(nombre) || !orden({ QStringLiteral("DELE ") + nombre }))
        Mostrar_Estado(QStringLiteral("Error. No se pudo eliminar el archivo: ") + nombre);
}

void ClassFTP::RenombrarArchivo(const QString& actual, const QString& nuevo)
{
    if (!nombreSeguro(actual) || !nombreSeguro(nuevo)
        || !orden({ QStringLiteral("RNFR ") + actual, QStringLiteral("RNTO ") + nuevo })) {
        Mostrar_Estado(QStringLiteral("Error al renombrar el fichero:") + nuevo);
        return;
    }
    // The renamed row is the selected one, not one looked up by its old name, so the selection
    // must be on that file.
    if (ListView && ListView->seleccion >= 0 && ListView->seleccion < int(ListView->filas.size()))
        ListView->filas[size_t(ListView->seleccion)].nombre = nuevo;
}

void ClassFTP::SubirArchivo(const QString& local, const QString& remoto)
{
    QFile f(local);
    CURL* c = handle(m_curl);
    bool ok = c && nombreSeguro(remoto) && !remoto.isEmpty() && f.open(QIODevice::ReadOnly);
    if (ok) {
        // The slash is left unencoded so that it still separates folders: "docs/a b.txt" becomes
        // "docs/a%20b.txt".
        const QByteArray url = base() + QUrl::toPercentEncoding(remoto, "/");
        curl_easy_setopt(c, CURLOPT_URL, url.constData());
        curl_easy_setopt(c, CURLOPT_NOBODY, 0L);
        curl_easy_setopt(c, CURLOPT_UPLOAD, 1L);
        curl_easy_setopt(c, CURLOPT_TRANSFERTEXT, TipoTransferencia == 1 ? 1L : 0L);
        curl_easy_setopt(c, CURLOPT_READFUNCTION, leerArchivo);
        curl_easy_setopt(c, CURLOPT_READDATA, &f);
        curl_easy_setopt(c, CURLOPT_INFILESIZE_LARGE, curl_off_t(f.size()));
        ok = realizar();
        // The handle is shared, so the upload mode, the pointer to the local file and the text
        // mode must not reach the next call.
        curl_easy_setopt(c, CURLOPT_UPLOAD, 0L);
        curl_easy_setopt(c, CURLOPT_READDATA, nullptr);
        curl_easy_setopt(c, CURLOPT_TRANSFERTEXT, 0L);
    }
    if (!ok) {
        Mostrar_Estado(QStringLiteral("Error al subir el fichero:") + remoto);
        return;
    }
    agregarFila(remoto, false);
}

void ClassFTP::ObtenerArchivo(const QString& remoto, const QString& local, bool fallarSiExiste)
{
    CURL* c = handle(m_curl);
    bool ok = c && nombreSeguro(remoto) && !remoto.isEmpty() && !(fallarSiExiste && QFileInfo::exists(local));
    // The temporary file replaces the local one only at commit, which runs only after a complete
    // transfer.
    QSaveFile f(local); // a failed download leaves the local file as it was
    if (ok && f.open(QIODevice::WriteOnly)) {
        const QByteArray url = base() + QUrl::toPercentEncoding(remoto, "/");
        curl_easy_setopt(c, CURLOPT_URL, url.constData());
        curl_easy_setopt(c, CURLOPT_NOBODY, 0L);
        curl_easy_setopt(c, CURLOPT_UPLOAD, 0L);
        curl_easy_setopt(c, CURLOPT_TRANSFERTEXT, TipoTransferencia == 1 ? 1L : 0L);
        curl_easy_setopt(c, CURLOPT_WRITEFUNCTION, alArchivo);
        // alArchivo casts the pointer back to QIODevice, so it is handed over as exactly that
        // type.
        curl_easy_setopt(c, CURLOPT_WRITEDATA, static_cast<QIODevice*>(&f));
        ok = realizar() && f.commit();
        curl_easy_setopt(c, CURLOPT_WRITEDATA, nullptr);
        curl_easy_setopt(c, CURLOPT_TRANSFERTEXT, 0L);
    } else {
        ok = false;
    }
    if (!ok) {
        Mostrar_Estado(QStringLiteral("Error al intentar descargar el fichero: ") + remoto);
        return;
    }
    Mostrar_Estado(QStringLiteral("Archivo descargado correctamente:"));
}

// Common to ListarArchivos and Actualizar. If the request fails, found stays empty and the list
// shows just the up-level row.
void ClassFTP::listar(bool)
{
    ocupado(true);
    std::vector<EntradaFtp> found;
    if (m_mlsd) {
        const Respuesta r = pedir({}, QStringLiteral("MLSD"), true);
        if (r.ok)
            found = leerMlsd(r.datos);
    } else {
        const Respuesta r = pedir({}, QStringLiteral("LIST"), true);
        if (r.ok)
            found = leerListUnix(r.datos, today());
    }
    if (ListView) {
        ListView->filas.clear();
        // The old index means nothing among the new rows.
        ListView->seleccion = -1;
        EntradaFtp up;
        up.nombre = kSubirNivel;
        up.carpeta = true;
        ListView->filas.push_back(up);
        ListView->filas.insert(ListView->filas.end(), found.begin(), found.end());
        // The list's sorted flag: by name, as the list control compares texts.
        std::stable_sort(ListView->filas.begin(), ListView->filas.end(), [](const EntradaFtp& a, const EntradaFtp& b) {
            return a.nombre.compare(b.nombre, Qt::CaseInsensitive) < 0;
        });
    }
    ocupado(false);
}

void ClassFTP::ListarArchivos()
{
    listar(true);
}

void ClassFTP::Actualizar()
{
    listar(false);
}

} // namespace vf::admin
