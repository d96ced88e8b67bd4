// glib's headers use `signals` as a name: they come before any Qt header.
#include <libgcab.h>

#include "admin/RespaldoCab.h"

#include "core/format/VbFormat.h"
#include "core/services/ErrorText.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QtEndian>

#include <zlib.h>

#include <array>
#include <atomic>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <functional>
#include <map>
#include <memory>
#include <vector>

namespace vf::admin {

namespace {

// Lets unique_ptr drop its one GObject reference on every way out of a function, early returns
// included.
template <typename T> struct GUnref {
    void operator()(T* p) const
    {
        if (p)
            g_object_unref(p);
    }
};
template <typename T> using GPtr = std::unique_ptr<T, GUnref<T>>;

// Owns the error a glib call may leave in e. The slot must still be null when its address is
// passed, so one slot serves several calls only if the later ones run after success.
struct ErrorSlot {
    GError* e = nullptr;
    ~ErrorSlot()
    {
        if (e)
            g_error_free(e);
    }
    // Copies the message, so the text outlives the slot; the fallback covers a failure that set no
    // error.
    QString text(const QString& fallback) const { return e ? QString::fromUtf8(e->message) : fallback; }
};

// The error argument is optional for the callers, and a null pointer simply drops the text.
void setError(QString* out, const QString& text)
{
    if (out)
        *out = text;
}

GPtr<GFile> gfile(const QString& path)
{
    return GPtr<GFile>(g_file_new_for_path(QFile::encodeName(path).constData()));
}

// Returns null on failure, with the reason in error. The load is tried only after the file has
// opened, so both calls can share one error slot.
GPtr<GCabCabinet> load(const QString& cabPath, QString* error)
{
    GPtr<GCabCabinet> cab(gcab_cabinet_new());
    ErrorSlot err;
    GPtr<GFileInputStream> in(g_file_read(gfile(cabPath).get(), nullptr, &err.e));
    if (!in || !gcab_cabinet_load(cab.get(), G_INPUT_STREAM(in.get()), nullptr, &err.e)) {
        setError(error, err.text(QStringLiteral("No se pudo leer el archivo ") + cabPath));
        return {};
    }
    return cab;
}

void ownerOnly(const QString& path)
{
    QFile::setPermissions(path, QFileDevice::ReadOwner | QFileDevice::WriteOwner);
}

// The whole percentage of done bytes of total, reported when it rises.
class Percent {
public:
    // Keeps a reference to the callback, not a copy, so the Progress passed in must outlive this
    // object.
    Percent(const Progress& progress, qint64 total)
        : m_progress(progress)
        , m_total(total)
    { }
    void add(qint64 bytes, const QString& text = {})
    {
        m_done += bytes;
        // With 200000 bytes in total, a first block of 32768 gives 16. A total of zero gives 0
        // instead of dividing by it.
        report(m_total > 0 ? int(qMin<qint64>(100, m_done * 100 / m_total)) : 0, text);
    }
    void report(int pct, const QString& text = {})
    {
        // A new text is reported even when the percentage stands still, and then with the highest
        // value so far, so the bar does not go back.
        if (pct > m_last || (!text.isEmpty() && text != m_text)) {
            m_last = qMax(m_last, pct);
            m_text = text;
            m_progress(m_last, 100, text);
        }
    }

private:
    const Progress& m_progress;
    qint64 m_total = 0;
    qint64 m_done = 0;
    // Below zero, so that a first report of 0 counts as a rise.
    int m_last = -1;
    QString m_text;
};

constexpr qint64 kMb = 1024 * 1024;
// Atomic, so the limit can be read on one thread while another sets it.
std::atomic<qint64> g_limiteExtraccion { 1024 * kMb };

} // namespace

// The thresholds are decimal but the divisors are 1024: 1500000 bytes are shown in MBytes from a
// value of about 1.43, and exactly 1000 bytes are still shown as Bytes.
QString textoTamano(qint64 bytes)
{
    const QString pattern = QStringLiteral("###,###");
    if (bytes > 1000000)
        return fmt::Format(double(bytes) / 1024 / 1024, pattern) + QStringLiteral(" MBytes");
    if (bytes > 1000)
        return fmt::Format(double(bytes) / 1024, pattern) + QStringLiteral(" KBytes");
    return fmt::Format(double(bytes), pattern) + QStringLiteral(" Bytes");
}

qint64 limiteExtraccion()
{
    return g_limiteExtraccion.load();
}

void setLimiteExtraccionMb(int mb)
{
    // Zero or a negative setting means 1024 MB. The product is made in 64 bits, since 4096 MB
    // would already overflow an int.
    g_limiteExtraccion.store((mb > 0 ? qint64(mb) : 1024) * kMb);
}

Outcome limiteExtraccionCab(qint64 total, qint64 limite)
{
    // A total equal to the limit is accepted. Going over it is a refusal, not a failure, so
    // callers take its text() and not an error description.
    if (total <= limite)
        return Outcome::ok();
    return Outcome::refused(QStringLiteral("Los archivos elegidos ocupan ") + textoTamano(total)
            + QStringLiteral(" al extraerlos y esta instalación recupera hasta ") + textoTamano(limite)
            + QStringLiteral(" (Limite_Recuperacion_MB en instalacion.ini).\r\nNo se recuperó ningún archivo."),
        MsgIcon::Exclamation, QStringLiteral("Recuperar Back Up"));
}

QString nombreRespaldoAutomatico(const QDate& day)
{
    // Day and month are not padded: 5 March 2024 gives BackUp_5-3-2024.cab.
    return QStringLiteral("BackUp_%1-%2-%3.cab")
        .arg(day.day())
        .arg(day.month())
        .arg(day.year(), 4, 10, QLatin1Char('0'));
}

QString nombreRespaldoManual(const QDateTime& when)
{
    const QDate d = when.date();
    const QTime t = when.time();
    // Qt counts Monday as 1 and Sunday as 7; the remainder turns Sunday into 0 and leaves Saturday
    // at 6, so the table is indexed from Sunday. On 3 March 2024 at 9:05 the rest of the name is
    // _3_3_2024_09_05.cab. Two names made in the same minute are equal.
    return QStringLiteral("BD_") + fmt::dateNames().shortDays[size_t(d.dayOfWeek() % 7)]
        + QStringLiteral("_%1_%2_%3_%4_%5.cab")
              .arg(d.day())
              .arg(d.month())
              .arg(d.year(), 4, 10, QLatin1Char('0'))
              .arg(t.hour(), 2, 10, QLatin1Char('0'))
              .arg(t.minute(), 2, 10, QLatin1Char('0'));
}

Outcome limiteCab(qint64 total, qint64 limite)
{
    if (total <= limite)
        return Outcome::ok();
    return Outcome::refused(QStringLiteral("Los archivos suman ") + textoTamano(total)
            + QStringLiteral(" y un archivo .CAB admite hasta ") + textoTamano(limite)
            + QStringLiteral(".\r\nNo se creó el Back Up."),
        MsgIcon::Exclamation, QStringLiteral("Back Up no realizado"));
}

namespace {

// What one CFDATA block holds uncompressed.
constexpr int kBloque = 32768;

// Writes the low byte first whatever the machine's byte order, and drops everything above 16 bits;
// the stored block's inverted length relies on that.
void le16(char* p, quint32 v)
{
    p[0] = char(v & 0xff);
    p[1] = char((v >> 8) & 0xff);
}

void le32(char* p, quint32 v)
{
    // 0x12345678 is written as 78 56 34 12.
    le16(p, v & 0xffff);
    le16(p + 2, v >> 16);
}

// The cabinet format's checksum: the bytes as little-endian words XORed, a last one to three
// bytes taken from the highest down.
quint32 cabChecksum(const uchar* p, qsizetype n, quint32 seed)
{
    // The seed lets one sum continue another: a block's checksum covers its data first and then
    // its two length fields.
    quint32 sum = seed;
    qsizetype i = 0;
    for (; i + 4 <= n; i += 4)
        sum ^= qFromLittleEndian<quint32>(p + i);
    quint32 last = 0;
    // Three remaining bytes a, b, c become a<<16 | b<<8 | c, unlike the little-endian words above.
    for (; i < n; ++i)
        last = last << 8 | p[i];
    return sum ^ last;
}

// Encrypted pages read as random bytes: deflate cannot shrink them at any level and only spends
// its time looking for matches. A block whose bytes spread almost evenly (above 7.9 bits of
// entropy a byte over 4096 of them; 7.95 for random ones, under 6 for a plain database's
// pages) is stored.
bool casiAleatorio(const uchar* p, int n)
{
    constexpr int kMuestras = 4096;
    // Too few bytes to judge, so a short block goes to deflate.
    if (n < kMuestras)
        return false;
    // A full block of 32768 gives a step of 8, and the last sample is byte 32760. With 5000 bytes
    // the step is 1 and only the first 4096 are looked at.
    const int paso = n / kMuestras;
    std::array<int, 256> count {};
    for (int i = 0; i < kMuestras; ++i)
        ++count[p[i * paso]];
    double bits = 0;
    // Values that do not occur are skipped because log2(0) is not finite. If each of the 256
    // values came up 16 times, the sum would be exactly 8 bits.
    for (const int c : count)
        if (c) {
            const double f = double(c) / kMuestras;
            bits -= f * std::log2(f);
        }
    return bits > 7.9;
}

// MSZIP blocks: "CK" and one final deflate block, at zlib's fastest level, or stored (as they
// are) when deflate would not make them smaller.
class MsZip {
public:
    MsZip()
    {
        // The negative window size asks zlib for raw deflate data, without its own header and
        // trailer, as MSZIP needs after "CK".
        if (deflateInit2(&m_z, Z_BEST_SPEED, Z_DEFLATED, -MAX_WBITS, 8, Z_DEFAULT_STRATEGY) != Z_OK)
            throw AppError(7, QStringLiteral("No hay memoria para comprimir"));
    }
    ~MsZip() { deflateEnd(&m_z); }
    // Not copyable: zlib's internal state belongs to this one stream, and a copy would free it a
    // second time.
    MsZip(const MsZip&) = delete;
    MsZip& operator=(const MsZip&) = delete;

