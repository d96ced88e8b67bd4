#pragma once

#include "core/cloud/Ajustes.h"
#include "core/cloud/CloudError.h"
#include "core/cloud/FilaNube.h"
#include "core/cloud/Literales.h"
#include "core/services/Outcome.h"

#include <QString>
#include <QStringList>
#include <QVariantList>

#include <memory>
#include <optional>
#include <vector>

namespace vf::cloud {

// Principal: the main endpoint and database; Compartido: the shared report
// library; Lecturas: the bunk readings (its own database in ODBC mode, its own
// endpoint in web mode when Servidor_Lecturas is set).
enum class Destino_Nube { Principal, Compartido, Lecturas };

// Text of the refused-account message.
QString Mensaje_Cuenta_Rechazada(); // "Los datos de usuario o password remotos, no son correctos"
// No client number or service address set: what is missing and where it is set.
QString Mensaje_Sin_Cuenta();

// Why an exchange did not open: no account set, or the account refused (a client number that
// is not all digits, or a check the service did not accept).
enum class Rechazo_Nube { Ninguno, Sin_Cuenta, Cuenta_Rechazada };

// Whether the reply to a write says it ran: status 200 with no text (the service's answer) or
// a well-formed list of rows; an error page answered 200 is no confirmation.
bool Escritura_Confirmada(long estado, const QString& respuesta);

// One exchange with the cloud service (Korvex), an SQL pass-through reached
// over HTTP (web mode) or as a remote MySQL database over ODBC (ODBC mode).
// Calling order: Abrir_Intercambio; when it returned true, any number of
// statements; Cerrar_Intercambio (also done by the destructor). Transport
// failures (unreachable service, failed request, remote database error) are
// thrown as CloudError.
class Consulta_Nube {
public:
    // Reads ajustesEnVigor() at every opening.
    Consulta_Nube();
    // Uses these settings instead (tests, or a caller with settings of its own).
    explicit Consulta_Nube(Ajustes_Nube ajustes);
    ~Consulta_Nube();
    Consulta_Nube(const Consulta_Nube&) = delete;
    Consulta_Nube& operator=(const Consulta_Nube&) = delete;

    // Reads the settings, connects and checks the account against the remote
    // `clientes`. False when the account was refused (nothing else may then be
    // sent): no account set (client number or service address empty), or a client
    // number that is not all digits, is refused without a request; unless silent,
    // the refusal's message (Mensaje_Rechazo) is shown. The download flag
    // makes web requests go direct (no proxy) and offer the HTTP account.
    // Every request runs off the window thread (NetworkWait): a wait that answers
    // stop ends it with vf::Cancelled.
    bool Abrir_Intercambio(Destino_Nube destino, bool descarga, bool silencioso);
    // Opens without the account check, for the few exchanges that run none.
    // Still refuses (false, no message) a client number that is not all digits.
    bool Abrir_Sin_Verificar(Destino_Nube destino, bool descarga);
    void Cerrar_Intercambio();
    bool Abierto() const;
    // Why the last opening was refused, its message and the refusal to return.
    Rechazo_Nube Motivo_Rechazo() const { return m_rechazo; }
    QString Mensaje_Rechazo() const;
    Outcome Rechazo() const;
    bool Es_Odbc() const;

    // One SELECT; its rows in the order received. A ? outside quotes stands
    // for the next value (Parametro_Nube: numbers bare, text quoted). Web mode: a
    // status other than 200, or a reply the JSON reader faults on, throws.
    std::vector<Fila_Nube> Consultar(const QString& sql, const QVariantList& valores = {});
    // One write. Web mode: true exactly when the service confirmed it
    // (Escritura_Confirmada); Causa_Rechazo then says what came instead. ODBC
    // mode: true, a refused statement throws.
    bool Ejecutar(const QString& sql, const QVariantList& valores = {});
    // DELETE of every row of the table whose client column equals the client number.
    bool Borrar_Filas_Cliente(const QString& tabla, const QString& columnaCliente);
    // One multi-row INSERT; the rows hold value literals (Texto_Nube, Numero_Nube,
    // Fecha_Nube). No rows: nothing is sent and the result is true.
    bool Insertar_Filas(const QString& tabla, const QString& columnas, const std::vector<QStringList>& filas);
    // Adds one row to a remote table opened by name, values by the table's
    // column positions; an invalid QVariant keeps the column's default.
    bool Insertar_Fila(const QString& tabla, const QVariantList& valores);
    // Column names of a remote table, in order.
    QStringList Columnas_Tabla(const QString& tabla);

    // Remote transaction: ODBC mode only (web mode has none and returns false).
    // Closing an exchange with a transaction open rolls it back.
    bool Iniciar_Transaccion();
    void Confirmar_Transaccion();
    void Deshacer_Transaccion();
    bool En_Transaccion() const;

    // The client number of the open exchange, as written in conditions.
    QString Cliente() const;
    // Web mode: the status of the last reply (0 before the first one).
    long Ultimo_Estado() const { return m_ultimoEstado; }
    // Web mode: why the last write was not confirmed ("" after a confirmed one).
    const QString& Causa_Rechazo() const { return m_causaRechazo; }
    const Ajustes_Nube& Ajustes() const { return m_ajustes; }

    // Request address and ODBC server and database of a target.
    static QString Direccion_Web(const Ajustes_Nube& a, Destino_Nube destino);
    static QString Base_Odbc(const Ajustes_Nube& a, Destino_Nube destino);

private:
    bool abrir(Destino_Nube destino, bool descarga, bool verificar, bool silencioso);
    bool verificarCuenta();
    void exigirAbierto() const;

    std::optional<Ajustes_Nube> m_fijos;
    Ajustes_Nube m_ajustes;
    struct Estado;
    std::unique_ptr<Estado> m_estado;
    long m_ultimoEstado = 0;
    QString m_causaRechazo;
    Rechazo_Nube m_rechazo = Rechazo_Nube::Ninguno;
};

// Rows of a web reply: a JSON array of objects, one per row ("[]": no rows). Anything
// else — a fault of the JSON reader, an error page, a lone object, a member that is not
// an object, text after the array — throws CloudError with the reason.
std::vector<Fila_Nube> Filas_Respuesta_Web(const QString& respuesta);

} // namespace vf::cloud
