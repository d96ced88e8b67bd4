#include "core/startup/HayConexion.h"

#include <QTcpSocket>
#include <QUrl>

namespace vf::startup {

bool Hay_Conexion(QString& address, int timeoutMs)
{
    if (address.left(7).toLower() != QLatin1String("http://"))
        address = QStringLiteral("http://") + address;
    const QUrl url(address);
    if (!url.isValid() || url.host().isEmpty())
        return false;
    QTcpSocket s;
    s.connectToHost(url.host(), quint16(url.port(80)));
    const bool ok = s.waitForConnected(timeoutMs);
    s.abort();
    return ok;
}

} // namespace vf::startup