    // The view returned points into m_out, so it is valid only until the next call. n must fit the
    // 16-bit length of a stored block; writeCabinet passes at most 32768.
    QByteArrayView block(const uchar* data, int n)
    {
        // Two bytes of "CK", five of the stored block's header, then the data: the largest size a
        // block can need, 32775 for a full one.
        const int stored = 2 + 5 + n;
        m_out.resize(stored);
        uchar* out = reinterpret_cast<uchar*>(m_out.data());
        out[0] = 'C';
        out[1] = 'K';
        if (!casiAleatorio(data, n)) {
            // Each block is compressed from a fresh state, without referring back to the block
            // before it.
            deflateReset(&m_z);
            m_z.next_in = const_cast<uchar*>(data);
            m_z.avail_in = uInt(n);
            m_z.next_out = out + 2;
            // For a full block this leaves 32772 bytes after "CK", so a deflated result takes at
            // most 32774 against 32775 stored.
            m_z.avail_out = uInt(stored - 3); // smaller than stored, or not at all
            // Any other answer means the data did not fit; the lines below then overwrite what
            // deflate had begun to write.
            if (deflate(&m_z, Z_FINISH) == Z_STREAM_END)
                return QByteArrayView(m_out.constData(), qsizetype(2 + m_z.total_out));
        }
        out[2] = 1; // the final block, stored
        le16(m_out.data() + 3, quint32(n));
        // Deflate wants the length repeated with its bits inverted: 32768 is 0x8000, and its low
        // 16 bits inverted are 0x7FFF.
        le16(m_out.data() + 5, quint32(~n));
        memcpy(out + 7, data, size_t(n));
        return m_out;
    }

private:
    z_stream m_z {};
    QByteArray m_out;
};

// A file's modification time as the cabinet's DOS date and time.
std::pair<quint32, quint32> dosDateTime(const QDateTime& when)
{
    const QDate d = when.date();
    const QTime t = when.time();
    // DOS dates begin in 1980. An earlier date, or an invalid one, whose year is 0, becomes 1
    // January 1980 at midnight.
    if (d.year() < 1980)
        return { (1 << 5) | 1, 0 };
    // 5 March 2024 gives 44<<9 | 3<<5 | 5 = 22629. Seconds are kept in steps of two, so 31 is
    // stored as 15.
    return { quint32((d.year() - 1980) << 9 | d.month() << 5 | d.day()),
        quint32(t.hour() << 11 | t.minute() << 5 | t.second() / 2) };
}

// What was known of a file when it was listed. The headers are written from this size, so the copy
// must deliver exactly that many bytes.
struct Fuente {
    QString path;
    QByteArray name;
    qint64 size = 0;
    QDateTime modified;
};

// One cabinet of one MSZIP folder holding the files one after the other; the header gets the
// cabinet's size once the blocks are written.
void writeCabinet(const std::vector<Fuente>& fuentes, qint64 total, QFile& out, const std::function<void(int)>& leido)
{
    // A short write, such as on a full disk, becomes an exception, which Comprimir_Cab turns into
    // a failed outcome.
    const auto write = [&out](const char* p, qsizetype n) {
        if (out.write(p, n) != n)
            throw AppError(61, QStringLiteral("No se pudo escribir el archivo ") + out.fileName());
    };
    // The entries' size is needed first, because the header tells where the blocks start. Each
    // takes 16 bytes, the name and its closing zero: a.mdb takes 22, which puts the first block at
    // 66.
    qint64 filesSize = 0;
    for (const Fuente& f : fuentes)
        filesSize += 16 + f.name.size() + 1;
    // Rounded up: 32769 bytes need 2 blocks and an empty total needs none. It must equal the
    // number of flush calls below.
    const quint32 bloques = quint32((total + kBloque - 1) / kBloque);
    // Zeroed, so the fields not set here stay 0, among them the cabinet's size at byte 8 until the
    // end.
    char head[36 + 8] = {};
    memcpy(head, "MSCF", 4);
    le32(head + 16, 36 + 8); // the first file entry
    head[24] = 3; // format 1.3
    head[25] = 1;
    le16(head + 26, 1); // folders
    le16(head + 28, quint32(fuentes.size()));
    le32(head + 36, quint32(36 + 8 + filesSize)); // the folder's first block
    le16(head + 40, bloques);
    le16(head + 42, 1); // MSZIP
    write(head, sizeof head);
    qint64 offset = 0;
    for (const Fuente& f : fuentes) {
        char entry[16];
        const auto [date, time] = dosDateTime(f.modified);
        le32(entry, quint32(f.size));
        // The file's position in the folder's uncompressed data, which is the sum of the sizes
        // before it.
        le32(entry + 4, quint32(offset));
        le16(entry + 8, 0); // the folder
        le16(entry + 10, date);
        le16(entry + 12, time);
        bool ascii = true;
        for (const char c : f.name)
            ascii = ascii && uchar(c) < 0x80;
        le16(entry + 14, ascii ? 0x20 : 0x20 | 0x80); // archive; a UTF-8 name
        write(entry, sizeof entry);
        // One byte more than the name: QByteArray keeps a zero after its data, and that ends the
        // name in the entry.
        write(f.name.constData(), f.name.size() + 1);
        offset += f.size;
    }

    MsZip zip;
    QByteArray buf(kBloque, Qt::Uninitialized);
    // Not reset between files: a block can hold the end of one file and the start of the next.
    int filled = 0;
    qint64 left = total;
    const auto flush = [&] {
        const QByteArrayView data = zip.block(reinterpret_cast<const uchar*>(buf.constData()), filled);
        char block[8];
        le16(block + 4, quint32(data.size()));
        le16(block + 6, quint32(filled));
        // The data is summed first, and that sum seeds the one over the two lengths at block + 4;
        // the result fills the first four bytes of the block's header.
        const quint32 sum = cabChecksum(reinterpret_cast<const uchar*>(data.data()), data.size(), 0);
        le32(block, cabChecksum(reinterpret_cast<const uchar*>(block + 4), 4, sum));
        write(block, sizeof block);
        write(data.data(), data.size());
        // Reports the bytes read, not those written, so the percentage can be measured against the
        // total of the sources.
        leido(filled);
        filled = 0;
    };
    for (const Fuente& f : fuentes) {
        QFile in(f.path);
        if (!in.open(QIODevice::ReadOnly))
            throw AppError(53, QStringLiteral("No se puede leer el archivo ") + f.path);
        qint64 fileLeft = f.size;
        while (fileLeft > 0) {
            // Files of 40000 and 30000 bytes give a block of 32768, one of 7232 + 25536, and a
            // last one of 4464.
            const qint64 want = qMin<qint64>(fileLeft, kBloque - filled);
            // A file that shrank after it was listed stops the cabinet here. One that grew is read
            // only up to its listed size, which keeps the entries and the blocks in agreement.
            if (in.read(buf.data() + filled, want) != want)
                throw AppError(53, QStringLiteral("El archivo cambió mientras se lo copiaba: ") + f.path);
            filled += int(want);
            fileLeft -= want;
            left -= want;
            // left counts down over all files, so a partly filled block is written only once,
            // after the last byte.
            if (filled == kBloque || left == 0)
                flush();
        }
    }
    char size[4];
    // The position equals the cabinet's size only before the seek back to the header.
    le32(size, quint32(out.pos()));
    if (!out.seek(8))
        throw AppError(61, QStringLiteral("No se pudo escribir el archivo ") + out.fileName());
    write(size, 4);
}

} // namespace

CabEscrito Comprimir_Cab(
    const QStringList& files, const QString& cabPath, const Progress& progreso, const CabOpciones& o)
{
    CabEscrito r;
    std::vector<Fuente> fuentes;
    for (const QString& f : files) {
        const QFileInfo fi(f);
        // A folder fails this test as well as a missing file, and nothing has been written yet.
        if (!fi.isFile()) {
            r.outcome = Outcome::failed({ 53, QStringLiteral("No se encuentra el archivo ") + f });
            return r;
        }
        // Only the file's name goes into the cabinet, without its folder.
        fuentes.push_back({ f, fi.fileName().toUtf8(), fi.size(), fi.lastModified() });
        r.totalACompactar += fi.size();
    }
    // Checked before anything is written: a folder counts its blocks in 16 bits.
    r.outcome = limiteCab(r.totalACompactar, o.limite);
    if (!r.outcome)
        return r;

    Percent percent(progreso, r.totalACompactar);
    // Written beside the target, so that the final rename stays within one folder and an earlier
    // cabinet remains whole until then.
    const QString part = cabPath + QStringLiteral(".part");
    // NewOnly below refuses an existing file, so a remainder of an interrupted run has to go
    // first.
    QFile::remove(part);
    try {
        QFile out(part);
        // The permissions are given at creation, so the file is limited to its owner from its
        // first byte.
        if (!out.open(QIODevice::WriteOnly | QIODevice::NewOnly, QFileDevice::ReadOwner | QFileDevice::WriteOwner))
            throw AppError(75, QStringLiteral("No se pudo escribir el archivo ") + cabPath);
        writeCabinet(fuentes, r.totalACompactar, out, [&percent, &o](int n) {
            if (o.contarProgreso)
                percent.add(n);
        });
        // Writes are buffered, and a full disk may show only here; checked before the part file
        // takes the cabinet's name.
        if (!out.flush())
            throw AppError(61, QStringLiteral("No se pudo escribir el archivo ") + cabPath);
    } catch (const std::exception& e) {
        // out was already closed when the exception left the try block, so the unfinished file can
        // be removed.
        QFile::remove(part);
        r.outcome = Outcome::failed(e);
        return r;
    }
    // rename() replaces an earlier cabinet of the same name in one step.
    if (std::rename(QFile::encodeName(part).constData(), QFile::encodeName(cabPath).constData()) != 0) {
        // The rename failed, so an earlier cabinet keeps its place and only the new part is
        // dropped.
        QFile::remove(part);
        r.outcome = Outcome::failed({ 75, QStringLiteral("No se pudo reemplazar el archivo ") + cabPath });
        return r;
    }
    // Also reached without contarProgreso, when it is the only report made. If the blocks already
    // brought the bar to 100, it is not repeated.
    percent.report(100);
    r.totalCompactado = QFileInfo(cabPath).size();
    return r;
}

bool Respaldo_Cab(const QStringList& files, const QString& cabPath, QString* error)
{
    const CabEscrito r = Comprimir_Cab(files, cabPath);
    // A refusal, such as files over the size limit, carries its words in text(); a failure carries
    // them in its error.
    if (!r.outcome)
        setError(error, r.outcome.isFailed() ? r.outcome.error().description : r.outcome.text());
    return r.outcome.isOk();
}

namespace {

// The cabinet's files in order, each with its position.
std::vector<std::pair<GCabFile*, EntradaCab>> entries(GCabCabinet* cab)
{
    std::vector<std::pair<GCabFile*, EntradaCab>> out;
    GPtrArray* folders = gcab_cabinet_get_folders(cab);
    for (guint i = 0; folders && i < folders->len; ++i) {
        GSList* list = gcab_folder_get_files(GCAB_FOLDER(g_ptr_array_index(folders, i)));
        for (GSList* l = list; l; l = l->next) {
            auto* f = GCAB_FILE(l->data);
            // Positions start at 1 and run on across folders. The file pointers belong to the
            // cabinet, so they are good only while the caller keeps it.
            out.push_back({ f,
                EntradaCab {
                    int(out.size()) + 1, QString::fromUtf8(gcab_file_get_name(f)), qint64(gcab_file_get_size(f)) } });
        }
        // Frees the list's nodes only; the files stay with the cabinet.
        g_slist_free(list);
    }
    return out;
}

} // namespace

QString nombrePlano(const QString& stored)
{
    // Both separators count, whatever the platform: a\b/c.mdb gives c.mdb. Without any, both
    // searches return -1 and the whole name is kept.
    const QString name
        = stored.mid(qMax(stored.lastIndexOf(QLatin1Char('/')), stored.lastIndexOf(QLatin1Char('\\'))) + 1);
    // A stored name ending in a separator comes out empty, and the two dot names stand for
    // folders; Extraer_Cab leaves out entries with an empty answer.
    if (name.isEmpty() || name == QLatin1String(".") || name == QLatin1String(".."))
        return {};
    return name;
}

Result<QList<EntradaCab>> Listar_Cab(const QString& cabPath)
{
    QString error;
    const auto cab = load(cabPath, &error);
    if (!cab)
        return Outcome::failed({ 53, error });
    QList<EntradaCab> list;
    for (const auto& e : entries(cab.get()))
        list << e.second;
    return list;
}

QStringList Contenido_Cab(const QString& cabPath, QString* error)
{
    const auto list = Listar_Cab(cabPath);
    if (!list) {
        setError(error, list.outcome().error().description);
        return {};
    }
    QStringList names;
    for (const EntradaCab& e : list.value())
        names << e.nombre;
    return names;
}

Result<QStringList> Extraer_Cab(const QString& cabPath, const QList<int>& posiciones, const QString& folder,
    const Progress& progreso, qint64 limite)
{
    QString error;
    const auto cab = load(cabPath, &error);
    if (!cab)
        return Outcome::failed({ 53, error });

    // What the extraction callback shares with this function; gcab hands it over as a plain
    // pointer.
    struct Marks {
        std::map<GCabFile*, EntradaCab> marked;
        QStringList written;
        std::unique_ptr<Percent> percent;
        qint64 next = 0; // the bytes of the file being extracted, counted when the next one starts
    } m;
    qint64 total = 0;
    // Positions that match no entry are ignored, and so are entries without a usable name. Only
    // the chosen files count towards the limit.
    for (const auto& [file, entry] : entries(cab.get()))
        if (posiciones.contains(entry.posicion) && !nombrePlano(entry.nombre).isEmpty()) {
            m.marked.emplace(file, entry);
            total += entry.tamano;
        }
    // The sizes the cabinet gives are checked before a byte is written.
    if (const Outcome o = limiteExtraccionCab(total, limite); !o)
        return o;
    m.percent = std::make_unique<Percent>(progreso, total);

    if (!QDir().mkpath(folder))
        return Outcome::failed({ 75, QStringLiteral("No se puede crear la carpeta ") + folder });
    // It captures nothing, so that it converts to the plain C function pointer gcab expects. It is
    // asked for each file, and FALSE skips that file.
    const auto pick = [](GCabFile* file, gpointer data) -> gboolean {
        auto* m = static_cast<Marks*>(data);
        const auto it = m->marked.find(file);
        if (it == m->marked.end())
            return FALSE;
        const QString name = nombrePlano(it->second.nombre);
        // The file is extracted under its bare name, so folders stored in the cabinet are not
        // recreated under the target.
        gcab_file_set_extract_name(file, name.toUtf8().constData());
        // A file's bytes are counted only when the next one starts. With files of 600 and 400
        // bytes the bar shows 0, then 60, and reaches 100 after the extraction.
        m->percent->add(m->next, name);
        m->next = it->second.tamano;
        m->written << name;
        return TRUE;
    };
    ErrorSlot err;
    if (!gcab_cabinet_extract(cab.get(), gfile(folder).get(), pick, nullptr, &m, nullptr, &err.e))
        return Outcome::failed({ 75, err.text(QStringLiteral("No se pudo extraer el archivo ") + cabPath) });
    for (const auto& [file, entry] : m.marked) {
        const QString path = QDir(folder).filePath(nombrePlano(entry.nombre));
        // The limit was judged by the declared sizes, so a file that came out larger makes the
        // whole call fail. The extracted files are not removed here.
        if (QFileInfo(path).size() > entry.tamano)
            return Outcome::failed({ 3049,
                QStringLiteral("El archivo ") + entry.nombre
                    + QStringLiteral(" del Back Up no tiene el tamaño que declara: ") + cabPath });
    }
    // Done after the extraction, once the files exist.
    for (const QString& name : m.written)
        ownerOnly(QDir(folder).filePath(name));
    // Counts the last file, which no later callback could do.
    m.percent->add(m.next, m.written.isEmpty() ? QString() : m.written.last());
    m.percent->report(100);
    return m.written;
}

QStringList Extraer_Cab(const QString& cabPath, const QString& folder, QString* error)
{
    const auto list = Listar_Cab(cabPath);
    if (!list) {
        setError(error, list.outcome().error().description);
        return {};
    }
    QList<int> all;
    for (const EntradaCab& e : list.value())
        all << e.posicion;
    const auto written = Extraer_Cab(cabPath, all, folder);
    if (!written) {
        // The refusal for passing the extraction limit has no error description, so the text is
        // chosen by kind.
        const Outcome& o = written.outcome();
        setError(error, o.isFailed() ? o.error().description : o.text());
        return {};
    }
    // Returns the names as stored, read from the cabinet again: an entry a/b.mdb is listed like
    // that although its file in folder is b.mdb.
    return Contenido_Cab(cabPath, error);
}

} // namespace vf::admin
