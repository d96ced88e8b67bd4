#pragma once

#include <QByteArray>
#include <QDateTime>
#include <QString>
#include <QStringList>

#include <atomic>
#include <functional>
#include <optional>
#include <vector>

namespace vf::admin {

// The up-level line of every listing, also the name CambiarDirectorio takes as "go up".
inline const QString kSubirNivel = QStringLiteral("../Subir un nivel");

// One line of a listing: name, "carpeta" or "archivo", size ("2,5 Kb") and date texts.
struct EntradaFtp {
    QString nombre;
    bool carpeta = false;
    QString tamano;
    QString fecha;
    QString icono() const { return carpeta ? QStringLiteral("carpeta") : QStringLiteral("archivo"); }
};

// The list the client fills (its owner's list view): lines in order and the selected one.
struct ListaFtp {
    std::vector<EntradaFtp> filas;
    int seleccion = -1;
};

// Where CambiarDirectorio asks to go from the folder last read (empty when none was):
// nothing at "/" going up; up to the last "/" going up; else folder + "/" + name.
std::optional<QString> destinoCarpeta(const QString& actual, const QString& nombre);
// A size in Kb with two decimals (half to even) and the program's decimal separator, + " Kb".
QString tamanoKb(qint64 bytes);
// A listing's lines: MLSD facts, or LIST in its Unix form (dates without a year are the last
// such day not after `ahora`). "." and ".." are left out.
std::vector<EntradaFtp> leerMlsd(const QByteArray& texto);
std::vector<EntradaFtp> leerListUnix(const QByteArray& texto, const QDate& hoy);

// ClassFTP: one session to one FTP server (passive mode, port 21 unless the server text names
// one), over libcurl. Progress and errors go to the status callback given at connection; the
// only message box is the empty-credentials one. Each call waits within the time-outs, off the
// window thread (NetworkWait); a wait that answers stop fails the call under way and every
// later one of the session (cancelado()).
class ClassFTP {
public:
    using Estado = std::function<void(const QString&)>;
    using Ocupado = std::function<void(bool)>; // the owner's busy cursor on / off

    ClassFTP();
    ~ClassFTP();
    ClassFTP(const ClassFTP&) = delete;
    ClassFTP& operator=(const ClassFTP&) = delete;

    void Inicializar(Ocupado ocupado);
    bool ConectarFtp(Estado estado);
    void Desconectar();
    QString GetDirectorioActual();
    void CambiarDirectorio(const QString& nombre);
    void CrearDirectorio(const QString& nombre);
    void SubirArchivo(const QString& local, const QString& remoto);
    void RenombrarArchivo(const QString& actual, const QString& nuevo);
    void ObtenerArchivo(const QString& remoto, const QString& local, bool fallarSiExiste);
    void EliminarArchivo(const QString& nombre);
    void EliminarDirectorio(const QString& nombre);
    void ListarArchivos();
    void Actualizar();

    QString Usuario;
    QString PassWord;
    QString Servidor; // a host, or host:port
    ListaFtp* ListView = nullptr;
    long TipoTransferencia = 0; // 0 or binary: binary; 1: ASCII

    // Time-outs of the connection and of each exchange, in seconds; TLS for the login when the
    // server offers it.
    int segundosConexion = 15;
    int segundosTransferencia = 60;
    bool ftps = true;

    // Whether the session was stopped by its wait ("Cancelar").
    bool cancelado() const { return m_cancelado; }

private:
    struct Respuesta {
        bool ok = false;
        QByteArray datos; // the data connection's bytes
        QStringList lineas; // the control connection's reply lines
    };
    bool realizar(); // one transfer of the handle as set up
    Respuesta pedir(const QStringList& ordenes, const QString& listado = {}, bool conDatos = false);
    bool orden(const QStringList& ordenes);
    void listar(bool fechaVacia);
    void Mostrar_Estado(const QString& texto);
    void ocupado(bool on);
    void liberar();
    QByteArray base() const;
    void agregarFila(const QString& nombre, bool carpeta);

    void* m_curl = nullptr;
    Estado m_estado;
    Ocupado m_ocupado;
    QString m_carpeta; // as last read by GetDirectorioActual
    bool m_mlsd = false;
    std::atomic<bool> m_cancelar { false };
    bool m_cancelado = false;
};

} // namespace vf::admin
