#pragma once

#include "core/cloud/Ajustes.h"
#include "core/cloud/FilaNube.h"

#include <QString>
#include <QVariantList>

#include <optional>
#include <vector>

namespace vf::test {

// One test's own cloud service on the local double (MariaDB on loopback and an
// HTTP pass-through answering as the service's endpoints): its own port, its
// own databases, its own request log and faults. The double runs once per test
// run (ctest fixture "cloud_double"); a test binary run by hand starts a
// private one for the process.
//
//   CloudDouble nube;
//   nube.agregarCuenta(7, "clave");
//   nube.cargar("lectura_viajes_feed", {{7, 0, "M", 3, "Receta", QDate(2024, 3, 1)}});
//   cloud::Consulta_Nube c(nube.ajustesWeb(7, "clave"));
class CloudDouble {
public:
    enum class Base { Principal, Compartida };

    CloudDouble(); // fails the test (ADD_FAILURE) when the double cannot be reached
    ~CloudDouble(); // closes the session: its databases are emptied for the next test
    CloudDouble(const CloudDouble&) = delete;
    CloudDouble& operator=(const CloudDouble&) = delete;

    bool ok() const { return m_ok; }
    const QString& error() const { return m_error; }

    // Client settings for this service, with the given account.
    cloud::Ajustes_Nube ajustesWeb(int cliente, const QString& clave) const;
    cloud::Ajustes_Nube ajustesOdbc(int cliente, const QString& clave) const;
    int puertoHttp() const { return m_port; }
    QString servidorWeb() const; // "127.0.0.1:<port>/zadevizo.php"

    // Fixture loader ("the tablets wrote these trips"): rows by column position,
    // fewer values than columns leave the rest at their defaults. Not logged.
    void agregarCuenta(int cliente, const QString& clave, const QString& empresa = {});
    void cargar(const QString& tabla, const std::vector<QVariantList>& filas, Base base = Base::Principal);
    std::vector<cloud::Fila_Nube> consultar(const QString& sql, Base base = Base::Principal) const;
    void ejecutar(const QString& sql, Base base = Base::Principal) const;
    int contar(const QString& tabla, Base base = Base::Principal) const;

    // The requests the client sent to the endpoints, in order.
    struct Peticion {
        int n = 0;
        QString ruta; // "/zadevizo.php" or "/vremoto.php"
        QString metodo;
        QString cuerpo; // the SQL text
        int estado = 0; // status answered; 0 for a dropped connection
        QString usuario; // HTTP account offered, when any
        QString falla; // "status", "delay", "drop", "silent" or ""
        QString tipo; // Content-Type sent
    };
    std::vector<Peticion> peticiones() const;
    void limpiarPeticiones();

    // Faults: the Nth request from now on (counted from 1), or every request
    // whose body matches a pattern (regular expression, case ignored; `veces`
    // limits how often, -1 always). A status or reply fault answers without
    // running the SQL (reply text `respuesta`, status `estado`, 200 when only a
    // reply is given); a delay answers late; a cut closes the connection unanswered; a silent
    // one keeps it open and never answers (a peer that hangs), without running the SQL.
    struct Falla {
        int enesima = 0;
        QString patron;
        int veces = -1;
        int estado = 0;
        std::optional<QString> respuesta;
        int demoraMs = 0;
        bool cortar = false;
        bool sinRespuesta = false;
    };
    void fallas(const std::vector<Falla>& f);
    void sinFallas();
    // Basic HTTP authentication on the endpoints; an empty user turns it off.
    void exigirCuentaHttp(const QString& usuario, const QString& clave);

private:
    struct Reply {
        long status = 0;
        QByteArray body;
    };
    Reply llamar(const char* method, const QString& path, const QByteArray& body) const;
    void exigir(const Reply& r, const char* what) const;

    bool m_ok = false;
    QString m_error;
    int m_port = 0;
    int m_mysqlPort = 0;
    QString m_main, m_shared, m_user, m_password;
};

} // namespace vf::test
