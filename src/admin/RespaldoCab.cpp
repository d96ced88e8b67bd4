// glib's headers use `signals` as a name: they come before any Qt header.
#include <libgcab.h>

#include "admin/RespaldoCab.h"

#include "core/format/VbFormat.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <atomic>
#include <cstdio>
#include <functional>
#include <map>
#include <memory>
#include <vector>

// What libgcab reads of the files it packs, counted for the percentage: a GFile that hands
// out a counting input stream and asks its wrapped file everything else.
namespace {

struct ReadCounter {
    std::function<void(gssize)> add;
};

} // namespace

G_BEGIN_DECLS
G_DECLARE_FINAL_TYPE(VfCountingStream, vf_counting_stream, VF, COUNTING_STREAM, GFileInputStream)
G_DECLARE_FINAL_TYPE(VfCountedFile, vf_counted_file, VF, COUNTED_FILE, GObject)
G_END_DECLS

struct _VfCountingStream {
    GFileInputStream parent_instance;
    GFileInputStream* base;
    ReadCounter* counter;
};

G_DEFINE_TYPE(VfCountingStream, vf_counting_stream, G_TYPE_FILE_INPUT_STREAM)

static gssize vf_counting_stream_read(GInputStream* stream, void* buffer, gsize count, GCancellable* c, GError** e)
{
    auto* self = VF_COUNTING_STREAM(stream);
    const gssize n = g_input_stream_read(G_INPUT_STREAM(self->base), buffer, count, c, e);
    if (n > 0 && self->counter && self->counter->add)
        self->counter->add(n);
    return n;
}

static gboolean vf_counting_stream_close(GInputStream* stream, GCancellable* c, GError** e)
{
    return g_input_stream_close(G_INPUT_STREAM(VF_COUNTING_STREAM(stream)->base), c, e);
}

static GFileInfo* vf_counting_stream_query_info(
    GFileInputStream* stream, const char* attributes, GCancellable* c, GError** e)
{
    return g_file_input_stream_query_info(VF_COUNTING_STREAM(stream)->base, attributes, c, e);
}

static void vf_counting_stream_finalize(GObject* o)
{
    g_clear_object(&VF_COUNTING_STREAM(o)->base);
    G_OBJECT_CLASS(vf_counting_stream_parent_class)->finalize(o);
}

static void vf_counting_stream_class_init(VfCountingStreamClass* klass)
{
    G_OBJECT_CLASS(klass)->finalize = vf_counting_stream_finalize;
    G_INPUT_STREAM_CLASS(klass)->read_fn = vf_counting_stream_read;
    G_INPUT_STREAM_CLASS(klass)->close_fn = vf_counting_stream_close;
    G_FILE_INPUT_STREAM_CLASS(klass)->query_info = vf_counting_stream_query_info;
}

static void vf_counting_stream_init(VfCountingStream* self)
{
    self->base = nullptr;
    self->counter = nullptr;
}

struct _VfCountedFile {
    GObject parent_instance;
    GFile* inner;
    ReadCounter* counter;
};

static void vf_counted_file_iface_init(GFileIface* iface);

G_DEFINE_TYPE_WITH_CODE(
    VfCountedFile, vf_counted_file, G_TYPE_OBJECT, G_IMPLEMENT_INTERFACE(G_TYPE_FILE, vf_counted_file_iface_init))

static GFile* vf_counted_file_new(GFile* inner, ReadCounter* counter)
{
    auto* self = VF_COUNTED_FILE(g_object_new(vf_counted_file_get_type(), nullptr));
    self->inner = G_FILE(g_object_ref(inner));
    self->counter = counter;
    return G_FILE(self);
}

static GFile* inner_of(GFile* f)
{
    return VF_COUNTED_FILE(f)->inner;
}

static void vf_counted_file_finalize(GObject* o)
{
    g_clear_object(&VF_COUNTED_FILE(o)->inner);
    G_OBJECT_CLASS(vf_counted_file_parent_class)->finalize(o);
}

static void vf_counted_file_class_init(VfCountedFileClass* klass)
{
    G_OBJECT_CLASS(klass)->finalize = vf_counted_file_finalize;
}

static void vf_counted_file_init(VfCountedFile* self)
{
    self->inner = nullptr;
    self->counter = nullptr;
}

