/*
 * Compresses a file to gzip and restores it through zlib, block by block, so the memory used does
 * not grow with the file. Both directions take the same path: open the source, open a QSaveFile as
 * target, run the stream held by Flujo, and commit in cerrar. The helpers throw, and the two
 * public functions turn that into a failed Outcome. Leaving before the commit drops the temporary
 * file, so an earlier file at the target stays as it was.
 */
#include "admin/ArchivoZL.h"

#include "core/services/ErrorText.h"

#include <QFile>
#include <QSaveFile>

#include <zlib.h>

#include <array>

namespace vf::admin {

namespace {

constexpr int kBloque = 1 << 18;
// zlib's window bits with 16 added: the gzip wrapper, its CRC-32 and length.
constexpr int kGzip = 15 + 16;

QSaveFile& abrirDestino(QSaveFile& out)
{
    // Without the fallback, opening fails where no temporary file can be made, instead of writing
    // over the target in place.
    out.setDirectWriteFallback(false);
    if (!out.open(QIODevice::WriteOnly))
        throw AppError(75, QStringLiteral("No se puede escribir ") + out.fileName());
    // Set before any data is written, so the contents are not open to other users even while the
    // file grows.
    out.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner);
    return out;
}

void abrirOrigen(QFile& in)
{
    if (!in.open(QIODevice::ReadOnly))
        throw AppError(53, QStringLiteral("No se encuentra el archivo ") + in.fileName());
}

void escribir(QSaveFile& out, const char* data, qint64 n, qint64& escritos, const OpcionesZL& o)
{
    if (out.write(data, n) != n)
        throw AppError(61, QStringLiteral("No se puede escribir ") + out.fileName());
    escritos += n;
    if (o.trasBloque)
        o.trasBloque(escritos);
}

void cerrar(QFile& in, QSaveFile& out)
{
    if (in.error() != QFileDevice::NoError)
        throw AppError(57, QStringLiteral("No se puede leer ") + in.fileName());
    if (!out.commit())
        throw AppError(75, QStringLiteral("No se puede reemplazar ") + out.fileName());
}

// The zlib stream, ended on every way out.
struct Flujo {
    // Zeroed, so zlib uses its own allocators and sees no input yet.
    z_stream z {};
    bool deflate;
    explicit Flujo(bool comprimir)
        : deflate(comprimir)
    {
        const int r
            = comprimir ? deflateInit2(&z, 9, Z_DEFLATED, kGzip, 9, Z_DEFAULT_STRATEGY) : inflateInit2(&z, kGzip);
        if (r != Z_OK)
            throw AppError(7, QStringLiteral("No se puede iniciar la compresión"));
    }
    ~Flujo() { deflate ? deflateEnd(&z) : inflateEnd(&z); }
    // A copy would share zlib's internal state and end it twice.
    Flujo(const Flujo&) = delete;
    Flujo& operator=(const Flujo&) = delete;
};

} // namespace

Outcome Comprimir_Archivo(const QString& origen, const QString& destino, const OpcionesZL& opciones)
{
    try {
        QFile in(origen);
        abrirOrigen(in);
        QSaveFile out(destino);
        abrirDestino(out);
        Flujo f(true);
        QByteArray leido;
        std::array<char, kBloque> salida;
        qint64 escritos = 0;
        int flush = Z_NO_FLUSH;
        do {
            leido = in.read(kBloque);
            if (in.error() != QFileDevice::NoError)
                throw AppError(57, QStringLiteral("No se puede leer ") + origen);
            // An empty source ends here as well: the first read gives nothing, Z_FINISH is set and
            // a valid gzip stream with no content is written.
            flush = in.atEnd() || leido.isEmpty() ? Z_FINISH : Z_NO_FLUSH;
            f.z.next_in = reinterpret_cast<Bytef*>(leido.data());
            f.z.avail_in = uInt(leido.size());
            // A full output block means deflate may hold more, so it is called again for the same
            // input; a block with room left means the input is used up.
            do {
                f.z.next_out = reinterpret_cast<Bytef*>(salida.data());
                f.z.avail_out = uInt(salida.size());
                // Z_BUF_ERROR is let through: it appears when the call before filled the block to
                // its last byte and nothing was left to give.
                if (::deflate(&f.z, flush) == Z_STREAM_ERROR)
                    throw AppError(51, QStringLiteral("Error al comprimir ") + origen);
                escribir(out, salida.data(), qint64(salida.size() - f.z.avail_out), escritos, opciones);
            } while (f.z.avail_out == 0);
        } while (flush != Z_FINISH);
        cerrar(in, out);
    } catch (const std::exception& e) {
        return Outcome::failed(e);
    }
    return Outcome::ok();
}

Outcome Descomprimir_Archivo(const QString& origen, const QString& destino, const OpcionesZL& opciones)
{
    try {
        QFile in(origen);
        abrirOrigen(in);
        QSaveFile out(destino);
        abrirDestino(out);
        Flujo f(false);
        std::array<char, kBloque> salida;
        qint64 escritos = 0;
        int r = Z_OK;
        while (r != Z_STREAM_END) {
            QByteArray leido = in.read(kBloque);
            if (in.error() != QFileDevice::NoError)
                throw AppError(57, QStringLiteral("No se puede leer ") + origen);
            // The input ran out before the stream's end, as with a copy cut short.
            if (leido.isEmpty())
                throw AppError(3049, QStringLiteral("El archivo comprimido está incompleto: ") + origen);
            f.z.next_in = reinterpret_cast<Bytef*>(leido.data());
            f.z.avail_in = uInt(leido.size());
            do {
                f.z.next_out = reinterpret_cast<Bytef*>(salida.data());
                f.z.avail_out = uInt(salida.size());
                r = ::inflate(&f.z, Z_NO_FLUSH);
                // Z_STREAM_END comes only after the gzip CRC-32 and length have matched. Blocks
                // written before that are in the temporary file, which a failure discards.
                if (r != Z_OK && r != Z_STREAM_END && r != Z_BUF_ERROR)
                    throw AppError(3049, QStringLiteral("El archivo comprimido está dañado: ") + origen);
                escribir(out, salida.data(), qint64(salida.size() - f.z.avail_out), escritos, opciones);
            } while (f.z.avail_out == 0 && r != Z_STREAM_END);
        }
        cerrar(in, out);
    } catch (const std::exception& e) {
        return Outcome::failed(e);
    }
    return Outcome::ok();
}

QString sinExtensionZL(const QString& ruta)
{
    QString r = ruta;
    return r.remove(kExtensionZL);
}

} // namespace vf::admin
