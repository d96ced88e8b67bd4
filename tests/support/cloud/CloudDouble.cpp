/*
 * Gives tests a cloud service of their own by talking HTTP through libcurl to a separate double
 * process. One Daemon per process, built on first use, finds a running double through its state
 * file or starts a private one. Each CloudDouble then asks the double's control port for a session
 * and keeps the ports, databases and credentials it gets back. From then on the SQL, request log,
 * fault and account calls go to that session's own port under /_double/. Apart from the closing
 * call, a reply other than 200 is recorded as a non-fatal test failure, so the test body carries
 * on.
 */
#include "support/cloud/CloudDouble.h"

#include "core/cloud/ConsultaNube.h"
#include "core/cloud/Literales.h"

#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QThread>

#include <gtest/gtest.h>

#include <curl/curl.h>

#include <cstdlib>

#include <unistd.h>

#ifndef VF_CLOUD_DOUBLE_EXE
// A bare name without a slash, so the shell looks for it in PATH when the build defines no full
// path.
#define VF_CLOUD_DOUBLE_EXE "vf_cloud_double"
#endif
#ifndef VF_CLOUD_DOUBLE_STATE
#define VF_CLOUD_DOUBLE_STATE ""
#endif

namespace vf::test {

namespace {

// libcurl may deliver one reply in several pieces, so each is appended. Returning a count other
// than the bytes received would make it abort the transfer.
size_t collect(char* data, size_t size, size_t count, void* user)
{
    static_cast<QByteArray*>(user)->append(data, qsizetype(size * count));
    return size * count;
}

// One plain request to the double (never through a proxy).
long http(int port, const char* method, const QString& path, const QByteArray& body, QByteArray* reply)
{
    CURL* c = curl_easy_init();
    const QByteArray url = "http://127.0.0.1:" + QByteArray::number(port) + path.toUtf8();
    curl_easy_setopt(c, CURLOPT_URL, url.constData());
    // This only replaces the verb: with POSTFIELDS set below, GET and DELETE also go out as a
    // request with a body, usually of length 0.
    curl_easy_setopt(c, CURLOPT_CUSTOMREQUEST, method);
    curl_easy_setopt(c, CURLOPT_NOPROXY, "*");
    curl_easy_setopt(c, CURLOPT_NOSIGNAL, 1L);
    curl_easy_setopt(c, CURLOPT_TIMEOUT, 150L);
    // libcurl keeps this pointer without copying the bytes, so body must stay alive until the last
    // perform. The size is given apart, so the body may hold zero bytes.
    curl_easy_setopt(c, CURLOPT_POSTFIELDS, body.constData());
    curl_easy_setopt(c, CURLOPT_POSTFIELDSIZE_LARGE, curl_off_t(body.size()));
    curl_easy_setopt(c, CURLOPT_WRITEFUNCTION, collect);
    curl_easy_setopt(c, CURLOPT_WRITEDATA, reply);
    // An empty "Expect:" removes the header libcurl adds to larger POST bodies, and with it the
    // wait for a "100 Continue".
    curl_slist* h = curl_slist_append(nullptr, "Expect:");
    curl_easy_setopt(c, CURLOPT_HTTPHEADER, h);
    long status = 0;
    // A refused connection sent nothing, so it is safe to ask again (a loaded machine
    // can be slow to start a session's listener).
    CURLcode rc = curl_easy_perform(c);
    // Only a refused connection is retried, since after any other error the request may already
    // have run. The pauses are 200, 400, 600, 800 and 1000 ms, so at most six tries and 3 s of
    // waiting.
    for (int attempt = 1; rc == CURLE_COULDNT_CONNECT && attempt < 6; ++attempt) {
        QThread::msleep(200 * attempt);
        reply->clear();
        rc = curl_easy_perform(c);
    }
    // After a timeout or a cut connection the status stays 0, which no caller takes for success,
    // though reply may hold part of an answer.
    if (rc == CURLE_OK)
        curl_easy_getinfo(c, CURLINFO_RESPONSE_CODE, &status);
    // The handle uses this list during every perform, so it is freed only after the last one.
    curl_slist_free_all(h);
    curl_easy_cleanup(c);
    return status;
}

// A missing file and one that is not a JSON object both give an empty object, which answers()
// takes as "no double".
QJsonObject readState(const QString& file)
{
    QFile f(file);
    if (!f.open(QIODevice::ReadOnly))
        return {};
    return QJsonDocument::fromJson(f.readAll()).object();
}

// An empty state is rejected before any request, so port 0 is not tried. A state file left by a
// double that has ended fails on the ping.
bool answers(const QJsonObject& state)
{
    QByteArray ignored;
    return !state.isEmpty()
        && http(state.value(QStringLiteral("control_port")).toInt(), "GET", QStringLiteral("/ping"), {}, &ignored)
        == 200;
}

// Inside single quotes the shell has no escape, so each quote closes the string, adds an escaped
// quote and opens it again: it's becomes 'it'\''s'.
QString shellQuote(const QString& s)
{
    QString q = s;
    q.replace(QLatin1Char('\''), QStringLiteral("'\\''"));
    return QLatin1Char('\'') + q + QLatin1Char('\'');
}

// The double of this test run, or a private one started for this process and
// stopped when it ends.
struct Daemon {
    QJsonObject state;
    QString privateState;
    QString error;