static void vf_counted_file_iface_init(GFileIface* iface)
{
    iface->dup = [](GFile* f) { return vf_counted_file_new(inner_of(f), VF_COUNTED_FILE(f)->counter); };
    iface->hash = [](GFile* f) { return g_file_hash(inner_of(f)); };
    iface->equal
        = [](GFile* a, GFile* b) { return gboolean(VF_IS_COUNTED_FILE(b) && g_file_equal(inner_of(a), inner_of(b))); };
    iface->is_native = [](GFile* f) { return g_file_is_native(inner_of(f)); };
    iface->has_uri_scheme = [](GFile* f, const char* s) { return g_file_has_uri_scheme(inner_of(f), s); };
    iface->get_uri_scheme = [](GFile* f) { return g_file_get_uri_scheme(inner_of(f)); };
    iface->get_basename = [](GFile* f) { return g_file_get_basename(inner_of(f)); };
    iface->get_path = [](GFile* f) { return g_file_get_path(inner_of(f)); };
    iface->get_uri = [](GFile* f) { return g_file_get_uri(inner_of(f)); };
    iface->get_parse_name = [](GFile* f) { return g_file_get_parse_name(inner_of(f)); };
    iface->get_parent = [](GFile* f) { return g_file_get_parent(inner_of(f)); };
    iface->query_info = [](GFile* f, const char* attributes, GFileQueryInfoFlags flags, GCancellable* c, GError** e) {
        return g_file_query_info(inner_of(f), attributes, flags, c, e);
    };
    iface->read_fn = [](GFile* f, GCancellable* c, GError** e) -> GFileInputStream* {
        GFileInputStream* base = g_file_read(inner_of(f), c, e);
        if (!base)
            return nullptr;
        auto* s = VF_COUNTING_STREAM(g_object_new(vf_counting_stream_get_type(), nullptr));
        s->base = base;
        s->counter = VF_COUNTED_FILE(f)->counter;
        return G_FILE_INPUT_STREAM(s);
    };
}

namespace vf::admin {

namespace {

template <typename T> struct GUnref {
    void operator()(T* p) const
    {
        if (p)
            g_object_unref(p);
    }
};
template <typename T> using GPtr = std::unique_ptr<T, GUnref<T>>;

struct ErrorSlot {
    GError* e = nullptr;
    ~ErrorSlot()
    {
        if (e)
            g_error_free(e);
    }
    QString text(const QString& fallback) const { return e ? QString::fromUtf8(e->message) : fallback; }
};

void setError(QString* out, const QString& text)
{
    if (out)
        *out = text;
}

GPtr<GFile> gfile(const QString& path)
{
    return GPtr<GFile>(g_file_new_for_path(QFile::encodeName(path).constData()));
}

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
    Percent(const Progress& progress, qint64 total)
        : m_progress(progress)
        , m_total(total)
    { }
    void add(qint64 bytes, const QString& text = {})
    {
        m_done += bytes;
        report(m_total > 0 ? int(qMin<qint64>(100, m_done * 100 / m_total)) : 0, text);
    }
    void report(int pct, const QString& text = {})
    {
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
    int m_last = -1;
    QString m_text;
};

QString sizeText(qint64 bytes)
{
    return fmt::Format(double(bytes) / 1024 / 1024, QStringLiteral("###,###")) + QStringLiteral(" MBytes");
}

constexpr qint64 kMb = 1024 * 1024;
std::atomic<qint64> g_limiteExtraccion { 1024 * kMb };

} // namespace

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
    g_limiteExtraccion.store((mb > 0 ? qint64(mb) : 1024) * kMb);
}

Outcome limiteExtraccionCab(qint64 total, qint64 limite)
{
    if (total <= limite)
        return Outcome::ok();
    return Outcome::refused(QStringLiteral("Los archivos elegidos ocupan ") + textoTamano(total)
            + QStringLiteral(" al extraerlos y esta instalación recupera hasta ") + textoTamano(limite)
            + QStringLiteral(" (Limite_Recuperacion_MB en instalacion.ini).\r\nNo se recuperó ningún archivo."),
        MsgIcon::Exclamation, QStringLiteral("Recuperar Back Up"));
}

QString nombreRespaldoAutomatico(const QDate& day)
{
    return QStringLiteral("BackUp_%1-%2-%3.cab")
        .arg(day.day())
        .arg(day.month())
        .arg(day.year(), 4, 10, QLatin1Char('0'));
}

QString nombreRespaldoManual(const QDateTime& when)
{
    const QDate d = when.date();
    const QTime t = when.time();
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
    return Outcome::refused(QStringLiteral("Los archivos suman ") + sizeText(total)
            + QStringLiteral(" y un archivo .CAB admite hasta ") + sizeText(limite)
            + QStringLiteral(".\r\nNo se creó el Back Up."),
        MsgIcon::Exclamation, QStringLiteral("Back Up no realizado"));
}

