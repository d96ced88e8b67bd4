#pragma once

#include <QString>

#include <stdexcept>

namespace vf::cloud {

// A failure of the cloud exchange itself (service unreachable, request failed,
// remote database error). Callers report it as "Error <number> (<description>)".
// The description never carries a statement, a connection text or a reply.
class CloudError : public std::runtime_error {
public:
    // `sinConexion`: the service could not be reached (or stopped answering), as opposed to
    // a reply or a statement it refused.
    CloudError(int number, QString description, bool sinConexion = false)
        : std::runtime_error(description.toStdString())
        , m_number(number)
        , m_description(std::move(description))
        , m_sinConexion(sinConexion)
    { }

    int number() const { return m_number; }
    const QString& description() const { return m_description; }
    bool sinConexion() const { return m_sinConexion; }

private:
    int m_number;
    QString m_description;
    bool m_sinConexion;
};

// Error numbers of failures that carry no number of their own.
enum : int {
    ErrorRespuestaInvalida = 9001, // a reply the JSON reader cannot read
    ErrorEstadoHttp = 9002, // a query answered with a status other than 200
    ErrorIntercambioCerrado = 9003,
    ErrorOdbc = 9004,
    ErrorParametros = 9005, // placeholders and values do not match
    ErrorRespuestaGrande = 9006, // a reply beyond Limite_Respuesta_Bytes
};

// The failure of a reply beyond the limit, in the user's words: the limit and where to raise it.
CloudError Error_Respuesta_Grande(qint64 limiteBytes);

} // namespace vf::cloud
