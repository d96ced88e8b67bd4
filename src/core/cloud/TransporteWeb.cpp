#include "core/cloud/CloudError.h"
#include "core/cloud/Transporte.h"

#include <curl/curl.h>

#include <mutex>

namespace vf::cloud::detail {

namespace {

size_t recibir(char* data, size_t size, size_t count, void* user)
{
    static_cast<QByteArray*>(user)->append(data, qsizetype(size * count));
    return size * count;
}

void iniciarCurl()
{
    static std::once_flag once;
    std::call_once(once, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });
}

} // namespace

TransporteWeb::TransporteWeb(const Opciones& o)
    : m_direccion(o.direccion.toUtf8())
    , m_usuario(o.usuario.toUtf8())
    , m_clave(o.clave.toUtf8())
{
    iniciarCurl();
    CURL* c = curl_easy_init();
    if (!c)
        throw CloudError(ErrorIntercambioCerrado, QStringLiteral("No se pudo preparar la conexión con el servidor"));
    m_curl = c;
    curl_easy_setopt(c, CURLOPT_URL, m_direccion.constData());
    // A GET that carries the SQL text as its body.
    curl_easy_setopt(c, CURLOPT_CUSTOMREQUEST, "GET");
    curl_easy_setopt(c, CURLOPT_NOSIGNAL, 1L);
    curl_easy_setopt(c, CURLOPT_CONNECTTIMEOUT, long(qMax(1, o.segundosConexion)));
    curl_easy_setopt(c, CURLOPT_TIMEOUT, long(qMax(1, o.segundosRespuesta)));
    curl_easy_setopt(c, CURLOPT_WRITEFUNCTION, recibir);
    curl_slist* h = nullptr;
    h = curl_slist_append(h, "Content-Type: text/plain; charset=utf-8");
    h = curl_slist_append(h, "Expect:");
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
    QByteArray reply;
    curl_easy_setopt(c, CURLOPT_POSTFIELDS, body.constData());
    curl_easy_setopt(c, CURLOPT_POSTFIELDSIZE_LARGE, curl_off_t(body.size()));
    curl_easy_setopt(c, CURLOPT_WRITEDATA, &reply);
    char error[CURL_ERROR_SIZE] = { 0 };
    curl_easy_setopt(c, CURLOPT_ERRORBUFFER, error);
    const CURLcode rc = curl_easy_perform(c);
    curl_easy_setopt(c, CURLOPT_ERRORBUFFER, nullptr);
    if (rc != CURLE_OK) {
        // The error text names the failure, never the request.
        QString text = QString::fromUtf8(curl_easy_strerror(rc));
        if (error[0])
            text += QStringLiteral(": ") + QString::fromUtf8(error);
        throw CloudError(int(rc), text);
    }
    Respuesta r;
    curl_easy_getinfo(c, CURLINFO_RESPONSE_CODE, &r.estado);
    r.texto = QString::fromUtf8(reply);
    return r;
}

} // namespace vf::cloud::detail