CabEscrito Comprimir_Cab(
    const QStringList& files, const QString& cabPath, const Progress& progreso, const CabOpciones& o)
{
    CabEscrito r;
    for (const QString& f : files) {
        const QFileInfo fi(f);
        if (!fi.isFile()) {
            r.outcome = Outcome::failed({ 53, QStringLiteral("No se encuentra el archivo ") + f });
            return r;
        }
        r.totalACompactar += fi.size();
    }
    // Checked before anything is written: libgcab would fail half-way through.
    r.outcome = limiteCab(r.totalACompactar, o.limite);
    if (!r.outcome)
        return r;

    Percent percent(progreso, r.totalACompactar);
    ReadCounter counter { [&percent](gssize n) { percent.add(n); } };
    ErrorSlot err;
    auto fail = [&r, &err](const QString& fallback) {
        r.outcome = Outcome::failed({ 75, err.text(fallback) });
        return r;
    };
    GPtr<GCabCabinet> cab(gcab_cabinet_new());
    GPtr<GCabFolder> folder(gcab_folder_new(GCAB_COMPRESSION_MSZIP));
    for (const QString& f : files) {
        GPtr<GFile> plain = gfile(f);
        GPtr<GFile> source(
            o.contarProgreso ? vf_counted_file_new(plain.get(), &counter) : G_FILE(g_object_ref(plain.get())));
        GPtr<GCabFile> entry(gcab_file_new_with_file(QFileInfo(f).fileName().toUtf8().constData(), source.get()));
        if (!gcab_folder_add_file(folder.get(), entry.get(), FALSE, nullptr, &err.e))
            return fail(f);
    }
    if (!gcab_cabinet_add_folder(cab.get(), folder.get(), &err.e))
        return fail(cabPath);

    const QString part = cabPath + QStringLiteral(".part");
    QFile::remove(part);
    bool ok = false;
    {
        GPtr<GFileOutputStream> out(g_file_create(gfile(part).get(), G_FILE_CREATE_PRIVATE, nullptr, &err.e));
        ok = out && gcab_cabinet_write_simple(cab.get(), G_OUTPUT_STREAM(out.get()), nullptr, nullptr, nullptr, &err.e);
        if (out)
            ok = g_output_stream_close(G_OUTPUT_STREAM(out.get()), nullptr, ok ? &err.e : nullptr) && ok;
    }
    if (!ok) {
        QFile::remove(part);
        return fail(QStringLiteral("No se pudo escribir el archivo ") + cabPath);
    }
    ownerOnly(part);
    // rename() replaces an earlier cabinet of the same name in one step.
    if (std::rename(QFile::encodeName(part).constData(), QFile::encodeName(cabPath).constData()) != 0) {
        QFile::remove(part);
        r.outcome = Outcome::failed({ 75, QStringLiteral("No se pudo reemplazar el archivo ") + cabPath });
        return r;
    }
    percent.report(100);
    r.totalCompactado = QFileInfo(cabPath).size();
    return r;
}

bool Respaldo_Cab(const QStringList& files, const QString& cabPath, QString* error)
{
    const CabEscrito r = Comprimir_Cab(files, cabPath);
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
            out.push_back({ f,
                EntradaCab {
                    int(out.size()) + 1, QString::fromUtf8(gcab_file_get_name(f)), qint64(gcab_file_get_size(f)) } });
        }
        g_slist_free(list);
    }
    return out;
}

} // namespace

QString nombrePlano(const QString& stored)
{
    const QString name
        = stored.mid(qMax(stored.lastIndexOf(QLatin1Char('/')), stored.lastIndexOf(QLatin1Char('\\'))) + 1);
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

    struct Marks {
        std::map<GCabFile*, EntradaCab> marked;
        QStringList written;
        std::unique_ptr<Percent> percent;
        qint64 next = 0; // the bytes of the file being extracted, counted when the next one starts
    } m;
    qint64 total = 0;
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
    const auto pick = [](GCabFile* file, gpointer data) -> gboolean {
        auto* m = static_cast<Marks*>(data);
        const auto it = m->marked.find(file);
        if (it == m->marked.end())
            return FALSE;
        const QString name = nombrePlano(it->second.nombre);
        gcab_file_set_extract_name(file, name.toUtf8().constData());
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
        if (QFileInfo(path).size() > entry.tamano)
            return Outcome::failed({ 3049,
                QStringLiteral("El archivo ") + entry.nombre
                    + QStringLiteral(" del Back Up no tiene el tamaño que declara: ") + cabPath });
    }
    for (const QString& name : m.written)
        ownerOnly(QDir(folder).filePath(name));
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
        const Outcome& o = written.outcome();
        setError(error, o.isFailed() ? o.error().description : o.text());
        return {};
    }
    return Contenido_Cab(cabPath, error);
}

} // namespace vf::admin
