// glib's headers use `signals` as a name: they come before any Qt header.
#include <libgcab.h>

#include "admin/RespaldoCab.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace vf::admin;

namespace {

// A cabinet written by another program, whose names carry folders.
void writeCab(const QString& cabPath, const QStringList& names, const QString& source)
{
    GCabCabinet* cab = gcab_cabinet_new();
    GCabFolder* folder = gcab_folder_new(GCAB_COMPRESSION_NONE);
    GFile* src = g_file_new_for_path(QFile::encodeName(source).constData());
    for (const QString& n : names) {
        // Each entry is built from the same source file, so the entries differ only in the name
        // stored in the cabinet.
        GCabFile* f = gcab_file_new_with_file(n.toUtf8().constData(), src);
        ASSERT_TRUE(gcab_folder_add_file(folder, f, FALSE, nullptr, nullptr));
        g_object_unref(f);
    }
    ASSERT_TRUE(gcab_cabinet_add_folder(cab, folder, nullptr));
    GFile* out = g_file_new_for_path(QFile::encodeName(cabPath).constData());
    GFileOutputStream* os = g_file_replace(out, nullptr, FALSE, G_FILE_CREATE_NONE, nullptr, nullptr);
    ASSERT_TRUE(os);
    ASSERT_TRUE(gcab_cabinet_write_simple(cab, G_OUTPUT_STREAM(os), nullptr, nullptr, nullptr, nullptr));
    // The stream is closed before the test goes on, because Extraer_Cab opens the finished cabinet
    // by its path.
    g_output_stream_close(G_OUTPUT_STREAM(os), nullptr, nullptr);
    g_object_unref(os);
    g_object_unref(out);
    g_object_unref(src);
    g_object_unref(folder);
    g_object_unref(cab);
}

} // namespace

// Extraction keeps only the last part of a stored name, whichever slash it uses: "sub\nota.txt"
// lands as nota.txt and "../fuera.txt" as fuera.txt, both directly in the target, and no "sub"
// folder is made.
TEST(Respaldo, ExtractionKeepsFilesInsideTheFolder)
{
    QTemporaryDir dir;
    const QString source = dir.filePath(QStringLiteral("datos.txt"));
    {
        QFile f(source);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("datos");
    }
    const QString cab = dir.filePath(QStringLiteral("ajeno.cab"));
    writeCab(cab, { QStringLiteral("sub\\nota.txt"), QStringLiteral("../fuera.txt") }, source);

    // Neither level exists beforehand, so extraction has to create both. The extra level gives
    // "../fuera.txt" a parent inside the temporary folder, "destino", where a file that got out
    // would be found.
    const QString target = dir.filePath(QStringLiteral("destino/dentro"));
    QString error;
    EXPECT_EQ(Extraer_Cab(cab, target, &error).size(), 2) << error.toStdString();
    EXPECT_TRUE(QFile::exists(QDir(target).filePath(QStringLiteral("nota.txt"))));
    EXPECT_TRUE(QFile::exists(QDir(target).filePath(QStringLiteral("fuera.txt"))));
    EXPECT_FALSE(QFile::exists(dir.filePath(QStringLiteral("destino/fuera.txt"))));
    EXPECT_FALSE(QDir(QDir(target).filePath(QStringLiteral("sub"))).exists());
}
