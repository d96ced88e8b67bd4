/*
 * Tests whether a TCP connection to a web address can be opened, and supplies the texts shown when
 * the update check cannot be made. The test normalises the address, reduces it to host and port,
 * and lets libcurl connect without sending a request.
 */
#include "core/startup/HayConexion.h"

#include "core/services/NetworkWait.h"
#include "core/startup/InstallSettings.h"

#include <QDir>
#include <QUrl>

#include <curl/curl.h>

namespace vf::startup {

bool Hay_Conexion(QString& address, int timeoutMs)
{
    // The caller's string keeps the added prefix even when the test then fails.
    if (address.left(7).toLower() != QLatin1String("http://"))
        address = QStringLiteral("http://") + address;
    const QUrl url(address);
    if (!url.isValid() || url.host().isEmpty())
        return false;
    CURL* c = curl_easy_init();
    if (!c)
        return false;
    const QByteArray target = QStringLiteral("http://%1:%2/").arg(url.host()).arg(url.port(80)).toUtf8();
    curl_easy_setopt(c, CURLOPT_URL, target.constData());
    curl_easy_setopt(c, CURLOPT_CONNECT_ONLY, 1L);
    // Keeps libcurl from using signals for time-outs, which matters because the transfer runs on
    // another thread.
    curl_easy_setopt(c, CURLOPT_NOSIGNAL, 1L);
    // Bypasses any proxy set in the environment, so the answer is about a direct connection.
    curl_easy_setopt(c, CURLOPT_NOPROXY, "*");
    // At least 1 ms, because libcurl takes 0 as its own much longer default.
    curl_easy_setopt(c, CURLOPT_CONNECTTIMEOUT_MS, long(qMax(1, timeoutMs)));
    CURLcode rc = CURLE_OK;
    // Off the window thread; the attempt ends within its own time-out.
    NetworkWait::run([&] { rc = curl_easy_perform(c); }, {});
    curl_easy_cleanup(c);
    return rc == CURLE_OK;
}

QString Mensaje_Sin_Servidor_Actualizaciones()
{
    return QStringLiteral("No se comprobó si hay actualizaciones: no hay un servidor de actualizaciones "
                          "configurado. Se indica en el archivo instalacion.ini de %1: el servidor en "
                          "[Servidores] Actualizaciones y la cuenta en [Actualizaciones] Usuario_Actualizaciones y "
                          "Clave_Actualizaciones.")
        .arg(QDir::toNativeSeparators(InstallSettings::defaultFolder()));
}

QString Mensaje_Servidor_Actualizaciones_Inalcanzable(const QString& host)
{
    return QStringLiteral("No se comprobó si hay actualizaciones: no se pudo conectar con el servidor de "
                          "actualizaciones %1.")
        .arg(host);
}

} // namespace vf::startup
