#pragma once

#include "core/cloud/ConsultaNube.h"

#include <functional>

namespace vf::cloud {

// One upload that replaces cloud rows through an open exchange, every
// statement checked. In ODBC mode the statements run in one remote
// transaction, so a failure leaves the cloud copy as it was. Web mode has no
// transaction: a failure after the first change leaves the copy incomplete,
// and the failure message says so.
class Subida_Nube {
public:
    explicit Subida_Nube(Consulta_Nube& consulta); // begins the remote transaction (ODBC)
    ~Subida_Nube(); // rolls back what was not confirmed
    Subida_Nube(const Subida_Nube&) = delete;
    Subida_Nube& operator=(const Subida_Nube&) = delete;

    // As the exchange's own; false when the service did not take the statement.
    bool Borrar_Filas_Cliente(const QString& tabla, const QString& columnaCliente);
    bool Insertar_Filas(const QString& tabla, const QString& columnas, const std::vector<QStringList>& filas);
    bool Ejecutar(const QString& sql, const QVariantList& valores = {});

    void Confirmar();
    void Deshacer();

    bool Hubo_Fallo() const { return !m_fallida.isEmpty(); }
    // The table (or statement) of the first failure.
    const QString& Fallida() const { return m_fallida; }
    // Whether the cloud copy may now differ from both the old and the new data.
    bool Copia_Incompleta() const;
    // "La copia en la nube no se modificó." or "La copia en la nube quedó
    // incompleta: vuelva a enviar los datos."
    QString Estado_Copia() const;
    // The caller's message, the table the service did not confirm and why (a write answered
    // without its confirmation), then Estado_Copia(), as Avisar_Fallo shows it.
    QString Mensaje_Fallo(const QString& mensaje) const;
    // Rolls back (ODBC) and shows the caller's message ("ERROR Carga Viajes")
    // with the state of the cloud copy, critical icon, title "Error".
    void Avisar_Fallo(const QString& mensaje);

private:
    bool paso(const QString& que, const std::function<bool()>& f);

    Consulta_Nube& m_consulta;
    bool m_transaccion = false; // open now
    bool m_conTransaccion = false; // the upload ran in one
    bool m_confirmada = false;
    bool m_cambios = false;
    QString m_fallida;
    QString m_causa; // why the first failed write was not taken (Causa_Rechazo)
};

} // namespace vf::cloud
