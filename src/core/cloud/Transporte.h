#pragma once

// The two transports of the cloud exchange; used by Consulta_Nube only.

#include "core/cloud/FilaNube.h"

#include <QString>

#include <vector>

namespace vf::cloud::detail {

// Web mode: one libcurl handle per exchange; each statement is the body of a
// GET request to the target's address.
class TransporteWeb {
public:
    struct Opciones {
        QString direccion; // full request address, "?" included
        bool directo = false; // no proxy
        QString usuario, clave; // HTTP account offered when the service asks; may be empty
        int segundosConexion = 15;
        int segundosRespuesta = 120;
        qint64 limiteBytes = 0; // the largest reply taken; 0: no limit
    };
    struct Respuesta {
        long estado = 0;
        QString texto;
    };

    explicit TransporteWeb(const Opciones& o);
    ~TransporteWeb();
    TransporteWeb(const TransporteWeb&) = delete;
    TransporteWeb& operator=(const TransporteWeb&) = delete;

    // Off the window thread (NetworkWait). Throws CloudError when no reply arrives
    // (unreachable, time-out, dropped) or the reply passes the limit, vf::Cancelled when the
    // wait answered stop.
    Respuesta enviar(const QString& sql);

private:
    void* m_curl = nullptr;
    void* m_headers = nullptr;
    QByteArray m_direccion, m_usuario, m_clave;
    QString m_host;
    qint64 m_limite = 0;
};

// ODBC mode: one connection through the driver manager.
class TransporteOdbc {
public:
    struct Opciones {
        QString driver, servidor, base, usuario, clave;
        int puerto = 3306;
        int segundosConexion = 15;
        int segundosRespuesta = 120;
        qint64 limiteBytes = 0; // the largest result taken (its values' bytes); 0: no limit
    };

    // Every call runs off the window thread (NetworkWait); a wait that answers stop cancels the
    // statement and throws vf::Cancelled.
    explicit TransporteOdbc(const Opciones& o); // throws CloudError when the connection fails
    ~TransporteOdbc();
    TransporteOdbc(const TransporteOdbc&) = delete;
    TransporteOdbc& operator=(const TransporteOdbc&) = delete;

    std::vector<Fila_Nube> consultar(const QString& sql);
    void ejecutar(const QString& sql);
    void iniciar();
    void confirmar();
    void deshacer();
    bool enTransaccion() const { return m_transaccion; }

    // The connection text for the options (values braced where they need it).
    static QString textoConexion(const Opciones& o);

private:
    std::vector<Fila_Nube> leer(const QString& sql, void* enCurso);

    void* m_env = nullptr;
    void* m_dbc = nullptr;
    bool m_transaccion = false;
    int m_segundosRespuesta = 120;
    qint64 m_limite = 0;
};

} // namespace vf::cloud::detail
