/*
 * Sends each SQL text as the body of an HTTP request over one libcurl handle and returns the
 * status and the reply text. The constructor sets what holds for every request; enviar adds the
 * body, a Recepcion and an error buffer, and runs the transfer through NetworkWait. The two
 * callbacks share that Recepcion: recibir fills it up to the limit, and alAvanzar ends the
 * transfer once a stop is asked. An HTTP error status is not thrown but returned in the Respuesta
 * for the caller to judge. The handle serves one enviar at a time.
 */
#include "core/cloud/CloudError.h"
#include "core/cloud/Transporte.h"
#include "core/services/ErrorText.h"
#include "core/services/NetworkWait.h"

#include <QUrl>

#include <curl/curl.h>

#include <atomic>
#include <mutex>

namespace vf::cloud::detail {

namespace {

// One request's reply as it arrives, bounded by the limit, and the wait's answer to stop.
struct Recepcion {
    QByteArray datos;
    qint64 limite = 0;
    bool excedida = false;
    // Atomic because the waiting side sets it while the transfer's callback reads it.
    std::atomic<bool> cancelar { false };
};

size_t recibir(char* data, size_t size, size_t count, void* user)
{
    auto* r = static_cast<Recepcion*>(user);
    const qint64 n = qint64(size * count);
    // With a limit of 1000 and 900 bytes held, a block of 200 makes 1100 and is refused whole.
    // Returning less than was offered makes libcurl fail the transfer.
    if (r->limite > 0 && r->datos.size() + n > r->limite) {
        r->excedida = true;
        return 0; // ends the transfer: nothing beyond the limit is held
    }
    r->datos.append(data, qsizetype(n));
    return size * count;
}

// A non-zero answer makes libcurl abort the transfer.
int alAvanzar(void* user, curl_off_t, curl_off_t, curl_off_t, curl_off_t)
{
    return static_cast<Recepcion*>(user)->cancelar.load() ? 1 : 0;
}

// A transfer that did not end with a reply, in the user's words.
CloudError errorTransferencia(CURLcode rc, const QString& host, const char* detalle)
{
    // Failures to reach the server, time-outs and dropped connections pass true as the third
    // argument; the default case leaves it out.
    switch (rc) {
    case CURLE_COULDNT_RESOLVE_HOST:
    case CURLE_COULDNT_RESOLVE_PROXY:
        return CloudError(int(rc), QStringLiteral("No se encontró el servidor %1").arg(host), true);
    case CURLE_COULDNT_CONNECT:
        return CloudError(int(rc), QStringLiteral("No se pudo conectar con el servidor %1").arg(host), true);
    case CURLE_OPERATION_TIMEDOUT:
        return CloudError(int(rc), QStringLiteral("El servidor %1 no respondió a tiempo").arg(host), true);
    case CURLE_GOT_NOTHING:
    case CURLE_SEND_ERROR:
    case CURLE_RECV_ERROR:
        return CloudError(int(rc), QStringLiteral("Se cortó la conexión con el servidor %1").arg(host), true);
    default:
        break;
    }
    // The error text names the failure, never the request.
    QString text = QString::fromUtf8(curl_easy_strerror(rc));
    if (detalle && detalle[0])
        text += QStringLiteral(": ") + QString::fromUtf8(detalle);
    return CloudError(int(rc), text);
}

void iniciarCurl()
{
    // The global set-up serves the whole process, so threads that arrive together wait for the one
    // that runs it.
    static std::once_flag once;
    std::call_once(once, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });
}

} // namespace