    Daemon()
    {
        curl_global_init(CURL_GLOBAL_DEFAULT);
        // The environment variable wins over the path compiled in.
        QString shared = qEnvironmentVariable("VF_CLOUD_DOUBLE_STATE");
        if (shared.isEmpty())
            shared = QString::fromUtf8(VF_CLOUD_DOUBLE_STATE);
        if (!shared.isEmpty()) {
            state = readState(shared);
            // Returning here leaves privateState empty, which is how the destructor knows not to
            // stop a double that other processes share.
            if (answers(state))
                return;
        }
        // The process id keeps test binaries that run at the same time from sharing a state file.
        privateState = QDir::tempPath() + QStringLiteral("/vf-cloud-double-%1.json").arg(::getpid());
        const QString cmd = shellQuote(QString::fromUtf8(VF_CLOUD_DOUBLE_EXE)) + QStringLiteral(" start --state ")
            + shellQuote(privateState) + QStringLiteral(" --idle 120");
        // The command has to return with the state file already written, because it is read once,
        // straight afterwards.
        if (std::system(cmd.toLocal8Bit().constData()) != 0)
            error = QStringLiteral("the cloud double did not start (") + cmd + QLatin1Char(')');
        state = readState(privateState);
        // A failed start keeps its own message, which names the command.
        if (error.isEmpty() && !answers(state))
            error = QStringLiteral("the cloud double does not answer");
    }
    ~Daemon()
    {
        if (!privateState.isEmpty()) {
            const QString cmd = shellQuote(QString::fromUtf8(VF_CLOUD_DOUBLE_EXE)) + QStringLiteral(" stop --state ")
                + shellQuote(privateState);
            [[maybe_unused]] const int rc = std::system(cmd.toLocal8Bit().constData());
        }
    }
};

// The local static starts the double at the first CloudDouble and runs ~Daemon at normal process
// exit. A failed start is not tried again: every later CloudDouble reports the same error.
Daemon& daemon()
{
    static Daemon d;
    return d;
}

} // namespace

CloudDouble::CloudDouble()
{
    Daemon& d = daemon();
    if (!d.error.isEmpty()) {
        m_error = d.error;
        ADD_FAILURE() << m_error.toStdString();
        return;
    }
    // The ODBC driver list of the double (the driver under the client's name).
    qputenv("ODBCSYSINI", d.state.value(QStringLiteral("odbcsysini")).toString().toLocal8Bit());
    // A busy machine can make the double's first answer fail; a session is asked for again.
    QByteArray reply;
    long status = 0;
    QJsonObject s;
    // Up to four requests, with pauses of 500, 1000 and 1500 ms between them. Both a 200 and a
    // JSON object with content are needed, so a 200 with an unreadable body is asked for again
    // too.
    for (int attempt = 0; attempt < 4 && (status != 200 || s.isEmpty()); ++attempt) {
        if (attempt > 0)
            QThread::msleep(500 * attempt);
        reply.clear();
        status = http(
            d.state.value(QStringLiteral("control_port")).toInt(), "POST", QStringLiteral("/sessions"), {}, &reply);
        s = QJsonDocument::fromJson(reply).object();
    }
    if (status != 200 || s.isEmpty()) {
        m_error
            = QStringLiteral("the cloud double gave no session (status %1): ").arg(status) + QString::fromUtf8(reply);
        ADD_FAILURE() << m_error.toStdString();
        return;
    }
    m_port = s.value(QStringLiteral("port")).toInt();
    m_mysqlPort = s.value(QStringLiteral("mysql_port")).toInt();
    m_main = s.value(QStringLiteral("main")).toString();
    m_shared = s.value(QStringLiteral("shared")).toString();
    m_user = s.value(QStringLiteral("user")).toString();
    m_password = s.value(QStringLiteral("password")).toString();
    // Set last, so the destructor closes only a session that was really obtained.
    m_ok = true;
}

CloudDouble::~CloudDouble()
{
    // The reply is ignored, so a failed close does not fail a test that has already finished.
    if (m_ok)
        llamar("POST", QStringLiteral("/_double/close"), {});
}

QString CloudDouble::servidorWeb() const
{
    return QStringLiteral("127.0.0.1:%1/zadevizo.php").arg(m_port);
}

cloud::Ajustes_Nube CloudDouble::ajustesWeb(int cliente, const QString& clave) const
{
    cloud::Ajustes_Nube a;
    a.Modo_Nube = QStringLiteral("WEB");
    a.Servidor_Nube = servidorWeb();
    a.Cliente_Nube = QString::number(cliente);
    a.Clave_Nube = clave;
    a.Segundos_Conexion_Nube = 5;
    a.Segundos_Respuesta_Nube = 20;
    return a;
}

// Built on the web settings so both modes share the account and time limits. The session is
// reached here through the MySQL port and database names, so the server text carries no HTTP port.
cloud::Ajustes_Nube CloudDouble::ajustesOdbc(int cliente, const QString& clave) const
{
    cloud::Ajustes_Nube a = ajustesWeb(cliente, clave);
    a.Modo_Nube = QStringLiteral("ODBC");
    a.Servidor_Nube = QStringLiteral("127.0.0.1/zadevizo.php");
    a.Puerto_Nube = m_mysqlPort;
    a.Base_Nube_Principal = m_main;
    a.Base_Nube_Compartida = m_shared;
    a.Base_Lecturas = m_main;
    a.Usuario_Base_Nube = m_user;
    a.Clave_Base_Nube = m_password;
    return a;
}

CloudDouble::Reply CloudDouble::llamar(const char* method, const QString& path, const QByteArray& body) const
{
    Reply r;
    r.status = http(m_port, method, path, body, &r.body);
    return r;
}

// The failure is recorded at this line and not at the test's, so `what` tells which step went
// wrong.
void CloudDouble::exigir(const Reply& r, const char* what) const
{
    if (r.status != 200)
        ADD_FAILURE() << "cloud double, " << what << ": status " << r.status << " " << r.body.toStdString();
}

void CloudDouble::agregarCuenta(int cliente, const QString& clave, const QString& empresa)
{
    for (Base b : { Base::Principal, Base::Compartida })
        cargar(QStringLiteral("clientes"), { { cliente, clave, empresa } }, b);
}

void CloudDouble::cargar(const QString& tabla, const std::vector<QVariantList>& filas, Base base)
{
    if (filas.empty())
        return;
    QStringList columnas;
    // The column names come from the table itself, so rows can be given by position: three values
    // fill the first three columns.
    for (const cloud::Fila_Nube& f : consultar(QStringLiteral("SHOW COLUMNS FROM `") + tabla + QLatin1Char('`'), base))
        columnas << QLatin1Char('`') + f.texto(0) + QLatin1Char('`');
    for (const QVariantList& fila : filas) {
        QStringList values;
        for (const QVariant& v : fila)
            values << cloud::Literal_Nube(v);
        // One INSERT per row lets rows differ in length. Rows before a failing one stay in the
        // table.
        ejecutar(QStringLiteral("INSERT INTO `") + tabla + QStringLiteral("` (")
                + columnas.mid(0, fila.size()).join(QLatin1Char(',')) + QStringLiteral(") VALUES (")
                + values.join(QLatin1Char(',')) + QLatin1Char(')'),
            base);
    }
}

std::vector<cloud::Fila_Nube> CloudDouble::consultar(const QString& sql, Base base) const
{
    const Reply r = llamar("POST",
        base == Base::Principal ? QStringLiteral("/_double/sql?db=main") : QStringLiteral("/_double/sql?db=shared"),
        sql.toUtf8());
    exigir(r, "query");
    // A failed query has already been recorded by exigir and looks like one without rows to the
    // caller.
    return r.status == 200 ? cloud::Filas_Respuesta_Web(QString::fromUtf8(r.body)) : std::vector<cloud::Fila_Nube> {};
}

void CloudDouble::ejecutar(const QString& sql, Base base) const
{
    exigir(
        llamar("POST",
            base == Base::Principal ? QStringLiteral("/_double/sql?db=main") : QStringLiteral("/_double/sql?db=shared"),
            sql.toUtf8()),
        "statement");
}

int CloudDouble::contar(const QString& tabla, Base base) const
{
    const auto filas = consultar(QStringLiteral("SELECT COUNT(*) AS n FROM `") + tabla + QLatin1Char('`'), base);
    // COUNT(*) yields one row even for an empty table, so -1 means the query failed and 0 that the
    // table is empty.
    return filas.empty() ? -1 : filas[0].texto(0).toInt();
}

std::vector<CloudDouble::Peticion> CloudDouble::peticiones() const
{
    const Reply r = llamar("GET", QStringLiteral("/_double/log"), {});
    exigir(r, "log");
    std::vector<Peticion> out;
    for (const QJsonValue& v : QJsonDocument::fromJson(r.body).array()) {
        const QJsonObject o = v.toObject();
        Peticion p;
        p.n = o.value(QStringLiteral("n")).toInt();
        p.ruta = o.value(QStringLiteral("path")).toString();
        p.metodo = o.value(QStringLiteral("method")).toString();
        p.cuerpo = o.value(QStringLiteral("body")).toString();
        p.estado = o.value(QStringLiteral("status")).toInt();
        p.usuario = o.value(QStringLiteral("user")).toString();
        p.falla = o.value(QStringLiteral("fault")).toString();
        p.tipo = o.value(QStringLiteral("content_type")).toString();
        out.push_back(p);
    }
    return out;
}

void CloudDouble::limpiarPeticiones()
{
    exigir(llamar("DELETE", QStringLiteral("/_double/log"), {}), "log");
}

void CloudDouble::fallas(const std::vector<Falla>& lista)
{
    QJsonArray a;
    for (const Falla& f : lista) {
        QJsonObject o;
        if (f.enesima)
            o.insert(QStringLiteral("nth"), f.enesima);
        if (!f.patron.isEmpty())
            o.insert(QStringLiteral("match"), f.patron);
        // Sent even at its default, unlike the fields around it, which are left out when unset.
        o.insert(QStringLiteral("times"), f.veces);
        if (f.estado)
            o.insert(QStringLiteral("status"), f.estado);
        // Tests whether a text was given, not whether it has content, so an empty reply can be
        // asked for.
        if (f.respuesta)
            o.insert(QStringLiteral("body"), *f.respuesta);
        if (f.demoraMs)
            o.insert(QStringLiteral("delay_ms"), f.demoraMs);
        if (f.cortar)
            o.insert(QStringLiteral("drop"), true);
        if (f.sinRespuesta)
            o.insert(QStringLiteral("silent"), true);
        a.append(o);
    }
    exigir(llamar("POST", QStringLiteral("/_double/faults"), QJsonDocument(a).toJson()), "faults");
}

void CloudDouble::sinFallas()
{
    exigir(llamar("DELETE", QStringLiteral("/_double/faults"), {}), "faults");
}

void CloudDouble::exigirCuentaHttp(const QString& usuario, const QString& clave)
{
    const QJsonObject o { { QStringLiteral("user"), usuario }, { QStringLiteral("password"), clave } };
    exigir(llamar("POST", QStringLiteral("/_double/auth"), QJsonDocument(o).toJson()), "auth");
}

} // namespace vf::test
