// glib's headers use `signals` as a name: they come before any Qt header.
#include <libgcab.h>

#include "admin/RespaldoCab.h"

#include "core/format/VbFormat.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <cstdio>
#include <memory>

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

// Extraction writes plain names only: a name with folders or ".." in it cannot leave the folder.
gboolean plainName(GCabFile* file, gpointer)
{
    QString name = QString::fromUtf8(gcab_file_get_name(file));
    name = name.mid(qMax(name.lastIndexOf(QLatin1Char('/')), name.lastIndexOf(QLatin1Char('\\'))) + 1);
    if (name.isEmpty() || name == QLatin1String(".") || name == QLatin1String(".."))
        return FALSE;
    gcab_file_set_extract_name(file, name.toUtf8().constData());
    return TRUE;
}

} // namespace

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

bool Respaldo_Cab(const QStringList& files, const QString& cabPath, QString* error)
{
    ErrorSlot err;
    GPtr<GCabCabinet> cab(gcab_cabinet_new());
    GPtr<GCabFolder> folder(gcab_folder_new(GCAB_COMPRESSION_MSZIP));
    for (const QString& f : files) {
        const QFileInfo fi(f);
        if (!fi.isFile()) {
            setError(error, QStringLiteral("No se encuentra el archivo ") + f);
            return false;
        }
        GPtr<GCabFile> entry(gcab_file_new_with_file(fi.fileName().toUtf8().constData(), gfile(f).get()));
        if (!gcab_folder_add_file(folder.get(), entry.get(), FALSE, nullptr, &err.e)) {
            setError(error, err.text(f));
            return false;
        }
    }
    if (!gcab_cabinet_add_folder(cab.get(), folder.get(), &err.e)) {
        setError(error, err.text(cabPath));
        return false;
    }

    const QString part = cabPath + QStringLiteral(".part");
    QFile::remove(part);
    bool ok = false;
    {
        GPtr<GFileOutputStream> out(g_file_create(gfile(part).get(), G_FILE_CREATE_PRIVATE, nullptr, &err.e));
        ok = out && gcab_cabinet_write_simple(cab.get(), G_OUTPUT_STREAM(out.get()), nullptr, nullptr, nullptr, &err.e);
        if (out)
            ok = g_output_stream_close(G_OUTPUT_STREAM(out.get()), nullptr, ok ? &err.e : nullptr) && ok;
    }
    // rename() replaces an earlier cabinet of the same name in one step.
    if (ok && std::rename(QFile::encodeName(part).constData(), QFile::encodeName(cabPath).constData()) != 0) {
        ok = false;
        setError(error, QStringLiteral("No se pudo reemplazar el archivo ") + cabPath);
    } else if (!ok) {
        setError(error, err.text(QStringLiteral("No se pudo escribir el archivo ") + cabPath));
    }
    if (!ok)
        QFile::remove(part);
    return ok;
}

QStringList Contenido_Cab(const QString& cabPath, QString* error)
{
    QStringList names;
    const auto cab = load(cabPath, error);
    if (!cab)
        return names;
    GPtrArray* folders = gcab_cabinet_get_folders(cab.get());
    for (guint i = 0; folders && i < folders->len; ++i) {
        GSList* list = gcab_folder_get_files(GCAB_FOLDER(g_ptr_array_index(folders, i)));
        for (GSList* l = list; l; l = l->next)
            names << QString::fromUtf8(gcab_file_get_name(GCAB_FILE(l->data)));
        g_slist_free(list);
    }
    return names;
}

QStringList Extraer_Cab(const QString& cabPath, const QString& folder, QString* error)
{
    const auto cab = load(cabPath, error);
    if (!cab)
        return {};
    QDir().mkpath(folder);
    ErrorSlot err;
    if (!gcab_cabinet_extract_simple(cab.get(), gfile(folder).get(), plainName, nullptr, nullptr, &err.e)) {
        setError(error, err.text(QStringLiteral("No se pudo extraer el archivo ") + cabPath));
        return {};
    }
    return Contenido_Cab(cabPath, error);
}

} // namespace vf::admin