TransporteWeb::TransporteWeb(const Opciones& o)
    : m_direccion(o.direccion.toUtf8())
    , m_usuario(o.usuario.toUtf8())
    , m_clave(o.clave.toUtf8())
    , m_host(QUrl(o.direccion).host())
    , m_limite(o.limiteBytes)
{
    iniciarCurl();
    CURL* c = curl_easy_init();
    if (!c)
        throw CloudError(ErrorIntercambioCerrado, QStringLiteral("No se pudo preparar la conexión con el servidor"));
    m_curl = c;
    curl_easy_setopt(c, CURLOPT_URL, m_direccion.constData());
    // A GET that carries the SQL text as its body.
    curl_easy_setopt(c, CURLOPT_CUSTOMREQUEST, "GET");
    // Keeps libcurl from using signals for its time-outs, which do not mix with transfers on
    // worker threads.
    curl_easy_setopt(c, CURLOPT_NOSIGNAL, 1L);
    curl_easy_setopt(c, CURLOPT_CONNECTTIMEOUT, long(qMax(1, o.segundosConexion)));
    curl_easy_setopt(c, CURLOPT_TIMEOUT, long(qMax(1, o.segundosRespuesta)));
    curl_easy_setopt(c, CURLOPT_WRITEFUNCTION, recibir);
    curl_easy_setopt(c, CURLOPT_XFERINFOFUNCTION, alAvanzar);
    // Progress calls are off by default; without this alAvanzar would not run and a stop would go
    // unnoticed.
    curl_easy_setopt(c, CURLOPT_NOPROGRESS, 0L);
    // A reply that announces more than the limit is refused before its body.
    if (m_limite > 0)
        curl_easy_setopt(c, CURLOPT_MAXFILESIZE_LARGE, curl_off_t(m_limite));
    curl_slist* h = nullptr;
    h = curl_slist_append(h, "Content-Type: text/plain; charset=utf-8");
    // An empty value removes the header, so a long statement is not held back waiting for the
    // server's go-ahead.
    h = curl_slist_append(h, "Expect:");
    // libcurl keeps the pointer and does not copy the list, so it is freed only after the handle,
    // in the destructor.
    m_headers = h;
    curl_easy_setopt(c, CURLOPT_HTTPHEADER, h);
    if (o.directo)
        curl_easy_setopt(c, CURLOPT_NOPROXY, "*");
    if (!m_usuario.isEmpty()) {
        curl_easy_setopt(c, CURLOPT_HTTPAUTH, long(CURLAUTH_ANY));
        curl_easy_setopt(c, CURLOPT_USERNAME, m_usuario.constData());
        curl_easy_setopt(c, CURLOPT_PASSWORD, m_clave.constData());
    }
}

TransporteWeb::~TransporteWeb()
{
    if (m_curl)
        curl_easy_cleanup(static_cast<CURL*>(m_curl));
    if (m_headers)
        curl_slist_free_all(static_cast<curl_slist*>(m_headers));
}

TransporteWeb::Respuesta TransporteWeb::enviar(const QString& sql)
{
    CURL* c = static_cast<CURL*>(m_curl);
    const QByteArray body = sql.toUtf8();
    Recepcion recepcion;
    recepcion.limite = m_limite;
    // The body is not copied either: it must outlive the transfer. Its size is given apart, so a
    // zero byte does not cut it short.
    curl_easy_setopt(c, CURLOPT_POSTFIELDS, body.constData());
    curl_easy_setopt(c, CURLOPT_POSTFIELDSIZE_LARGE, curl_off_t(body.size()));
    curl_easy_setopt(c, CURLOPT_WRITEDATA, &recepcion);
    curl_easy_setopt(c, CURLOPT_XFERINFODATA, &recepcion);
    char error[CURL_ERROR_SIZE] = { 0 };
    curl_easy_setopt(c, CURLOPT_ERRORBUFFER, error);
    CURLcode rc = CURLE_OK;
    const bool cancelado = NetworkWait::run([&] { rc = curl_easy_perform(c); }, [&] { recepcion.cancelar = true; });
    // These three point at locals of this call and the handle outlives it.
    curl_easy_setopt(c, CURLOPT_ERRORBUFFER, nullptr);
    curl_easy_setopt(c, CURLOPT_WRITEDATA, nullptr);
    curl_easy_setopt(c, CURLOPT_XFERINFODATA, nullptr);
    // A reply that was complete before the stop took effect is still returned.
    if (cancelado && rc != CURLE_OK)
        throw Cancelled();
    // Tested before the general error, because a refusal by recibir reaches here as a plain write
    // error.
    if (recepcion.excedida || rc == CURLE_FILESIZE_EXCEEDED)
        throw Error_Respuesta_Grande(m_limite);
    if (rc != CURLE_OK)
        throw errorTransferencia(rc, m_host, error);
    Respuesta r;
    curl_easy_getinfo(c, CURLINFO_RESPONSE_CODE, &r.estado);
    r.texto = QString::fromUtf8(recepcion.datos);
    return r;
}

} // namespace vf::cloud::detail
